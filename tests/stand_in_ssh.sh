#!/usr/bin/env bash
# Stands in for ssh in the many-machines test: runs the command it is given as ssh would on the
# machine named, but on this machine, in the folder STAND_IN_SSH_HOME, the other machine's home.
set -euo pipefail
while [[ $1 == -* ]]; do
  case $1 in
    -[BbcDEeFIiJLlmOopQRSWw]) shift 2 ;;  # an option and its value
    *) shift ;;
  esac
done
shift  # the machine
if [[ ${1-} == -- ]]; then shift; fi
cd "$STAND_IN_SSH_HOME"
# sshd gives the command the login's SHELL, which parallel's remote wrapper runs the job with; a
# test run can have none (CI starts with a bare environment).
export SHELL=${SHELL:-/bin/sh}
exec sh -c "$*"
