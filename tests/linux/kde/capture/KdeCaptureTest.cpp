// The KDE click capture against a real headless KWin: presses made by an independent client through KWin's
// fake-input protocol must reach the hook as exact positions and buttons, over a Wayland-native window and
// over the bare desktop, fast ones too; nothing after a stop, nothing from anyone but KWin, nothing through
// what a killed program left in KWin, and a clear reason when KWin lacks the effect.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QProcess>

#include <unistd.h>

#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include "ReportWindow.h"
#include "SessionTools.h"
#include "kwin/KWinRelay.h"
#include "platform/linux/kde/capture/HelperWindow.h"
#include "platform/linux/kde/capture/KWinParts.h"
#include "platform/linux/kde/capture/KdeClickHook.h"

namespace tappadoo::kde::test {
namespace {

constexpr QRect kWholeOutput{0, 0, 1280, 800};

QDBusConnection NewConnection() {
    static int count = 0;
    return QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                         QStringLiteral("kde-capture-%1").arg(++count));
}

bool Claim(QDBusConnection& bus) {
    return bus.interface()->registerService(QString::fromLatin1(kCaptureService)).value() ==
           QDBusConnectionInterface::ServiceRegistered;
}

struct SaidLines {
    std::vector<std::string> lines;
    session::SayLine Sink() {
        return [this](const std::string& line) { lines.push_back(line); };
    }
};

struct Click {
    int x;
    int y;
    bool right;
};

QString Command(const Click& click, int holdMs) {
    return QStringLiteral("click %1 %2 %3 %4")
        .arg(click.x)
        .arg(click.y)
        .arg(click.right ? QStringLiteral("right") : QStringLiteral("left"))
        .arg(holdMs);
}

QStringList Commands(const std::vector<Click>& clicks, int holdMs, int gapMs) {
    QStringList commands;
    for (const Click& click : clicks) {
        commands << Command(click, holdMs) << QStringLiteral("wait %1").arg(gapMs);
    }
    return commands;
}

// What the hook must post for the clicker's presses, relative to `primary`'s corner.
std::vector<Report> ExpectedReports(const std::vector<ButtonEvent>& made, const QRect& primary) {
    std::vector<Report> expected;
    for (const ButtonEvent& event : made) {
        if (event.press) {
            expected.push_back({event.button == 1 ? WM_HOOK_LCLICK : WM_HOOK_RCLICK, event.x - primary.x(),
                                event.y - primary.y(), event.monotonicUs});
        }
    }
    return expected;
}

std::string Describe(const std::vector<Report>& reports) {
    std::string text;
    for (const Report& report : reports) {
        text += (report.message == WM_HOOK_LCLICK   ? "L("
                 : report.message == WM_HOOK_RCLICK ? "R("
                                                    : "?(") +
                std::to_string(report.x) + "," + std::to_string(report.y) + ") ";
    }
    return text;
}

void ExpectSameReports(const std::vector<Report>& expected, const std::vector<Report>& got) {
    EXPECT_EQ(Describe(expected), Describe(got));
}

// Waits until `count` reports are in, then a little longer for any that should not come.
void WaitForReports(const ReportWindow& window, size_t count) {
    ProcessEventsUntil([&] { return window.reports.size() >= count; }, 10000);
    ProcessEventsFor(300);
}

// Keeps every call that reaches the program's capture object, whoever makes it.
class CallRecorder final : public QDBusVirtualObject {
public:
    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override {
        QMetaObject::invokeMethod(
            this, [this, message] { calls.push_back(message); }, Qt::QueuedConnection);
        return true;
    }
    QString introspect(const QString&) const override { return {}; }
    std::vector<QDBusMessage> calls;
};

class KdeCaptureTest : public testing::Test {
protected:
    void SetUp() override {
        m_bus = NewConnection();
        ASSERT_TRUE(m_bus.isConnected());
        ASSERT_TRUE(Claim(m_bus)) << "another process owns " << kCaptureService;
    }
    void TearDown() override { QDBusConnection::disconnectFromBus(m_bus.name()); }

