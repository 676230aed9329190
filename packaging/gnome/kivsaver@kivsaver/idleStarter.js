'use strict';
/* exported IdleStarter */
// Starts the saver once the session has been idle for the chosen delay, through Mutter's idle
// monitor: a watch that fires once each time the session has been idle that long, and not
// while an application inhibits idleness (Mutter follows GNOME's session manager for that).

var IdleStarter = class {
    // `settings` holds the delay; `start` starts the saver.
    constructor(settings, start) {
        this._settings = settings;
        this._start = start;
        this._monitor = global.backend.get_core_idle_monitor();
        this._watch = 0;
        this._changed = this._settings.connect('changed::idle-delay', () => this._arm());
        this._arm();
    }

    _arm() {
        if (this._watch)
            this._monitor.remove_watch(this._watch);
        const delay = this._settings.get_uint('idle-delay') * 1000;
        this._watch = this._monitor.add_idle_watch(delay, () => this._start());
    }

    destroy() {
        this._settings.disconnect(this._changed);
        this._monitor.remove_watch(this._watch);
        this._watch = 0;
    }
};
