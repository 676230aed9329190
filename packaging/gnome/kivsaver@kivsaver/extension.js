'use strict';
/* exported init */
// kivsaver for GNOME Shell 43 and 44: starts the saver when the session is idle (or when asked
// on the session bus) and keeps it above everything, with the keyboard and the pointer, until it
// ends. Nothing runs before enable(), and disable() undoes everything, a running saver included,
// so that the saver ends when the screen locks, which disables the extension.

const ExtensionUtils = imports.misc.extensionUtils;
const Me = ExtensionUtils.getCurrentExtension();
const {SaverControl} = Me.imports.saverControl;

class Extension {
    enable() {
        this._control = new SaverControl(ExtensionUtils.getSettings());
    }

    disable() {
        this._control.destroy();
        this._control = null;
    }
}

function init() {
    return new Extension();
}
