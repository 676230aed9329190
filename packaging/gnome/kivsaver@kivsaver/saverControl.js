'use strict';
/* exported SaverControl */
// What the extension does while it is enabled: it starts the saver when the session is idle or
// when asked on the session bus, one run at a time, and ends everything, a running saver
// included, when it is destroyed.

const ExtensionUtils = imports.misc.extensionUtils;
const Me = ExtensionUtils.getCurrentExtension();
const {IdleStarter} = Me.imports.idleStarter;
const {SaverRun} = Me.imports.saverRun;
const {SaverService} = Me.imports.saverService;

// Found on the shell's PATH: /usr/bin once the package is installed.
const PROGRAM = 'kivsaver';

var SaverControl = class {
    // `settings` are the extension's.
    constructor(settings) {
        this._run = null;
        this._service = new SaverService(this);
        this._idle = new IdleStarter(settings, () => this._startWhenIdle());
    }

    destroy() {
        this._idle.destroy();
        this._service.destroy();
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
            console.log(`kivsaver: ${e.message}`);
        }
    }
};