    std::unique_ptr<KdeClickHook> MakeHook(QRect primary = kWholeOutput) {
        return std::make_unique<KdeClickHook>(
            m_bus, [primary] { return primary; }, m_said.Sink());
    }

    QDBusConnection m_bus{QString()};
    SaidLines m_said;
    ReportWindow m_window;
};

struct ClickCase {
    const char* name;
    bool overObserver;
    QRect primary;
};

class KdeCaptureClicks : public KdeCaptureTest, public testing::WithParamInterface<ClickCase> {};

TEST_P(KdeCaptureClicks, EachPressArrivesWithItsButtonAndPixel) {
    const ClickCase& scenario = GetParam();
    std::unique_ptr<Observer> observer;
    if (scenario.overObserver) {
        observer = std::make_unique<Observer>();
        ASSERT_EQ(observer->Error(), "");
    }
    Clicker clicker;
    ASSERT_EQ(clicker.Error(), "");
    auto hook = MakeHook(scenario.primary);
    ASSERT_NE(hook->HookStart(m_window, 0), 0) << (m_said.lines.empty() ? "" : m_said.lines.back());

    // The edges and corners of the output, both buttons, and positions left of and above a primary monitor's
    // corner. Not the top left corner: on the desktop KWin pushes the pointer back out of that active corner.
    const std::vector<Click> clicks = {{640, 400, false}, {10, 20, true},    {0, 400, false},
                                       {640, 0, true},    {1279, 799, true}, {1279, 0, false},
                                       {0, 799, false},   {40, 20, true},    {333, 777, false}};
    const std::vector<ButtonEvent> made = clicker.Run(Commands(clicks, 30, 30));
    ASSERT_EQ(made.size(), 2 * clicks.size());
    const std::vector<Report> expected = ExpectedReports(made, scenario.primary);
    WaitForReports(m_window, expected.size());
    ExpectSameReports(expected, m_window.reports);
    for (size_t i = 0; i < clicks.size(); ++i) {
        EXPECT_EQ(made[2 * i].x, clicks[i].x) << "the clicker did not click where asked";
        EXPECT_EQ(made[2 * i].y, clicks[i].y) << "the clicker did not click where asked";
    }

    if (observer) {
        // The window under the pointer still gets its clicks.
        std::vector<ButtonEvent> seen;
        ProcessEventsUntil([&] { return (seen = observer->Events()).size() >= made.size(); });
        ASSERT_EQ(seen.size(), made.size());
        for (size_t i = 0; i < made.size(); ++i) {
            EXPECT_EQ(seen[i].press, made[i].press);
            EXPECT_EQ(seen[i].button, made[i].button);
            EXPECT_EQ(seen[i].x, made[i].x);
            EXPECT_EQ(seen[i].y, made[i].y);
        }
    }
    hook->HookStop();
}

INSTANTIATE_TEST_SUITE_P(Kde, KdeCaptureClicks,
                         testing::Values(ClickCase{"Desktop", false, kWholeOutput},
                                         ClickCase{"Observer", true, kWholeOutput},
                                         ClickCase{"PrimaryOffset", false, QRect(100, 50, 1180, 750)}),
                         [](const testing::TestParamInfo<ClickCase>& test) {
                             return std::string(test.param.name);
                         });

TEST_F(KdeCaptureTest, FastClicksAreAllReportedInOrder) {
    Clicker clicker;
    ASSERT_EQ(clicker.Error(), "");
    auto hook = MakeHook();
    ASSERT_NE(hook->HookStart(m_window, 0), 0) << (m_said.lines.empty() ? "" : m_said.lines.back());
    std::vector<Click> clicks;
    for (int i = 1; i <= 150; ++i) {
        clicks.push_back({(i * 37) % 1280, (i * 53) % 800, i % 3 == 0});
    }
    const std::vector<ButtonEvent> made = clicker.Run(Commands(clicks, 5, 5));
    ASSERT_EQ(made.size(), 2 * clicks.size());
    const std::vector<Report> expected = ExpectedReports(made, kWholeOutput);
    WaitForReports(m_window, expected.size());
    ExpectSameReports(expected, m_window.reports);
}

// The helper window as KWin has it: "caption|minimized|skipTaskbar|skipPager|skipSwitcher|x|y|width|height".
QStringList HelperWindows(QDBusConnection& bus) {
    const std::optional<QString> answer = RunKWinScript(bus, QStringLiteral(R"(
        var all = typeof workspace.windowList === "function" ? workspace.windowList() : workspace.clientList();
        var lines = [];
        for (var i = 0; i < all.length; ++i) {
            var w = all[i];
            var g = w.frameGeometry;
            if (w.caption.indexOf("%1") === 0) {
                lines.push([w.caption, w.minimized, w.skipTaskbar, w.skipPager, w.skipSwitcher,
                            Math.round(g.x), Math.round(g.y), Math.round(g.width), Math.round(g.height)].join("|"));
            }
        }
        reply(lines.join("\n"));)")
                                                                 .arg(QLatin1String(kHelperCaptionPrefix)));
    return answer ? answer->split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                  : QStringList{QStringLiteral("no answer")};
}

// The line of HelperWindows() with exactly this caption, split; empty when there is none.
QStringList HelperWindowWithCaption(QDBusConnection& bus, const QString& caption) {
    for (const QString& line : HelperWindows(bus)) {
        const QStringList fields = line.split(QLatin1Char('|'));
        if (fields.size() == 9 && fields[0] == caption) {
            return fields;
        }
    }
    return {};
}

// Where the effect encodes presses: at and beyond the relay's origin on both axes.
bool WhereThePressesAreEncoded(const QStringList& fields) {
    constexpr int kOrigin = 100000;
    return fields.size() == 9 && fields[5].toInt() >= kOrigin && fields[6].toInt() >= kOrigin;
}

// Whether "x|y|width|height" at `field` of a helper's line lies wholly outside the output.
bool OffTheOutput(const QStringList& fields, int field) {
    const QRect frame(fields[field].toInt(), fields[field + 1].toInt(), fields[field + 2].toInt(),
                      fields[field + 3].toInt());
    return !frame.intersects(kWholeOutput);
}

TEST_F(KdeCaptureTest, TheHelperWindowStaysHiddenAndOffTheScreensAlsoWhenKWinPutsItBack) {
    auto hook = MakeHook();
    ASSERT_NE(hook->HookStart(m_window, 0), 0) << (m_said.lines.empty() ? "" : m_said.lines.back());
    const QString caption =
        QString::fromLatin1(kHelperCaptionPrefix) + QString::number(getpid()) + QLatin1Char(' ');
    // KWin runs the program's script a moment after loading it.
    QStringList windows;
    ASSERT_TRUE(ProcessEventsUntil([&] {
        windows = HelperWindows(m_bus);
        return windows.size() == 1 &&
               windows.front().split(QLatin1Char('|')).value(1) == QLatin1String("true");
    })) << windows.join(QLatin1Char('\n')).toStdString();
    QStringList fields = windows.front().split(QLatin1Char('|'));
    ASSERT_EQ(fields.size(), 9) << windows.front().toStdString();
    // The process's number, then the recording's token of 32 hexadecimal digits.
    EXPECT_TRUE(fields[0].startsWith(caption) && fields[0].size() == caption.size() + 32)
        << fields[0].toStdString();
    // Minimised, and left out of the task bar, the pager and the window switcher.
    EXPECT_EQ(fields.mid(1, 4).join(QLatin1Char('|')).toStdString(), "true|true|true|true");
    EXPECT_TRUE(OffTheOutput(fields, 5)) << windows.front().toStdString();

    // As KWin does when outputs change: the window is placed back on the screen.
    ASSERT_TRUE(RunKWinScript(m_bus, QStringLiteral(R"(
        var all = typeof workspace.windowList === "function" ? workspace.windowList() : workspace.clientList();
        for (var i = 0; i < all.length; ++i) {
            if (all[i].caption === "%1") {
                all[i].frameGeometry = {x: 100, y: 100, width: all[i].frameGeometry.width,
                                        height: all[i].frameGeometry.height};
            }
        }
        reply("moved");)")
                                         .arg(caption)));
    windows = HelperWindows(m_bus);
    ASSERT_EQ(windows.size(), 1);
    fields = windows.front().split(QLatin1Char('|'));
    ASSERT_EQ(fields.size(), 9);
    EXPECT_TRUE(OffTheOutput(fields, 5)) << "not out of sight again: " << windows.front().toStdString();

    // And it still relays.
    Clicker clicker;
    ASSERT_EQ(clicker.Error(), "");
    const std::vector<ButtonEvent> made =
        clicker.Run(Commands({{101, 101, false}, {640, 400, true}}, 20, 20));
    WaitForReports(m_window, 2);
    ExpectSameReports(ExpectedReports(made, kWholeOutput), m_window.reports);

    hook->HookStop();
    EXPECT_TRUE(HelperWindows(m_bus).isEmpty()) << "the helper window stays after the stop";
}

// Starts capturing with a clicker that is already warmed up, and clicks once `delayMs` after the start.
void ExpectPressAfterStart(std::unique_ptr<KdeClickHook> hook, SaidLines& said, const Click& click,
                           int delayMs) {
    Clicker clicker;
    ASSERT_EQ(clicker.Error(), "");
    ReportWindow window;
    ASSERT_NE(hook->HookStart(window, 0), 0) << (said.lines.empty() ? "" : said.lines.back());
    const std::vector<ButtonEvent> made =
        clicker.Run({QStringLiteral("wait %1").arg(delayMs), Command(click, 20)});
    WaitForReports(window, 1);
    ExpectSameReports(ExpectedReports(made, kWholeOutput), window.reports);
}

TEST_F(KdeCaptureTest, APressRightAfterTheStartIsReported) {
    // KWin reads a script's file on a worker thread; the start waits until the script has run.
    for (int round = 0; round < 3; ++round) {
        ExpectPressAfterStart(MakeHook(), m_said, {300 + round, 300, round == 1}, 0);
    }
}

TEST_F(KdeCaptureTest, TheScriptRunsAlsoWhenKWinGivesItTheNumberOfAnother) {
    // KWin numbers a loaded script by how many are loaded: with the first of two others unloaded, the
    // program's script gets the number, and the D-Bus object path, of the second. (Then the start cannot
    // wait for the script: the press comes a little later.)
    const QString first = QStringLiteral("tappadoo_test_idle_first_%1").arg(getpid());
    const QString second = QStringLiteral("tappadoo_test_idle_second_%1").arg(getpid());
    ASSERT_TRUE(LoadIdleKWinScript(m_bus, first));
    ASSERT_TRUE(LoadIdleKWinScript(m_bus, second));
    ASSERT_TRUE(UnloadKWinScript(m_bus, first));
    for (int round = 0; round < 2; ++round) {
        ExpectPressAfterStart(MakeHook(), m_said, {400 + round, 300, round == 1}, 100);
    }
    EXPECT_TRUE(UnloadKWinScript(m_bus, second));
}

TEST_F(KdeCaptureTest, StopUnloadsKWinsPartsAndReportsNothingMore) {
    auto hook = MakeHook();
    ASSERT_NE(hook->HookStart(m_window, 0), 0) << (m_said.lines.empty() ? "" : m_said.lines.back());
    const QStringList scripts = ScriptsInRuntimeFolder();
    ASSERT_EQ(scripts.size(), 1);
    EXPECT_TRUE(EffectLoaded(m_bus));
    EXPECT_TRUE(ScriptLoaded(m_bus, scripts.front()));

    hook->HookStop();
    EXPECT_FALSE(EffectLoaded(m_bus));
    EXPECT_FALSE(ScriptLoaded(m_bus, scripts.front()));
    EXPECT_TRUE(ScriptsInRuntimeFolder().isEmpty()) << "the script's file stays behind";
    {
        Clicker clicker;
        ASSERT_EQ(clicker.Error(), "");
        ASSERT_EQ(clicker.Run(Commands({{200, 200, false}, {300, 300, true}}, 20, 20)).size(), 4U);
    }
    ProcessEventsFor(500);
    EXPECT_TRUE(m_window.reports.empty()) << Describe(m_window.reports);

    // A new start records again, with a script of a new name.
    ASSERT_NE(hook->HookStart(m_window, 0), 0) << (m_said.lines.empty() ? "" : m_said.lines.back());
    ASSERT_EQ(ScriptsInRuntimeFolder().size(), 1);
    EXPECT_NE(ScriptsInRuntimeFolder().front(), scripts.front());
    Clicker clicker;
    ASSERT_EQ(clicker.Error(), "");
    const std::vector<ButtonEvent> made = clicker.Run(Commands({{210, 220, true}}, 20, 20));
    WaitForReports(m_window, 1);
    ExpectSameReports(ExpectedReports(made, kWholeOutput), m_window.reports);

    // The destructor stops a capture still running.
    hook.reset();
    EXPECT_FALSE(EffectLoaded(m_bus));
    EXPECT_TRUE(ScriptsInRuntimeFolder().isEmpty());
}

TEST_F(KdeCaptureTest, CallsFromAnyoneButKWinAreIgnored) {
    auto hook = MakeHook();
    ASSERT_NE(hook->HookStart(m_window, 0), 0) << (m_said.lines.empty() ? "" : m_said.lines.back());
    // Another client of the bus, calling exactly as KWin's script does.
    QDBusConnection intruder = NewConnection();
    for (const QVariantList& arguments :
         {QVariantList{kLeftButton, 11, 12}, QVariantList{kRightButton, 13, 14},
          QVariantList{1.0, 15.0, 16.0}}) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QString::fromLatin1(kCaptureService), QString::fromLatin1(kCapturePath),
            QString::fromLatin1(kCaptureInterface), QStringLiteral("Pressed"));
        call.setArguments(arguments);
        // Not waiting for an answer: the program's object answers on this very thread.
        ASSERT_TRUE(intruder.send(call));
    }
    ProcessEventsFor(300);
    QDBusConnection::disconnectFromBus(intruder.name());
    // A real press after them is the only report.
    Clicker clicker;
    ASSERT_EQ(clicker.Error(), "");
    const std::vector<ButtonEvent> made = clicker.Run(Commands({{500, 600, false}}, 20, 20));
    WaitForReports(m_window, 1);
    ExpectSameReports(ExpectedReports(made, kWholeOutput), m_window.reports);
}

