#!/usr/bin/env bash
# Checks a package made by `make package` without installing anything:
#   package_test.sh deb PACKAGE BUILT_PROGRAM SOURCE_DIR
#   package_test.sh tarball PACKAGE BUILT_PROGRAM SOURCE_DIR PAGE
#   package_test.sh zip PACKAGE BUILT_PROGRAM SOURCE_DIR PAGE WINE
#     unpacks the package into a temporary folder and checks that it holds exactly the files it
#     should, that each matches its source (the page that of `make web`, PAGE), and that its
#     program answers a whole search exactly as the built program does (the zip's bombsight.exe
#     under WINE, in the environment's WINEPREFIX);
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
page=${5:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Each file the package holds, and what it is: "program", "exe" (the Windows program),
# "same SOURCE" (a copy of a file of the source tree), "gzip SOURCE" (that file gzip-compressed),
# "crlf SOURCE" (that file with CR LF line ends), "html SOURCE" (that man page formatted as HTML),
# "page" (the page of `make web`) or "generated".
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
      "$root/share/bombsight/bombsight-web.html page"
    )
    ;;
  zip)
    wine=$6
    if ! command -v "$wine" >/dev/null; then
      echo "Wine is missing: install it with 'apt-get install wine wine64'" >&2
      exit 1
    fi
    # cmake reads zips: unzip is not on every Debian machine.
    (cd "$work" && cmake -E tar xf "$package")
    files=(
      "bombsight.exe exe"
      "bombsight.html html doc/bombsight.1"
      "bombsight-web.html page"
      "README.txt crlf README.md"
      "LICENSE.txt crlf LICENSE"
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
if [[ $kind == zip ]]; then
  # The zip's own listing, as Windows shows its content: a folder in it shows too.
  actual_list=$(cmake -E tar tf "$package" | sort)
else
  actual_list=$(cd "$work" && find . -type f -printf '%P\n' | sort)
fi
if [[ $actual_list != "$expected_list" ]]; then
  fail "the package holds other files than expected:"
  diff <(echo "$expected_list") <(echo "$actual_list") >&2 || true
fi

# Every step of the standard core: the whole dialog, the search and the final ranking.
dialog=$'\n\nc=1,c<8000,c=c+1\n\n'
# run OUTPUT COMMAND...: the dialog answered by COMMAND, its output and exit status in OUTPUT.
run() {
  local output=$1 status=0
  shift
  printf '%s' "$dialog" | "$@" >"$output" 2>&1 || status=$?
  echo "exit status $status" >>"$output"
}

for entry in "${files[@]}"; do
  read -r path what source <<<"$entry"
  [[ -f $work/$path ]] || continue
  case $what in
    program)
      [[ -x $work/$path ]] || fail "$path is not executable"
      run "$work/expected.txt" "$built_program"
      run "$work/answered.txt" "$work/$path"
      cmp -s "$work/expected.txt" "$work/answered.txt" ||
        fail "$path does not answer as $built_program does"
      ;;
    exe)
      run "$work/expected.txt" "$built_program"
      run "$work/answered.txt" "$wine" "$work/$path"
      # Its lines end in CR LF, read here as LF.
      sed -i 's/\r$//' "$work/answered.txt"
      if ! cmp -s "$work/expected.txt" "$work/answered.txt"; then
        fail "$path under Wine does not answer as $built_program does:"
        diff "$work/expected.txt" "$work/answered.txt" | head -n 20 >&2
      fi
      ;;
    same)
      cmp -s "$source_dir/$source" "$work/$path" || fail "$path differs from $source"
      ;;
    page)
      cmp -s "$page" "$work/$path" || fail "$path differs from $page"
      ;;
    gzip)
      gzip -dc "$work/$path" | cmp -s "$source_dir/$source" - || fail "$path is not $source gzipped"
      ;;
    crlf)
      if ! sed 's/$/\r/' "$source_dir/$source" | cmp -s - "$work/$path"; then
        if tr -d '\r' <"$work/$path" | cmp -s "$source_dir/$source" -; then
          fail "$path does not end every line in CR LF"
        else
          fail "$path differs from $source"
        fi
      fi
      ;;
    html)
      # groff dates the page it writes: all but that line must come out again.
      undated='/^<!-- CreationDate: .* -->$/d'
      groff -man -Thtml "$source_dir/$source" | sed "$undated" |
        cmp -s - <(sed "$undated" "$work/$path") ||
        fail "$path is not $source formatted by groff -Thtml"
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
