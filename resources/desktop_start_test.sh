#!/bin/sh
# The desktop entry's launcher, installed from a build into a scratch prefix and
# started the way a menu starts it: from the home folder, with a fresh home.
# Usage: desktop_start_test.sh CMAKE BUILD_DIR   (exit 77: nothing to test)
set -eu
cmake=$1
build=$(cd "$2" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Installed per user, as the README does it: into ~/.local, whose share/ is also
# where the player's quiz folder lies.
export HOME="$scratch/home"
mkdir -p "$HOME"
unset XDG_DATA_HOME NO_COLOR DESTDIR
prefix=$HOME/.local
install_into_home() { "$cmake" --install "$build" --prefix "$prefix" >"$scratch/install.log"; }
install_into_home
if [ ! -x "$prefix/bin/examora-quiz" ]; then
  echo "no game installed (a Debug build installs none)"
  exit 77
fi
launcher=$(sed -n 's/^Exec=//p' "$prefix/share/applications/examora-quiz.desktop")
[ "$launcher" = "$prefix/libexec/examora-quiz/desktop-start" ] ||
  fail "desktop entry runs '$launcher'"
sample=$prefix/share/examora-quiz/quiz.txt
cp "$sample" "$scratch/sample"
cd "$HOME"
folder=$HOME/.local/share/examora-quiz-questions

# First start: the quiz folder is made, with a copy of the sample bank, and the
# game plays there.
out=$(printf '1\na\nn\n' | "$launcher" 2>"$scratch/note") || fail "first start ended with $?"
cmp -s "$folder/quiz.txt" "$sample" || fail "no copy of the sample in $folder"
case $out in *"out of 1 questions correctly"*) ;; *) fail "no game played: $out" ;; esac
[ ! -s "$scratch/note" ] || fail "a note for the sample: $(cat "$scratch/note")"

# The player's own questions are kept: the copy is made only when quiz.txt is
# missing, and installing again (an upgrade) leaves the quiz folder alone.
printf 'Mine?\n1\n2\n3\n4\nCorrect: A\n' >"$folder/quiz.txt"
install_into_home
grep -q 'examora-quiz-questions' "$scratch/install.log" && fail "the install wrote the quiz folder"
out=$(printf '1\nq\n' | "$launcher") || fail "second start ended with $?"
case $out in *"Question 1: Mine?"*) ;; *) fail "the player's quiz.txt was not used: $out" ;; esac

# Earlier versions played in share/examora-quiz, which for an install into ~/.local
# is the install's own folder: an edited quiz.txt there survives the next install
# and is what the first start of the new quiz folder takes, with a word of the copy.
mv "$folder" "$scratch/quiz-folder"
printf 'Old?\n1\n2\n3\n4\nCorrect: B\n' >"$sample"
install_into_home
grep -q "Keeping: $sample" "$scratch/install.log" || fail "no word of the kept quiz: $(cat "$scratch/install.log")"
grep -qx 'Old?' "$sample" || fail "the install wrote over the edited quiz.txt"
out=$(printf '1\nq\n' | "$launcher" 2>"$scratch/note") || fail "start after the upgrade ended with $?"
case $out in *"Question 1: Old?"*) ;; *) fail "the old quiz folder's questions were not played: $out" ;; esac
[ "$(cat "$scratch/note")" = "Copied your questions from $sample to $folder/quiz.txt; the game started from the menu reads them there." ] ||
  fail "unexpected note: $(cat "$scratch/note")"
# Kept by the install, the edited quiz is what a quiz folder elsewhere starts
# with too, and the note names it by its plain path.
XDG_DATA_HOME=$scratch/elsewhere "$launcher" </dev/null >/dev/null 2>"$scratch/note" ||
  fail "start with the kept quiz and another XDG_DATA_HOME ended with $?"
grep -qx 'Old?' "$scratch/elsewhere/examora-quiz-questions/quiz.txt" || fail "the kept quiz was not copied"
[ "$(cat "$scratch/note")" = "Copied your questions from $sample to $scratch/elsewhere/examora-quiz-questions/quiz.txt; the game started from the menu reads them there." ] ||
  fail "unexpected note: $(cat "$scratch/note")"
rm -r "$folder" "$sample"
install_into_home
cmp -s "$sample" "$scratch/sample" || fail "the sample was not installed again"
mv "$scratch/quiz-folder" "$folder"

# With the program installed elsewhere, the old folder is the player's alone: an
# edited quiz there is copied, with a word of where it is played now; an unedited
# copy of the sample there is not taken for the player's work.
old=$scratch/xdg/examora-quiz
mkdir -p "$old"
printf 'Older?\n1\n2\n3\n4\nCorrect: C\n' >"$old/quiz.txt"
out=$(printf '1\nq\n' | XDG_DATA_HOME=$scratch/xdg "$launcher" 2>"$scratch/note") ||
  fail "start with an old quiz folder ended with $?"
case $out in *"Question 1: Older?"*) ;; *) fail "the old folder's questions were not played: $out" ;; esac
[ "$(cat "$scratch/note")" = "Copied your questions from $old/quiz.txt to $scratch/xdg/examora-quiz-questions/quiz.txt; the game started from the menu reads them there." ] ||
  fail "unexpected note: $(cat "$scratch/note")"
grep -qx 'Older?' "$old/quiz.txt" || fail "the old quiz.txt was changed"
rm -r "$scratch/xdg/examora-quiz-questions"
cp "$sample" "$old/quiz.txt"
XDG_DATA_HOME=$scratch/xdg "$launcher" </dev/null >/dev/null 2>"$scratch/note" ||
  fail "start with the sample in the old folder ended with $?"
cmp -s "$scratch/xdg/examora-quiz-questions/quiz.txt" "$sample" || fail "the sample did not start the quiz folder"
[ ! -s "$scratch/note" ] || fail "a note for the sample: $(cat "$scratch/note")"

# XDG_DATA_HOME is followed when it is an absolute path, and ignored otherwise.
XDG_DATA_HOME=$scratch/data "$launcher" </dev/null >/dev/null ||
  fail "start with XDG_DATA_HOME ended with $?"
[ -f "$scratch/data/examora-quiz-questions/quiz.txt" ] || fail "XDG_DATA_HOME not followed"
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