TEST_F(KdeCaptureTest, AKilledProgramsPartsAreUnloadedAndNothingRelaysAndANewStartRecords) {
    // The first Tappadoo records in a process of its own and is killed: KWin unloads its parts.
    ASSERT_TRUE(m_bus.interface()->unregisterService(QString::fromLatin1(kCaptureService)).value());
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--record-child")});
    ASSERT_TRUE(child.waitForStarted(5000));
    ASSERT_TRUE(ProcessEventsUntil(
        [&] {
            child.waitForReadyRead(10);
            return child.canReadLine() && child.readLine().startsWith("recording");
        },
        15000))
        << child.readAllStandardError().toStdString();
    const QStringList leftBehind = ScriptsInRuntimeFolder();
    ASSERT_EQ(leftBehind.size(), 1);
    {
        // It records: what it leaves behind was live.
        Clicker clicker;
        ASSERT_EQ(clicker.Error(), "");
        ASSERT_EQ(clicker.Run(Commands({{77, 88, true}}, 20, 20)).size(), 2U);
        QByteArray said;
        EXPECT_TRUE(ProcessEventsUntil([&] {
            child.waitForReadyRead(10);
            said += child.readAll();
            return said.contains("report right 77 88\n");
        })) << said.toStdString();
    }
    const long long childPid = child.processId();
    kill(static_cast<pid_t>(childPid), SIGKILL);
    ASSERT_TRUE(child.waitForFinished(5000));
    // KWin sees the killed program's helper window go, and its script unloads the effect and itself.
    EXPECT_TRUE(ProcessEventsUntil(
        [&] { return !ScriptLoaded(m_bus, leftBehind.front()) && !EffectLoaded(m_bus); }, 5000))
        << "script loaded " << ScriptLoaded(m_bus, leftBehind.front()) << ", effect loaded "
        << EffectLoaded(m_bus);

    // Another process takes the name, and even shows a Wayland window with the killed program's caption.
    ASSERT_TRUE(Claim(m_bus));
    CallRecorder recorder;
    ASSERT_TRUE(m_bus.registerVirtualObject(QString::fromLatin1(kCapturePath), &recorder,
                                            QDBusConnection::SingleNode));
    {
        HelperWindow lookalike(kHelperCaptionPrefix + std::to_string(childPid));
        ASSERT_TRUE(lookalike.Valid()) << lookalike.Error();
        Clicker clicker;
        ASSERT_EQ(clicker.Error(), "");
        ASSERT_EQ(clicker.Run(Commands({{100, 100, false}, {700, 500, true}, {5, 5, false}}, 20, 20)).size(),
                  6U);
        ProcessEventsFor(800);
    }
    EXPECT_TRUE(recorder.calls.empty()) << recorder.calls.size() << " calls reached the new owner";
    m_bus.unregisterObject(QString::fromLatin1(kCapturePath));

    // A new Tappadoo unloads what the killed one left and records.
    auto hook = MakeHook();
    ASSERT_NE(hook->HookStart(m_window, 0), 0) << (m_said.lines.empty() ? "" : m_said.lines.back());
    EXPECT_FALSE(ScriptLoaded(m_bus, leftBehind.front()));
    EXPECT_FALSE(ScriptsInRuntimeFolder().contains(leftBehind.front()));
    Clicker clicker;
    ASSERT_EQ(clicker.Error(), "");
    const std::vector<ButtonEvent> made = clicker.Run(Commands({{321, 123, true}, {4, 6, false}}, 20, 20));
    WaitForReports(m_window, 2);
    ExpectSameReports(ExpectedReports(made, kWholeOutput), m_window.reports);
}

