"""A stand-in for systemd-logind on a private bus, as much of it as xss-lock uses: one session,
found by any process id, that takes the idle and locked hints, and a sleep inhibitor lock. It
prints "ready" once it owns its name, then one line per call it answers; SIGTERM ends it.

Usage: stand_in_logind.py  (on the bus named by DBUS_SYSTEM_BUS_ADDRESS)"""

import os
import signal
import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

MANAGER = "org.freedesktop.login1.Manager"
SESSION = "org.freedesktop.login1.Session"
SESSION_PATH = "/org/freedesktop/login1/session/_31"


def log(line):
    print(line, flush=True)


class Session(dbus.service.Object):
    @dbus.service.method(SESSION, in_signature="b")
    def SetIdleHint(self, idle):
        log(f"SetIdleHint {bool(idle)}")

    @dbus.service.method(SESSION, in_signature="b")
    def SetLockedHint(self, locked):
        log(f"SetLockedHint {bool(locked)}")


class Manager(dbus.service.Object):
    @dbus.service.method(MANAGER, in_signature="u", out_signature="o")
    def GetSessionByPID(self, pid):
        log("GetSessionByPID")
        return SESSION_PATH

    @dbus.service.method(MANAGER, in_signature="s", out_signature="o")
    def GetSession(self, session_id):
        log("GetSession")
        return SESSION_PATH

    @dbus.service.method(MANAGER, in_signature="ssss", out_signature="h")
    def Inhibit(self, what, who, why, mode):
        log(f"Inhibit {what} {mode}")
        # The caller holds the lock until it closes its copy of the descriptor.
        read_end, write_end = os.pipe()
        os.close(read_end)
        fd = dbus.types.UnixFd(write_end)
        os.close(write_end)
        return fd


def main():
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SystemBus()
    Session(bus, SESSION_PATH)
    Manager(bus, "/org/freedesktop/login1")
    name = dbus.service.BusName("org.freedesktop.login1", bus)
    loop = GLib.MainLoop()
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, lambda: loop.quit() or False)
    log("ready")
    loop.run()
    del name


if __name__ == "__main__":
    sys.exit(main())
