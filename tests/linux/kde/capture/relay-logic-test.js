// The relay between Tappadoo's KWin effect and its KWin script, run in gjs against stand-ins for KWin's
// effects and workspace objects: every position the program can record, those of monitors left of and above
// the primary one included (which the headless KWin cannot lay out), travels exactly, and nothing travels
// that should not. Both flavours of KWin's scripting API (5: clients, 6: windows).
//   gjs relay-logic-test.js EFFECT_MAIN_JS SCRIPT_TEMPLATE CAPTION_PREFIX
"use strict";

const GLib = imports.gi.GLib;
const System = imports.system;

const [effectPath, scriptPath, captionPrefix] = ARGV;
function read(path) {
    return new TextDecoder().decode(GLib.file_get_contents(path)[1]);
}
const effectCode = read(effectPath);
const scriptTemplate = read(scriptPath);

const programPid = 4242;
// The caption of this recording's helper window: the prefix, the process id and the recording's token.
const helperCaption = captionPrefix + programPid + " 00112233445566778899aabbccddeeff";
// Where the effect encodes presses (the relay's origin), far outside any screen.
const origin = 100000;
let failures = 0;
function check(condition, what) {
    if (!condition) {
        failures++;
        print("FAILED: " + what);
    }
}

class Signal {
    constructor() {
        this.handlers = [];
    }
    connect(handler) {
        this.handlers.push(handler);
    }
    emit(...args) {
        for (const handler of this.handlers) {
            handler(...args);
        }
    }
}

// One object stands for a window both as the effect sees it and as the script does.
class Window {
    constructor(caption, pid, {x11 = false} = {}) {
        this.caption = caption;
        this.pid = pid;
        this.waylandClient = !x11;
        this.x11Client = x11;
        this.skipTaskbar = false;
        this.skipPager = false;
        this.skipSwitcher = false;
        this.keepBelow = false;
        this.minimized = false;
        this.frameGeometryChanged = new Signal();
        this.geometry = {x: 600, y: 400, width: 2, height: 2};
    }
    get frameGeometry() {
        return Object.assign({}, this.geometry);
    }
    // Like KWin: a change of position is signalled, the same position is not.
    set frameGeometry(rect) {
        const old = this.geometry;
        this.geometry = {x: rect.x, y: rect.y, width: rect.width, height: rect.height};
        if (old.x !== rect.x || old.y !== rect.y) {
            this.frameGeometryChanged.emit(this, old);
        }
    }
}

// What a script sees of a window: on KWin 6 it no longer says whether a window is an X11 one.
const views6 = new WeakMap();
function scriptView(flavour, window) {
    if (flavour !== 6) {
        return window;
    }
    if (!views6.has(window)) {
        views6.set(window, new Proxy(window, {get: (target, key) => (key === "x11Client" ? undefined : target[key])}));
    }
    return views6.get(window);
}

// A KWin with the effect and the script loaded, in the given flavour; the effect's setting holds
// `recordingCaption` (this recording's by default).
function startKWin(flavour, windows, recordingCaption = helperCaption) {
    const calls = [];
    const effects = {
        mouseChanged: new Signal(),
        get stackingOrder() {
            return windows.slice();
        },
        moveWindow(window, point) {
            const g = window.frameGeometry;
            window.frameGeometry = {x: point.x, y: point.y, width: g.width, height: g.height};
        },
    };
    const added = new Signal();
    const removed = new Signal();
    const seen = () => windows.map(w => scriptView(flavour, w));
    const workspace = flavour === 6
        ? {windowList: seen, windowAdded: added, windowRemoved: removed}
        : {clientList: seen, clientAdded: added, clientRemoved: removed};
    const callDBus = (...args) => calls.push(args);
    const effect = {readConfig: (key, fallback) => (key === "RecordingCaption" ? recordingCaption : fallback)};
    // Each runs in an engine of its own in KWin: here, in a function scope of its own.
    new Function("effects", "effect", "print", effectCode)(effects, effect, () => {});
    const script = scriptTemplate.split("{{PROGRAM_PID}}").join(String(programPid))
                                 .split("{{PROGRAM_BUS_NAME}}").join(":1.42")
                                 .split("{{HELPER_CAPTION}}").join(helperCaption)
                                 .split("{{SCRIPT_NAME}}").join("tappadoo_capture_" + programPid + "_1");
    new Function("workspace", "callDBus", "print", script)(workspace, callDBus, () => {});
    let buttons = 0;
    return {
        calls,
        // One button change at a position, as KWin hands it to effects.
        change(x, y, newButtons) {
            effects.mouseChanged.emit({x, y}, {x, y}, newButtons, buttons, 0, 0);
            buttons = newButtons;
        },
        click(x, y, button) {
            this.change(x, y, button);
            this.change(x, y, 0);
        },
        add(window) {
            windows.push(window);
            added.emit(scriptView(flavour, window));
        },
        remove(window) {
            windows.splice(windows.indexOf(window), 1);
            removed.emit(scriptView(flavour, window));
        },
    };
}

