#!/usr/bin/env bash
# The scripts that take arguments: --help prints their usage and starts nothing, a bad argument is
# refused with status 2, and the gallery replaces only the files it makes in its folder.
#
#   tests/scripts/scripts_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src=${1:?the source folder}
bin=${2:?the build folder}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $1" >&2
  exit 1
}

for s in soak fuzz gallery cluster bench-cluster load-pinned; do
  out=$("$src/scripts/$s" --help) || fail "$s --help ended with an error"
  grep -q "scripts/$s" <<<"$out" || fail "$s --help printed no usage line: $out"
done
for bad in "soak abc" "soak 5 5 5 5" "fuzz --bogus" "gallery --bogus" "gallery a b" "cluster 0" "cluster 1 2" "bench-cluster --bogus" "bench-cluster --cores 8-10" "load-pinned --bogus" "load-pinned -- --rooms 5 --tls"; do
  set +e
  "$src/scripts/${bad%% *}" ${bad#* } >/dev/null 2>"$work/err"
  code=$?
  set -e
  [ "$code" -eq 2 ] || fail "\"$bad\" ended with $code, not 2"
  grep -q "usage\|Usage\|scripts/" "$work/err" || fail "\"$bad\" showed no usage"
done

# The contact sheet names both of its forms, and a crop with missing numbers makes no picture.
for args in "" "--crop 1 2 3"; do
  set +e
  (cd "$work" && "$bin/ludo-contact-sheet" $args >/dev/null 2>"$work/err")
  code=$?
  set -e
  [ "$code" -eq 2 ] || fail "ludo-contact-sheet $args ended with $code, not 2"
  grep -q -- "--crop X Y W H IN.png OUT.png" "$work/err" || fail "ludo-contact-sheet's usage omits --crop"
done
[ ! -e "$work/--crop" ] || fail "ludo-contact-sheet wrote a sheet named --crop"

# The gallery with stand-ins for the programs: nothing is rendered, so only the clean-up is seen.
mkdir -p "$work/build" "$work/out"
printf '#!/bin/sh\nexit 0\n' >"$work/build/ludo"
printf '#!/bin/sh\nexit 0\n' >"$work/build/ludo-contact-sheet"
chmod +x "$work/build/ludo" "$work/build/ludo-contact-sheet"
made=$(sed -n 's/^screenshot[[:space:]]\{1,\}\([^[:space:]]*\.png\)[[:space:]]*$/\1/p' "$src"/scripts/gallery.d/*.scn |
  head -1)
[ -n "$made" ] || fail "no gallery scenario takes a screenshot"
touch "$work/out/$made" "$work/out/holiday.png" "$work/out/notes.log" "$work/out/contact_sheet.png"
LUDO_BUILD="$work/build" "$src/scripts/gallery" "$work/out" >/dev/null
[ -e "$work/out/holiday.png" ] || fail "the gallery deleted a picture it did not make"
[ -e "$work/out/notes.log" ] || fail "the gallery deleted a log it did not make"
[ ! -e "$work/out/$made" ] || fail "the gallery kept its stale $made"
[ ! -e "$work/out/contact_sheet.png" ] || fail "the gallery kept its stale contact sheet"
echo "scripts: usage, refusals and the gallery's own files as expected"
