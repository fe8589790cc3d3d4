// Start-up: the real program started without a display, and the script that builds and starts it.
#include <gtest/gtest.h>
#include <QProcess>

#include <string>
#include <vector>

#include "platform/linux/qt/ProgramArguments.h"
#include "platform/linux/session/Session.h"

namespace tappadoo::qt {
namespace {

// The real program, started the way a user would start it where no X display can be reached: one plain line
// and exit code 1, never Qt's abort.
TEST(ProgramStartUp, WithoutAnXDisplayItSaysSoAndExitsWithOne) {
    const struct {
        const char* name;
        std::vector<std::pair<QString, QString>> environment;
        std::string output;
    } cases[] = {
        {"no DISPLAY", {}, session::NoDisplayMessage(nullptr) + "\n"},
        {"a display nobody serves", {{"DISPLAY", ":9999"}}, session::NoDisplayMessage(":9999") + "\n"},
        {"a Wayland session without XWayland",
         {{"WAYLAND_DISPLAY", "wayland-9"}},
         session::WaylandNotice() + "\n" + session::NoDisplayMessage(nullptr) + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "QT_QPA_PLATFORM"}) {
            environment.remove(QString::fromLatin1(variable));
        }
        for (const auto& [name, value] : c.environment) {
            environment.insert(name, value);
        }
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(TAPPADOO_EXECUTABLE), {QStringLiteral("/File"), QStringLiteral("x.me")});
        ASSERT_TRUE(program.waitForFinished(20000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 1);
        EXPECT_EQ(program.readAllStandardError().toStdString(), c.output);
        EXPECT_TRUE(program.readAllStandardOutput().isEmpty());
    }
}

// --help and --version answer on the terminal without any display, before Qt could take an argument; the
// options' mistakes are told there too. Everything else still needs the display.
TEST(ProgramStartUp, AnswersOnTheTerminalWithoutADisplay) {
    const std::string noDisplay = session::NoDisplayMessage(nullptr) + "\n";
    const struct {
        const char* name;
        QStringList arguments;
        int exitCode;
        std::string output;
        std::string errors;
        const char* outputFile = nullptr;
    } cases[] = {
        {"help", {"--help"}, 0, UsageText(), ""},
        {"short help", {"-h"}, 0, UsageText(), ""},
        {"version", {"--version"}, 0, VersionText(), ""},
        {"help among Qt's options",
         {"-platform", "offscreen", "/File", "a b.me", "--help"},
         0,
         UsageText(),
         ""},
        {"a file to open, and no display", {"--open", "/tmp/a b.me"}, 1, "", noDisplay},
        {"an unknown option, and no display", {"--verbose"}, 1, "", noDisplay},
        {"help after --, and no display", {"--", "--help"}, 1, "", noDisplay},
        {"open without a file",
         {"--open"},
         2,
         "",
         "tappadoo: --open needs the name of a file\nTry 'tappadoo --help' for more information.\n"},
        {"help into a full output", {"--help"}, 1, "", "", "/dev/full"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "QT_QPA_PLATFORM"}) {
            environment.remove(QString::fromLatin1(variable));
        }
        QProcess program;
        program.setProcessEnvironment(environment);
        if (c.outputFile != nullptr) {
            program.setStandardOutputFile(QString::fromLatin1(c.outputFile));
        }
        program.start(QStringLiteral(TAPPADOO_EXECUTABLE), c.arguments);
        ASSERT_TRUE(program.waitForFinished(20000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), c.exitCode);
        EXPECT_EQ(program.readAllStandardOutput().toStdString(), c.output);
        EXPECT_EQ(program.readAllStandardError().toStdString(), c.errors);
    }
}

// The script that builds and starts the program says what it does, and starts nothing, when asked.
TEST(RunScript, HelpSaysWhatItDoesAndExits) {
    for (const char* option : {"--help", "-h"}) {
        SCOPED_TRACE(option);
        QProcess script;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        script.setProcessEnvironment(environment);
        script.start(QStringLiteral("bash"),
                     {QStringLiteral(TAPPADOO_SOURCE_DIR "/scripts/run.sh"), QString::fromLatin1(option)});
        ASSERT_TRUE(script.waitForFinished(20000));
        EXPECT_EQ(script.exitCode(), 0);
        const std::string usage = script.readAllStandardOutput().toStdString();
        for (const char* part : {"usage: bash scripts/run.sh", "Builds the native Linux program", "/File",
                                 "/Interval", "--open", "tappadoo --help"}) {
            EXPECT_NE(usage.find(part), std::string::npos) << part << " in:\n" << usage;
        }
        // Nothing was built or installed: the script's steps announce themselves on standard output.
        EXPECT_EQ(usage.find("== "), std::string::npos) << usage;
        EXPECT_TRUE(script.readAllStandardError().isEmpty());
    }
}

}  // namespace
}  // namespace tappadoo::qt
