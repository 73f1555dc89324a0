#!/usr/bin/env bash
# needs.sh TARGET [FOLDER]: makes sure that the Debian packages that `make TARGET` needs are
# installed, and with FOLDER, for a target whose tests drive a browser, the Node packages of those
# tests in FOLDER/browser.
#
# This is the one list of what each make target needs beyond a shell. Missing packages are
# installed with apt-get, as root or through sudo; where that cannot be done, the command that
# would do it is printed and the script fails, so that no target runs, and no test is skipped, for
# want of a tool. When nothing is missing it costs one dpkg-query call.
set -euo pipefail

# Each entry is a Debian package, with the program that shows it installed after a colon where
# there is one, for systems without dpkg. An entry that starts with + is any package's program:
# npm comes with Debian's npm package or inside another build of nodejs, which conflicts with it.
needs_of() {
  case "$1" in
    build | run | install) echo g++:g++ cmake:cmake make:make libgtest-dev libstb-dev \
      groff-base:groff ;;
    test-tsan) needs_of build ;;
    # The report's pages are loaded in headless Chromium and Firefox, driven from Node through
    # puppeteer-core and checked by axe-core, which npm installs, and read by tidy; the status
    # line is watched on a terminal that tmux resizes.
    test | test-sanitize) needs_of build; needs_of browsers; echo parallel:parallel rsync:rsync \
      tidy:tidy tmux:tmux ;;
    browsers) echo chromium:chromium firefox-esr:firefox-esr nodejs:node +npm:npm ;;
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
    # whose optimizer binaryen is; its tests load it in headless Chromium and Firefox, driven from
    # Node, beside the native program.
    web) echo emscripten:emcc binaryen:wasm-opt nodejs:node cmake:cmake make:make libstb-dev ;;
    test-web) needs_of build; needs_of web; needs_of browsers ;;
    *) return 1 ;;
  esac
}

# Whether the tests of `make TARGET` drive a browser, through the Node packages of tests/browser.
drives_browsers() {
  case "$1" in
    test | test-sanitize | test-web) return 0 ;;
    *) return 1 ;;
  esac
}

install_debian_packages() {
  local entries missing=() packages installed package entry command as_root
  read -r -a entries <<<"$(echo "$@" | tr ' ' '\n' | awk '!seen[$0]++' | tr '\n' ' ')"

  if command -v dpkg-query >/dev/null 2>&1; then
    packages=()
    for entry in "${entries[@]}"; do
      if [[ $entry == +* ]]; then
        entry=${entry#+}
        command -v "${entry#*:}" >/dev/null 2>&1 || missing+=("${entry%%:*}")
      else
        packages+=("${entry%%:*}")
      fi
    done
    installed=$(dpkg-query -W -f='${Package} ${db:Status-Status}\n' "${packages[@]}" 2>/dev/null |
      awk '$2 == "installed" { print $1 }' || true)
    for package in "${packages[@]}"; do
      grep -qxF -- "$package" <<<"$installed" || missing+=("$package")
    done
  else
    # No dpkg: the programs tell; libraries are left to CMake, which names any that it cannot find.
    for entry in "${entries[@]}"; do
      [[ $entry == *:* ]] || continue
      entry=${entry#+}
      command -v "${entry#*:}" >/dev/null 2>&1 || missing+=("${entry%%:*}")
    done
  fi
  ((${#missing[@]} == 0)) && return 0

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
  "${as_root[@]}" apt-get install -y -q -o DPkg::Lock::Timeout=600 --no-install-recommends \
    "${missing[@]}" >/dev/null
}

# The browser tests' Node packages, as tests/browser/package-lock.json pins them, into
# FOLDER/browser/node_modules. `npm ci` runs again only when the lock file changed; a copy of the
# lock beside the packages, written once they are all there, tells. No browser is downloaded: the
# tests drive Debian's.
install_node_packages() {
  local source folder=$1/browser
  source=$(dirname "${BASH_SOURCE[0]}")/../tests/browser
  if [[ -d $folder/node_modules ]] && cmp -s "$source/package-lock.json" "$folder/installed.json"; then
    return 0
  fi
  echo "make $target: installing the browser tests' Node packages in $folder"
  rm -rf "$folder"
  mkdir -p "$folder"
  cp "$source/package.json" "$source/package-lock.json" "$folder/"
  (cd "$folder" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --ignore-scripts --no-audit --no-fund \
    --loglevel=error >/dev/null)
  cp "$source/package-lock.json" "$folder/installed.json"
}

target=${1:-}
folder=${2:-}
if ! entries=$(needs_of "$target"); then
  echo "needs.sh: no such target '$target'" >&2
  exit 2
fi
install_debian_packages $entries
if [[ -n $folder ]] && drives_browsers "$target"; then
  install_node_packages "$folder"
fi
