'use strict';
/* exported init */
// kivsaver for GNOME Shell: starts the saver when the session is idle (or when asked on the
// session bus) and keeps it above everything, with the keyboard and the pointer, until it ends.
// Nothing runs before enable(), and disable() undoes everything, a running saver included, so
// that the saver ends when the screen locks, which disables the extension.

const ExtensionUtils = imports.misc.extensionUtils;
const Me = ExtensionUtils.getCurrentExtension();
const {IdleStarter} = Me.imports.idleStarter;
const {SaverRun} = Me.imports.saverRun;
const {SaverService} = Me.imports.saverService;

// Found on the shell's PATH: /usr/bin once the package is installed.
const PROGRAM = 'kivsaver';

class Extension {
    enable() {
        this._run = null;
        this._service = new SaverService(this);
        this._idle = new IdleStarter(ExtensionUtils.getSettings(), () => this._startWhenIdle());
    }

    disable() {
        this._idle.destroy();
        this._idle = null;
        this._service.destroy();
        this._service = null;
        if (this._run)
            this._run.stop();
        this._run = null;
    }

    get running() {
        return this._run !== null;
    }

    start() {
        if (this._run)
            throw new Error('the saver is running already');
        const run = new SaverRun(PROGRAM, status => {
            if (this._run === run)
                this._run = null;
            this._service.ended(status);
        });
        run.start();
        this._run = run;
        this._service.started(run.pid);
    }

    _startWhenIdle() {
        try {
            this.start();
        } catch (e) {
            log(`kivsaver: ${e.message}`);
        }
    }
}

function init() {
    return new Extension();
}
