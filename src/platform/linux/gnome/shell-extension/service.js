// The extension's logic, shared word for word by both flavours: the build puts a header in front of it that
// binds Gio, GLib and Clutter (imports.gi on GNOME 43-44, ES module imports on 45 and later) and a footer that
// hands TappadooShellService to the shell in that version's own way.
//
// It runs inside gnome-shell, where an uncaught error can take the whole desktop down: every entry point (D-Bus
// method, timer, bus signal, asynchronous reply) catches its own errors. While nothing captures and nothing
// is held there is no timer and no subscription: the only thing left is the exported object.

const SERVICE_OBJECT_PATH = '/org/tappadoo/Shell';
const SERVICE_INTERFACE = 'org.tappadoo.Shell1';
const SERVICE_VERSION = 1;
// The role under which the indicator sits in the top bar.
const INDICATOR_ROLE = 'tappadoo';
// What the user answered, by the caller's executable path, for this login session: true allowed, false
// refused. It outlives disable() (the shell switches extensions off at each screen lock and on again at the
// unlock) and ends with the shell, which is the login session. A refused program is not asked again.
const sessionAnswers = new Map();
// global.get_pointer() is the only source that sees presses on application windows; a press held shorter
// than one period can fall between two looks.
const CAPTURE_PERIOD_MS = 1;
const BUTTON_LEFT = 1;
const BUTTON_RIGHT = 3;
const ACCESS_DENIED = 'org.freedesktop.DBus.Error.AccessDenied';
const INVALID_ARGS = 'org.freedesktop.DBus.Error.InvalidArgs';
const FAILED = 'org.freedesktop.DBus.Error.Failed';

const SERVICE_XML = `<node>
  <interface name="${SERVICE_INTERFACE}">
    <method name="GetVersion"><arg type="u" direction="out" name="version"/></method>
    <method name="GetPrimaryMonitor">
      <arg type="i" direction="out" name="x"/><arg type="i" direction="out" name="y"/>
      <arg type="i" direction="out" name="width"/><arg type="i" direction="out" name="height"/>
    </method>
    <method name="RequestAccess"><arg type="b" direction="out" name="allowed"/></method>
    <method name="StartCapture"/>
    <method name="StopCapture"/>
    <method name="StopInput"/>
    <method name="MovePointer">
      <arg type="d" direction="in" name="x"/><arg type="d" direction="in" name="y"/>
      <arg type="t" direction="out" name="time_us"/>
    </method>
    <method name="PressButton">
      <arg type="u" direction="in" name="button"/><arg type="b" direction="in" name="pressed"/>
      <arg type="t" direction="out" name="time_us"/>
    </method>
    <signal name="Pressed">
      <arg type="u" name="button"/><arg type="i" name="x"/><arg type="i" name="y"/><arg type="t" name="time_us"/>
    </signal>
  </interface>
</node>`;

function logError(what, error) {
    try {
        console.error(`tappadoo: ${what}: ${error}`);
    } catch (_) {
        // Nothing is left to tell it to.
    }
}

// The state bits of the pointer buttons in global.get_pointer()'s mask. Mutter 43 reports the right button
// with the bit Clutter calls BUTTON2_MASK and the middle one with BUTTON3_MASK (evdev order), unlike X11.
function buttonMasks() {
    return [
        [BUTTON_LEFT, Clutter.ModifierType.BUTTON1_MASK],
        [BUTTON_RIGHT, Clutter.ModifierType.BUTTON2_MASK],
    ];
}

// The shell's Clutter backend: GNOME 43-48 hand it out through Clutter.get_default_backend(), which GNOME 51 no
// longer has; there the stage's context holds it.
function clutterBackend() {
    if (typeof Clutter.get_default_backend === 'function')
        return Clutter.get_default_backend();
    return global.stage.get_context().get_backend();
}

// The full path of a process's executable, as the kernel resolved it when the process started it; '' when it
// cannot be read. A program replaced on disk while it runs (a package upgrade) still is the program that was
// started. A link or a copy of the program elsewhere is another path, and is asked about on its own.
function executablePath(pid) {
    try {
        const path = GLib.file_read_link(`/proc/${pid}/exe`);
        return path.replace(/ \(deleted\)$/, '');
    } catch (_) {
        return '';
    }
}

