
// One service per enable(): disable() ends it whole, so nothing of one run outlives it.
export default class TappadooExtension extends Extension {
    enable() {
        this._service = new TappadooShellService();
        this._service.enable();
    }

    disable() {
        if (this._service)
            this._service.disable();
        this._service = null;
    }
}
