#!/usr/bin/env bash
# One task of the datagen job array: writes shard SLURM_ARRAY_TASK_ID of the
# run into FOLDER/NAME-K-of-SHARDS.bin, on as many workers as the task has
# processors. A task that is started again goes on where it stopped.
#
#   sbatch --array=1-SHARDS --cpus-per-task=C shard.sbatch DATAGEN FOLDER NAME SEED GAMES SHARDS [FLAGS...]
#SBATCH --job-name=kalvo-datagen
set -euo pipefail
datagen=$1 folder=$2 name=$3 seed=$4 games=$5 shards=$6
shift 6
k=${SLURM_ARRAY_TASK_ID:?this script is a task of a job array}
exec "$datagen" --out "$folder/$name-$k-of-$shards.bin" --seed "$seed" --games "$games" --shard "$k/$shards" \
  --workers "${SLURM_CPUS_PER_TASK:-1}" "$@"
