"""The two services of a real GNOME session that a headless shell lacks, for the tests' buses.

GNOME's session manager (org.gnome.SessionManager on the session bus): applications inhibit
idleness through it, and Mutter's idle monitor follows its InhibitedActions. GDM's manager
(org.gnome.DisplayManager on the system bus), whose presence is what lets the shell lock the
screen. Run as: session_services.py SYSTEM_BUS_ADDRESS SESSION_BUS_ADDRESS; it prints "ready"
once both names are owned and runs until it is ended.
"""

import sys

from gi.repository import Gio, GLib

SESSION_MANAGER = """
<node>
  <interface name="org.gnome.SessionManager">
    <method name="Inhibit">
      <arg type="s" name="app_id" direction="in"/>
      <arg type="u" name="toplevel_xid" direction="in"/>
      <arg type="s" name="reason" direction="in"/>
      <arg type="u" name="flags" direction="in"/>
      <arg type="u" name="inhibit_cookie" direction="out"/>
    </method>
    <method name="Uninhibit">
      <arg type="u" name="inhibit_cookie" direction="in"/>
    </method>
    <method name="IsInhibited">
      <arg type="u" name="flags" direction="in"/>
      <arg type="b" name="is_inhibited" direction="out"/>
    </method>
    <property name="InhibitedActions" type="u" access="read"/>
    <signal name="InhibitorAdded"><arg name="id" type="o"/></signal>
    <signal name="InhibitorRemoved"><arg name="id" type="o"/></signal>
  </interface>
</node>"""

DISPLAY_MANAGER = """
<node>
  <interface name="org.gnome.DisplayManager.Manager">
    <property name="Version" type="s" access="read"/>
  </interface>
</node>"""


class SessionManager:
    def __init__(self, bus):
        self.bus = bus
        self.inhibitors = {}
        self.next_cookie = 1
        info = Gio.DBusNodeInfo.new_for_xml(SESSION_MANAGER).interfaces[0]
        bus.register_object("/org/gnome/SessionManager", info, self.call, self.get, None)

    def actions(self):
        flags = 0
        for value in self.inhibitors.values():
            flags |= value
        return flags

    def changed(self, signal, cookie):
        path = f"/org/gnome/SessionManager/Inhibitor{cookie}"
        self.bus.emit_signal(None, "/org/gnome/SessionManager", "org.gnome.SessionManager",
                             signal, GLib.Variant("(o)", (path,)))
        self.bus.emit_signal(None, "/org/gnome/SessionManager",
                             "org.freedesktop.DBus.Properties", "PropertiesChanged",
                             GLib.Variant("(sa{sv}as)", (
                                 "org.gnome.SessionManager",
                                 {"InhibitedActions": GLib.Variant("u", self.actions())}, [])))

    def call(self, connection, sender, path, interface, method, parameters, invocation):
        arguments = parameters.unpack()
        if method == "Inhibit":
            cookie = self.next_cookie
            self.next_cookie += 1
            self.inhibitors[cookie] = arguments[3]
            invocation.return_value(GLib.Variant("(u)", (cookie,)))
            self.changed("InhibitorAdded", cookie)
        elif method == "Uninhibit":
            self.inhibitors.pop(arguments[0], None)
            invocation.return_value(None)
            self.changed("InhibitorRemoved", arguments[0])
        elif method == "IsInhibited":
            invocation.return_value(GLib.Variant("(b)", (bool(self.actions() & arguments[0]),)))

    def get(self, connection, sender, path, interface, name):
        return GLib.Variant("u", self.actions())


def connect(address):
    return Gio.DBusConnection.new_for_address_sync(
        address,
        Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
        | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
        None, None)


def own(bus, name):
    reply = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                          "RequestName", GLib.Variant("(su)", (name, 4)),
                          GLib.VariantType("(u)"), Gio.DBusCallFlags.NONE, -1, None)
    if reply.unpack()[0] != 1:
        sys.exit(f"session_services.py: cannot own {name}")


def main():
    system, session = connect(sys.argv[1]), connect(sys.argv[2])
    manager = SessionManager(session)  # noqa: F841 (kept alive with the loop)
    info = Gio.DBusNodeInfo.new_for_xml(DISPLAY_MANAGER).interfaces[0]
    system.register_object("/org/gnome/DisplayManager/Manager", info, None,
                           lambda *args: GLib.Variant("s", "43.0"), None)
    own(session, "org.gnome.SessionManager")
    own(system, "org.gnome.DisplayManager")
    print("ready", flush=True)
    GLib.MainLoop().run()


if __name__ == "__main__":
    main()
