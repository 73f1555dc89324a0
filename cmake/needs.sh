#!/usr/bin/env bash
# needs.sh TARGET: makes sure that the Debian packages that `make TARGET` needs are installed.
#
# This is the one list of what each make target needs beyond a shell. Missing packages are
# installed with apt-get, as root or through sudo; where that cannot be done, the command that
# would do it is printed and the script fails, so that no target runs, and no test is skipped, for
# want of a tool. When nothing is missing it costs one dpkg-query call.
set -euo pipefail

# Each entry is a Debian package, with the program that shows it installed after a colon where
# there is one, for systems without dpkg.
needs_of() {
  case "$1" in
    build | run | install) echo g++:g++ cmake:cmake make:make libgtest-dev libstb-dev \
      groff-base:groff ;;
    # The report's pages are loaded in headless Chromium, driven from Node, and read by tidy; the
    # status line is watched on a terminal that tmux resizes.
    test | test-sanitize) needs_of build; echo parallel:parallel rsync:rsync chromium:chromium \
      tidy:tidy nodejs:node tmux:tmux ;;
    # A real sshd and a one-node Slurm, with munge for its credentials, for the recipes.
    test-cluster) needs_of build; echo parallel:parallel rsync:rsync openssh-server:sshd \
      openssh-client:ssh slurm-wlm:slurmctld slurmd:slurmd slurmctld:slurmctld \
      slurm-client:sbatch munge:munged procps:pgrep ;;
    bench) needs_of build; echo libbenchmark-dev ;;
    fuzz) echo clang:clang++ libclang-rt-14-dev cmake:cmake make:make ;;
    windows) echo cmake:cmake make:make g++-mingw-w64-x86-64-posix:x86_64-w64-mingw32-g++-posix \
      libstb-dev groff:grohtml ;;
    test-windows) needs_of build; needs_of windows; echo wine:wine wine64:wine64 tmux:tmux ;;
    package) needs_of build; needs_of windows; needs_of web; echo dpkg-dev:dpkg-shlibdeps file:file ;;
    test-package) needs_of package; echo lintian:lintian wine:wine wine64:wine64 ;;
    # The page: the engine, the report's pictures among it, compiled to WebAssembly by emscripten,
    # whose optimizer binaryen is; its tests load it in headless Chromium, driven from Node, beside
    # the native program.
    web) echo emscripten:emcc binaryen:wasm-opt nodejs:node cmake:cmake make:make libstb-dev ;;
    test-web) needs_of build; needs_of web; echo chromium:chromium ;;
    *) return 1 ;;
  esac
}

target=${1:-}
if ! entries=$(needs_of "$target"); then
  echo "needs.sh: no such target '$target'" >&2
  exit 2
fi
read -r -a entries <<<"$(echo $entries | tr ' ' '\n' | awk '!seen[$0]++' | tr '\n' ' ')"

missing=()
if command -v dpkg-query >/dev/null 2>&1; then
  packages=("${entries[@]%%:*}")
  installed=$(dpkg-query -W -f='${Package} ${db:Status-Status}\n' "${packages[@]}" 2>/dev/null |
    awk '$2 == "installed" { print $1 }' || true)
  for package in "${packages[@]}"; do
    grep -qxF -- "$package" <<<"$installed" || missing+=("$package")
  done
else
  # No dpkg: the programs tell; libraries are left to CMake, which names any that it cannot find.
  for entry in "${entries[@]}"; do
    [[ $entry == *:* ]] || continue
    command -v "${entry#*:}" >/dev/null 2>&1 || missing+=("${entry%%:*}")
  done
fi
((${#missing[@]} == 0)) && exit 0

command="apt-get install -y --no-install-recommends ${missing[*]}"
if ! command -v apt-get >/dev/null 2>&1 || ! command -v dpkg-query >/dev/null 2>&1; then
  echo "make $target needs these Debian packages, or your system's packages of the same" \
    "programs: ${missing[*]}" >&2
  exit 1
fi
if [[ $(id -u) == 0 ]]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1 && { sudo -n true 2>/dev/null || [[ -t 0 ]]; }; then
  as_root=(sudo)
else
  echo "make $target needs packages that are not installed; install them as root with:" >&2
  echo "  apt-get update && $command" >&2
  exit 1
fi

echo "make $target: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q -o DPkg::Lock::Timeout=600 >/dev/null
"${as_root[@]}" apt-get install -y -q -o DPkg::Lock::Timeout=600 --no-install-recommends "${missing[@]}" >/dev/null
