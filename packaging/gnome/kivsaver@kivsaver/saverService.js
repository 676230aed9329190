'use strict';
/* exported SaverService */
// The extension's object on the session bus: Start starts the saver now, as the idle watch
// does; Started and Ended tell when a run begins and with what status it ended.

const {Gio, GLib} = imports.gi;

const INTERFACE = `
<node>
  <interface name="org.kivsaver.Saver1">
    <method name="Start"/>
    <property name="Running" type="b" access="read"/>
    <signal name="Started"><arg name="pid" type="u"/></signal>
    <signal name="Ended"><arg name="status" type="i"/></signal>
  </interface>
</node>`;

const OBJECT_PATH = '/org/kivsaver/Saver';

var SaverService = class {
    // `control` has start(), which throws an Error saying why the saver cannot start, and
    // running, whether a run is on.
    constructor(control) {
        this._control = control;
        this._object = Gio.DBusExportedObject.wrapJSObject(INTERFACE, this);
        this._object.export(Gio.DBus.session, OBJECT_PATH);
    }

    StartAsync(parameters, invocation) {
        try {
            this._control.start();
            invocation.return_value(null);
        } catch (e) {
            invocation.return_error_literal(Gio.DBusError, Gio.DBusError.FAILED, e.message);
        }
    }

    get Running() {
        return this._control.running;
    }

    started(pid) {
        this._object.emit_signal('Started', new GLib.Variant('(u)', [pid]));
        this._object.emit_property_changed('Running', new GLib.Variant('b', true));
    }

    ended(status) {
        this._object.emit_signal('Ended', new GLib.Variant('(i)', [status]));
        this._object.emit_property_changed('Running', new GLib.Variant('b', false));
    }

    destroy() {
        this._object.unexport();
    }
};
