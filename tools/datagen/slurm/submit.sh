#!/usr/bin/env bash
# Submits a datagen run to Slurm: its shards as one job array, then the job
# that joins them once every shard is done. Each shard task gets
# CPUS_PER_SHARD processors (default 4) and as many workers; its log is
# FOLDER/slurm-ARRAY_K.log. FOLDER must be reachable from every node.
#
#   tools/datagen/slurm/submit.sh DATAGEN FOLDER NAME SEED GAMES SHARDS [FLAGS...]
set -euo pipefail
if [ $# -lt 6 ]; then
  sed -n '2,7p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
datagen=$(readlink -f "$1") folder=$(mkdir -p "$2" && cd "$2" && pwd) name=$3 seed=$4 games=$5 shards=$6
shift 6
array=$(sbatch --parsable --array="1-$shards" --cpus-per-task="${CPUS_PER_SHARD:-4}" \
  --output="$folder/slurm-%A_%a.log" "$here/shard.sbatch" "$datagen" "$folder" "$name" "$seed" "$games" "$shards" "$@")
join=$(sbatch --parsable --dependency="afterok:$array" --output="$folder/slurm-join-%j.log" \
  "$here/join.sbatch" "$folder" "$name" "$games" "$shards")
echo "shards: job array $array; join: job $join (after every shard)"
