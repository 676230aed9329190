# shellcheck shell=bash
# The machine's own Debian source, read from its apt sources in either format. Source it.

# The URI and keyring of the source that serves the suite $1, as "URI KEYRING" (the keyring may be
# missing); nothing when no source serves it.
debian_source() {
  local suite=$1 file
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    awk -v suite="$suite" 'BEGIN { RS = "" } {
      uri = ""; key = ""; found = 0
      n = split($0, lines, "\n")
      for (i = 1; i <= n; i++) {
        split(lines[i], words, /[ \t]+/)
        if (words[1] == "URIs:") uri = words[2]
        if (words[1] == "Signed-By:") key = words[2]
        if (words[1] == "Suites:") for (w in words) if (words[w] == suite) found = 1
      }
      if (found && uri != "") { print uri, key; exit }
    }' "$file"
  done
  [ ! -f /etc/apt/sources.list ] || awk -v suite="$suite" '$1 == "deb" {
    key = ""; i = 2
    if ($i ~ /^\[/) {
      for (; i <= NF; i++) {
        option = $i
        gsub(/[][]/, "", option)
        if (option ~ /^signed-by=/) key = substr(option, 11)
        if ($i ~ /\]$/) break
      }
      i++
    }
    if ($(i + 1) == suite) { print $i, key; exit }
  }' /etc/apt/sources.list
}
