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
// The program claims this name on the connection it calls from, which keeps it to one instance.
const PROGRAM_BUS_NAME = 'org.tappadoo.Tappadoo';
const PROGRAM_EXECUTABLE_NAME = 'tappadoo';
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
    <method name="StartCapture"/>
    <method name="StopCapture"/>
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

// The executable name of a process, as the kernel has it; '' when it cannot be read. A program replaced on
// disk while it runs (a package upgrade) still is the program that was started.
function executableName(pid) {
    try {
        let path = GLib.file_read_link(`/proc/${pid}/exe`);
        path = path.replace(/ \(deleted\)$/, '');
        return GLib.path_get_basename(path);
    } catch (_) {
        return '';
    }
}

var TappadooShellService = class TappadooShellService {
    constructor() {
        this._connection = null;
        this._registrationId = 0;
        this._client = null;  // {name, vanishedId, ownerChangedId}: the caller that passed the check
        this._pending = new Map();  // sender -> queued calls while its check runs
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

    // Every method goes through the access check first; a caller already checked goes straight on, so that
    // playback pays no round trip to the bus.
    _onMethodCall(connection, sender, path, interfaceName, method, parameters, invocation) {
        try {
            if (this._client && this._client.name === sender) {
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
        const finish = allowed => {
            try {
                this._finishCheck(sender, allowed);
            } catch (error) {
                logError('answering a checked caller', error);
            }
        };
        connection.call('org.freedesktop.DBus', '/org/freedesktop/DBus', 'org.freedesktop.DBus', 'GetNameOwner',
            new GLib.Variant('(s)', [PROGRAM_BUS_NAME]), new GLib.VariantType('(s)'),
            Gio.DBusCallFlags.NONE, -1, cancellable, (source, ownerResult) => {
                let owner = '';
                try {
                    [owner] = source.call_finish(ownerResult).deep_unpack();
                } catch (_) {
                    // Nobody owns the name (or the call was cancelled by disable()).
                }
                if (cancellable.is_cancelled())
                    return;
                if (owner !== sender) {
                    finish(false);
                    return;
                }
                try {
                    connection.call('org.freedesktop.DBus', '/org/freedesktop/DBus', 'org.freedesktop.DBus',
                        'GetConnectionUnixProcessID', new GLib.Variant('(s)', [sender]),
                        new GLib.VariantType('(u)'), Gio.DBusCallFlags.NONE, -1, cancellable,
                        (source2, pidResult) => {
                            let pid = 0;
                            try {
                                [pid] = source2.call_finish(pidResult).deep_unpack();
                            } catch (_) {
                                // The caller has left already.
                            }
                            if (cancellable.is_cancelled())
                                return;
                            finish(pid > 0 && executableName(pid) === PROGRAM_EXECUTABLE_NAME);
                        });
                } catch (error) {
                    logError('asking for the caller\'s process', error);
                    finish(false);
                }
            });
    }

    _finishCheck(sender, allowed) {
        const calls = this._pending.get(sender) || [];
        this._pending.delete(sender);
        if (allowed && !(this._client && this._client.name === sender)) {
            // A new owner of the program's name: the old one no longer counts, and keeps nothing held.
            this._forgetClient();
            this._watchClient(sender);
        }
        for (const call of calls) {
            if (allowed)
                this._dispatch(call.method, call.parameters, call.invocation);
            else
                this._returnError(call.invocation, ACCESS_DENIED, 'Only the running Tappadoo may use this service');
        }
    }

    // Learns when the checked caller leaves the bus or gives up the program's name, without any polling.
    _watchClient(name) {
        const client = {name, vanishedId: 0, ownerChangedId: 0};
        const subscribe = (arg0, handler) => this._connection.signal_subscribe('org.freedesktop.DBus',
            'org.freedesktop.DBus', 'NameOwnerChanged', '/org/freedesktop/DBus', arg0,
            Gio.DBusSignalFlags.NONE, (connection, sender, path, iface, signal, parameters) => {
                try {
                    const [, , newOwner] = parameters.deep_unpack();
                    handler(newOwner);
                } catch (error) {
                    logError('following the caller', error);
                }
            });
        client.vanishedId = subscribe(name, newOwner => {
            if (newOwner === '' && this._client === client)
                this._forgetClient();
        });
        client.ownerChangedId = subscribe(PROGRAM_BUS_NAME, newOwner => {
            if (newOwner !== name && this._client === client)
                this._forgetClient();
        });
        this._client = client;
    }

    // Ends everything done for the caller: capture, held buttons, the virtual device, the subscriptions.
    _forgetClient() {
        this._stopCapture();
        this._dropDevice();
        const client = this._client;
        this._client = null;
        if (client && this._connection) {
            for (const id of [client.vanishedId, client.ownerChangedId]) {
                try {
                    if (id !== 0)
                        this._connection.signal_unsubscribe(id);
                } catch (error) {
                    logError('unsubscribing', error);
                }
            }
        }
    }

    _dispatch(method, parameters, invocation) {
        try {
            switch (method) {
            case 'GetVersion':
                invocation.return_value(new GLib.Variant('(u)', [SERVICE_VERSION]));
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
                return GLib.SOURCE_REMOVE;
            }
        });
    }

    _stopCapture() {
        if (this._captureSourceId === 0)
            return;
        GLib.source_remove(this._captureSourceId);
        this._captureSourceId = 0;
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
