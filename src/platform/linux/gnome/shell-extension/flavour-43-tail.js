
// One service per enable(): disable() ends it whole, so nothing of one run outlives it.
class TappadooExtension {
    constructor() {
        this._service = null;
    }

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

function init() {
    return new TappadooExtension();
}
