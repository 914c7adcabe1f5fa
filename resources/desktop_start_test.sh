#!/bin/sh
# The desktop entry's launcher, installed from a build into a scratch prefix and
# started the way a menu starts it: from the home folder, with a fresh home.
# Usage: desktop_start_test.sh CMAKE BUILD_DIR   (exit 77: nothing to test)
set -eu
cmake=$1
build=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

"$cmake" --install "$build" --prefix "$scratch/prefix" >/dev/null
if [ ! -x "$scratch/prefix/bin/examora-quiz" ]; then
  echo "no game installed (a Debug build installs none)"
  exit 77
fi
launcher=$(sed -n 's/^Exec=//p' "$scratch/prefix/share/applications/examora-quiz.desktop")
[ "$launcher" = "$scratch/prefix/libexec/examora-quiz/desktop-start" ] ||
  fail "desktop entry runs '$launcher'"
sample=$scratch/prefix/share/examora-quiz/quiz.txt

export HOME="$scratch/home"
mkdir -p "$HOME"
unset XDG_DATA_HOME NO_COLOR
cd "$HOME"
folder=$HOME/.local/share/examora-quiz

# First start: the quiz folder is made, with a copy of the sample bank, and the
# game plays there.
out=$(printf '1\na\nn\n' | "$launcher") || fail "first start ended with $?"
cmp -s "$folder/quiz.txt" "$sample" || fail "no copy of the sample in $folder"
case $out in *"out of 1 questions correctly"*) ;; *) fail "no game played: $out" ;; esac

# The player's own questions are kept: the copy is made only when quiz.txt is missing.
printf 'Mine?\n1\n2\n3\n4\nCorrect: A\n' >"$folder/quiz.txt"
out=$(printf '1\nq\n' | "$launcher") || fail "second start ended with $?"
case $out in *"Question 1: Mine?"*) ;; *) fail "the player's quiz.txt was not used: $out" ;; esac

# XDG_DATA_HOME is followed when it is an absolute path, and ignored otherwise.
XDG_DATA_HOME=$scratch/data "$launcher" </dev/null >/dev/null ||
  fail "start with XDG_DATA_HOME ended with $?"
[ -f "$scratch/data/examora-quiz/quiz.txt" ] || fail "XDG_DATA_HOME not followed"
XDG_DATA_HOME=relative "$launcher" </dev/null >/dev/null || fail "relative XDG_DATA_HOME: $?"
[ ! -e relative ] || fail "a relative XDG_DATA_HOME was used"

# No questions: the game's message stays on screen until Enter, and the status is
# the game's.
: >"$folder/quiz.txt"
mkfifo "$scratch/keyboard"
("$launcher" <"$scratch/keyboard" >"$scratch/screen" 2>&1 && echo 0 >"$scratch/status" ||
  echo $? >"$scratch/status") &
exec 3>"$scratch/keyboard"
sleep 1
[ ! -e "$scratch/status" ] || fail "the window closed before Enter: $(cat "$scratch/screen")"
echo >&3
exec 3>&-
wait
[ "$(cat "$scratch/status")" = 1 ] || fail "status $(cat "$scratch/status") after no questions"
screen=$(cat "$scratch/screen")
case $screen in
  *"Quiz file is empty or not loaded properly!"*"$folder/quiz.txt"*"Press Enter to close this window..."*) ;;
  *) fail "unexpected screen: $screen" ;;
esac
echo "desktop launcher ok"
