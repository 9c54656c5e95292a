#!/usr/bin/env bash
# Writes the shards of one kalvo-datagen run on this machine, one after the
# other, each into its own file: FOLDER/NAME-K-of-N.bin with its run info.
# A shard already done is passed over and one left half done goes on, so
# the same command resumes the run after an interruption; the shards join
# with cat into the run's data.
#
#   tools/datagen/run-shards.sh DATAGEN FOLDER NAME SEED GAMES SHARDS [FIRST [LAST]] [-- FLAGS...]
#
# DATAGEN is the kalvo-datagen program, GAMES the run's games (all shards),
# SHARDS their number; FIRST..LAST the shards written here (default all);
# flags after -- go to every kalvo-datagen (--workers 14, --nodes ...).
set -euo pipefail
if [ $# -lt 6 ]; then
  sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
fi
datagen=$1 folder=$2 name=$3 seed=$4 games=$5 shards=$6
shift 6
first=1 last=$shards
if [ $# -gt 0 ] && [ "$1" != "--" ]; then first=$1; shift; fi
if [ $# -gt 0 ] && [ "$1" != "--" ]; then last=$1; shift; fi
if [ $# -gt 0 ] && [ "$1" = "--" ]; then shift; fi
mkdir -p "$folder"
for ((k = first; k <= last; k++)); do
  out="$folder/$name-$k-of-$shards.bin"
  echo "== shard $k of $shards: $out"
  "$datagen" --out "$out" --seed "$seed" --games "$games" --shard "$k/$shards" "$@"
done
