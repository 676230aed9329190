#!/usr/bin/python3
"""The saver on GNOME, end to end: a table of cases, each on a headless GNOME Shell of its own
with the kivsaver extension, driven as a user would drive it.

Usage: run_cases.py [--debian13] SAVER_FOLDER EXTENSION_FOLDER [CASE ...]
SAVER_FOLDER holds the kivsaver program the extension starts; EXTENSION_FOLDER is the
extension, made for the shell's generation, or "installed" for the one the shell finds among
the system's, as a package installs it. Without CASE names, every case runs. Run as root, it
runs as the throwaway user nobody: nothing of the shell runs as root. With --debian13, GNOME
Shell and the programs around it are those of the Debian 13 root that
scripts/setup-debian13-root.sh makes, entered as root or through `sudo -n`.
"""

import os
import shutil
import signal
import subprocess
import sys
import time

# Python's own, whatever python3 started this: the GObject bindings are Debian's.
if sys.executable != "/usr/bin/python3" and os.path.exists("/usr/bin/python3"):
    os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)

SKIP = 77
DEBIAN13 = sys.argv[1:2] == ["--debian13"]
if DEBIAN13:
    del sys.argv[1]
    setup = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts",
                         "setup-debian13-root.sh")
    check = subprocess.run([setup, "--check"], capture_output=True, text=True)
    if check.returncode != 0:
        print(f"SKIP: {check.stdout.strip()} (scripts/setup-debian13-root.sh makes it)")
        sys.exit(SKIP)
    if os.getuid() != 0 and (shutil.which("sudo") is None or subprocess.run(
            ["sudo", "-n", "true"], capture_output=True).returncode != 0):
        reason = "entering the Debian 13 root needs root, and sudo -n is not available"
        print(f"SKIP: {reason}")
        # scripts/test.sh counts the skips for want of root at the end of its run.
        if os.environ.get("KIV_SKIP_LOG"):
            with open(os.environ["KIV_SKIP_LOG"], "a") as log:
                log.write(f"run_cases: {reason}\n")
        sys.exit(SKIP)
for program in ("gnome-shell", "dbus-daemon", "weston-eventdemo", "xev", "glib-compile-schemas",
                "gsettings", "stdbuf"):
    if not any(os.access(os.path.join(folder, program), os.X_OK)
               for folder in ("/usr/bin", "/bin")):
        print(f"SKIP: {program} is not installed (scripts/install-deps.sh installs it)")
        sys.exit(SKIP)

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gnome_session as gs  # noqa: E402

if not DEBIAN13:
    gs.become_shell_user(sys.argv[1], sys.argv[2])
from gi.repository import GLib  # noqa: E402

# The saver draws pen OR NOT screen on white, so that the shell's dark top bar and the
# desktop's blue show wherever it does not cover.
WHITE = b"\xff\xff\xff"
# How long a check that something did not happen waits: nothing shows that the shell has taken
# input until it acts on it.
SETTLE = 1.0


class Case:
    def __init__(self, name, run, monitors=("1280x720",), delay=600):
        self.name, self.run, self.monitors, self.delay = name, run, monitors, delay


def write_saver_settings(gnome):
    folder = os.path.join(gnome.env["XDG_CONFIG_HOME"], "KivR100")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "settings.ini"), "w") as file:
        file.write("[Setting]\nLineWidth=3\nDrawMode=2\nInit=Initialized\n")
    gnome.give_to_user(folder)


def expect(condition, message):
    if not condition:
        raise gs.Failure(message)


def monitor_areas(gnome, shot):
    """Each monitor's area of a screenshot: the virtual monitors lie side by side."""
    areas, left = [], 0
    for size in gnome.monitor_sizes:
        width, height = (int(n) for n in size.split("x"))
        areas.append((left, 0, width, height))
        left += width
    expect(left == shot.get_width(), f"the screenshot is {shot.get_width()} wide, not {left}")
    return areas


def covered(gnome):
    """Whether the saver shows on every monitor, its top bar included: mostly white, with
    figures, and no pixel of the desktop's colours."""
    shot = gnome.screenshot()
    for area in monitor_areas(gnome, shot):
        for part in (area, (area[0], 0, area[2], 32)):  # the whole monitor, its top bar
            counts = gs.colour_counts(shot, part)
            total = sum(counts.values())
            if counts.get(WHITE, 0) < total * 0.3 or len(counts) < 4:
                return False
            if any(counts.get(colour, 0) for colour in gnome.desktop_colours):
                return False
    return True


