"""A headless GNOME Shell of a test's own, and the means to act on it as a user would.

Everything runs as the user the test runs as (tests/gnome/run_cases.py makes that a throwaway
user when it starts as root): a private session bus and a private system bus, the shell with its
virtual monitors and the kivsaver extension, keys and pointer motion through Mutter's
RemoteDesktop interface (devices of their own, as a real keyboard's keys reach the compositor),
screenshots through the shell's Screenshot interface, and a key logger that tells whether a key
reached an application.
"""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import gi

gi.require_version("GdkPixbuf", "2.0")
from gi.repository import GdkPixbuf, Gio, GLib  # noqa: E402

EXTENSION_UUID = "kivsaver@kivsaver"
# In place of an extension's folder: the one the shell finds among the system's.
INSTALLED = "installed"
SAVER_PATH = "/org/kivsaver/Saver"
SAVER_INTERFACE = "org.kivsaver.Saver1"

# Evdev key codes, as RemoteDesktop takes them.
KEY_CODES = {"space": 57, "a": 30, "Escape": 1, "Return": 28, "Shift_L": 42, "Super_L": 125}

# A limit only ends a broken run: every wait below waits for a state, not for a time. As long as
# the other end-to-end tests wait (E2E_PATIENCE), long enough for a machine busy with other work.
STATE_LIMIT = int(os.environ.get("E2E_PATIENCE", 120))


class Failure(Exception):
    pass


def x_locks():
    """The lock files of the X displays in use or left behind: /tmp/.XN-lock."""
    return {name for name in os.listdir("/tmp") if re.fullmatch(r"\.X[0-9]+-lock", name)}


def x_server_runs(pid, user):
    """Whether the process `pid`, as this machine numbers them, is an X server of `user`."""
    try:
        with open(f"/proc/{pid}/comm") as file:
            name = file.read().strip()
        return (name in ("Xvfb", "Xwayland", "Xorg", "Xephyr")
                and os.stat(f"/proc/{pid}").st_uid == user)
    except OSError:
        return False


def remove_left_x_displays(before, user):
    """Removes the lock files and sockets of X displays that `user` took since the locks
    `before` and left: the shell's Mutter takes two for its Xwayland, and a shell in a process
    namespace of its own that is ended leaves them behind, its process id in them one that
    only that namespace knew. A display whose lock names a running X server of that user, as
    another test's may, is kept."""
    for name in x_locks() - before:
        lock = os.path.join("/tmp", name)
        try:
            if os.lstat(lock).st_uid != user:
                continue
            with open(lock) as file:
                pid = int(file.read().strip())
        except (OSError, ValueError):
            continue
        if x_server_runs(pid, user):
            continue
        socket = os.path.join("/tmp/.X11-unix", "X" + name[2:-len("-lock")])
        for path in (socket, lock):
            try:
                if os.lstat(path).st_uid == user:
                    os.unlink(path)
            except OSError:
                pass


