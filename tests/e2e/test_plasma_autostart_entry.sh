#!/usr/bin/env bash
# The README's autostart entry for KDE Plasma, as the README gives it: a valid desktop entry that
# systemd's XDG autostart generator, which starts such entries where Plasma starts through
# systemd, turns into the swayidle command with each quoted command one argument.
source "$(dirname "$0")/lib.sh"
generator=/usr/lib/systemd/user-generators/systemd-xdg-autostart-generator
if [ ! -x "$generator" ]; then
  echo "SKIP: $generator is missing (Debian's systemd has it)" >&2
  exit 77
fi
command -v swayidle >/dev/null || { echo "SKIP: swayidle is not installed" >&2; exit 77; }

name=kivsaver-idle.desktop
mkdir -p "$XDG_CONFIG_HOME/autostart" "$E2E_TMP/units"
python3 - "$(dirname "$0")/../../README.md" "$name" >"$XDG_CONFIG_HOME/autostart/$name" <<'PYTHON' ||
import re
import sys

readme = open(sys.argv[1], encoding="utf-8").read()
found = re.search(r"`~/\.config/autostart/" + re.escape(sys.argv[2]) + r"`.*?```ini\n(.*?)```",
                  readme, re.S)
if not found:
    sys.exit(f"the README gives no {sys.argv[2]}")
print(re.sub(r"^  ", "", found.group(1), flags=re.M), end="")
PYTHON
  fail "no autostart entry in the README"
desktop-file-validate "$XDG_CONFIG_HOME/autostart/$name" || fail "the entry is not valid"

XDG_CONFIG_DIRS="$E2E_TMP/no-system-entries" "$generator" "$E2E_TMP/units" 2>"$E2E_TMP/generator.log" ||
  fail "the generator failed: $(cat "$E2E_TMP/generator.log")"
unit=$(find "$E2E_TMP/units" -maxdepth 1 -type f -name '*.service')
[ "$(wc -l <<<"$unit")" = 1 ] && [ -n "$unit" ] || fail "not one unit: $(ls -R "$E2E_TMP/units")"
# systemd's quoting, which shlex reads alike for these words.
command=$(sed -n 's/^ExecStart=:\{0,1\}//p' "$unit" | python3 -c '
import shlex, sys
print("\n".join(shlex.split(sys.stdin.read())))')
expected="$(command -v swayidle)
timeout
600
kivsaver /s
timeout
900
loginctl lock-session"
[ "$command" = "$expected" ] || fail "the entry starts: $(tr '\n' '|' <<<"$command")"
echo "ok: the autostart entry starts $(tr '\n' ' ' <<<"$command")"
