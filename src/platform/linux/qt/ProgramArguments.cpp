#include "platform/linux/qt/ProgramArguments.h"

#include <cstdio>
#include <string_view>

namespace tappadoo::qt {

namespace {

constexpr std::string_view kOpenOption = "--open";
constexpr std::string_view kOpenPrefix = "--open=";

ProgramArguments UsageError(std::string error) {
    ProgramArguments result;
    result.action = ProgramArguments::Action::UsageError;
    result.error = "tappadoo: " + std::move(error) + "\nTry 'tappadoo --help' for more information.";
    return result;
}

}  // namespace

ProgramArguments ReadProgramArguments(const std::vector<std::string>& arguments) {
    ProgramArguments result;
    bool openSeen = false;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (i == 0 || optionsEnded) {
            result.passedOn.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            result.passedOn.push_back(argument);
        } else if (argument == "--help" || argument == "-h") {
            result.action = ProgramArguments::Action::Help;
            return result;
        } else if (argument == "--version") {
            result.action = ProgramArguments::Action::Version;
            return result;
        } else if (argument == kOpenOption || argument.starts_with(kOpenPrefix)) {
            if (openSeen) {
                return UsageError("--open takes one file only");
            }
            openSeen = true;
            if (argument != kOpenOption) {
                result.openFile = argument.substr(kOpenPrefix.size());
            } else if (i + 1 < arguments.size()) {
                result.openFile = arguments[++i];
            }
            if (result.openFile.empty()) {
                return UsageError("--open needs the name of a file");
            }
        } else {
            result.passedOn.push_back(argument);
        }
    }
    return result;
}

std::string UsageText() {
    return "Usage: tappadoo [/File FILE [/Interval N]]\n"
           "       tappadoo --open FILE\n"
           "       tappadoo --help | --version\n"
           "\n"
           "Tappadoo records the left and right mouse clicks made anywhere on the\n"
           "screen, lists them, saves and loads them as .me files and plays them back\n"
           "with their recorded timing.\n"
           "\n"
           "  /File FILE     the recording to play at start (with /Interval)\n"
           "  /Interval N    with /File: any number but 0 plays FILE once at start\n"
           "  --open FILE    load FILE at start without playing it (file managers)\n"
           "  -h, --help     show this text and exit\n"
           "  --version      show the version and exit\n"
           "\n"
           "/File and /Interval are read as the Windows program reads its command\n"
           "line: a value ends at the first blank. --open takes its FILE whole, blanks\n"
           "and all. Other arguments are ignored, apart from Qt's own (such as -style).\n"
           "\n"
           "On an X11 desktop Tappadoo records and plays clicks on every window. In a\n"
           "Wayland session its own windows run through XWayland; it records and plays\n"
           "clicks on every window on GNOME, with Tappadoo's GNOME Shell extension\n"
           "enabled, and on KDE Plasma, with Tappadoo's KWin effect installed; on other\n"
           "Wayland desktops only on X11 windows. When a part is missing, it says on\n"
           "standard error what to do.\n"
           "\n"
           "Report problems to:\n"
           "  " TAPPADOO_CONTACT "\n";
}

std::string VersionText() {
    return "tappadoo " TAPPADOO_VERSION "\n";
}

int AnswerOnTerminal(const ProgramArguments& arguments) {
    switch (arguments.action) {
        case ProgramArguments::Action::Run:
            return 0;
        case ProgramArguments::Action::Help:
            std::fputs(UsageText().c_str(), stdout);
            break;
        case ProgramArguments::Action::Version:
            std::fputs(VersionText().c_str(), stdout);
            break;
        case ProgramArguments::Action::UsageError:
            std::fprintf(stderr, "%s\n", arguments.error.c_str());
            return 2;
    }
    // A closed or full standard output (`tappadoo --help >/dev/full`) is a failure, not a silent success.
    return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace tappadoo::qt