def become_shell_user(saver_folder, extension):
    """Run as root, runs this program again, with its arguments, as the throwaway user nobody,
    who then runs everything of the shell, and ends with its status. Nobody may not reach the
    checkout (a home folder of root's, say), so it runs on copies of what it reads: this folder's
    scripts, the kivsaver of `saver_folder` and the extension's folder, whose places take those
    of the arguments. Run as another user, does nothing: that user runs the shell."""
    if os.getuid() != 0:
        return
    nobody = 65534
    copies = tempfile.mkdtemp(prefix="kivsaver-gnome-copies-")
    try:
        os.chmod(copies, 0o755)
        # tests/gnome, and the folder of the program beside tests, as in the checkout.
        ours = os.path.dirname(os.path.abspath(__file__))
        here = os.path.dirname(os.path.abspath(sys.argv[0]))
        shutil.copytree(ours, os.path.join(copies, "tests", "gnome"))
        scripts = os.path.join(copies, os.path.relpath(here, os.path.join(ours, "..", "..")))
        if not os.path.isdir(scripts):
            shutil.copytree(here, scripts)
        os.mkdir(os.path.join(copies, "saver"))
        shutil.copy(os.path.join(saver_folder, "kivsaver"), os.path.join(copies, "saver"))
        if extension != INSTALLED:
            shutil.copytree(extension, os.path.join(copies, "extension"))
        for place, folders, files in os.walk(copies):
            for name in folders:
                os.chmod(os.path.join(place, name), 0o755)
            for name in files:
                path = os.path.join(place, name)
                os.chmod(path, 0o755 if os.access(path, os.X_OK) else 0o644)
        arguments = [os.path.join(copies, "saver") if a == saver_folder else
                     os.path.join(copies, "extension") if a == extension != INSTALLED else a
                     for a in sys.argv[1:]]
        status = subprocess.run(
            ["setpriv", f"--reuid={nobody}", f"--regid={nobody}", "--clear-groups", "env", "-i",
             "PATH=/usr/bin:/bin", "HOME=/nonexistent", "/usr/bin/python3",
             os.path.join(scripts, os.path.basename(sys.argv[0]))] + arguments).returncode
    finally:
        shutil.rmtree(copies, ignore_errors=True)
    sys.exit(status)


def wait_for(what, check, limit=STATE_LIMIT, step=0.05, context=None):
    """Waits until check() gives something true, and gives it back; fails with `what` after
    `limit` seconds. D-Bus signals are taken meanwhile."""
    end = time.monotonic() + limit
    while True:
        while context is not None and context.iteration(False):
            pass
        value = check()
        if value:
            return value
        if time.monotonic() > end:
            raise Failure(f"{what} (waited {limit} s)")
        time.sleep(step)


def session_bus_config(socket):
    # The session's own, which the test reaches also where it runs as another user than the
    # shell's, and which starts the session's services, dconf for the settings.
    return system_bus_config(socket).replace("<type>system</type>", "<type>session</type>") \
        .replace("</busconfig>", "  <standard_session_servicedirs/>\n</busconfig>")


