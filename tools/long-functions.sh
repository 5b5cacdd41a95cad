#!/bin/sh
# Lists the functions in engine/ and game/ longer than a limit (100 lines by default):
#   tools/long-functions.sh [limit]
# Needs universal-ctags (it reports where each function ends).
limit=${1:-100}
cd "$(dirname "$0")/.." || exit 1
ctags -R -x --languages=C++ --kinds-C++=f --fields=+e --_xformat='%F	%n	%e	%N' engine game |
  awk -F '\t' -v limit="$limit" '{ n = $3 - $2 + 1; if (n > limit) printf "%5d %s:%d %s\n", n, $1, $2, $4 }' |
  sort -rn
