// What the program says at start on a GNOME Wayland session when the extension cannot be used.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/linux/gnome/GnomeInputPath.h"

namespace tappadoo::gnome {
namespace {

TEST(GnomeNotices, EachFallbackSaysWhyWhatToDoAndThatOnlyX11WindowsWork) {
    const struct {
        ShellPath path;
        unsigned int version;
        std::string detail;
        std::vector<std::string> said;
    } cases[] = {
        {ShellPath::NotInstalled,
         0,
         "",
         {"is not installed", "/usr/share/gnome-shell/extensions", "log out and in",
          "gnome-extensions enable tappadoo@tappadoo.org"}},
        {ShellPath::NotEnabled, 0, "", {"not running", "gnome-extensions enable tappadoo@tappadoo.org"}},
        {ShellPath::OtherVersion, 2, "", {"offers interface version 2", "needs version 1", "log out and in"}},
        {ShellPath::NoBus, 0, "no address", {"no session bus: no address"}},
        {ShellPath::NameTaken,
         0,
         "process 42 (/usr/bin/tappadoo)",
         {"another Tappadoo is running, process 42 (/usr/bin/tappadoo)", "org.tappadoo.Tappadoo"}},
        {ShellPath::NoShell, 0, "", {"gnome-shell does not answer"}},
        {ShellPath::Refused,
         0,
         "org.freedesktop.DBus.Error.AccessDenied: no",
         {"refused this program: org.freedesktop.DBus.Error.AccessDenied: no"}},
        {ShellPath::Failed,
         0,
         "org.freedesktop.DBus.Error.NoReply: late",
         {"(org.freedesktop.DBus.Error.NoReply"}},
    };
    for (const auto& c : cases) {
        ProbeResult probe;
        probe.path = c.path;
        probe.version = c.version;
        probe.detail = c.detail;
        const std::string notice = NoticeFor(probe);
        SCOPED_TRACE(notice);
        EXPECT_EQ(notice.rfind("tappadoo: ", 0), 0u);
        EXPECT_EQ(notice.find('\n'), std::string::npos);
        EXPECT_NE(notice.find("only on X11 windows"), std::string::npos);
        for (const std::string& part : c.said) {
            EXPECT_NE(notice.find(part), std::string::npos) << part;
        }
    }
    ProbeResult ready;
    ready.path = ShellPath::Ready;
    EXPECT_EQ(NoticeFor(ready), "");
}

}  // namespace
}  // namespace tappadoo::gnome
