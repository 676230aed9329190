#!/usr/bin/env python3
"""Compares two traces of the saver's figures line by line. The lines must be identical, but for
coordinates that differ by at most one unit in the last place of a 32-bit float, which two C
libraries' sine and cosine can cause; with --exact, not even those. Prints what differs; exit
status 1 when the traces do not match, 0 when they do.
Usage: compare_traces.py [--exact] FIRST SECOND"""

import struct
import sys


def float_bits(text):
    """The ordered integer of a 32-bit float, so that neighbouring floats differ by one."""
    bits = struct.unpack("<i", struct.pack("<f", float(text)))[0]
    return bits if bits >= 0 else -(bits & 0x7FFFFFFF)


def main(first_path, second_path, exact):
    with open(first_path) as first, open(second_path) as second:
        first_lines = first.read().splitlines()
        second_lines = second.read().splitlines()
    near = 0
    for number, (a, b) in enumerate(zip(first_lines, second_lines), start=1):
        if a == b:
            continue
        a_fields, b_fields = a.split(), b.split()
        same_shape = (len(a_fields) == len(b_fields) == 6 and a_fields[0] == b_fields[0] == "line"
                      and a_fields[5] == b_fields[5])
        if exact or not same_shape or any(abs(float_bits(x) - float_bits(y)) > 1
                                          for x, y in zip(a_fields[1:5], b_fields[1:5])):
            print(f"line {number} differs:\n  {a}\n  {b}")
            return 1
        near += 1
    if len(first_lines) != len(second_lines):
        print(f"line {min(len(first_lines), len(second_lines)) + 1} differs: "
              f"{len(first_lines)} lines against {len(second_lines)}")
        return 1
    print(f"{len(first_lines)} lines: {len(first_lines) - near} identical, {near} within one unit")
    return 0


if __name__ == "__main__":
    exact = sys.argv[1:2] == ["--exact"]
    paths = sys.argv[2:] if exact else sys.argv[1:]
    sys.exit(main(paths[0], paths[1], exact))
