#!/usr/bin/env bash
# Tests cmake/needs.sh with stand-ins for dpkg-query, apt-get, npm, id and sudo on PATH: what it
# installs, that it installs nothing when nothing is missing, what it says where it cannot
# install, and when it installs the browser tests' Node packages.
set -uo pipefail
needs=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

# A folder of stand-ins. Every real program the script uses is linked in, so that PATH can be this
# folder alone; `installed` lists the packages that the stand-in dpkg-query reports installed. The
# stand-in npm, there unless `with_npm` is no, notes where it ran and how.
make_bin() {
  local bin=$1 uid=$2 installed=$3 with_dpkg=$4 with_npm=${5:-yes}
  mkdir -p "$bin"
  for tool in bash env awk grep tr cat cmp cp rm mkdir dirname; do
    ln -sf "$(command -v "$tool")" "$bin/$tool"
  done
  if [[ $with_npm == yes ]]; then
    printf '#!/bin/sh\necho "$PWD $*" >>"%s/npm.log"\nmkdir -p node_modules/puppeteer-core\n' \
      "$work" >"$bin/npm"
  fi
  printf '#!/bin/sh\necho %s\n' "$uid" >"$bin/id"
  if [[ $with_dpkg == yes ]]; then
    cat >"$bin/dpkg-query" <<STUB
#!/bin/sh
for package in \$(echo "\$@" | tr ' ' '\n' | grep -v '^-'); do
  case " $installed " in
    *" \$package "*) echo "\$package installed" ;;
    *) echo "dpkg-query: no packages found matching \$package" >&2 ;;
  esac
done
STUB
    printf '#!/bin/sh\necho "$*" >>"%s/apt.log"\n' "$work" >"$bin/apt-get"
  fi
  printf '#!/bin/sh\nexit 1\n' >"$bin/sudo"
  chmod +x "$bin"/*
}

build_packages="g++ cmake make libgtest-dev libstb-dev groff-base"
browser_packages="chromium firefox-esr tidy nodejs tmux"

# Case: a missing package is named on one line and installed after an update.
make_bin "$work/missing" 0 "$build_packages parallel $browser_packages" yes
out=$(PATH="$work/missing" bash "$needs" test </dev/null 2>&1)
status=$?
[[ $status == 0 ]] || fail "missing package: status $status"
[[ $out == "make test: installing rsync" ]] || fail "missing package: said '$out'"
expected="update -q -o DPkg::Lock::Timeout=600
install -y -q -o DPkg::Lock::Timeout=600 --no-install-recommends rsync"
[[ $(cat "$work/apt.log" 2>/dev/null) == "$expected" ]] ||
  fail "missing package: apt-get was called as '$(cat "$work/apt.log" 2>/dev/null)'"
rm -f "$work/apt.log"

# Case: nothing missing: silent, and apt-get is not called.
make_bin "$work/complete" 0 "$build_packages parallel rsync $browser_packages" yes
out=$(PATH="$work/complete" bash "$needs" test </dev/null 2>&1)
status=$?
[[ $status == 0 && -z $out ]] || fail "nothing missing: status $status, said '$out'"
[[ ! -e $work/apt.log ]] || fail "nothing missing: apt-get was called"

# Case: not root and no sudo that works: the exact command, and a failure.
make_bin "$work/user" 1000 "$build_packages" yes
out=$(PATH="$work/user" bash "$needs" test </dev/null 2>&1)
status=$?
[[ $status == 1 ]] || fail "cannot install: status $status"
expected="make test needs packages that are not installed; install them as root with:
  apt-get update && apt-get install -y --no-install-recommends chromium firefox-esr nodejs parallel rsync tidy tmux"
[[ $out == "$expected" ]] || fail "cannot install: said '$out'"
[[ ! -e $work/apt.log ]] || fail "cannot install: apt-get was called"

# Case: no dpkg at all: the programs that are missing are named, and it fails.
make_bin "$work/other" 1000 "" no
for tool in g++ cmake make groff parallel chromium firefox-esr tidy node npm tmux; do printf '#!/bin/sh\n' >"$work/other/$tool"; done
chmod +x "$work/other"/*
out=$(PATH="$work/other" bash "$needs" test </dev/null 2>&1)
status=$?
[[ $status == 1 ]] || fail "no dpkg: status $status"
[[ $out == *"programs: rsync" ]] || fail "no dpkg: said '$out'"

# Case: npm missing where nodejs is installed: Debian's npm is installed beside it.
make_bin "$work/no-npm" 0 "$build_packages parallel rsync $browser_packages" yes no
out=$(PATH="$work/no-npm" bash "$needs" test </dev/null 2>&1)
status=$?
[[ $status == 0 && $out == "make test: installing npm" ]] ||
  fail "npm missing: status $status, said '$out'"
[[ $(tail -n 1 "$work/apt.log" 2>/dev/null) == *"--no-install-recommends npm" ]] ||
  fail "npm missing: apt-get was called as '$(cat "$work/apt.log" 2>/dev/null)'"
rm -f "$work/apt.log"

# Case: a build folder: npm ci of the pinned packages there, once; again when the lock changed;
# never for a target whose tests drive no browser.
build=$work/build
source_folder=$(dirname "$needs")/../tests/browser
PATH="$work/complete" bash "$needs" test "$build" </dev/null >/dev/null 2>&1
PATH="$work/complete" bash "$needs" test-web "$build" </dev/null >/dev/null 2>&1
[[ $(cat "$work/npm.log" 2>/dev/null) == "$build/browser ci --ignore-scripts --no-audit --no-fund --loglevel=error" ]] ||
  fail "node packages: npm was called as '$(cat "$work/npm.log" 2>/dev/null)'"
cmp -s "$source_folder/package-lock.json" "$build/browser/package-lock.json" ||
  fail "node packages: the lock file was not copied"
echo changed >"$build/browser/installed.json"
PATH="$work/complete" bash "$needs" test-sanitize "$build" </dev/null >/dev/null 2>&1
[[ $(wc -l <"$work/npm.log") == 2 ]] || fail "node packages: npm did not run for a changed lock"
rm -f "$work/npm.log"
PATH="$work/complete" bash "$needs" build "$build" </dev/null >/dev/null 2>&1
[[ ! -e $work/npm.log ]] || fail "node packages: npm ran for make build"

# Case: a target it does not know.
out=$(PATH="$work/complete" bash "$needs" frobnicate 2>&1)
status=$?
[[ $status == 2 && $out == "needs.sh: no such target 'frobnicate'" ]] ||
  fail "unknown target: status $status, said '$out'"

if ((failures > 0)); then
  echo "$failures failed"
  exit 1
fi
echo "needs.sh: all cases passed"
