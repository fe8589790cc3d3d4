#pragma once
// The Linux program's own options, read before the display is opened and before Qt sees the arguments:
// --help and --version answer on the terminal, and --open hands over a file the way a desktop entry does.
// Every other argument is passed on unchanged, to be read as the Windows program's command line.
#include <string>
#include <vector>

namespace tappadoo::qt {

struct ProgramArguments {
    enum class Action {
        Run,         // start the program
        Help,        // print the usage text and exit 0
        Version,     // print the version and exit 0
        UsageError,  // print `error` and exit 2
    };
    Action action = Action::Run;
    // The program path and every argument except --open and its file, in their order.
    std::vector<std::string> passedOn;
    // The file of --open, whole: a desktop entry's %f is one argument, blanks and all. Empty when absent.
    std::string openFile;
    std::string error;
};

// Options are recognised up to a "--"; that and everything after it are passed on. The first --help, -h or
// --version decides; --open takes the next argument or the text after "--open=", once.
ProgramArguments ReadProgramArguments(const std::vector<std::string>& arguments);

std::string UsageText();
std::string VersionText();

// Prints what a Help, Version or UsageError answer says (the usage and the version on standard output, an
// error on standard error) and returns the exit code. Nothing for Run, which returns 0.
int AnswerOnTerminal(const ProgramArguments& arguments);

}  // namespace tappadoo::qt