function presses(calls) {
    return calls.map(call => call.slice(4).join(",")).join(" ");
}

for (const flavour of [5, 6]) {
    const name = "KWin " + flavour + ": ";
    const helper = new Window(helperCaption, programPid);
    const other = new Window("Some editor", 77);
    const kwin = startKWin(flavour, [other, helper]);

    check(helper.skipTaskbar && helper.skipPager && helper.skipSwitcher && helper.minimized && helper.keepBelow,
          name + "the helper is not hidden: " + JSON.stringify(helper));
    check(helper.geometry.x > 10000 && helper.geometry.y > 10000, name + "the helper is on a screen: " +
          JSON.stringify(helper.geometry));
    check(other.geometry.x === 600 && !other.skipTaskbar, name + "another window was changed");

    // Positions on the primary monitor, on monitors left of and above it, at the ends of the range.
    const cases = [[0, 0, 1], [1279, 799, 2], [-1920, -1080, 1], [-1, -1, 2], [2559, 100, 1], [100, -800, 2],
                   [-32768, -32768, 1], [32767, 32767, 2], [640, 400, 1], [640, 400, 1]];
    for (const [x, y, button] of cases) {
        kwin.click(x, y, button);
    }
    const expected = cases.map(([x, y, button]) => (button === 1 ? 1 : 3) + "," + x + "," + y).join(" ");
    check(presses(kwin.calls) === expected, name + "positions: got " + presses(kwin.calls) + ", want " + expected);
    check(kwin.calls.every(call => call[0] === ":1.42" && call[1] === "/org/tappadoo/KWinCapture" &&
                                   call[2] === "org.tappadoo.KWinCapture1" && call[3] === "Pressed"),
          name + "a call went elsewhere: " + JSON.stringify(kwin.calls[0]));

    // KWin 6 keeps fractions of pixels: the whole pixel is recorded.
    kwin.calls.length = 0;
    kwin.click(10.75, 20.25, 1);
    kwin.click(-10.25, -0.5, 2);
    check(presses(kwin.calls) === "1,10,20 3,-11,-1", name + "fractions: " + presses(kwin.calls));

    // A second button while the first is held, the middle button, releases: only left and right presses.
    kwin.calls.length = 0;
    kwin.change(300, 200, 1);
    kwin.change(300, 200, 3);
    kwin.change(300, 200, 2);
    kwin.change(300, 200, 6);
    kwin.change(300, 200, 0);
    kwin.change(300, 200, 4);
    kwin.change(300, 200, 0);
    check(presses(kwin.calls) === "1,300,200 3,300,200", name + "buttons: " + presses(kwin.calls));

    // Beyond the range nothing is relayed; the same press after it still is, although the helper's last
    // position encoded exactly that press.
    kwin.calls.length = 0;
    kwin.click(32768, 0, 1);
    kwin.click(0, -32769, 2);
    check(kwin.calls.length === 0, name + "beyond the range: " + presses(kwin.calls));
    kwin.calls.length = 0;
    kwin.change(500, 500, 1);
    kwin.change(40000, 500, 0);
    kwin.change(500, 500, 1);
    kwin.change(500, 500, 0);
    check(presses(kwin.calls) === "1,500,500 1,500,500", name + "after an out-of-range release: " +
          presses(kwin.calls));

    // KWin puts the helper back on a screen (outputs changed): it goes out of sight, and relays as before.
    kwin.calls.length = 0;
    helper.frameGeometry = {x: 100, y: 100, width: 2, height: 2};
    check(helper.geometry.x > 10000 && helper.geometry.y > 10000, name + "not parked again: " +
          JSON.stringify(helper.geometry));
    kwin.click(101, 101, 1);
    check(presses(kwin.calls) === "1,101,101", name + "after being put back: " + presses(kwin.calls));

    // Windows that only look like the helper: another process's Wayland window with a caption of its own, and
    // an X11 window of this very process with the helper's (any X client could read where it is put, and give
    // any X11 window a caption). Neither is moved; the helper relays as before.
    const ownCaption = new Window(captionPrefix + 5151, 5151);
    const x11 = new Window(helperCaption, programPid, {x11: true});
    kwin.add(ownCaption);
    kwin.add(x11);
    kwin.calls.length = 0;
    kwin.click(700, 10, 1);
    kwin.click(-3, 700, 2);
    check(presses(kwin.calls) === "1,700,10 3,-3,700", name + "with look-alikes: " + presses(kwin.calls));
    for (const [window, what] of [[ownCaption, "another process's window"], [x11, "the X11 window"]]) {
        check(window.geometry.x < origin && window.geometry.y < origin,
              name + what + " was moved where presses are encoded: " + JSON.stringify(window.geometry));
    }
    check(!ownCaption.skipTaskbar, name + "another process's window was taken for the helper");
    // Another process copies the helper's caption (scripts see every caption): while two windows have it, no
    // window is moved and no press travels; once the copy has gone, the helper relays again.
    const lookalike = new Window(helperCaption, 5151);
    kwin.add(lookalike);
    kwin.calls.length = 0;
    const parked = JSON.stringify(helper.geometry);
    kwin.click(710, 20, 1);
    check(kwin.calls.length === 0, name + "relayed beside a copy of the caption: " + presses(kwin.calls));
    check(lookalike.geometry.x === 600 && JSON.stringify(helper.geometry) === parked,
          name + "a window was moved beside a copy of the caption");
    check(!lookalike.skipTaskbar, name + "the copy was taken for the helper");
    kwin.remove(lookalike);
    kwin.click(720, 30, 1);
    check(presses(kwin.calls) === "1,720,30", name + "after the copy went: " + presses(kwin.calls));

    // Once the helper has gone (the program was killed) the script unloads the effect and itself, and relays
    // nothing more, even through a new window of the same process number (the number given again).
    kwin.calls.length = 0;
    kwin.remove(ownCaption);
    kwin.remove(x11);
    check(kwin.calls.length === 0, name + "another window's going unloaded something");
    kwin.remove(helper);
    const unloads = JSON.stringify(kwin.calls);
    check(unloads === JSON.stringify([
        ["org.kde.KWin", "/Effects", "org.kde.kwin.Effects", "unloadEffect", "tappadoo_capture"],
        ["org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting", "unloadScript", "tappadoo_capture_" + programPid + "_1"],
    ]), name + "the helper's going: " + unloads);
    kwin.calls.length = 0;
    kwin.add(new Window(helperCaption, programPid));
    kwin.click(50, 60, 1);
    check(kwin.calls.length === 0, name + "a script whose helper has gone relayed " + presses(kwin.calls));
}

