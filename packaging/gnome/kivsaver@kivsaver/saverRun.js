'use strict';
/* exported SaverRun */
// One run of the saver: the shell takes the keyboard and the pointer, starts kivsaver as a
// client of its own, shows the saver's windows above everything and passes every key press and
// pointer motion on to it, which decides by its own rules when to end.

const {Clutter, Gio, GLib, GObject, Meta, St} = imports.gi;
const Main = imports.ui.main;
const Config = imports.misc.config;

const SHELL_MAJOR = parseInt(Config.PACKAGE_VERSION);

// The saver's own action mode: under it the shell's keybindings are off, as under
// Shell.ActionMode.NONE, all but the Super key's, which Mutter otherwise keeps to itself. A bit
// that no mode of the shell uses.
const SAVER_ACTION_MODE = 1 << 30;

// Lines the saver has not read yet: a saver that stops reading cannot make the shell wait on it.
const MOST_WAITING_LINES = 4096;
// How long the saver may take to end after a key, far beyond the figure it finishes first: a
// saver that hangs must not keep the screen.
const KEY_TO_END_MS = 5000;

var SaverRun = class {
    // `program` is the kivsaver to start; `ended` is called once, with its exit status.
    constructor(program, ended) {
        this._program = program;
        this._ended = ended;
        this._clones = new Map();
        this._signals = [];
        this._held = new Set();
        this._lines = [];
        this._writing = false;
        this._status = null;
        this._keyDeadline = 0;
    }

    // Takes the input and starts the saver; throws an Error saying why when it cannot, with
    // nothing drawn and the input left as it was.
    start() {
        this._cover = new St.Widget({
            name: 'kivsaverCover',
            reactive: true,
            can_focus: true,
            constraints: new Clutter.BindConstraint({
                source: Main.layoutManager.uiGroup,
                coordinate: Clutter.BindCoordinate.ALL,
            }),
        });
        const top = Main.layoutManager.uiGroup;
        top.add_child(this._cover);
        this._grab = Main.pushModal(this._cover, {actionMode: SAVER_ACTION_MODE});
        if ((this._grab.get_seat_state() & Clutter.GrabState.KEYBOARD) === 0) {
            this._releaseInput();
            throw new Error('another program holds the keyboard');
        }
        try {
            this._spawn();
        } catch (e) {
            this._releaseInput();
            throw new Error(`cannot start ${this._program}: ${e.message}`);
        }
        // Connected for the cover's life: releases count after the saver has gone.
        this._cover.connect('captured-event', (actor, event) => this._onEvent(event));
        // Whatever the shell shows later, the saver stays on top.
        // Clutter names the signal 'actor-added' before GNOME 46 and 'child-added' after.
        const added = GObject.signal_lookup('child-added', top) ? 'child-added' : 'actor-added';
        this._connect(top, added, () => top.set_child_above_sibling(this._cover, null));
        this._connect(global.display, 'window-created', (display, window) => this._adopt(window));
        this._takeSuperKey();
        this._cursor = global.backend.get_cursor_tracker
            ? global.backend.get_cursor_tracker()
            : Meta.CursorTracker.get_for_display(global.display);
        this._cursorWasVisible = this._cursor.get_pointer_visible();
        this._cursor.set_pointer_visible(false);
        // The overview goes: its search would take what is typed once the saver ends.
        Main.overview.hide();
        // Where the pointer is when the saver appears is its first position.
        const [x, y] = global.get_pointer();
        this._send(`motion ${x} ${y}`);
    }

    get pid() {
        const id = this._process.get_identifier();
        return id ? Number(id) : 0;
    }

    // Ends the saver at once, as when the screen locks: its input ends, and the shell gives the
    // keyboard and the pointer back without waiting for it.
    stop() {
        this._stopped = true;
        if (this._process && this._status === null)
            this._process.send_signal(15);
        this._finish();
        this._releaseInput();
    }

    _spawn() {
        const launcher = new Gio.SubprocessLauncher({flags: Gio.SubprocessFlags.STDIN_PIPE});
        launcher.setenv('KIVSAVER_BACKEND', 'gnome-shell', true);
        // Mutter 44 and later want the shell's context first.
        this._client = SHELL_MAJOR >= 44
            ? Meta.WaylandClient.new(global.context, launcher)
            : Meta.WaylandClient.new(launcher);
        this._process = this._client.spawnv(global.display, [this._program, '/s']);
        this._input = this._process.get_stdin_pipe();
        this._process.wait_async(null, (process, result) => {
            try {
                process.wait_finish(result);
            } catch (e) {
                logError(e, 'kivsaver');
            }
            if (this._status !== null)
                return;
            this._status = process.get_if_exited()
                ? process.get_exit_status() : 128 + process.get_term_sig();
            this._finish();
            if (!this._stopped)
                this._ended(this._status);
        });
    }

    // Mutter keeps the Super key to itself, grab or not, and tells of it once it is released, if
    // the shell allows it: the saver takes it as a key, and the overview does not open.
    _takeSuperKey() {
        this._superModes = Main.wm._allowedKeybindings['overlay-key'];
        Main.wm.allowKeybinding('overlay-key', this._superModes | SAVER_ACTION_MODE);
        this._overview = GObject.signal_handler_find(global.display, {signalId: 'overlay-key'});
        if (this._overview)
            GObject.signal_handler_block(global.display, this._overview);
        this._connect(global.display, 'overlay-key', () => this._sendKey());
    }

    _giveSuperKeyBack() {
        if (this._superModes === undefined)
            return;
        Main.wm.allowKeybinding('overlay-key', this._superModes);
        this._superModes = undefined;
        if (this._overview)
            GObject.signal_handler_unblock(global.display, this._overview);
        this._overview = 0;
    }

    _connect(object, name, callback) {
        this._signals.push([object, object.connect(name, callback)]);
    }

    _adopt(window) {
        if (!this._client || !this._client.owns_window(window))
            return;
        // Above the other windows as soon as it is in their stack: its first frame.
        const actor = window.get_compositor_private();
        this._connect(actor, 'first-frame', () => window.make_above());
        const clone = new Clutter.Clone({
            source: actor,
            constraints: new Clutter.BindConstraint({
                source: actor,
                coordinate: Clutter.BindCoordinate.POSITION,
            }),
        });
        this._clones.set(window, clone);
        this._cover.add_child(clone);
        this._connect(window, 'unmanaged', () => {
            this._clones.delete(window);
            clone.destroy();
        });
    }

    _onEvent(event) {
        switch (event.type()) {
        case Clutter.EventType.ENTER:
        case Clutter.EventType.LEAVE:
            // The pointer crossing actors: Clutter lets nothing stop these.
            return Clutter.EVENT_PROPAGATE;
        case Clutter.EventType.KEY_PRESS:
            this._held.add(event.get_key_code());
            // A key held since before the saver repeats; only a new press counts.
            if ((event.get_flags() & Clutter.EventFlags.FLAG_REPEATED) === 0)
                this._sendKey();
            break;
        case Clutter.EventType.KEY_RELEASE:
            this._held.delete(event.get_key_code());
            if (this._status !== null && this._held.size === 0)
                this._releaseInput();
            break;
        case Clutter.EventType.MOTION: {
            const [x, y] = event.get_coords();
            this._send(`motion ${x} ${y}`);
            break;
        }
        }
        return Clutter.EVENT_STOP;
    }

    _sendKey() {
        this._send('key');
        if (this._status !== null || this._keyDeadline)
            return;
        this._keyDeadline = GLib.timeout_add(GLib.PRIORITY_DEFAULT, KEY_TO_END_MS, () => {
            this._keyDeadline = 0;
            this._process.force_exit();
            return GLib.SOURCE_REMOVE;
        });
    }

    _send(line) {
        if (this._status !== null || !this._input)
            return;
        if (this._lines.length >= MOST_WAITING_LINES) {
            // The saver no longer reads: it must not keep the screen.
            this._process.force_exit();
            return;
        }
        this._lines.push(line);
        this._writeNext();
    }

    _writeNext() {
        if (this._writing || this._lines.length === 0 || !this._input)
            return;
        this._writing = true;
        const bytes = new GLib.Bytes(new TextEncoder().encode(`${this._lines.shift()}\n`));
        this._input.write_bytes_async(bytes, GLib.PRIORITY_DEFAULT, null, (stream, result) => {
            this._writing = false;
            try {
                stream.write_bytes_finish(result);
            } catch (e) {
                // The saver has gone; its end is seen through its exit.
                this._lines = [];
                return;
            }
            this._writeNext();
        });
    }

    // The saver has gone: its windows and the shell's view of them go; the input stays taken
    // until every key pressed under it is released, so that no release reaches another client.
    _finish() {
        for (const [object, id] of this._signals)
            object.disconnect(id);
        this._signals = [];
        this._giveSuperKeyBack();
        if (this._keyDeadline) {
            GLib.source_remove(this._keyDeadline);
            this._keyDeadline = 0;
        }
        if (this._input) {
            this._input.close_async(GLib.PRIORITY_DEFAULT, null, null);
            this._input = null;
        }
        this._lines = [];
        for (const clone of this._clones.values())
            clone.destroy();
        this._clones.clear();
        if (this._cursor) {
            this._cursor.set_pointer_visible(this._cursorWasVisible);
            this._cursor = null;
        }
        this._client = null;
        if (this._held.size === 0)
            this._releaseInput();
    }

    _releaseInput() {
        if (this._grab) {
            Main.popModal(this._grab);
            this._grab = null;
        }
        if (this._cover) {
            this._cover.destroy();
            this._cover = null;
        }
    }
};
