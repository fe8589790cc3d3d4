// The Linux program's own options: what is answered on the terminal, what is handed over as a file to open,
// and what is passed on to be read as the Windows command line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "platform/linux/qt/ProgramArguments.h"
#include "platform/linux/qt/WindowsCommandLine.h"

namespace tappadoo::qt {
namespace {

using Action = ProgramArguments::Action;
using Arguments = std::vector<std::string>;

TEST(ReadProgramArguments, SortsOptionsFromWhatIsPassedOn) {
    const struct {
        const char* name;
        Arguments arguments;
        Action action;
        Arguments passedOn;  // compared only for Run
        std::string openFile;
    } cases[] = {
        {"nothing", {"tappadoo"}, Action::Run, {"tappadoo"}, ""},
        {"the Windows keys",
         {"tappadoo", "/File", "a.me", "/Interval", "1"},
         Action::Run,
         {"tappadoo", "/File", "a.me", "/Interval", "1"},
         ""},
        {"help", {"tappadoo", "--help"}, Action::Help, {}, ""},
        {"short help", {"tappadoo", "-h"}, Action::Help, {}, ""},
        {"version", {"tappadoo", "--version"}, Action::Version, {}, ""},
        {"help after the keys", {"tappadoo", "/File", "a.me", "--help"}, Action::Help, {}, ""},
        {"the first of help and version decides",
         {"tappadoo", "--version", "--help"},
         Action::Version,
         {},
         ""},
        {"after -- nothing is an option",
         {"tappadoo", "--", "--help", "--open", "x"},
         Action::Run,
         {"tappadoo", "--", "--help", "--open", "x"},
         ""},
        {"unknown options are passed on",
         {"tappadoo", "--verbose", "-x", "-style", "fusion", "--helpful"},
         Action::Run,
         {"tappadoo", "--verbose", "-x", "-style", "fusion", "--helpful"},
         ""},
        {"open takes the next argument whole",
         {"/usr/bin/tappadoo", "--open", "/home/u/my clicks/a b.me"},
         Action::Run,
         {"/usr/bin/tappadoo"},
         "/home/u/my clicks/a b.me"},
        {"open with =", {"tappadoo", "--open=/tmp/x y.me"}, Action::Run, {"tappadoo"}, "/tmp/x y.me"},
        {"open's file may look like an option",
         {"tappadoo", "--open", "--help"},
         Action::Run,
         {"tappadoo"},
         "--help"},
        {"open among the keys",
         {"tappadoo", "/File", "a.me", "--open", "b.me", "/Interval", "0"},
         Action::Run,
         {"tappadoo", "/File", "a.me", "/Interval", "0"},
         "b.me"},
        {"open without a file", {"tappadoo", "--open"}, Action::UsageError, {}, ""},
        {"open with an empty file", {"tappadoo", "--open", ""}, Action::UsageError, {}, ""},
        {"open= with nothing", {"tappadoo", "--open="}, Action::UsageError, {}, ""},
        {"open twice", {"tappadoo", "--open", "a.me", "--open", "b.me"}, Action::UsageError, {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramArguments read = ReadProgramArguments(c.arguments);
        EXPECT_EQ(read.action, c.action);
        if (c.action == Action::Run) {
            EXPECT_EQ(read.passedOn, c.passedOn);
            EXPECT_EQ(read.openFile, c.openFile);
        }
        if (c.action == Action::UsageError) {
            EXPECT_EQ(read.error.rfind("tappadoo: --open ", 0), 0u) << read.error;
        } else {
            EXPECT_TRUE(read.error.empty()) << read.error;
        }
    }
}

// What the core reads from the arguments passed on is what it read before the options existed.
TEST(ReadProgramArguments, TheCoreReadsThePassedOnArgumentsAsBefore) {
    const Arguments arguments = {"tappadoo", "--open", "opened.me", "/File", "rec.me", "/Interval", "2"};
    const ProgramArguments read = ReadProgramArguments(arguments);
    std::vector<std::wstring> wide;
    for (const std::string& argument : read.passedOn) {
        wide.emplace_back(argument.begin(), argument.end());
    }
    const std::wstring line = WindowsCommandLine(wide);
    EXPECT_EQ(line, L"tappadoo /File rec.me /Interval 2");
    const CommandLineValues values = ReadCommandLine(line.c_str());
    EXPECT_EQ(values.file, L"rec.me");
    EXPECT_EQ(values.interval, 2);
}

TEST(UsageText, NamesTheArgumentsTheDisplayAndWhereToReport) {
    const std::string usage = UsageText();
    for (const char* part :
         {"Usage: tappadoo", "/File FILE", "/Interval N", "--open FILE", "--help", "--version",
          "On an X11 desktop Tappadoo records and plays clicks on every window.", "XWayland",
          "GNOME Shell extension\nenabled", "KDE Plasma, with Tappadoo's KWin effect installed",
          "other\nWayland desktops only on X11 windows.", "Report problems to:\n  " TAPPADOO_CONTACT "\n"}) {
        EXPECT_NE(usage.find(part), std::string::npos) << part;
    }
    EXPECT_EQ(usage.back(), '\n');
    // Fits a terminal of 80 columns.
    std::size_t start = 0;
    for (std::size_t end = usage.find('\n'); end != std::string::npos; end = usage.find('\n', start)) {
        EXPECT_LE(end - start, 80u) << usage.substr(start, end - start);
        start = end + 1;
    }
    EXPECT_EQ(VersionText(), "tappadoo " TAPPADOO_VERSION "\n");
}

}  // namespace
}  // namespace tappadoo::qt