// A script started before its helper window is shown takes it when it comes, and not another process's
// window that was there first with the caption a helper of the program had before recordings drew a token.
for (const flavour of [5, 6]) {
    const lookalike = new Window(captionPrefix + programPid, 5151);
    const kwin = startKWin(flavour, [lookalike]);
    const helper = new Window(helperCaption, programPid);
    kwin.add(helper);
    kwin.click(-5, 7, 2);
    check(presses(kwin.calls) === "3,-5,7", "KWin " + flavour + ": a helper shown later: " + presses(kwin.calls));
    check(helper.minimized && !lookalike.minimized, "KWin " + flavour + ": the look-alike was taken for the helper");
}

// The effect loaded by another program while no Tappadoo records (its setting is empty): no window is moved,
// whatever its caption. And a program killed before its first press: its parts are
// unloaded all the same.
for (const flavour of [5, 6]) {
    const name = "KWin " + flavour + ": ";
    {
        const lookalikes = [new Window(captionPrefix + 5151, 5151), new Window("", 5151),
                            new Window(captionPrefix, 5151)];
        const kwin = startKWin(flavour, lookalikes, "");
        kwin.click(100, 200, 1);
        check(lookalikes.every(w => w.geometry.x === 600 && w.geometry.y === 400),
              name + "the effect with no process set moved a window");
        check(kwin.calls.length === 0, name + "relayed " + presses(kwin.calls));
    }
    const helper = new Window(helperCaption, programPid);
    const kwin = startKWin(flavour, [helper]);
    kwin.remove(helper);
    check(kwin.calls.map(call => call[3]).join(" ") === "unloadEffect unloadScript",
          name + "killed before the first press: " + JSON.stringify(kwin.calls));
}

if (failures > 0) {
    System.exit(1);
}
print("relay logic: all cases passed");
