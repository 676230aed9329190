# Shared set-up for the Windows tests: the e2e tests' virtual display, plus a fresh Wine prefix
# for each test, copied from the one that make_prefix.sh booted. Source it, then call
# start_display.
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/../e2e/lib.sh"
source "$here/wine_env.sh"
: "${WINE_TEMPLATE:?WINE_TEMPLATE must name the booted Wine prefix}"

choose_wine "$KIVSAVER"
export WINEPREFIX="$E2E_TMP/prefix"
# The Wine server makes a folder of its own in TMPDIR and leaves it there: the test's folder.
export TMPDIR="$E2E_TMP"
copy_prefix "$WINEPREFIX"
KIV_COMMAND=("$KIV_WINE" "$KIVSAVER")

wine_cleanup() {
  "$WINESERVER" -k 2>/dev/null || true
  e2e_cleanup
}
trap wine_cleanup EXIT

# Keeps only the cases of the table "cases" that KIV_CASES numbers (from 1), when it is set: the
# 32-bit build, every start of which is slow under emulation, runs a chosen few.
select_cases() {
  local number kept=()
  [ -n "${KIV_CASES:-}" ] || return 0
  for number in $KIV_CASES; do
    [ -n "${cases[number - 1]+set}" ] || fail "KIV_CASES names case $number of ${#cases[@]}"
    kept+=("${cases[number - 1]}")
  done
  cases=("${kept[@]}")
}

SETTINGS_KEY='HKEY_CURRENT_USER\Software\KivR100\Setting'

# The stored settings as Key=Value lines, sorted; nothing when the key does not exist.
stored_settings() {
  "$WINE" reg query "$SETTINGS_KEY" 2>/dev/null | tr -d '\r' |
    sed -n 's/^    \([^ ]*\)    REG_[A-Z_]*    \(.*\)$/\1=\2/p' | sort
}

# Stores Key=Value pairs as REG_SZ texts, as a user editing the registry would.
store_settings() {
  local pair file="$E2E_TMP/settings.reg"
  {
    printf 'Windows Registry Editor Version 5.00\n\n[%s]\n' "$SETTINGS_KEY"
    for pair in "$@"; do printf '"%s"="%s"\n' "${pair%%=*}" "${pair#*=}"; done
  } | iconv -f UTF-8 -t UTF-16 >"$file"
  "$WINE" regedit /S "$(winepath_of "$file")"
}
