#!/usr/bin/python3
"""The saver started by GNOME Shell's idle watch, measured: bench/gnome.sh runs this.

Usage: gnome_idle.py SAVER_FOLDER EXTENSION_FOLDER RUNS
SAVER_FOLDER holds a `kivsaver` that writes its start time (CLOCK_MONOTONIC, ns) to the file
started.PID and runs the saver with the frame probe preloaded, which writes probe.PID, both in
the folder named by the file bench-folder beside it, which this writes. For each of RUNS runs on one headless GNOME Shell
(1280x720, the extension's delay 1 s): the time from the program's start by the idle watch to its
first frame, from the end of the delay (the last key's release plus the delay) to the program's
start, and from a
key to the extension's Ended signal, the saver gone. One line per run: "idle_to_start_ms=...
start_to_frame_ms=... key_to_end_ms=...".
"""

import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests",
                                "gnome"))
import gnome_session as gs  # noqa: E402

gs.become_shell_user(sys.argv[1], sys.argv[2])

DELAY_S = 1
DRAW_S = 2  # how long each run draws before its key


def value(key, line):
    return next(int(w.split("=", 1)[1]) for w in line.split() if w.startswith(key + "="))


def main():
    saver_folder, extension, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
    gnome = gs.Gnome(saver_folder, extension, delay=600)
    try:
        folder = os.path.join(gnome.folder, "runtime")
        remote = gs.RemoteInput(gnome)
        # The shell's environment is fixed at its start: the wrapper finds the folder in a file
        # beside itself.
        with open(os.path.join(gnome.folder, "bin", "bench-folder"), "w") as file:
            file.write(folder)
        # The shorter delay fires at once, the shell having been idle since it started: that run
        # only sets the last input, the key that ends it.
        gnome.set_delay(DELAY_S)
        gnome.wait_signal("Started")
        remote.key("Shift_L")
        last_key_ns = time.monotonic_ns()
        gnome.wait_signal("Ended")
        for _ in range(runs):
            (pid,) = gnome.wait_signal("Started")
            time.sleep(DRAW_S)
            key_ns = time.monotonic_ns()
            remote.key("Shift_L")
            # The key's release, the last input.
            released_ns = time.monotonic_ns()
            gnome.wait_signal("Ended")
            ended_ns = time.monotonic_ns()
            started = int(gs.wait_for("no start time",
                                      lambda: read(folder, f"started.{pid}")).split()[0])
            probe = gs.wait_for("no probe", lambda: read(folder, f"probe.{pid}"))
            first_frame = value("first_frame_ns", probe.splitlines()[0])
            print(f"idle_to_start_ms={(started - last_key_ns) / 1e6 - DELAY_S * 1000:.3f} "
                  f"start_to_frame_ms={(first_frame - started) / 1e6:.3f} "
                  f"key_to_end_ms={(ended_ns - key_ns) / 1e6:.3f}", flush=True)
            last_key_ns = released_ns
    finally:
        gnome.close()


def read(folder, name):
    try:
        with open(os.path.join(folder, name)) as file:
            return file.read().strip() or None
    except FileNotFoundError:
        return None


if __name__ == "__main__":
    main()