def start_and_cover(gnome, start=None):
    """Starts the saver (through the extension's Start, or `start`) and waits until it covers
    every monitor; its process id."""
    gnome.take_signals()
    (start or gnome.start_saver)()
    (pid,) = gnome.wait_signal("Started")
    gs.wait_for("the saver does not cover every monitor", lambda: covered(gnome))
    return pid


def expect_running(gnome, after):
    time.sleep(SETTLE)
    ended = [args for name, args in gnome.take_signals() if name == "Ended"]
    expect(not ended and gnome.saver_running(), f"the saver ended after {after}: {ended}")


def expect_end(gnome, on, status=0):
    (got,) = gnome.wait_signal("Ended")
    expect(got == status, f"{on}: status {got}, not {status}")


def expect_desktop_back(gnome):
    gs.wait_for("the desktop did not come back", lambda: not covered(gnome)
                and not gnome.saver_running())


def warm_up(gnome, remote, logger):
    """Mutter gives a new keyboard's focus to the focused window at its first key: a key the
    logger must see before the saver."""
    def focused():
        remote.key("Shift_L")
        return logger.keys()
    gs.wait_for("the key logger got no key", focused, step=0.5)


def key_reaches_nobody(gnome, remote, logger, key="space"):
    """Starts the saver over the logger's window, ends it by `key` and checks that the logger
    saw neither the press nor the release, and that it has the keyboard again after."""
    warm_up(gnome, remote, logger)
    start_and_cover(gnome)
    before = list(logger.keys())
    remote.key(key)
    expect_end(gnome, f"the key {key}")
    expect_desktop_back(gnome)
    time.sleep(SETTLE)
    leaked = logger.keys()[len(before):]
    expect(not leaked, f"the key that ended the saver reached the application: {leaked}")
    # As at the start, the keyboard's focus may come back with a key only.
    def typed():
        remote.key("a")
        return len(logger.keys()) > len(before)
    gs.wait_for("the application did not get the keyboard back", typed, step=0.5)


# The cases. Each gets a fresh shell, a RemoteDesktop session (a keyboard and a pointer that
# stay for the whole case) and the saver's settings.

def focus_on_wayland_app(gnome, remote):
    key_reaches_nobody(gnome, remote, gs.KeyLogger(gnome))


def focus_on_x11_app(gnome, remote):
    key_reaches_nobody(gnome, remote, gs.X11KeyLogger(gnome))


def focus_on_nothing(gnome, remote):
    # The Super key, which the shell takes for the overview where no saver holds the keyboard.
    start_and_cover(gnome)
    remote.key("Super_L")
    expect_end(gnome, "the Super key")
    expect_desktop_back(gnome)
    time.sleep(SETTLE)
    expect(not gnome.overview_shown(), "the key that ended the saver opened the overview")


def overview_open(gnome, remote):
    logger = gs.KeyLogger(gnome)
    warm_up(gnome, remote, logger)
    gnome.set_overview(True)
    start_and_cover(gnome)
    expect(not gnome.overview_shown(), "the overview stayed open under the saver")
    remote.key("a")
    expect_end(gnome, "a key over the overview")
    expect_desktop_back(gnome)
    # A key typed into the overview would have started a search and kept it open.
    expect(not gnome.overview_shown(), "the overview came back")


def pointer_rests(gnome, remote):
    start_and_cover(gnome)
    end = time.monotonic() + 10
    # A pointer and a keyboard that appear while the saver runs move nothing.
    second = gs.RemoteInput(gnome)
    while time.monotonic() < end:
        expect_running(gnome, "the pointer rested and a new pointer device appeared")
    second.stop()
    expect_running(gnome, "a pointer device went")
    remote.key("Escape")
    expect_end(gnome, "a key after the rest")


def one_axis_then_two(gnome, remote):
    start_and_cover(gnome)
    # Along the row and back, then down the column: one axis at a time.
    for dx, dy in ((80, 0), (-80, 0), (0, 60), (0, -30)):
        remote.move(dx, dy)
        expect_running(gnome, f"a move of {dx}, {dy} along one axis")
    # Off both the first row and the first column.
    remote.move(40, 0)
    expect_end(gnome, "a move off the first row and column")
    expect_desktop_back(gnome)