// Every method but the version needs the user's allowance. These make the shell ask when the caller's program
// has not been answered yet: the first recording or playback of a program in a login session.
const ASKING_METHODS = new Set(['StartCapture', 'MovePointer', 'PressButton']);
const STOPPING_METHODS = new Set(['StopCapture', 'StopInput']);

// The shell's own pieces the service uses for its dialog and indicator: {Main, ModalDialog, Dialog, PanelMenu,
// St}, handed in by each flavour.
var TappadooShellService = class TappadooShellService {
    constructor(shell) {
        this._shell = shell;
        this._connection = null;
        this._registrationId = 0;
        this._client = null;  // {name, path, vanishedId}: the allowed caller that captures or plays
        this._pending = new Map();  // sender -> queued calls while its executable is looked up
        // path -> {dialog, waiting: RequestAccess invocations, askers: sender -> NameOwnerChanged subscription}
        this._questions = new Map();
        this._indicator = null;
        this._cancellable = null;
        this._captureSourceId = 0;
        this._previousMask = 0;
        this._device = null;
        this._heldButtons = new Set();
    }

    enable() {
        this._connection = Gio.DBus.session;
        this._cancellable = new Gio.Cancellable();
        const nodeInfo = Gio.DBusNodeInfo.new_for_xml(SERVICE_XML);
        this._registrationId = this._connection.register_object(SERVICE_OBJECT_PATH,
            nodeInfo.interfaces[0], this._onMethodCall.bind(this), null, null);
    }

    disable() {
        this._forgetClient();
        // Unanswered questions go with the service: the program is asked again once it is back.
        for (const question of this._questions.values()) {
            this._unfollowAskers(question);
            for (const invocation of question.waiting)
                this._returnError(invocation, FAILED, 'The Tappadoo extension was disabled');
            try {
                question.dialog.destroy();
            } catch (error) {
                logError('closing the question', error);
            }
        }
        this._questions.clear();
        if (this._cancellable) {
            this._cancellable.cancel();
            this._cancellable = null;
        }
        for (const calls of this._pending.values()) {
            for (const call of calls)
                this._returnError(call.invocation, FAILED, 'The Tappadoo extension was disabled');
        }
        this._pending.clear();
        if (this._registrationId !== 0) {
            try {
                this._connection.unregister_object(this._registrationId);
            } catch (error) {
                logError('unregistering the service', error);
            }
            this._registrationId = 0;
        }
        this._connection = null;
    }

    // Every method but the version first looks up the caller's executable; the allowed caller that captures or
    // plays goes straight on, so that playback pays no round trip to the bus.
    _onMethodCall(connection, sender, path, interfaceName, method, parameters, invocation) {
        try {
            if (method === 'GetVersion' || (this._client && this._client.name === sender)) {
                this._dispatch(method, parameters, invocation);
                return;
            }
            const call = {method, parameters, invocation};
            const queued = this._pending.get(sender);
            if (queued) {
                queued.push(call);
                return;
            }
            this._pending.set(sender, [call]);
            this._checkCaller(sender);
        } catch (error) {
            logError(`${method}`, error);
            // Whatever waited on this caller's check gets the same answer, rather than none.
            const calls = this._pending.get(sender) || [];
            this._pending.delete(sender);
            if (!calls.some(waiting => waiting.invocation === invocation))
                this._returnError(invocation, FAILED, `${error}`);
            for (const waiting of calls)
                this._returnError(waiting.invocation, FAILED, `${error}`);
        }
    }

    _checkCaller(sender) {
        const connection = this._connection;
        const cancellable = this._cancellable;
        connection.call('org.freedesktop.DBus', '/org/freedesktop/DBus', 'org.freedesktop.DBus',
            'GetConnectionUnixProcessID', new GLib.Variant('(s)', [sender]), new GLib.VariantType('(u)'),
            Gio.DBusCallFlags.NONE, -1, cancellable, (source, pidResult) => {
                let pid = 0;
                try {
                    [pid] = source.call_finish(pidResult).deep_unpack();
                } catch (_) {
                    // The caller has left already (or disable() cancelled the call).
                }
                if (cancellable.is_cancelled())
                    return;
                try {
                    this._finishCheck(sender, pid > 0 ? executablePath(pid) : '');
                } catch (error) {
                    logError('answering a checked caller', error);
                }
            });
    }

    _finishCheck(sender, path) {
        const calls = this._pending.get(sender) || [];
        this._pending.delete(sender);
        for (const call of calls)
            this._decide(sender, path, call);
    }

    // What the user answered for the caller's program decides; a program not answered yet gets nothing until
    // the user has answered the shell's question, which its first recording or playback brings up.
    _decide(sender, path, {method, parameters, invocation}) {
        const answer = path === '' ? false : sessionAnswers.get(path);
        if (method === 'RequestAccess') {
            if (answer === undefined)
                this._ask(path, sender, invocation);
            else
                invocation.return_value(new GLib.Variant('(b)', [answer]));
            return;
        }
        if (answer !== true) {
            if (answer === undefined && ASKING_METHODS.has(method)) {
                this._ask(path, sender, null);
                this._returnError(invocation, ACCESS_DENIED,
                    `Waiting for the user's answer: may ${path} record and make clicks?`);
            } else {
                this._returnError(invocation, ACCESS_DENIED, answer === false
                    ? `The user did not allow ${path || 'this caller'} to record or make clicks`
                    : `The user has not been asked about ${path} yet: call RequestAccess`);
            }
            return;
        }
        const isClient = this._client && this._client.name === sender;
        if (STOPPING_METHODS.has(method) && !isClient) {
            // Nothing of this caller's runs: what another program records or plays is not its to stop.
            invocation.return_value(null);
            return;
        }
        if (ASKING_METHODS.has(method) && !isClient) {
            // The allowed program that captures or plays now; whatever another one did ends.
            this._forgetClient();
            this._watchClient(sender, path);
        }
        this._dispatch(method, parameters, invocation);
    }

    // The shell's question to the user, one per program: its name and full path, Deny and Allow, neither of
    // them chosen beforehand, so that a stray Enter answers nothing.
    _ask(path, sender, invocation) {
        let question = this._questions.get(path);
        if (!question) {
            const {ModalDialog, Dialog} = this._shell;
            const dialog = new ModalDialog.ModalDialog({styleClass: 'tappadoo-access-dialog', destroyOnClose: true});
            const name = GLib.path_get_basename(path);
            dialog.contentLayout.add_child(new Dialog.MessageDialogContent({
                title: `Allow “${name}” to record and make clicks?`,
                description: `${path} asks to see every left and right click you make on any window, and to ` +
                    'click for you. Allow it only if you started Tappadoo to record or play clicks. The answer ' +
                    'holds until you log out.',
            }));
            dialog.setButtons([
                {label: 'Deny', action: () => this._answer(path, false)},
                {label: 'Allow', action: () => this._answer(path, true)},
            ]);
            dialog.setInitialKeyFocus(dialog.dialogLayout);
            question = {dialog, waiting: [], askers: new Map()};
            this._questions.set(path, question);
            if (!dialog.open()) {
                // The shell cannot show it now (another grab): asked again at the program's next call.
                this._questions.delete(path);
                dialog.destroy();
                if (invocation)
                    this._returnError(invocation, FAILED, 'GNOME Shell cannot ask the user now');
                return;
            }
        }
        this._followAsker(path, question, sender);
        if (invocation)
            question.waiting.push(invocation);
    }

    // A question that no running process of the program waits for any more goes away unanswered: the user
    // closed the program (or it ended), and its next start asks again.
    _followAsker(path, question, sender) {
        if (question.askers.has(sender))
            return;
        const id = this._connection.signal_subscribe('org.freedesktop.DBus', 'org.freedesktop.DBus',
            'NameOwnerChanged', '/org/freedesktop/DBus', sender, Gio.DBusSignalFlags.NONE,
            (connection, signalSender, objectPath, iface, signal, parameters) => {
                try {
                    const [, , newOwner] = parameters.deep_unpack();
                    if (newOwner !== '' || this._questions.get(path) !== question)
                        return;
                    this._connection.signal_unsubscribe(question.askers.get(sender));
                    question.askers.delete(sender);
                    if (question.askers.size > 0)
                        return;
                    this._questions.delete(path);
                    for (const invocation of question.waiting)
                        this._returnError(invocation, FAILED, 'The program that asked has ended');
                    question.dialog.close(global.get_current_time());
                } catch (error) {
                    logError('following the asking program', error);
                }
            });
        question.askers.set(sender, id);
    }

    _unfollowAskers(question) {
        for (const id of question.askers.values()) {
            try {
                this._connection.signal_unsubscribe(id);
            } catch (error) {
                logError('unsubscribing', error);
            }
        }
        question.askers.clear();
    }

    _answer(path, allowed) {
        try {
            const question = this._questions.get(path);
            if (!question)
                return;
            this._questions.delete(path);
            this._unfollowAskers(question);
            sessionAnswers.set(path, allowed);
            question.dialog.close(global.get_current_time());
            for (const invocation of question.waiting) {
                try {
                    invocation.return_value(new GLib.Variant('(b)', [allowed]));
                } catch (error) {
                    logError('answering', error);
                }
            }
        } catch (error) {
            logError('taking the answer', error);
        }
    }

    // Learns when the caller leaves the bus, without any polling.
    _watchClient(name, path) {
        const client = {name, path, vanishedId: 0};
        client.vanishedId = this._connection.signal_subscribe('org.freedesktop.DBus', 'org.freedesktop.DBus',
            'NameOwnerChanged', '/org/freedesktop/DBus', name, Gio.DBusSignalFlags.NONE,
            (connection, sender, objectPath, iface, signal, parameters) => {
                try {
                    const [, , newOwner] = parameters.deep_unpack();
                    if (newOwner === '' && this._client === client)
                        this._forgetClient();
                } catch (error) {
                    logError('following the caller', error);
                }
            });
        this._client = client;
    }

    // Ends everything done for the caller: capture, held buttons, the virtual device, the subscriptions.
    _forgetClient() {
        this._stopCapture();
        this._dropDevice();
        const client = this._client;
        this._client = null;
        if (client && this._connection && client.vanishedId !== 0) {
            try {
                this._connection.signal_unsubscribe(client.vanishedId);
            } catch (error) {
                logError('unsubscribing', error);
            }
        }
    }

    _dispatch(method, parameters, invocation) {
        try {
            switch (method) {
            case 'GetVersion':
                invocation.return_value(new GLib.Variant('(u)', [SERVICE_VERSION]));
                break;
            case 'RequestAccess':
                // Only a caller the user allowed gets this far.
                invocation.return_value(new GLib.Variant('(b)', [true]));
                break;
            case 'GetPrimaryMonitor':
                this._returnPrimaryMonitor(invocation);
                break;
            case 'StartCapture':
                this._startCapture();
                invocation.return_value(null);
                break;
            case 'StopCapture':
                this._stopCapture();
                invocation.return_value(null);
                break;
            case 'StopInput':
                this._dropDevice();
                invocation.return_value(null);
                break;
            case 'MovePointer': {
                const [x, y] = parameters.deep_unpack();
                if (!Number.isFinite(x) || !Number.isFinite(y)) {
                    this._returnError(invocation, INVALID_ARGS, 'The position must be a finite number');
                    break;
                }
                const time = GLib.get_monotonic_time();
                this._ensureDevice().notify_absolute_motion(time, x, y);
                invocation.return_value(new GLib.Variant('(t)', [time]));
                break;
            }
            case 'PressButton': {
                const [button, pressed] = parameters.deep_unpack();
                if (button !== BUTTON_LEFT && button !== BUTTON_RIGHT) {
                    this._returnError(invocation, INVALID_ARGS, `Unknown button ${button}: 1 is left, 3 is right`);
                    break;
                }
                invocation.return_value(new GLib.Variant('(t)', [this._pressButton(button, pressed)]));
                break;
            }
            default:
                this._returnError(invocation, 'org.freedesktop.DBus.Error.UnknownMethod', `No method ${method}`);
            }
        } catch (error) {
            logError(method, error);
            this._returnError(invocation, FAILED, `${error}`);
        }
    }

    _returnPrimaryMonitor(invocation) {
        const display = global.display;
        const index = display.get_primary_monitor();
        if (index < 0 || index >= display.get_n_monitors()) {
            this._returnError(invocation, FAILED, 'The shell has no monitor');
            return;
        }
        const area = display.get_monitor_geometry(index);
        invocation.return_value(new GLib.Variant('(iiii)', [area.x, area.y, area.width, area.height]));
    }

    _startCapture() {
        if (this._captureSourceId !== 0)
            return;
        // A button already down when capture starts was pressed before it.
        this._previousMask = global.get_pointer()[2];
        this._captureSourceId = GLib.timeout_add(GLib.PRIORITY_HIGH, CAPTURE_PERIOD_MS, () => {
            try {
                this._poll();
                return GLib.SOURCE_CONTINUE;
            } catch (error) {
                logError('capture stopped', error);
                this._captureSourceId = 0;
                this._showIndicator();
                return GLib.SOURCE_REMOVE;
            }
        });
        this._showIndicator();
    }

    _stopCapture() {
        if (this._captureSourceId === 0)
            return;
        GLib.source_remove(this._captureSourceId);
        this._captureSourceId = 0;
        this._showIndicator();
    }

    // In the top bar while the service captures or holds its virtual pointer, as the shell shows one while
    // the screen is recorded.
    _showIndicator() {
        const active = this._captureSourceId !== 0 || this._device !== null;
        try {
            if (active && !this._indicator) {
                const {Main, PanelMenu, St} = this._shell;
                const indicator = new PanelMenu.Button(0.0, 'Tappadoo records or plays clicks', true);
                indicator.add_child(new St.Icon({
                    icon_name: 'input-mouse-symbolic',
                    style_class: 'system-status-icon',
                }));
                indicator.add_style_class_name('screencast-indicator');
                Main.panel.addToStatusArea(INDICATOR_ROLE, indicator, 0, 'right');
                this._indicator = indicator;
            } else if (!active && this._indicator) {
                this._indicator.destroy();
                this._indicator = null;
            }
        } catch (error) {
            logError('the indicator', error);
        }
    }

    _poll() {
        const [x, y, mask] = global.get_pointer();
        const pressedNow = mask & ~this._previousMask;
        this._previousMask = mask;
        if (pressedNow === 0 || !this._client)
            return;
        const time = GLib.get_monotonic_time();
        for (const [button, bit] of buttonMasks()) {
            if (pressedNow & bit) {
                this._connection.emit_signal(this._client.name, SERVICE_OBJECT_PATH, SERVICE_INTERFACE,
                    'Pressed', new GLib.Variant('(uiit)', [button, x, y, time]));
            }
        }
    }

    _ensureDevice() {
        if (!this._device) {
            const seat = clutterBackend().get_default_seat();
            this._device = seat.create_virtual_device(Clutter.InputDeviceType.POINTER_DEVICE);
            this._showIndicator();
        }
        return this._device;
    }

    // A press of a button the device already holds, or a release of one it does not, changes nothing: the
    // seat would otherwise count the button twice or release a press that is not ours.
    _pressButton(button, pressed) {
        const time = GLib.get_monotonic_time();
        if (pressed === this._heldButtons.has(button))
            return time;
        this._ensureDevice().notify_button(time, button,
            pressed ? Clutter.ButtonState.PRESSED : Clutter.ButtonState.RELEASED);
        if (pressed)
            this._heldButtons.add(button);
        else
            this._heldButtons.delete(button);
        return time;
    }

    // Releases what the device holds and lets it go. Not run_dispose(): mutter 43 handles the release on its
    // input thread after this returns, and a device disposed in the meantime takes gnome-shell down with it.
    // The last reference gone, the device is removed when the garbage collector finalizes it.
    _dropDevice() {
        const device = this._device;
        this._device = null;
        if (!device)
            return;
        this._showIndicator();
        for (const button of this._heldButtons) {
            try {
                device.notify_button(GLib.get_monotonic_time(), button, Clutter.ButtonState.RELEASED);
            } catch (error) {
                logError('releasing a button', error);
            }
        }
        this._heldButtons.clear();
    }

    _returnError(invocation, name, message) {
        try {
            invocation.return_dbus_error(name, message);
        } catch (error) {
            logError('answering', error);
        }
    }
};
