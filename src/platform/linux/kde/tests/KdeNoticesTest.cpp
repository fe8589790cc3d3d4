// What the program says at start on a KDE Plasma Wayland session for each half KWin does not give it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/linux/kde/KdeInputPath.h"

namespace tappadoo::kde {
namespace {

TEST(KdeNotices, EachHalfSaysWhyWhatToDoAndThatOnlyX11WindowsWork) {
    const struct {
        std::string notice;
        std::vector<std::string> said;
    } cases[] = {
        {KdeCaptureNotice("the effect tappadoo_capture is not installed"),
         {"(the effect tappadoo_capture is not installed)", "records clicks only on X11 windows",
          "/usr/share/kwin/effects", "scripts/run.sh", "log out and in again"}},
        {KdeOtherTappadooNotice("process 42 (/usr/bin/tappadoo)"),
         {"another Tappadoo is running, process 42 (/usr/bin/tappadoo)", "org.tappadoo.Tappadoo",
          "records clicks only on X11 windows"}},
        {KdeFakeInputNotice("org_kde_kwin_fake_input is not offered"),
         {"(org_kde_kwin_fake_input is not offered)", "plays clicks only on X11 windows", "desktop entry",
          "/usr/bin/tappadoo", "scripts/run.sh"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.notice);
        EXPECT_EQ(c.notice.rfind("tappadoo: ", 0), 0u);
        EXPECT_EQ(c.notice.find('\n'), std::string::npos);
        for (const std::string& part : c.said) {
            EXPECT_NE(c.notice.find(part), std::string::npos) << part;
        }
    }
}

}  // namespace
}  // namespace tappadoo::kde