// The reproduction of another program of the user: a Wayland window with the relay's caption, the effect
// loaded over KWin's bus interface, and a look at where the window is. With no Tappadoo recording the effect
// moves nothing; while one records, a copy of its helper's caption (scripts see every caption) makes the
// effect move neither window, and nothing is reported, until the copy has gone.
TEST_F(KdeCaptureTest, AnotherProgramsLookAlikeWindowLearnsNoPress) {
    const QString kwin = QString::fromLatin1(kKWinService);
    QDBusMessage load =
        QDBusMessage::createMethodCall(kwin, QStringLiteral("/Effects"),
                                       QStringLiteral("org.kde.kwin.Effects"), QStringLiteral("loadEffect"));
    load.setArguments({QString::fromLatin1(kEffectId)});
    const QString ownCaption = QString::fromLatin1(kHelperCaptionPrefix) + QString::number(getpid());
    {
        HelperWindow lookalike(ownCaption.toStdString());
        ASSERT_TRUE(lookalike.Valid()) << lookalike.Error();
        const QDBusMessage loaded = m_bus.call(load);
        ASSERT_TRUE(loaded.type() == QDBusMessage::ReplyMessage && loaded.arguments().value(0).toBool())
            << loaded.errorMessage().toStdString();
        Clicker clicker;
        ASSERT_EQ(clicker.Error(), "");
        ASSERT_EQ(clicker.Run(Commands({{400, 300, false}, {500, 350, true}}, 20, 20)).size(), 4U);
        ProcessEventsFor(300);
        const QStringList fields = HelperWindowWithCaption(m_bus, ownCaption);
        ASSERT_FALSE(fields.isEmpty()) << HelperWindows(m_bus).join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(WhereThePressesAreEncoded(fields)) << fields.join(QLatin1Char('|')).toStdString();
    }
    QDBusMessage unload =
        load.createMethodCall(kwin, QStringLiteral("/Effects"), QStringLiteral("org.kde.kwin.Effects"),
                              QStringLiteral("unloadEffect"));
    unload.setArguments({QString::fromLatin1(kEffectId)});
    m_bus.call(unload);

    auto hook = MakeHook();
    ASSERT_NE(hook->HookStart(m_window, 0), 0) << (m_said.lines.empty() ? "" : m_said.lines.back());
    QString caption;
    ASSERT_TRUE(ProcessEventsUntil([&] {
        for (const QString& line : HelperWindows(m_bus)) {
            if (line.startsWith(ownCaption + QLatin1Char(' '))) {
                caption = line.section(QLatin1Char('|'), 0, 0);
            }
        }
        return !caption.isEmpty();
    }));
    Clicker clicker;
    ASSERT_EQ(clicker.Error(), "");
    HelperWindow copy(caption.toStdString());
    ASSERT_TRUE(copy.Valid()) << copy.Error();
    ASSERT_TRUE(ProcessEventsUntil([&] { return HelperWindows(m_bus).filter(caption).size() == 2; }))
        << HelperWindows(m_bus).join(QLatin1Char('\n')).toStdString();
    // KWin 5.27 tells windows with the same caption apart by a suffix on the later one, so the effect still
    // finds the one window with the recording's caption. KWin 6 shows both with that caption: the effect then
    // moves neither, and the recording learns nothing rather than another program.
    int exactCopies = 0;
    for (const QString& line : HelperWindows(m_bus)) {
        exactCopies += line.section(QLatin1Char('|'), 0, 0) == caption ? 1 : 0;
    }
    const std::vector<ButtonEvent> made =
        clicker.Run(Commands({{410, 310, false}, {510, 360, true}}, 20, 20));
    if (exactCopies == 1) {
        WaitForReports(m_window, 2);
        ExpectSameReports(ExpectedReports(made, kWholeOutput), m_window.reports);
    } else {
        ASSERT_EQ(exactCopies, 2) << HelperWindows(m_bus).join(QLatin1Char('\n')).toStdString();
        WaitForReports(m_window, 0);
        ExpectSameReports({}, m_window.reports);
    }
    for (const QString& line : HelperWindows(m_bus)) {
        if (!line.startsWith(caption + QLatin1Char('|'))) {
            EXPECT_FALSE(WhereThePressesAreEncoded(line.split(QLatin1Char('|')))) << line.toStdString();
        }
    }
}

// In a session whose KWin started without the effect where it looks for effects.
TEST_F(KdeCaptureTest, WithoutTheEffectStartFailsWithTheReason) {
    const std::string reason = ProbeKWinCapture(m_bus);
    EXPECT_NE(reason.find(std::string("KWin does not know Tappadoo's effect ") + kEffectId),
              std::string::npos)
        << reason;
    auto hook = MakeHook();
    EXPECT_EQ(hook->HookStart(m_window, 0), 0);
    ASSERT_EQ(m_said.lines.size(), 1U);
    EXPECT_EQ(m_said.lines.front().rfind("tappadoo: KWin cannot record clicks for Tappadoo: ", 0), 0U)
        << m_said.lines.front();
    EXPECT_NE(m_said.lines.front().find(reason), std::string::npos) << m_said.lines.front();
    // Nothing is left behind: no script, no effect, no helper window.
    EXPECT_FALSE(EffectLoaded(m_bus));
    EXPECT_TRUE(ScriptsInRuntimeFolder().isEmpty());
    EXPECT_TRUE(HelperWindows(m_bus).isEmpty());
    // Stopping what never started is harmless.
    hook->HookStop();
}

}  // namespace
}  // namespace tappadoo::kde::test
