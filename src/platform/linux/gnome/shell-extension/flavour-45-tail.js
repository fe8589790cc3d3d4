
// One service per enable(): disable() ends it whole; only the user's answers of this login session outlive it.
export default class TappadooExtension extends Extension {
    enable() {
        this._service = new TappadooShellService({Main, ModalDialog, Dialog, PanelMenu, St});
        this._service.enable();
    }

    disable() {
        if (this._service)
            this._service.disable();
        this._service = null;
    }
}
