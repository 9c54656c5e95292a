#!/usr/bin/env bash
# Plays a fastchess match between two engine binaries from the match openings,
# each opening twice with colours reversed, and prints the result with its Elo.
#   tools/match.sh FASTCHESS NEW BASE [GAMES] [TC] [extra fastchess options...]
# TC is fastchess's form, e.g. 10+0.1 or 40/10 (40 moves in 10 s). Everything
# is written under build/match/: each engine runs in a folder of its own (it
# writes kalvo.cfg there), fastchess keeps its state and the games there.
set -euo pipefail
if [ $# -lt 3 ]; then
  sed -n '2,6p' "$0"
  exit 2
fi
fastchess=$1; new=$(realpath "$2"); base=$(realpath "$3")
games=${4:-200}; tc=${5:-10+0.1}
shift $(( $# < 5 ? $# : 5 ))
top=$(cd "$(dirname "$0")/.." && pwd)
work=$top/build/match
mkdir -p "$work/new" "$work/base"
# fastchess keeps its state (config.json) in the folder it runs in.
cd "$work"
"$fastchess" \
  -engine cmd="$new" name=new dir="$work/new" \
  -engine cmd="$base" name=base dir="$work/base" \
  -each tc="$tc" \
  -openings file="$top/tests/data/openings-dev.epd" format=epd order=random \
  -repeat -rounds $(( (games + 1) / 2 )) -concurrency 1 \
  -pgnout file="$work/games.pgn" \
  "$@"
