#!/bin/sh
# The game's manual page, installed from a build: its FILES section names the
# sample bank and the desktop launcher where this install put them, for a
# per-user prefix (with a blank and a hyphen in it) as for the Debian package's
# /usr, staged under DESTDIR.
# Usage: installed_page_test.sh CMAKE BUILD_DIR   (exit 77: nothing to test)
set -eu
cmake=$1
build=$(cd "$2" && pwd)
command -v man >/dev/null || { echo "man is not installed"; exit 77; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
unset MAN_KEEP_FORMATTING
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Installs with DESTDIR $1 (empty: none) into prefix $2, and checks the page's
# FILES section as man shows it.
check_page() {
  DESTDIR=$1 "$cmake" --install "$build" --prefix "$2" >"$scratch/install.log" ||
    fail "install into '$2' failed: $(cat "$scratch/install.log")"
  page=$1$2/share/man/man6/examora-quiz.6.gz
  [ -f "$page" ] || fail "no page at $page"
  shown=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$page" | sed -n '/^FILES/,/^SEE ALSO/p')
  expected="FILES
       quiz.txt
              The questions, in the current directory.

       $2/share/examora-quiz/quiz.txt
              A sample bank of 44 questions.

       \$XDG_DATA_HOME/examora-quiz-questions/quiz.txt
              The questions of the game started from the desktop menu.

       $2/libexec/examora-quiz/desktop-start
              What the desktop entry runs: sets up the quiz folder and starts the game there.

SEE ALSO"
  [ "$shown" = "$expected" ] || fail "installed into '$2', the page shows:
$shown"
}

check_page "" "$scratch/my home-1/.local"
check_page "$scratch/stage" /usr
echo "installed page ok"
