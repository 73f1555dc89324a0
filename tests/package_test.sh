#!/usr/bin/env bash
# Checks a package made by `make package` without installing anything:
#   package_test.sh deb PACKAGE BUILT_PROGRAM SOURCE_DIR
#   package_test.sh tarball PACKAGE BUILT_PROGRAM SOURCE_DIR
#     unpacks the package into a temporary folder and checks that it holds exactly the files it
#     should, that each matches its source, and that its program answers a whole search exactly
#     as the built program does;
#   package_test.sh lintian PACKAGE
#     fails if lintian finds an error in the Debian package, and shows every tag it finds.
set -euo pipefail

kind=$1
package=$2
if [[ ! -f $package ]]; then
  echo "$package is missing: make it with 'make package'" >&2
  exit 1
fi

if [[ $kind == lintian ]]; then
  if ! command -v lintian >/dev/null; then
    echo "lintian is missing: install it with 'apt-get install lintian'" >&2
    exit 1
  fi
  exec lintian --fail-on error --display-info --pedantic "$package"
fi

built_program=$3
source_dir=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Each file the package holds, and what it is: "program", "same SOURCE" (a copy of a file of the
# source tree), "gzip SOURCE" (that file gzip-compressed) or "generated".
case $kind in
  deb)
    dpkg-deb -x "$package" "$work"
    files=(
      "usr/bin/bombsight program"
      "usr/share/man/man1/bombsight.1.gz gzip doc/bombsight.1"
      "usr/share/doc/bombsight/README.md same README.md"
      "usr/share/doc/bombsight/changelog.gz gzip packaging/changelog"
      "usr/share/doc/bombsight/copyright generated"
    )
    ;;
  tarball)
    tar -xzf "$package" -C "$work"
    root=$(basename "$package" .tar.gz)
    files=(
      "$root/bin/bombsight program"
      "$root/share/man/man1/bombsight.1 same doc/bombsight.1"
      "$root/share/doc/bombsight/README.md same README.md"
      "$root/share/doc/bombsight/LICENSE same LICENSE"
    )
    ;;
  *)
    echo "unknown kind of package: $kind" >&2
    exit 2
    ;;
esac

failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

expected_list=$(printf '%s\n' "${files[@]}" | cut -d' ' -f1 | sort)
actual_list=$(cd "$work" && find . -type f -printf '%P\n' | sort)
if [[ $actual_list != "$expected_list" ]]; then
  fail "the package holds other files than expected:"
  diff <(echo "$expected_list") <(echo "$actual_list") >&2 || true
fi

# Every step of the standard core: the whole dialog, the search and the final ranking.
dialog=$'\n\nc=1,c<8000,c=c+1\n\n'
run() {
  local status=0
  printf '%s' "$dialog" | "$1" >"$2" 2>&1 || status=$?
  echo "exit status $status" >>"$2"
}

for entry in "${files[@]}"; do
  read -r path what source <<<"$entry"
  [[ -f $work/$path ]] || continue
  case $what in
    program)
      [[ -x $work/$path ]] || fail "$path is not executable"
      run "$built_program" "$work/expected.txt"
      run "$work/$path" "$work/answered.txt"
      cmp -s "$work/expected.txt" "$work/answered.txt" ||
        fail "$path does not answer as $built_program does"
      ;;
    same)
      cmp -s "$source_dir/$source" "$work/$path" || fail "$path differs from $source"
      ;;
    gzip)
      gzip -dc "$work/$path" | cmp -s "$source_dir/$source" - || fail "$path is not $source gzipped"
      ;;
  esac
done

if [[ $kind == deb ]]; then
  # Worked out by dpkg-shlibdeps from the libraries the program links.
  depends=$(dpkg-deb --field "$package" Depends)
  for library in libc6 libstdc++6; do
    [[ $depends == *"$library ("* ]] || fail "Depends ($depends) does not name $library"
  done
fi

((failures == 0))
