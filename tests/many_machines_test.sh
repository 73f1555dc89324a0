#!/usr/bin/env bash
# Runs the README's recipe for one search on many machines, its commands exactly as written, and
# checks that the merged ranking is the whole search's ranking byte for byte:
#   many_machines_test.sh PROGRAM README MAN_PAGE
# The commands are the code lines of the README's section "One search on many machines": a line
# "    $ ..." begins one, and the code lines after it continue it. Those before the first parallel
# command write the slices, each parallel command is one way of running them, and those after the
# last merge the results. Every way is run in a folder of its own, with a machine list that names
# one other machine, which a stand-in for ssh (stand_in_ssh.sh) makes a folder of this one: so the
# slices and their results are really copied there and back.
set -euo pipefail

program=$1
readme=$2
man_page=$3
if ! parallel --version 2>/dev/null | grep '^GNU parallel' >/dev/null; then
  echo "GNU parallel is missing: install it with 'apt-get install parallel'" >&2
  exit 1
fi
if ! command -v rsync >/dev/null; then
  echo "rsync is missing: install it with 'apt-get install rsync'" >&2
  exit 1
fi
export PATH="$(cd "$(dirname "$program")" && pwd):$PATH"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export PARALLEL_SSH="$(cd "$(dirname "$0")" && pwd)/stand_in_ssh.sh"
export STAND_IN_SSH_HOME=$work/other_machine
mkdir "$STAND_IN_SSH_HOME"

# The code lines of the section, as written, without their indentation.
mapfile -t lines < <(awk '
  /^## / { inside = ($0 == "## One search on many machines") }
  inside && /^    / { sub(/^ +/, ""); print }' "$readme")
commands=()
for line in "${lines[@]}"; do
  if [[ $line == '$ '* ]] || ((${#commands[@]} == 0)); then
    commands+=("${line#\$ }")
  else
    commands[-1]+=$'\n'"$line"
  fi
done

write_slices=() runs=() merge=()
for command in "${commands[@]}"; do
  if [[ $command == parallel* ]]; then
    runs+=("$command")
  elif ((${#runs[@]} == 0)); then
    write_slices+=("$command")
  else
    merge+=("$command")
  fi
done
if ((${#write_slices[@]} == 0 || ${#runs[@]} < 2 || ${#merge[@]} == 0)); then
  echo "the README's recipe has no commands to write, run (-S : and --sshloginfile) and merge" \
    "its slices:" >&2
  printf '%s\n' "${commands[@]}" >&2
  exit 1
fi

failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

# ranking DIALOG: the final ranking of the whole search.
ranking() {
  printf '%s' "$1" | bombsight | sed '1,/^The best:/d'
}

# merged RUN WRITE_SLICES...: the merged ranking of the slices written by WRITE_SLICES and run by
# RUN, in a fresh folder.
merged() (
  local run=$1
  shift
  local folder
  folder=$(mktemp -d "$work/run.XXXX")
  cd "$folder"
  echo other-machine >machines.txt
  for command in "$@"; do eval "$command"; done
  eval "$run"
  for command in "${merge[@]}"; do eval "$command"; done
)

# Every step of the standard core in four slices: the ranking holds pairs of mirror-image steps
# with equal scores, s and 8000 - s, found in different slices, the first ranked first.
every_step_in_slices='bounds=(1 2001 4001 6001 8000)
for i in 1 2 3 4; do
  printf "\n\nc=%d,c<%d,c=c+1\n\n" "${bounds[i-1]}" "${bounds[i]}" > slice$i.txt
done'

check() {
  local name=$1 dialog=$2
  shift 2
  local expected
  expected=$(ranking "$dialog")
  if [[ $(wc -l <<<"$expected") != 20 ]]; then
    fail "$name: the whole search ranks no twenty candidates: '$expected'"
    return
  fi
  for run in "${runs[@]}"; do
    local actual
    actual=$(merged "$run" "$@") || true
    [[ $actual == "$expected" ]] ||
      fail "$name, run as '$run', merges into"$'\n'"$actual"$'\n'"instead of"$'\n'"$expected"
    local left
    left=$(ls -A "$STAND_IN_SSH_HOME")
    [[ -z $left ]] || fail "$name, run as '$run', leaves on the other machine: $left"
    find "$STAND_IN_SSH_HOME" -mindepth 1 -delete
  done
}

check "W2 as the README slices it" $'\n\na=1,a<1000,a=a+1\nb=200,b<8000,b=b+400\na\n\n' \
  "${write_slices[@]}"
check "every step" $'\n\nc=1,c<8000,c=c+1\n\n' "$every_step_in_slices"

# The man page shows the same commands: every line, as the formatted page prints it.
page=$(groff -man -Tascii -P-cbou "$man_page" | sed 's/^ *//')
for line in "${lines[@]}"; do
  grep -qxF -- "$line" <<<"$page" || fail "the man page does not show the README's line: $line"
done

((failures == 0))
