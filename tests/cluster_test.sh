#!/usr/bin/env bash
# The README's recipes for one search on many machines, run word for word on real engines:
#   cluster_test.sh PROGRAM README
# It starts, on 127.0.0.1 and as its own processes, an sshd on a port of its own that lets two
# accounts with homes of their own (made if missing) log in with a key kept in a temporary folder,
# and a one-node Slurm (munge, slurmctld, slurmd) configured in that folder, without cgroups. Then
# it runs the section "One search on many machines": GNU parallel over ssh on the two accounts
# with 4 and 7 slices, two such searches at once from two folders, a slice killed and rerun with
# --resume-failed, the Slurm script, and a slice cancelled and rerun with sbatch --array=K; every
# merge must print what the whole search prints after its dialog, byte for byte. Everything it
# started is stopped by process id when it ends, however it ends. Needs root.
set -euo pipefail

program=$(realpath "$1")
readme=$(realpath "$2")
if [[ $(id -u) != 0 ]]; then
  echo "cluster_test.sh makes two accounts and starts sshd and Slurm: run it as root" >&2
  exit 1
fi
accounts=(bombsight-node1 bombsight-node2)
homes=()
work=$(mktemp -d /tmp/bombsight-cluster.XXXXXX)
chmod 755 "$work"
started=()

# Every process below `pid`, deepest first: the sessions of sshd and what they run.
descendants() {
  local child
  for child in $(ps -o pid= --ppid "$1" 2>/dev/null); do
    descendants "$child"
    echo "$child"
  done
}

