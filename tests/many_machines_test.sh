#!/usr/bin/env bash
# The man page shows the commands of the README's section "One search on many machines", every
# line as the formatted page prints it:
#   many_machines_test.sh README MAN_PAGE
# The commands themselves are run on a real sshd and Slurm by `make test-cluster`
# (cluster_test.sh).
set -euo pipefail

readme=$1
man_page=$2
# The section's command lines ("$ ..." and the lines that a backslash at the end continues it on)
# and its PATH line; not what the commands print under them.
mapfile -t lines < <(awk '
  /^## / { inside = ($0 == "## One search on many machines") }
  !inside { next }
  /^    \$ / || (continued && /^    /) { continued = /\\$/; sub(/^ +/, ""); print; next }
  { continued = 0 }
  /^    export PATH=/ { sub(/^ +/, ""); print }' "$readme")
if ((${#lines[@]} < 5)); then
  echo "FAILED: the README's section shows no commands" >&2
  exit 1
fi
page=$(groff -man -Tascii -P-cbou "$man_page" | sed 's/^ *//')
failures=0
for line in "${lines[@]}"; do
  if ! grep -qxF -- "$line" <<<"$page"; then
    echo "FAILED: the man page does not show the README's line: $line" >&2
    failures=$((failures + 1))
  fi
done
((failures == 0))
