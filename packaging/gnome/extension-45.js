// kivsaver for GNOME Shell 45 and later, whose extensions are modules: the same extension as
// kivsaver@kivsaver/extension.js, which GNOME Shell 43 and 44 load, made of the same parts.
import {Extension} from 'resource:///org/gnome/shell/extensions/extension.js';

import {SaverControl} from './saverControl.js';

export default class KivsaverExtension extends Extension {
    enable() {
        this._control = new SaverControl(this.getSettings());
    }

    disable() {
        this._control.destroy();
        this._control = null;
    }
}
