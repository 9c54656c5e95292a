#!/usr/bin/env bash
# Joins the shards of a datagen run, once every task of its array is done:
# checks that each shard's run info says it played its share of the games,
# then writes FOLDER/NAME.bin, the shards end to end in order, and
# FOLDER/NAME.bin.parts, a line per shard (file, games, positions).
#
#   sbatch --dependency=afterok:ARRAY join.sbatch FOLDER NAME GAMES SHARDS
#SBATCH --job-name=kalvo-datagen-join
set -euo pipefail
folder=$1 name=$2 games=$3 shards=$4
parts=()
: > "$folder/$name.bin.parts.new"
for ((k = 1; k <= shards; k++)); do
  part="$folder/$name-$k-of-$shards.bin"
  share=$(( games >= k ? (games - (k - 1) + shards - 1) / shards : 0 ))
  done=$(awk '$1 == "games-done" { print $2 }' "$part.info" 2>/dev/null || true)
  if [ "$done" != "$share" ]; then
    echo "shard $k: $part.info says ${done:-nothing} games of $share" >&2
    exit 1
  fi
  positions=$(awk '$1 == "positions" { print $2 }' "$part.info")
  echo "$(basename "$part") $share $positions" >> "$folder/$name.bin.parts.new"
  parts+=("$part")
done
cat "${parts[@]}" > "$folder/$name.bin.new"
mv "$folder/$name.bin.new" "$folder/$name.bin"
mv "$folder/$name.bin.parts.new" "$folder/$name.bin.parts"
echo "$folder/$name.bin: $shards shards, $(awk '{ n += $3 } END { print n }' "$folder/$name.bin.parts") positions"