stop_all() {
  local status=$?
  set +e
  # The jobs first, while Slurm can still end them.
  if [[ -n ${SLURM_CONF-} ]] && [[ -S $work/munge.socket ]]; then
    for job in $(squeue -h -o %A 2>/dev/null); do scancel "$job"; done
    for _ in $(seq 50); do [[ -z $(squeue -h 2>/dev/null) ]] && break; sleep 0.2; done
  fi
  for ((i = ${#started[@]} - 1; i >= 0; --i)); do
    local pid=${started[i]}
    for child in $(descendants "$pid"); do kill -KILL "$child" 2>/dev/null; done
    kill -TERM "$pid" 2>/dev/null
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null
  done
  wait 2>/dev/null
  for account in "${accounts[@]}"; do
    home=$(getent passwd "$account" | cut -d: -f6)
    [[ -n $home && -d $home ]] && find "$home" -mindepth 1 -delete
  done
  if ((status != 0)) && [[ -d $work/log ]]; then
    for log in "$work"/log/*; do echo "--- $log" >&2; tail -n 20 "$log" >&2; done
  fi
  rm -rf "$work"
  exit "$status"
}
trap stop_all EXIT
trap 'exit 1' INT TERM HUP
mkdir "$work/log"

# A port on 127.0.0.1 that nothing listens on.
free_port() {
  local port
  while :; do
    port=$((20000 + RANDOM % 40000))
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || { echo "$port"; return; }
  done
}

# wait_for SECONDS WHAT COMMAND...: until COMMAND succeeds.
wait_for() {
  local seconds=$1 what=$2
  shift 2
  for _ in $(seq $((seconds * 10))); do "$@" >/dev/null 2>&1 && return; sleep 0.1; done
  echo "FAILED: $what did not come up in $seconds s" >&2
  exit 1
}

# --- The two machines: accounts reached by ssh with a key.
ssh-keygen -q -t ed25519 -N '' -f "$work/id_ed25519"
ssh-keygen -q -t ed25519 -N '' -f "$work/host_key"
for account in "${accounts[@]}"; do
  id "$account" >/dev/null 2>&1 || useradd --create-home --shell /bin/bash "$account"
  # A locked account may not log in even with a key; '*' has no password and is not locked.
  usermod -p '*' "$account"
  home=$(getent passwd "$account" | cut -d: -f6)
  homes+=("$home")
  mkdir -p "$home"
  find "$home" -mindepth 1 -delete
  mkdir -p "$home/.ssh" "$home/.local/bin"
  cp "$work/id_ed25519.pub" "$home/.ssh/authorized_keys"
  # bombsight unpacked into ~/.local, and found over ssh as the README says.
  cp "$program" "$home/.local/bin/bombsight"
  { sed -n '/^## One search on many machines/,/^## /{/^    export PATH=/{s/^ *//;p}}' "$readme"
    cat /etc/skel/.bashrc; } >"$home/.bashrc"
  chown -R "$account:" "$home"
  chmod 700 "$home" "$home/.ssh"
done

ssh_port=$(free_port)
cat >"$work/sshd_config" <<EOF
Port $ssh_port
ListenAddress 127.0.0.1
HostKey $work/host_key
PidFile $work/sshd.pid
UsePAM no
PasswordAuthentication no
KbdInteractiveAuthentication no
PubkeyAuthentication yes
AuthorizedKeysFile .ssh/authorized_keys
AllowUsers ${accounts[*]}
MaxStartups 100
MaxSessions 100
LogLevel ERROR
EOF
# sshd's unprivileged child needs this folder, which Debian's service would make.
mkdir -p /run/sshd
/usr/sbin/sshd -D -e -f "$work/sshd_config" 2>"$work/log/sshd" &
started+=($!)
cat >"$work/ssh_config" <<EOF
Host node1
  User ${accounts[0]}
Host node2
  User ${accounts[1]}
Host *
  HostName 127.0.0.1
  Port $ssh_port
  IdentityFile $work/id_ed25519
  IdentitiesOnly yes
  BatchMode yes
  StrictHostKeyChecking no
  UserKnownHostsFile $work/known_hosts
  LogLevel ERROR
EOF
export PARALLEL_SSH="ssh -F $work/ssh_config"
wait_for 20 sshd $PARALLEL_SSH node1 true
start=$(date +%s%N)
for _ in 1 2 3 4 5; do $PARALLEL_SSH node1 true; done
echo "an ssh login takes $((($(date +%s%N) - start) / 5000000)) ms"
for node in node1 node2; do
  where=$($PARALLEL_SSH "$node" 'command -v bombsight')
  [[ $where == */.local/bin/bombsight ]] || {
    echo "FAILED: over ssh, $node finds bombsight at '$where'" >&2
    exit 1
  }
done

# --- The recipes, as the README writes them.
# The command lines of the section, without their indentation; a line "$ ..." begins a command,
# and a backslash at a line's end continues it on the next. The lines under a command that it
# prints are no part of it.
mapfile -t lines < <(awk '
  /^## / { inside = ($0 == "## One search on many machines") }
  !inside { next }
  /^    \$ / || (continued && /^    /) { continued = /\\$/; sub(/^ +/, ""); print; next }
  { continued = 0 }' "$readme")
commands=()
for line in "${lines[@]}"; do
  if [[ $line == '$ '* ]]; then commands+=("${line#\$ }"); else commands[-1]+=$'\n'"$line"; fi
done
find_command() {  # find_command PATTERN [NOT]: the one command that matches PATTERN
  local found=() command
  for command in "${commands[@]}"; do
    [[ $command == $1 ]] || continue
    [[ -n ${2-} && $command == $2 ]] && continue
    found+=("$command")
  done
  if ((${#found[@]} != 1)); then
    echo "FAILED: the README has ${#found[@]} commands like '$1', not one:" >&2
    printf '%s\n' "${commands[@]}" >&2
    exit 1
  fi
  printf '%s' "${found[0]}"
}
write_dialog=$(find_command "printf *> run.txt")
over_ssh=$(find_command "parallel --sshloginfile*" "*--resume-failed*")
rerun_over_ssh=$(find_command "parallel --sshloginfile*--resume-failed*")
merge=$(find_command "bombsight --merge*")
submit=$(find_command "sbatch slices.sh")
resubmit=$(find_command "sbatch --array=*")
slurm_script=$(awk '
  /^## / { inside = ($0 == "## One search on many machines") }
  inside && /^```/ { fence = !fence; next }
  inside && fence' "$readme")
[[ $slurm_script == '#!/bin/sh'* ]] || {
  echo "FAILED: the README's section has no Slurm script" >&2
  exit 1
}

export PATH="$(dirname "$program"):$PATH"
# Failures are counted in a file, since most checks run in subshells of their own folder.
fail() {
  echo "FAILED: $*" >&2
  echo "$*" >>"$work/failures"
}

# What the whole search of the dialog in run.txt prints after its dialog.
whole() { bombsight <run.txt | sed '1,/Hit \^C to see the best so far$/d'; }

# compare NAME: the merge in this folder against the whole search.
compare() {
  local merged expected
  merged=$(eval "$merge" 2>&1) || true
  expected=$(whole)
  if [[ $merged != "$expected" ]]; then
    fail "$1: the merge prints"$'\n'"$merged"$'\n'"instead of"$'\n'"$expected"
  else
    echo "ok: $1 ($SECONDS s in)"
  fi
}

# with_slices N COMMAND: the README's command for N slices in place of 4.
with_slices() { sed "s/::: 1 2 3 4\$/::: $(seq -s ' ' "$1")/" <<<"$2"; }

# A folder for one search, the dialog written there by the README's command or given.
new_search() {
  local folder
  folder=$(mktemp -d "$work/search.XXXX")
  cd "$folder"
  printf 'node1\nnode2\n' >machines.txt
  if (($# > 0)); then printf '%s' "$1" >run.txt; else eval "$write_dialog"; fi
}

# A search of seconds a slice even on one thread of a fast machine, for slices killed on their
# way: a batch system may give a slice a single CPU, and a slice that ends before its cancel comes
# would make the test fail.
longer=$'\n\na=1,a<2001,a=a+1\nb=0,b<8000,b=b+1000\nc=2,c<500,c=c+3\n\n'

ssh_recipes() {
  local start=$SECONDS
  for slices in 4 7; do
    (
      new_search
      eval "$(with_slices "$slices" "$over_ssh")" || fail "parallel over ssh, $slices slices: status $?"
      compare "over ssh, $slices slices"
    )
  done
  # Two searches at once, from two folders, on the same two accounts.
  (
    new_search
    eval "$over_ssh" >log 2>&1 &
    first=$!
    second_folder=$(mktemp -d "$work/search.XXXX")
    (
      cd "$second_folder"
      printf 'node1\nnode2\n' >machines.txt
      printf '\n\nc=1,c<8000,c=c+1\n\n' >run.txt
      eval "$over_ssh" || fail "the second of two searches at once: status $?"
      compare "the second of two searches at once"
    )
    wait "$first" || fail "the first of two searches at once: status $?"
    compare "the first of two searches at once"
  )
  # Slice 3 killed outright on its machine as soon as it runs, then rerun as the README says.
  (
    new_search "$longer"
    (
      # Once it has saved its state, which it does as it starts.
      for _ in $(seq 600); do
        pid=$(pgrep -u "${accounts[0]},${accounts[1]}" -f -- '^bombsight --slice 3/4 ' || true)
        if [[ -n $pid ]] && { compgen -G "${homes[0]}/.parallel/tmp/*/slice3.state" ||
          compgen -G "${homes[1]}/.parallel/tmp/*/slice3.state"; }; then
          kill -KILL "$pid" && exit
        fi
        sleep 0.02
      done
      exit 1
    ) >/dev/null &
    killer=$!
    status=0
    eval "$over_ssh" 2>/dev/null || status=$?
    wait "$killer" || fail "slice 3 ended before it could be killed"
    ((status == 1)) || fail "with slice 3 killed, parallel's status is $status, not 1"
    [[ -f slice3.state ]] || fail "slice 3, killed, brought back no state"
    report=$(eval "$merge" 2>&1) && fail "the merge of a killed slice succeeded"
    echo "The merge with slice 3 killed says:"$'\n'"$report"
    grep -q "^  slice 3/4: " <<<"$report" || fail "the merge does not name slice 3: $report"
    eval "$rerun_over_ssh" || fail "the rerun of the failed slice: status $?"
    compare "over ssh, slice 3 killed and rerun with --resume-failed"
  )
  echo "ssh recipes: $((SECONDS - start)) s"
}

# --- Slurm: munge, slurmctld and slurmd in the temporary folder.
start_slurm() {
  dd if=/dev/urandom of="$work/munge.key" bs=1024 count=1 status=none
  chmod 400 "$work/munge.key"
  # --force: munged would rather not run as root, and checks its folders' owners otherwise.
  munged -F --force --key-file="$work/munge.key" --socket="$work/munge.socket" \
    --pid-file="$work/munged.pid" --log-file="$work/log/munged" --seed-file="$work/munged.seed" \
    2>>"$work/log/munged" &
  started+=($!)
  wait_for 20 munged test -S "$work/munge.socket"
  mkdir -p "$work/slurm/state" "$work/slurm/spool"
  local host
  host=$(hostname -s)
  # Eight CPUs declared on the node whatever it has, so that two tasks of four CPUs run at once.
  cat >"$work/slurm/slurm.conf" <<EOF
ClusterName=bombsight
SlurmctldHost=$host(127.0.0.1)
SlurmctldPort=$(free_port)
SlurmdPort=$(free_port)
SlurmUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$work/munge.socket
StateSaveLocation=$work/slurm/state
SlurmdSpoolDir=$work/slurm/spool
SlurmctldPidFile=$work/slurm/slurmctld.pid
SlurmdPidFile=$work/slurm/slurmd.pid
SlurmctldLogFile=$work/log/slurmctld
SlurmdLogFile=$work/log/slurmd
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
SchedulerType=sched/builtin
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
SlurmdParameters=config_overrides
MpiDefault=none
ReturnToService=2
KillWait=5
NodeName=$host NodeAddr=127.0.0.1 CPUs=8 State=UNKNOWN
PartitionName=test Nodes=ALL Default=YES MaxTime=INFINITE State=UP
EOF
  export SLURM_CONF=$work/slurm/slurm.conf
  slurmctld -D -i -f "$SLURM_CONF" 2>>"$work/log/slurmctld" &
  started+=($!)
  slurmd -D -f "$SLURM_CONF" 2>>"$work/log/slurmd" &
  started+=($!)
  wait_for 60 "the Slurm node" bash -c '[[ $(sinfo -h -o %T) == idle ]]'
}

# Submits with COMMAND and waits for every task of the job to end.
run_job() {
  local job
  job=$(eval "$1" | awk '{ print $NF }')
  [[ $job =~ ^[0-9]+$ ]] || { fail "'$1' submitted no job"; return; }
  for _ in $(seq 1200); do [[ -z $(squeue -h -j "$job" 2>/dev/null) ]] && return; sleep 0.1; done
  fail "job $job did not end in two minutes"
}

slurm_recipes() {
  local start=$SECONDS
  start_slurm
  echo "Slurm up: $((SECONDS - start)) s"
  (
    new_search
    printf '%s\n' "$slurm_script" >slices.sh
    run_job "$submit"
    compare "Slurm"
  )
  # Slice 3 cancelled on its way, as a time limit or a failing node ends a task, then rerun.
  (
    new_search "$longer"
    printf '%s\n' "$slurm_script" >slices.sh
    job=$(eval "$submit" | awk '{ print $NF }')
    for _ in $(seq 600); do [[ -s slice3.state ]] && break; sleep 0.05; done
    sleep 0.3
    scancel "${job}_3"
    for _ in $(seq 1200); do [[ -z $(squeue -h -j "$job" 2>/dev/null) ]] && break; sleep 0.1; done
    report=$(eval "$merge" 2>&1) && fail "the merge of a cancelled slice succeeded"
    grep -q "^  slice 3/4: " <<<"$report" || fail "the merge does not name slice 3: $report"
    run_job "$resubmit"
    compare "Slurm, slice 3 cancelled and rerun with sbatch --array=3"
  )
  echo "Slurm recipes: $((SECONDS - start)) s"
}

ssh_recipes
slurm_recipes
[[ ! -s $work/failures ]]
