#!/usr/bin/env bash
# Plays seeded matches of the autoplay bot against the computer opponent in a few leagues and
# prints, per league, the opponent's win rate, the mean match length and the share of matches
# that reached overtime.
#   tools/balance.sh                 # leagues 1, 5 and 9, 100 matches each, seeds from 1
#   MATCHES=20 SEED=7 tools/balance.sh 1 2 3
# Uses build/release/app/dicebattle (built when missing); DICEBATTLE=path picks another build.
set -euo pipefail
cd "$(dirname "$0")/.."
matches=${MATCHES:-100}
seed=${SEED:-1}
leagues=("$@")
[ ${#leagues[@]} -gt 0 ] || leagues=(1 5 9)
game=${DICEBATTLE:-build/release/app/dicebattle}
if [ ! -x "$game" ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release --target dicebattle >/dev/null
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for league in "${leagues[@]}"; do
  "$game" --headless --no-render --autoplay --matches "$matches" --seed "$seed" --league "$league" \
    --data-dir "$work/data$league" 2>/dev/null | grep '^{' >"$work/league$league.jsonl" &
done
wait

printf '| league | matches | opponent wins | mean length (s) | overtime |\n'
printf '|---|---|---|---|---|\n'
for league in "${leagues[@]}"; do
  awk -v league="$league" '
    {
      n++
      if ($0 ~ /"winner":"Enemy"/) enemy++
      if ($0 ~ /"overtime":true/) overtime++
      if (match($0, /"length":[0-9.]+/)) length_sum += substr($0, RSTART + 9, RLENGTH - 9)
    }
    END {
      if (n == 0) { printf "| %s | 0 | - | - | - |\n", league; exit }
      printf "| %s | %d | %.0f %% | %.0f | %.0f %% |\n", league, n, 100 * enemy / n, length_sum / n, 100 * overtime / n
    }' "$work/league$league.jsonl"
done
