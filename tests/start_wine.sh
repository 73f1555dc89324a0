#!/bin/sh
# Usage: start_wine.sh WINE WINESERVER LOG
# Starts Wine for the Windows tests in WINEPREFIX and leaves its server and services running until
# `WINESERVER --kill`. The services keep the standard error of the program that started them:
# started by a program under test, they would hold the test's pipe open long after the program
# ended. So they are started here, and all that Wine says meanwhile goes to LOG.
set -u
fail() {
  cat "$3"
  exit 1
}
if ! command -v "$1" >/dev/null || ! command -v "$2" >/dev/null; then
  echo "Wine is missing: install it with 'apt-get install wine wine64'" >&2
  exit 1
fi
"$2" --kill 2>/dev/null
# Sets the prefix up on first use, then waits for that server to end.
"$1" wineboot --init </dev/null >"$3" 2>&1 || fail "$@"
"$2" --wait
"$2" --persistent </dev/null >>"$3" 2>&1 || fail "$@"
"$1" cmd /c exit </dev/null >>"$3" 2>&1 || fail "$@"
