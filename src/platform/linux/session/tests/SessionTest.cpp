// What the program reads from the session, and which input path it gets there: the desktop's parts first,
// XWayland's for the rest.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "fakes/FakePlatform.h"
#include "fakes/VirtualClock.h"
#include "platform/linux/session/ChooseInputPath.h"
#include "platform/linux/session/Say.h"
#include "platform/linux/session/Session.h"
#include "platform/linux/x11/XWaylandConsent.h"

namespace tappadoo::session {
namespace {

TEST(IsWaylandSession, EitherVariableSaysSo) {
    const struct {
        const char* waylandDisplay;
        const char* sessionType;
        bool wayland;
    } cases[] = {
        {nullptr, nullptr, false},    {"", nullptr, false},       {nullptr, "x11", false},
        {"wayland-0", nullptr, true}, {nullptr, "wayland", true}, {"wayland-0", "x11", true},
        {"", "tty", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsWaylandSession(c.waylandDisplay, c.sessionType), c.wayland)
            << (c.waylandDisplay ? c.waylandDisplay : "(unset)") << " "
            << (c.sessionType ? c.sessionType : "(unset)");
    }
}

TEST(ListsDesktop, FindsTheExactNameAnywhereInTheList) {
    const struct {
        const char* list;
        const char* desktop;
        bool listed;
    } cases[] = {
        {"GNOME", "GNOME", true},
        {"ubuntu:GNOME", "GNOME", true},
        {"GNOME:GNOME-Classic", "GNOME", true},
        {"GNOME-Flashback", "GNOME", false},
        {"KDE", "GNOME", false},
        {"sway", "GNOME", false},
        {"", "GNOME", false},
        {nullptr, "GNOME", false},
        {"XFCE:GNOME:", "GNOME", true},
        {"gnome", "GNOME", false},
        {"KDE", "KDE", true},
        {"KDE:Plasma", "KDE", true},
        {"ubuntu:KDE", "KDE", true},
        {"GNOME", "KDE", false},
        {"KDE-Neon", "KDE", false},
        {"kde", "KDE", false},
        {"", "KDE", false},
        {nullptr, "KDE", false},
        {"GNOME:KDE:", "KDE", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ListsDesktop(c.list, c.desktop), c.listed)
            << (c.list ? c.list : "(not set)") << " " << c.desktop;
    }
}

TEST(ReadSession, TheFirstDesktopWithAPathOfItsOwnComesFirstOnWaylandOnly) {
    const struct {
        const char* waylandDisplay;
        const char* sessionType;
        const char* currentDesktop;
        bool wayland;
        const char* desktop;  // null: X11's path alone
    } cases[] = {
        {nullptr, "x11", "GNOME", false, nullptr},
        {nullptr, nullptr, "KDE", false, nullptr},
        {"wayland-0", nullptr, "GNOME", true, "GNOME"},
        {nullptr, "wayland", "ubuntu:GNOME", true, "GNOME"},
        {"wayland-0", nullptr, "KDE", true, "KDE"},
        {"wayland-0", nullptr, "KDE:GNOME", true, "GNOME"},
        {"wayland-0", nullptr, "sway", true, nullptr},
        {"wayland-0", nullptr, "GNOME-Flashback", true, nullptr},
        {"wayland-0", nullptr, nullptr, true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.currentDesktop ? c.currentDesktop : "(not set)");
        const Session session =
            ReadSession(c.waylandDisplay, c.sessionType, c.currentDesktop, WaylandDesktops());
        EXPECT_EQ(session.wayland, c.wayland);
        if (c.desktop == nullptr) {
            EXPECT_EQ(session.desktop, nullptr);
        } else {
            ASSERT_NE(session.desktop, nullptr);
            EXPECT_STREQ(session.desktop->name, c.desktop);
        }
    }
}

// A path with the parts a test gives it, each a fake of its own.
class PartsPath final : public InputPath {
public:
    PartsPath(bool givesHook, bool givesMouse, bool givesScreen, qt::DevicePoint origin)
        : m_hasHook(givesHook), m_hasMouse(givesMouse), m_hasScreen(givesScreen), m_origin(origin) {}

    IClickHook* Hook() override { return m_hasHook ? &hook : nullptr; }
    IMouseInput* Mouse() override { return m_hasMouse ? &mouse : nullptr; }
    IScreen* Screen() override { return m_hasScreen ? &screen : nullptr; }
    qt::DevicePoint HookOrigin() const override { return m_origin; }

