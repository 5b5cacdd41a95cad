#!/bin/sh
# Takes the README's pictures of the battle's screens (tutorial hand, pause popup, loot screen,
# result popup) by playing docs/screens.script in a fresh data folder, so the match is a new
# player's first. Run from anywhere after a build:
#   docs/screens.sh                   # uses build/release/app/dicebattle, else build/debug
#   docs/screens.sh path/to/dicebattle
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
exe=${1:-}
if [ -z "$exe" ]; then
  for candidate in "$root/build/release/app/dicebattle" "$root/build/debug/app/dicebattle"; do
    if [ -x "$candidate" ]; then exe=$candidate; break; fi
  done
fi
if [ -z "$exe" ] || [ ! -x "$exe" ]; then
  echo "screens.sh: no dicebattle found; build first (cmake --preset release && cmake --build --preset release)" >&2
  exit 1
fi
exe=$(cd "$(dirname "$exe")" && pwd)/$(basename "$exe")
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
cd "$root/docs"
"$exe" --offscreen --window 540x1169 --seed 5 --data-dir "$data" --script "$root/docs/screens.script"
echo "screens.sh: wrote battle_tutorial.png battle_pause.png battle_loot.png battle_result.png in $root/docs"