def two_axis_move(gnome, remote):
    start_and_cover(gnome)
    remote.move(25, 25)
    expect_end(gnome, "a move across both axes")
    expect_desktop_back(gnome)


def saver_hangs(gnome, remote):
    # A saver that no longer runs at all (stopped, as a hung one would be) still goes on a key:
    # the shell ends it, and gives the keyboard back.
    pid = gnome.host_pid(start_and_cover(gnome))
    expect(pid, "the saver's process is not to be found")
    os.kill(pid, signal.SIGSTOP)
    remote.key("space")
    expect_end(gnome, "a key to a stopped saver", 128 + signal.SIGKILL)
    expect_desktop_back(gnome)


def two_monitors(gnome, remote):
    start_and_cover(gnome)
    remote.key("Return")
    expect_end(gnome, "a key on two monitors")
    expect_desktop_back(gnome)


def idle_start(gnome, remote):
    remote.key("Shift_L")
    last_input = time.monotonic()
    gnome.set_delay(2)
    for run in ("first", "second"):
        (pid,) = gnome.wait_signal("Started")
        idle = time.monotonic() - last_input
        expect(idle >= 2, f"the {run} idle start came {idle:.1f} s after the last input")
        gs.wait_for("the saver does not cover every monitor", lambda: covered(gnome))
        remote.key("space")
        last_input = time.monotonic()
        expect_end(gnome, f"a key after the {run} idle start")


def inhibitor(gnome, remote):
    (cookie,) = gnome.call("org.gnome.SessionManager", "/org/gnome/SessionManager",
                           "org.gnome.SessionManager", "Inhibit",
                           GLib.Variant("(susu)", ("video", 0, "playing", 8)), "(u)")
    remote.key("Shift_L")
    gnome.set_delay(2)
    time.sleep(6)
    expect(not [s for s in gnome.take_signals() if s[0] == "Started"],
           "the saver started while idleness was inhibited")
    gnome.call("org.gnome.SessionManager", "/org/gnome/SessionManager",
               "org.gnome.SessionManager", "Uninhibit", GLib.Variant("(u)", (cookie,)))
    gnome.wait_signal("Started")
    gs.wait_for("the saver does not cover every monitor", lambda: covered(gnome))
    remote.key("space")
    expect_end(gnome, "a key after the inhibitor went")


def second_start(gnome, remote):
    start_and_cover(gnome)
    try:
        gnome.start_saver()
        raise gs.Failure("a second Start was accepted")
    except GLib.Error as error:
        expect("running already" in error.message, f"a second Start: {error.message}")
    # Started by hand beside it, the program finds the first one and ends at once.
    other = gnome.spawn(["kivsaver", "/s"], stdout=open(os.path.join(gnome.folder, "2.log"), "w"))
    expect(other.wait(timeout=gs.STATE_LIMIT) == 0, f"a second kivsaver ended {other.returncode}")
    expect_running(gnome, "a second start")
    remote.key("space")
    expect_end(gnome, "a key after a second start")


class Skip(Exception):
    pass


def screen_locked(gnome, remote):
    # The shell locks only where logind keeps seats, and only with GDM, which the tests stand in
    # for.
    if not os.path.exists("/run/systemd/seats"):
        raise Skip("the shell locks only on a machine whose logind keeps /run/systemd/seats")
    pid = start_and_cover(gnome)
    gnome.lock()
    gs.wait_for("the saver did not end when the screen locked",
                lambda: gnome.host_pid(pid) is None)
    # Idle while locked: no saver over the lock screen.
    gnome.set_delay(1)
    time.sleep(4)
    expect(not [s for s in gnome.take_signals() if s[0] == "Started"],
           "the saver started while the screen was locked")


def started_from_a_terminal(gnome, remote):
    # `kivsaver /s` typed in the session, where only the X11 saver through XWayland could run,
    # which GNOME Shell does not give every key: one line, status 1, nothing drawn.
    logger = gs.KeyLogger(gnome)
    warm_up(gnome, remote, logger)
    saver = gnome.spawn(["kivsaver", "/s"], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                        x11=True)
    output = saver.communicate(timeout=gs.STATE_LIMIT)[0].decode().splitlines()
    expect(saver.returncode == 1 and len(output) == 1,
           f"status {saver.returncode}, output {output}")
    expect("kivsaver extension" in output[0], f"the line does not name the way: {output[0]}")
    print(f"    {output[0]}")
    expect(not covered(gnome), "something covers the screen")
    # The extension's saver, asked for as the line says, starts.
    start_and_cover(gnome)
    remote.key("space")
    expect_end(gnome, "a key after the start asked for")