    fakes::FakeClickHook hook;
    fakes::VirtualClock clock;
    fakes::FakeMouseInput mouse{clock};
    fakes::FakeScreen screen;

private:
    bool m_hasHook;
    bool m_hasMouse;
    bool m_hasScreen;
    qt::DevicePoint m_origin;
};

TEST(FallBack, EachPartComesFromTheDesktopWhenItGivesItAndTheHooksOriginWithItsHook) {
    const struct {
        const char* name;
        bool desktopPath;
        bool hook, mouse, screen;  // what the desktop's path gives
    } cases[] = {
        {"no desktop path (X11, another Wayland desktop, GNOME without its extension)", false, false, false,
         false},
        {"every part (GNOME with its extension)", true, true, true, true},
        {"KDE with both halves", true, true, true, false},
        {"KDE without its effect", true, false, true, false},
        {"KDE without fake input", true, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto xwayland = std::make_unique<PartsPath>(true, true, true, qt::DevicePoint{-1920, 0});
        PartsPath& fallback = *xwayland;
        std::unique_ptr<PartsPath> desktop =
            c.desktopPath ? std::make_unique<PartsPath>(c.hook, c.mouse, c.screen, qt::DevicePoint{0, 40})
                          : nullptr;
        PartsPath* first = desktop.get();
        const std::unique_ptr<InputPath> path = FallBack(std::move(desktop), std::move(xwayland));

        const auto from = [&](bool desktopGives) -> PartsPath& { return desktopGives ? *first : fallback; };
        EXPECT_EQ(path->Hook(), &from(c.hook).hook);
        EXPECT_EQ(path->Mouse(), &from(c.mouse).mouse);
        EXPECT_EQ(path->Screen(), &from(c.screen).screen);
        EXPECT_EQ(path->HookOrigin().x, c.hook ? 0 : -1920);
        EXPECT_EQ(path->HookOrigin().y, c.hook ? 40 : 0);
    }
}

TEST(GatheredLines, KeepsWhatIsSaidUntilTakenAndPassesEveryLineOn) {
    std::vector<std::string> passedOn;
    GatheredLines said([&](const std::string& line) { passedOn.push_back(line); });
    // A part keeps a copy of the SayLine for what goes wrong later.
    const SayLine kept = said.Say();
    said.Say()("tappadoo: one");
    kept("tappadoo: two");
    EXPECT_EQ(said.Take(), (std::vector<std::string>{"tappadoo: one", "tappadoo: two"}));
    kept("tappadoo: later");
    EXPECT_EQ(said.Take(), std::vector<std::string>{});
    EXPECT_EQ(passedOn, (std::vector<std::string>{"tappadoo: one", "tappadoo: two", "tappadoo: later"}));
}

TEST(WindowNotice, EachLineAParagraphWithoutTheProgramsNameBeginningWithACapital) {
    const struct {
        std::vector<std::string> lines;
        std::string notice;
    } cases[] = {
        {{}, ""},
        {{"tappadoo: this is a Wayland session."}, "This is a Wayland session."},
        {{"tappadoo: KWin cannot record (x).", "tappadoo: KWin does not let Tappadoo make clicks."},
         "KWin cannot record (x).\n\nKWin does not let Tappadoo make clicks."},
        {{"tappadoo: GNOME Shell's extension", "", "tappadoo: "}, "GNOME Shell's extension"},
        {{"no name in front: \"/home/\xc3\xa9\""}, "No name in front: \"/home/\xc3\xa9\""},
        {{"tappadoo: org.tappadoo.Tappadoo is held by process 7."},
         "org.tappadoo.Tappadoo is held by process 7."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.notice);
        EXPECT_EQ(WindowNotice(c.lines), c.notice);
    }
}

TEST(XWaylandAsksBeforeXTest, OnlyThisDisplaysXwaylandStartedWithTheEiPortal) {
    using x11::ProcessInfo;
    const ProcessInfo shell{100, 1, {"/usr/bin/gnome-shell"}};
    const ProcessInfo mutter51{101, 100, {"/usr/bin/Xwayland", ":1", "-rootless", "-enable-ei-portal"}};
    const ProcessInfo mutter43{201, 200, {"/usr/bin/Xwayland", ":0", "-rootless", "-noreset"}};
    // A compositor that hands XWayland its sockets names no display on its command line.
    const ProcessInfo kwin67{301, 300, {"Xwayland", "-displayfd", "6", "-rootless", "-enable-ei-portal"}};
    const ProcessInfo xvfb{400, 1, {"Xvfb", ":54", "-screen", "0", "1920x1080x24"}};
    const ProcessInfo xwaylandAlone{500, 1, {"Xwayland", ":5", "-enable-ei-portal"}};
    const struct {
        const char* name;
        std::vector<ProcessInfo> processes;
        int lockPid;
        bool asks;
    } cases[] = {
        {"GNOME 51: the shell wrote the lock, its child serves", {shell, mutter51, mutter43}, 100, true},
        {"GNOME 43 beside another session's GNOME 51", {shell, mutter51, mutter43}, 200, false},
        {"KWin 6.7", {kwin67, xvfb}, 300, true},
        {"an X server of its own beside a session's Xwayland", {kwin67, xvfb}, 400, false},
        {"an Xwayland that wrote its own lock", {xwaylandAlone}, 500, true},
        {"no lock file", {shell, mutter51}, -1, false},
        {"an Xwayland of its own without the portal", {{600, 1, {"Xwayland", "-auth", "x"}}}, 600, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(x11::XWaylandAsksBeforeXTest(c.processes, c.lockPid), c.asks);
    }
}

TEST(DisplayNumber, OfEachFormOfDisplay) {
    const std::pair<const char*, int> cases[] = {{":0", 0}, {":1.0", 1},  {"unix:12", 12},
                                                 {"", -1},  {"host", -1}, {":x", -1}};
    for (const auto& [display, number] : cases) {
        EXPECT_EQ(x11::DisplayNumber(display), number) << display;
    }
}

}  // namespace
}  // namespace tappadoo::session
