#!/bin/sh
# A planted xmllite.dll beside a program that reads XML is never loaded, and the XML
# still reads. Under Wine, WINEDLLOVERRIDES=xmllite=n,b makes Wine prefer a DLL of
# that name from the program's folder over its own, as Windows does for a DLL that
# is not one of its known DLLs.
# Usage: planted_dll_test.sh WINE64 WINEPREFIX PLANTED_DLL CONTROL_EXE SAMPLE_XML \
#          PROGRAM_EXE [ARGUMENT]...
# The program runs in a scratch folder holding itself, the planted xmllite.dll and
# the sample as sample.xml; it must exit with 0 and leave no marker of the plant.
set -eu
wine64=$1 prefix=$2 planted=$3 control=$4 sample=$5 program=$6
shift 6
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
cp "$planted" "$scratch/xmllite.dll"
cp "$control" "$program" "$scratch/"
cp "$sample" "$scratch/sample.xml"
cd "$scratch"
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=;xmllite=n,b'
marker=planted-xmllite-was-loaded

# The control loads xmllite.dll by name: it must get the planted one.
"$wine64" "./$(basename "$control")" </dev/null >/dev/null 2>&1 ||
  fail "the control program could not load xmllite.dll by name"
[ -e "$marker" ] || fail "the planted xmllite.dll was not preferred: this test shows nothing"
rm "$marker"

"$wine64" "./$(basename "$program")" "$@" </dev/null >program.out 2>&1 || {
  cat program.out >&2
  fail "$(basename "$program") did not read the XML beside a planted xmllite.dll"
}
[ ! -e "$marker" ] || fail "$(basename "$program") loaded the planted xmllite.dll"
cat program.out
echo "the planted xmllite.dll was never loaded, and the XML read"