def compositor_gone(gnome, remote):
    # The saver as the extension runs it, started here so that its status and words are seen.
    env = dict(gnome.env, WAYLAND_DISPLAY=gnome.wayland_display, KIVSAVER_BACKEND="gnome-shell")
    stderr = os.path.join(gnome.folder, "saver.err")
    saver = subprocess.Popen(["kivsaver", "/s"], env=env, stdin=subprocess.PIPE,
                             stdout=subprocess.DEVNULL, stderr=open(stderr, "w"))
    try:
        gs.wait_for("the saver's window does not show", lambda: covered(gnome))
        gnome.shell.end(signal.SIGKILL)
        gnome.shell.wait()
        status = saver.wait(timeout=gs.STATE_LIMIT)
        words = open(stderr).read().splitlines()
        expect(status == 1 and len(words) == 1, f"status {status}, stderr {words}")
        print(f"    {words[0]}")
        # Where no compositor is, it draws nothing and says why in one line.
        again = subprocess.run(["kivsaver", "/s"], env=env, stdin=subprocess.PIPE,
                               capture_output=True, text=True, timeout=gs.STATE_LIMIT)
        lines = again.stderr.splitlines()
        expect(again.returncode == 1 and len(lines) == 1,
               f"no compositor: status {again.returncode}, stderr {lines}")
        print(f"    {lines[0]}")
    finally:
        saver.kill()
        saver.wait()


CASES = [
    Case("focus-on-wayland-app", focus_on_wayland_app),
    Case("focus-on-x11-app", focus_on_x11_app),
    Case("focus-on-nothing", focus_on_nothing),
    Case("overview-open", overview_open),
    Case("pointer-rests-10s", pointer_rests),
    Case("one-axis-then-two", one_axis_then_two),
    Case("two-axis-move", two_axis_move),
    Case("saver-hangs", saver_hangs),
    Case("two-monitors", two_monitors, monitors=("1280x720", "1024x768")),
    Case("idle-start-and-again", idle_start),
    Case("idle-inhibitor", inhibitor),
    Case("second-start", second_start),
    Case("screen-locked", screen_locked),
    Case("started-from-a-terminal", started_from_a_terminal),
    Case("compositor-gone", compositor_gone),
]


def run(case, saver_folder, extension):
    gnome = gs.Gnome(saver_folder, extension, monitors=case.monitors, delay=case.delay,
                     system=gs.Debian13Root() if DEBIAN13 else gs.Host())
    try:
        gnome.monitor_sizes = case.monitors
        write_saver_settings(gnome)
        remote = gs.RemoteInput(gnome)
        # The desktop's own colours, which must show nowhere while the saver runs.
        counts = gs.colour_counts(gnome.screenshot())
        total = sum(counts.values())
        gnome.desktop_colours = [c for c, n in counts.items() if n > total * 0.05 and c != WHITE]
        case.run(gnome, remote)
        remote.stop()
    except Skip:
        raise
    except BaseException:
        print(gnome.shell_tail(), file=sys.stderr)
        raise
    finally:
        gnome.close()


def main():
    saver_folder, extension = sys.argv[1], sys.argv[2]
    if extension == gs.INSTALLED:
        extension = None
    chosen = sys.argv[3:]
    unknown = set(chosen) - {case.name for case in CASES}
    if unknown:
        sys.exit(f"run_cases.py: no case named {', '.join(sorted(unknown))}")
    failed = []
    for case in CASES:
        if chosen and case.name not in chosen:
            continue
        began = time.monotonic()
        try:
            run(case, saver_folder, extension)
            print(f"ok: {case.name} ({time.monotonic() - began:.1f} s)", flush=True)
        except Skip as reason:
            print(f"skipped: {case.name}: {reason}", flush=True)
        except (gs.Failure, GLib.Error, OSError) as error:
            print(f"FAIL: {case.name}: {error}", flush=True)
            failed.append(case.name)
    if failed:
        sys.exit(f"failed: {' '.join(failed)}")


if __name__ == "__main__":
    main()
