#!/usr/bin/env bash
# Starts a Slurm cluster of one node, this machine, to try the datagen job
# array before a real cluster runs it (Debian's slurm-wlm and munge; run as
# root). Its configuration, state and logs live in FOLDER; the commands of
# Slurm find it through SLURM_CONF, which this script prints.
#
#   tools/datagen/slurm/local-cluster.sh start FOLDER
#   tools/datagen/slurm/local-cluster.sh stop FOLDER
set -euo pipefail
if [ $# -ne 2 ] || { [ "$1" != start ] && [ "$1" != stop ]; }; then
  sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
fi
action=$1
folder=$(mkdir -p "$2" && cd "$2" && pwd)
conf=$folder/slurm.conf

if [ "$action" = stop ]; then
  for daemon in slurmd slurmctld; do
    [ -f "$folder/$daemon.pid" ] && kill "$(cat "$folder/$daemon.pid")" 2>/dev/null || true
  done
  echo "stopped the cluster of $conf"
  exit 0
fi

missing=
for program in slurmctld slurmd munged sbatch; do command -v "$program" > /dev/null || missing=1; done
if [ -n "$missing" ]; then
  echo "Slurm is missing: apt-get install slurm-wlm munge" >&2
  exit 1
fi
if [ "$(id -u)" != 0 ]; then
  echo "the daemons of this one-node cluster run as root: run it with sudo" >&2
  exit 1
fi

node=$(hostname -s)
cpus=$(nproc)
memory=$(awk '/MemTotal/ { print int($2 / 1024) - 512 }' /proc/meminfo)
mkdir -p "$folder/state" "$folder/spool"
cat > "$conf" <<CONF
ClusterName=kalvo
SlurmctldHost=$node
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
StateSaveLocation=$folder/state
SlurmdSpoolDir=$folder/spool
SlurmctldPidFile=$folder/slurmctld.pid
SlurmdPidFile=$folder/slurmd.pid
SlurmctldLogFile=$folder/slurmctld.log
SlurmdLogFile=$folder/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SchedulerType=sched/backfill
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
ReturnToService=2
MpiDefault=none
NodeName=$node CPUs=$cpus RealMemory=$memory State=UNKNOWN
PartitionName=datagen Nodes=$node Default=YES MaxTime=INFINITE State=UP
CONF

# munge authenticates the daemons to each other; Debian's package makes its key.
if ! pgrep -x munged > /dev/null; then
  mkdir -p /run/munge && chown munge:munge /run/munge 2>/dev/null || true
  if id munge > /dev/null 2>&1; then
    runuser -u munge -- munged || munged --force
  else
    munged --force
  fi
fi
SLURM_CONF=$conf slurmctld -f "$conf"
SLURM_CONF=$conf slurmd -f "$conf"
for _ in $(seq 1 30); do
  SLURM_CONF=$conf sinfo -h -o %T 2>/dev/null | grep -q idle && break
  sleep 1
done
SLURM_CONF=$conf sinfo
echo "export SLURM_CONF=$conf"
