#!/usr/bin/env bash
# The replay tool draws the saver's figures as text: the worked inward figure, seeded runs that
# repeat exactly, and clear errors for draws that run out or bad input.
set -euo pipefail
: "${KIVSAVER_TRACE:?}"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

printf '%s\n' 0.25 0.5 0 0.5 0.5 0.5 0.5 0.5 0 0.1 0.25 0.5 0.5 >"$tmp/draws"
"$KIVSAVER_TRACE" --size 1024x768 --pen 10 --draws "$tmp/draws" >"$tmp/out"
[ "$(head -n 1 "$tmp/out")" = clear ] || fail "a figure does not start with clear"
read -r word x0 y0 x1 y1 colour < <(sed -n 2p "$tmp/out")
[ "$word $x0 $y0 $colour" = "line 1152 384 0" ] || fail "first segment: $(sed -n 2p "$tmp/out")"
awk -v x="$x1" -v y="$y1" 'BEGIN { exit !((x + 128) ^ 2 < 1e-4 && (y - 384) ^ 2 < 1e-4) }' ||
  fail "first segment ends at $x1 $y1"
# Every coordinate round-trips a float: nine significant digits at most.
awk '$1 == "line" { for (i = 2; i <= 5; i++) if ($i !~ /^-?[0-9.]+(e[-+][0-9]+)?$/) exit 1 }' \
  "$tmp/out" || fail "a coordinate is not a plain number"

# The same seed gives the same figures; another seed gives others.
"$KIVSAVER_TRACE" --size 800x600 --pen 3 --figures 4 --seed 7 >"$tmp/a"
"$KIVSAVER_TRACE" --size 800x600 --pen 3 --figures 4 --seed 7 >"$tmp/b"
"$KIVSAVER_TRACE" --size 800x600 --pen 3 --figures 4 --seed 8 >"$tmp/c"
cmp -s "$tmp/a" "$tmp/b" || fail "one seed gave two different traces"
! cmp -s "$tmp/a" "$tmp/c" || fail "two seeds gave the same trace"
[ "$(grep -c '^clear$' "$tmp/a")" = 4 ] || fail "four figures were asked for"

# The figures of a fixed seed, as this build draws them: any change to a width, a rounding or the
# order of the draws changes this trace. It also rests on the C library's sin, cos and pow: a
# C library whose results differ in a last bit would change it too (Debian 12's glibc made it).
digest=$("$KIVSAVER_TRACE" --size 640x480 --pen 3 --seed 2026 --figures 4 | sha256sum | cut -d' ' -f1)
[ "$digest" = a0096bcb5065c4a1323103f7c384b2ea87d9b59895e60ba6e2b35030fe48f775 ] ||
  fail "the seeded figures changed: $digest"

# Draws running out, and bad input: a message and status 2.
status=0
head -n 5 "$tmp/draws" >"$tmp/short"
"$KIVSAVER_TRACE" --size 1024x768 --pen 10 --draws "$tmp/short" >/dev/null 2>"$tmp/err" || status=$?
[ "$status" = 2 ] && grep -q 'ran out' "$tmp/err" || fail "running out: status $status, $(cat "$tmp/err")"
for args in "--size 1024x768 --pen 10" "--size 1024x768 --pen 10 --draws $tmp/none" \
  "--size big --pen 1 --seed 1"; do
  status=0
  # shellcheck disable=SC2086
  "$KIVSAVER_TRACE" $args >/dev/null 2>"$tmp/err" || status=$?
  [ "$status" = 2 ] && [ -s "$tmp/err" ] || fail "'$args' gave status $status"
done
# Draws without end, a folder, a line that would reach the terminal as a control sequence: status
# 2 at once, one line that says which, with the line's text escaped.
printf '0.5\n\033[2J\n' >"$tmp/control"
for entry in "/dev/zero|line 1: longer than 64 characters" \
  "$tmp|kivsaver-trace: cannot read the draws file \"$tmp\"" \
  "$tmp/control|line 2: \"\\x1b[2J\" is not a number"; do
  IFS='|' read -r file message <<<"$entry"
  status=0
  timeout 5 "$KIVSAVER_TRACE" --size 1024x768 --pen 10 --draws "$file" >/dev/null 2>"$tmp/err" ||
    status=$?
  [ "$status" = 2 ] && grep -qF -- "$message" "$tmp/err" ||
    fail "--draws $file: status $status, $(cat -v "$tmp/err")"
  ! grep -q $'\033' "$tmp/err" || fail "--draws $file: a control character in $(cat -v "$tmp/err")"
done
echo ok