def system_bus_config(socket):
    # A bus of the test's own in the system bus's place: anyone of the test may own and call.
    return f"""<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path={socket}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


class KeyLogger:
    """A native Wayland application that logs every key and focus change it gets."""

    def __init__(self, gnome):
        self.log = os.path.join(gnome.folder, "keys.log")
        self.process = gnome.spawn(
            # Line by line: the log is read while the program runs.
            ["stdbuf", "-oL", "weston-eventdemo", "--log-key", "--log-focus"],
            stdout=open(self.log, "w")
        )

    def text(self):
        with open(self.log) as log:
            return log.read()

    def keys(self):
        return [line for line in self.text().splitlines() if line.startswith("key")]


class X11KeyLogger:
    """An X11 application, through Xwayland, that logs every key it gets."""

    def __init__(self, gnome):
        self.log = os.path.join(gnome.folder, "xkeys.log")
        self.process = gnome.spawn(
            ["stdbuf", "-oL", "xev", "-event", "keyboard", "-event", "focus"],
            stdout=open(self.log, "w"),
            x11=True)

    def text(self):
        with open(self.log) as log:
            return log.read()

    def keys(self):
        return [line for line in self.text().splitlines() if re.match(r"Key(Press|Release) event", line)]


class Host:
    """GNOME's programs as this machine has them, run as the test's own user."""

    user = os.getuid()

    def command(self, command, pid_file):
        return command

    def end(self, process, pid_file, sig):
        os.killpg(process.pid, sig)


class Debian13Root:
    """GNOME's programs from the Debian 13 root of scripts/setup-debian13-root.sh, each entered
    as the throwaway user (nobody when the test runs as root) in namespaces of its own, which
    see the machine's /tmp, where the case's folder and sockets are."""

    ROOT = "/var/lib/kivsaver/debian13"

    def __init__(self):
        enter = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "debian13",
                             "enter_root.sh")
        self.enter = ([] if os.getuid() == 0 else ["sudo", "-n"]) + [os.path.realpath(enter),
                                                                      self.ROOT]
        self.user = 65534 if os.getuid() == 0 else os.getuid()
        # What entering the root takes: chroot, unshare and mount are the administrator's.
        self.env = {"PATH": "/usr/sbin:/usr/bin:/sbin:/bin"}

    def command(self, command, pid_file):
        return self.enter + [str(self.user), str(self.user), pid_file] + command

    def end(self, process, pid_file, sig):
        # The first process of the program's namespace: the kernel ends the rest with it.
        try:
            with open(pid_file) as file:
                os.kill(int(file.read()), sig)
        except (OSError, ValueError):
            pass


class Gnome:
    """One headless GNOME Shell with the kivsaver extension, torn down by close()."""

    def __init__(self, saver_folder, extension_source, monitors=("1280x720",), delay=600,
                 system=None):
        """`extension_source` is the built extension's folder, or None for the installed one."""
        self.system = system or Host()
        self.x_locks_before = x_locks()
        self.folder = tempfile.mkdtemp(prefix="kivsaver-gnome-")
        self.processes = []
        self.extension_source = extension_source
        try:
            self._make_folders()
            # The program the shell starts, where the shell's user, in the root too, finds it.
            saver_copy = os.path.join(self.folder, "bin")
            os.mkdir(saver_copy)
            shutil.copy(os.path.join(saver_folder, "kivsaver"), saver_copy)
            self.env = self._environment(saver_copy)
            self.system_bus = self._bus("system")
            self.env["DBUS_SYSTEM_BUS_ADDRESS"] = self.system_bus
            self.session_bus = self._bus("session")
            self.env["DBUS_SESSION_BUS_ADDRESS"] = self.session_bus
            self._start_services()
            self._install_extension(delay)
            self.bus = Gio.DBusConnection.new_for_address_sync(
                self.session_bus,
                Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
                | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
                None, None)
            self.context = GLib.MainContext.default()
            self._signals = []
            self.bus.signal_subscribe(None, SAVER_INTERFACE, None, SAVER_PATH, None,
                                      Gio.DBusSignalFlags.NONE, self._on_signal)
            # Screenshots are for the shell's own tools: the test takes such a tool's name.
            self._own("org.gnome.Screenshot")
            self._start_shell(monitors)
        except BaseException:
            self.close()
            raise

    # Set-up.

    def _make_folders(self):
        os.chmod(self.folder, 0o755)
        for name in ("home", "runtime", "config", "data", "cache"):
            os.mkdir(os.path.join(self.folder, name), 0o700)
            os.chown(os.path.join(self.folder, name), self.system.user, self.system.user)

    def _environment(self, saver_folder):
        path = lambda name: os.path.join(self.folder, name)  # noqa: E731
        return {
            "HOME": path("home"),
            "XDG_RUNTIME_DIR": path("runtime"),
            "XDG_CONFIG_HOME": path("config"),
            "XDG_DATA_HOME": path("data"),
            "XDG_CACHE_HOME": path("cache"),
            "XDG_CURRENT_DESKTOP": "GNOME",
            "XDG_SESSION_TYPE": "wayland",
            # The build's kivsaver, where the package puts /usr/bin first.
            "PATH": f"{saver_folder}:/usr/bin:/bin",
            "LANG": "C.UTF-8",
            "NO_AT_BRIDGE": "1",
            "GTK_A11Y": "none",
        }

    def _bus(self, kind):
        # In the runtime folder, where the shell's user may make it.
        socket = os.path.join(self.folder, "runtime", f"{kind}-bus")
        if kind == "system":
            config = os.path.join(self.folder, "system-bus.conf")
            with open(config, "w") as file:
                file.write(system_bus_config(socket))
            command = ["dbus-daemon", f"--config-file={config}", "--nofork", "--nosyslog"]
        else:
            config = os.path.join(self.folder, "session-bus.conf")
            with open(config, "w") as file:
                file.write(session_bus_config(socket))
            command = ["dbus-daemon", f"--config-file={config}", "--nofork", "--nosyslog"]
        self.spawn(command, stdout=open(socket + ".log", "w"), stderr=subprocess.STDOUT)
        wait_for(f"the {kind} bus did not start", lambda: os.path.exists(socket))
        return f"unix:path={socket}"

    def _start_services(self):
        services = os.path.join(os.path.dirname(os.path.abspath(__file__)), "session_services.py")
        process = self.spawn([sys.executable, services, self.system_bus, self.session_bus],
                             stdout=subprocess.PIPE, stderr=None, host=True)
        if process.stdout.readline().strip() != b"ready":
            raise Failure("the session's services did not start")

    def _install_extension(self, delay):
        # A built extension is the user's, with its own schema; an installed one's schema is
        # among the system's.
        self.extension_schemas = None
        if self.extension_source is not None:
            target = os.path.join(self.folder, "data", "gnome-shell", "extensions",
                                  EXTENSION_UUID)
            shutil.copytree(self.extension_source, target)
            self.give_to_user(os.path.join(self.folder, "data"))
            self.extension_schemas = os.path.join(target, "schemas")
            self.run(["glib-compile-schemas", self.extension_schemas])
        self.gsettings("set", "org.gnome.shell", "enabled-extensions", f"['{EXTENSION_UUID}']")
        # The shell's screen blank and lock stay out of the way of the saver's delay.
        self.gsettings("set", "org.gnome.desktop.session", "idle-delay", "0")
        self.set_delay(delay)

    def give_to_user(self, folder):
        """Makes `folder` and everything in it the shell's user's."""
        for place, folders, files in os.walk(folder):
            for name in [place] + [os.path.join(place, f) for f in folders + files]:
                os.chown(name, self.system.user, self.system.user)

    def gsettings(self, *arguments, schemadir=None):
        command = ["gsettings"] + (["--schemadir", schemadir] if schemadir else [])
        self.run(command + list(arguments))

    def run(self, command):
        """Runs a program of the shell's system to its end, as the shell's user."""
        process = self.spawn(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                             keep=False)
        output = process.communicate(timeout=STATE_LIMIT)[0]
        if process.returncode != 0:
            raise Failure(f"{' '.join(command)}: status {process.returncode}: "
                          + output.decode(errors="replace"))

    def set_delay(self, seconds):
        self.gsettings("set", "org.gnome.shell.extensions.kivsaver", "idle-delay", str(seconds),
                       schemadir=self.extension_schemas)

    def _own(self, name):
        self.bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                           "org.freedesktop.DBus", "RequestName",
                           GLib.Variant("(su)", (name, 4)), None, Gio.DBusCallFlags.NONE, -1,
                           None)

    def _start_shell(self, monitors):
        self.shell_log = os.path.join(self.folder, "shell.log")
        command = ["gnome-shell", "--headless", "--wayland"]
        for size in monitors:
            command += ["--virtual-monitor", size]
        self.shell = self.spawn(command, stdout=open(self.shell_log, "w"),
                                stderr=subprocess.STDOUT)
        wait_for("the saver's extension did not appear on the session bus: "
                 + self.shell_tail(), self._extension_ready)
        self.wayland_display = wait_for(
            "the shell made no Wayland socket",
            lambda: next((os.path.join(self.folder, "runtime", name)
                          for name in sorted(os.listdir(os.path.join(self.folder, "runtime")))
                          if name.startswith("wayland-") and not name.endswith(".lock")), None))
        # The shell shows the overview once it has started; the tests start on the desktop.
        wait_for("the shell did not show the overview at its start", self.overview_shown)
        self.set_overview(False)

    def _extension_ready(self):
        if self.shell.poll() is not None:
            raise Failure(f"gnome-shell ended with status {self.shell.returncode}: "
                          + self.shell_tail())
        try:
            self.saver_running()
            return True
        except GLib.Error:
            return False

    def shell_tail(self):
        with open(self.shell_log, errors="replace") as log:
            return "".join(log.readlines()[-15:])

    def spawn(self, command, stdout=None, stderr=None, x11=False, host=False, keep=True,
              stdin=subprocess.DEVNULL):
        """Starts a program of the shell's system (or, with `host`, of this machine, as the
        test's user) in the shell's environment."""
        env = dict(self.env)
        if hasattr(self, "wayland_display"):
            env["WAYLAND_DISPLAY"] = self.wayland_display
        if x11:
            env.update(self.xwayland())
        system = Host() if host else self.system
        pid_file = os.path.join(self.folder, f"pid.{len(self.processes)}.{time.monotonic_ns()}")
        if not isinstance(system, Host):
            # Through env: the root's programs get nothing of this process's environment.
            command = ["env", "-i"] + [f"{k}={v}" for k, v in env.items()] + command
        process = subprocess.Popen(system.command(command, pid_file),
                                   env=env if isinstance(system, Host) else system.env,
                                   stdin=stdin,
                                   stdout=stdout,
                                   stderr=stderr if stderr is not None else stdout,
                                   start_new_session=True)
        process.end = lambda sig: system.end(process, pid_file, sig)
        if keep:
            self.processes.append(process)
        return process

    def xwayland(self):
        """The X display of the shell's Xwayland and its authority file."""
        def find():
            for pid in filter(str.isdigit, os.listdir("/proc")):
                try:
                    with open(f"/proc/{pid}/cmdline", "rb") as file:
                        words = file.read().decode(errors="replace").split("\0")
                except OSError:
                    continue
                if words and os.path.basename(words[0]) == "Xwayland" and \
                        any(w.startswith(self.folder) for w in words):
                    display = next(w for w in words if w.startswith(":"))
                    auth = words[words.index("-auth") + 1] if "-auth" in words else ""
                    return {"DISPLAY": display, "XAUTHORITY": auth}
            return None
        return wait_for("the shell runs no Xwayland", find)

    def close(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                try:
                    process.end(signal.SIGTERM)
                except ProcessLookupError:
                    pass
        for process in reversed(self.processes):
            try:
                process.wait(timeout=20)
            except subprocess.TimeoutExpired:
                process.end(signal.SIGKILL)
                process.wait()
        remove_left_x_displays(self.x_locks_before, self.system.user)
        shutil.rmtree(self.folder, ignore_errors=True)

    # The shell.

    def call(self, name, path, interface, method, arguments=None, reply=None, limit=STATE_LIMIT):
        result = self.bus.call_sync(name, path, interface, method, arguments,
                                    GLib.VariantType(reply) if reply else None,
                                    Gio.DBusCallFlags.NONE, int(limit * 1000), None)
        return result.unpack() if result is not None else None

    def property(self, name, path, interface, prop):
        return self.call(name, path, "org.freedesktop.DBus.Properties", "Get",
                         GLib.Variant("(ss)", (interface, prop)), "(v)")[0]

    def set_overview(self, shown):
        self.call("org.gnome.Shell", "/org/gnome/Shell", "org.freedesktop.DBus.Properties",
                  "Set", GLib.Variant("(ssv)", ("org.gnome.Shell", "OverviewActive",
                                                GLib.Variant("b", shown))))
        wait_for(f"the overview is not {'shown' if shown else 'hidden'}",
                 lambda: self.overview_shown() == shown)

    def overview_shown(self):
        return self.property("org.gnome.Shell", "/org/gnome/Shell", "org.gnome.Shell",
                             "OverviewActive")

    def lock(self):
        # The shell's lock, by the name it takes for it (gnome-session's own service would start
        # it under org.gnome.ScreenSaver); it answers once the lock screen shows.
        self.call("org.gnome.Shell.ScreenShield", "/org/gnome/ScreenSaver",
                  "org.gnome.ScreenSaver", "Lock")
        wait_for("the screen did not lock", self.locked)

    def locked(self):
        return self.call("org.gnome.Shell.ScreenShield", "/org/gnome/ScreenSaver",
                         "org.gnome.ScreenSaver", "GetActive", None, "(b)")[0]

    def screenshot(self):
        """The whole stage as a GdkPixbuf."""
        path = os.path.join(self.folder, "runtime", "shot.png")
        ok, _ = self.call("org.gnome.Shell.Screenshot", "/org/gnome/Shell/Screenshot",
                          "org.gnome.Shell.Screenshot", "Screenshot",
                          GLib.Variant("(bbs)", (False, False, path)), "(bs)")
        if not ok:
            raise Failure("the shell took no screenshot")
        return GdkPixbuf.Pixbuf.new_from_file(path)

    # The saver's extension.

    def _on_signal(self, connection, sender, path, interface, name, parameters):
        self._signals.append((name, parameters.unpack()))

    def take_signals(self):
        while self.context.iteration(False):
            pass
        signals, self._signals = self._signals, []
        return signals

    def host_pid(self, pid):
        """The id this machine knows the shell's kivsaver `pid` by (the shell may run in a process
        namespace of its own); nothing once that process has gone."""
        if isinstance(self.system, Host):
            return pid if os.path.exists(f"/proc/{pid}") else None
        for entry in filter(str.isdigit, os.listdir("/proc")):
            try:
                with open(f"/proc/{entry}/status") as file:
                    fields = dict(line.split(":", 1) for line in file if ":" in line)
            except OSError:
                continue
            if fields.get("Name", "").strip() == "kivsaver" and \
                    fields.get("NSpid", "").split()[-1:] == [str(pid)]:
                return int(entry)
        return None

    def saver_running(self):
        return self.property("org.gnome.Shell", SAVER_PATH, SAVER_INTERFACE, "Running")

    def start_saver(self):
        self.call("org.gnome.Shell", SAVER_PATH, SAVER_INTERFACE, "Start")

    def wait_signal(self, name, limit=STATE_LIMIT):
        """Waits for the extension's signal `name`; its arguments."""
        seen = []

        def check():
            seen.extend(self.take_signals())
            return next((args for signal_name, args in seen if signal_name == name), None)
        found = wait_for(f"no {name} signal from the extension", check, limit=limit)
        self._signals = [s for s in seen if s[0] != name] + self._signals
        return found


class RemoteInput:
    """A RemoteDesktop session: a keyboard and a pointer of their own, there from start() on."""

    def __init__(self, gnome):
        self.gnome = gnome
        (self.path,) = gnome.call("org.gnome.Mutter.RemoteDesktop",
                                  "/org/gnome/Mutter/RemoteDesktop",
                                  "org.gnome.Mutter.RemoteDesktop", "CreateSession", None, "(o)")
        self._session("Start")

    def _session(self, method, arguments=None):
        self.gnome.call("org.gnome.Mutter.RemoteDesktop", self.path,
                        "org.gnome.Mutter.RemoteDesktop.Session", method, arguments)

    def key(self, name, pressed=None):
        code = KEY_CODES[name]
        for state in ([pressed] if pressed is not None else [True, False]):
            self._session("NotifyKeyboardKeycode", GLib.Variant("(ub)", (code, state)))

    def move(self, dx, dy):
        self._session("NotifyPointerMotionRelative", GLib.Variant("(dd)", (dx, dy)))

    def stop(self):
        try:
            self._session("Stop")
        except GLib.Error:
            pass


def colour_counts(pixbuf, area=None):
    """How many pixels of each colour, (r, g, b), a pixbuf has, in `area` (x, y, w, h) if given;
    every second pixel of every second row, which is plenty to tell a figure from a desktop."""
    x0, y0, width, height = area or (0, 0, pixbuf.get_width(), pixbuf.get_height())
    pixels = pixbuf.get_pixels()
    stride, channels = pixbuf.get_rowstride(), pixbuf.get_n_channels()
    counts = {}
    for y in range(y0, y0 + height, 2):
        row = y * stride
        for x in range(x0, x0 + width, 2):
            at = row + x * channels
            colour = bytes(pixels[at:at + 3])
            counts[colour] = counts.get(colour, 0) + 1
    return counts
