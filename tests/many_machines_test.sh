#!/usr/bin/env bash
# Runs the README's recipe for one search on many machines, its commands exactly as written, and
# checks that the merge prints what the whole search prints after its dialog, byte for byte:
#   many_machines_test.sh PROGRAM README MAN_PAGE
# The commands are the indented code lines of the README's section "One search on many machines":
# a line "    $ ..." begins one, and the code lines after it continue it. Those before the first
# parallel command write the dialog, each parallel command is one way of running the slices, and
# those after the last merge them. Every way is run in a folder of its own, with a machine list
# that names one other machine, which a stand-in for ssh (stand_in_ssh.sh) makes a folder of this
# one: so the dialog and the states are really copied there and back.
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

write_dialog=() runs=() merge=()
for command in "${commands[@]}"; do
  if [[ $command == parallel* ]]; then
    runs+=("$command")
  elif ((${#runs[@]} == 0)); then
    write_dialog+=("$command")
  else
    merge+=("$command")
  fi
done
if ((${#write_dialog[@]} == 0 || ${#runs[@]} < 2 || ${#merge[@]} == 0)); then
  echo "the README's recipe has no commands to write the dialog, run the slices (-S : and" \
    "--sshloginfile) and merge them:" >&2
  printf '%s\n' "${commands[@]}" >&2
  exit 1
fi

failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

# whole DIALOG: what the whole search prints after its dialog.
whole() {
  printf '%s' "$1" | bombsight | sed '1,/Hit \^C to see the best so far$/d'
}

# merged RUN WRITE_DIALOG...: what the merge prints of the slices of the dialog written by
# WRITE_DIALOG, run by RUN, in a fresh folder.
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

# check NAME DIALOG WRITE_DIALOG...: the README's ways of running the slices, on the dialog that
# WRITE_DIALOG writes, each merge against the whole search of DIALOG.
check() {
  local name=$1 dialog=$2
  shift 2
  local expected
  expected=$(whole "$dialog")
  if [[ $(sed '1,/^The best:$/d' <<<"$expected" | wc -l) != 20 ]]; then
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

check "W2 as the README writes it" $'\n\na=1,a<1000,a=a+1\nb=200,b<8000,b=b+400\na\n\n' \
  "${write_dialog[@]}"
# Every step of the standard core: the ranking holds pairs of mirror-image steps with equal
# scores, s and 8000 - s, which fall into different slices, the first ranked first.
check "every step" $'\n\nc=1,c<8000,c=c+1\n\n' 'printf "\n\nc=1,c<8000,c=c+1\n\n" > run.txt'
# An offset loop that carries its value from one run of it to the next.
check "a carried offset" $'\n\na=1,a<200,a=a+1\nb=(b+7)%500,b<8000,b=b+500\na\n\n' \
  'printf "\n\na=1,a<200,a=a+1\nb=(b+7)%%500,b<8000,b=b+500\na\n\n" > run.txt'

# The man page shows the same commands: every line, as the formatted page prints it.
page=$(groff -man -Tascii -P-cbou "$man_page" | sed 's/^ *//')
for line in "${lines[@]}"; do
  grep -qxF -- "$line" <<<"$page" || fail "the man page does not show the README's line: $line"
done

((failures == 0))
