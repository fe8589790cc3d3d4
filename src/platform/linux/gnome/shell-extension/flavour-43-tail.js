
// One service per enable(): disable() ends it whole; only the user's answers of this login session outlive it.
class TappadooExtension {
    constructor() {
        this._service = null;
    }

    enable() {
        // The shell's own modules exist only inside gnome-shell.
        this._service = new TappadooShellService({
            Main: imports.ui.main,
            ModalDialog: imports.ui.modalDialog,
            Dialog: imports.ui.dialog,
            PanelMenu: imports.ui.panelMenu,
            St: imports.gi.St,
        });
        this._service.enable();
    }

    disable() {
        if (this._service)
            this._service.disable();
        this._service = null;
    }
}

function init() {
    return new TappadooExtension();
}
