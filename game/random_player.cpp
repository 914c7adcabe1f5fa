// Plays the built game with random standard input against random quiz files and
// checks what must hold whatever is typed: it ends by itself once its input ends,
// with status 0 (1 only when nothing loads); nothing follows the farewell; every
// summary's counts fit the questions shown and its score fits its counts; and
// standard error holds only the loader's messages and the empty-quiz message.
//
// usage: random_player --program PATH [--seed N] [--runs N] [--first RUN] [--only RUN]
//                      [--keep DIR]
// Plays runs FIRST (default 0) to FIRST + N - 1 of the seed, each its own game, so
// that several players can share the runs of one seed. A failure prints its seed
// and run; --only RUN replays just that one.
// EXAMORA_FLAVOR in the environment says whether PATH is the release or the debug
// program (see testing/test_support.h).
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "game/test_texts.h"
#include "question_bank/quiz_parser.h"
#include "testing/test_support.h"

namespace {

using Random = std::mt19937_64;

// Both ends are included, and `low` must not exceed `high`; callers that index a string check that
// it is not empty or use a fixed one.
int pick(Random& random, int low, int high) {
  return std::uniform_int_distribution<int>(low, high)(random);
}
bool chance(Random& random, int percent) {
  return pick(random, 1, 100) <= percent;
}

std::string randomText(Random& random) {
  // The NUL is built with a length because the literal "\0" would convert to an empty string. The
  // highest index picked below, 12, must follow the number of pieces.
  static const std::string kPieces[] = {
      "What", " is", " 2+2", "?",         " ", "\t", "caf\xc3\xa9", "\x1b[2J", std::string(1, '\0'),
      "\x7f", "\r",  "q",    "Correct: A"};
  std::string text;
  // No pieces gives an empty text, and so a blank line where a question or option belongs.
  const int pieces = pick(random, 0, 6);
  for (int i = 0; i < pieces; ++i) text += kPieces[pick(random, 0, 12)];
  return text;
}

std::string randomAnswerLine(Random& random) {
  if (chance(random, 10)) return chance(random, 50) ? "correct: A" : randomText(random);
  std::string line = "Correct: ";
  // One line in twenty may have no letters at all. Letters are drawn independently, so the same
  // one can come up twice, as in "A,a".
  const int fields = pick(random, chance(random, 5) ? 0 : 1, 3);
  for (int i = 0; i < fields; ++i) {
    if (i != 0) line += chance(random, 50) ? ", " : ",";
    const std::string letters = chance(random, 90) ? "ABCDabcd" : "EZ1 \xe1";
    line +=
        letters[static_cast<std::size_t>(pick(random, 0, static_cast<int>(letters.size()) - 1))];
  }
  return line;
}

std::string randomQuiz(Random& random) {
  // Chosen once, so the record lines of a file all end the same way.
  const std::string end = chance(random, 20) ? "\r\n" : "\n";
  std::string file;
  // No records gives an empty file, which leads to the run where nothing loads and status 1 is
  // right.
  const int records = pick(random, 0, 8);
  for (int r = 0; r < records; ++r) {
    file += randomText(random) + end;
    // A short record puts the answer line where an option is expected.
    const int options = chance(random, 5) ? pick(random, 0, 3) : 4;
    for (int o = 0; o < options; ++o) file += randomText(random) + end;
    file += randomAnswerLine(random) + end;
    // 15 in 100 records have no separator, so the next one follows directly; some others have
    // random text where the blank line should be.
    if (chance(random, 85)) file += (chance(random, 90) ? "" : randomText(random)) + end;
  }
  if (chance(random, 10)) file += std::string(static_cast<std::size_t>(pick(random, 1, 5)), '\n');
  if (chance(random, 10) && !file.empty()) {
    // The cut can fall on any byte, so the last record may stop inside a line or between CR and
    // LF.
    file.resize(static_cast<std::size_t>(pick(random, 0, static_cast<int>(file.size()))));
  }
  if (chance(random, 5)) {  // a Ctrl-Z somewhere: the rest is not text
    const auto at = static_cast<std::size_t>(pick(random, 0, static_cast<int>(file.size())));
    file = file.substr(0, at) + '\x1a' + file.substr(at);
  }
  return file;
}

std::string randomToken(Random& random) {
  // Four of the 13 cases give an answer letter, so that games often get past their first
  // questions.
  switch (pick(random, 0, 12)) {
    case 0:
    case 1:
    case 2:
    case 3:
      return std::string(1, "abcdABCD"[pick(random, 0, 7)]);
    case 4:
      // q is kept rare, about one token in 43, because it usually ends the session and leaves the
      // rest of the input unread.
      return chance(random, 30) ? std::string(1, "qQ"[pick(random, 0, 1)]) : "x";
    case 5:
      return std::string(1, "yYnN"[pick(random, 0, 3)]);
    case 6:
      return std::to_string(pick(random, -5, 40));
    case 7:
      // Even the shortest, ten nines, is too large for an int.
      return std::string(static_cast<std::size_t>(pick(random, 10, 30)), '9');
    case 8:
      return std::string(1, "+-"[pick(random, 0, 1)]);
    case 9:
      return std::to_string(pick(random, 1, 30)) + "abc";
    case 10:
      // Some of these are blanks to the game, such as tab and line feed, so the token may vanish
      // into the space around it.
      return std::string(1, static_cast<char>(pick(random, 0, 31)));
    case 11:
      return std::string(static_cast<std::size_t>(pick(random, 1, 100000)), 'x');
    default:
      return chance(random, 50) ? "yes" : "quit";
  }
}

std::string randomInput(Random& random) {
  std::string input;
  const int tokens = pick(random, 0, 60);
  for (int i = 0; i < tokens; ++i) {
    input += randomToken(random);
    input +=
        chance(random, 60)
            ? "\n"
            : std::string(" \t\n\r\f\v").substr(static_cast<std::size_t>(pick(random, 0, 5)), 1);
  }
  if (chance(random, 20) && !input.empty()) {
    // Cutting often removes the last line end, so the final token is ended by the end of input
    // instead of a blank.
    input.resize(static_cast<std::size_t>(pick(random, 0, static_cast<int>(input.size()))));
  }
  return input;
}

std::string farewellText() {
  return std::string("\nThank you for playing! Goodbye!\n") +
         (programIsDebugBuild() ? "" : "\nPress any key to exit...");
}

// Counts matches that do not overlap. The search steps on by the needle's length, so the needle
// must not be empty.
std::size_t countOf(const std::string& haystack, const std::string& needle) {
  std::size_t count = 0;
  for (std::size_t at = haystack.find(needle); at != std::string::npos;
       at = haystack.find(needle, at + needle.size())) {
    ++count;
  }
  return count;
}

// Empty when the run kept every promise; else what it broke.
std::string judge(const Session& s, bool inTime, const std::string& quiz) {
  // Asked first, because a session stopped for taking too long would otherwise be reported as
  // ended by a signal.
  if (!inTime) return "did not end within the time limit after its input ended";
  if (!WIFEXITED(s.status)) return "ended by signal " + std::to_string(WTERMSIG(s.status));
  const int status = WEXITSTATUS(s.status);
  // The expected messages come from the parser itself, so this checks that the game reports and
  // plays what the parser returns, not that the parser reads the file correctly.
  const ParseResult loaded = parseQuizText(quiz);
  std::string loaderText;
  for (const Problem& p : loaded.problems) loaderText += problemMessage(p.kind);
  const std::string banner = " ------------------------------------------------------------ \n";
  // The banner is printed only between games, so two banners mean three games. Its last line
  // serves as the mark, and no random text can form it.
  const std::size_t games = countOf(s.out, banner) + 1;

  if (loaded.questions.empty()) {
    if (status != 1) return "status " + std::to_string(status) + " with nothing to load";
    if (!s.out.empty()) return "wrote to standard output with nothing to load";
    if (s.err != loaderText + "Quiz file is empty or not loaded properly!\n")
      return "unexpected standard error";
    return {};
  }
  if (status != 0) return "status " + std::to_string(status) + " with questions loaded";
  std::string expectedErr;
  // Every game loads the file again, and the file does not change during a run, so the same
  // messages repeat once per game.
  for (std::size_t g = 0; g < games; ++g) expectedErr += loaderText;
  if (s.err != expectedErr) return "standard error holds more than the loader's messages";
  if (!s.out.ends_with(farewellText())) return "output does not end with the farewell";
  if (countOf(s.out, "Thank you for playing! Goodbye!") != 1) return "more than one farewell";

  // Each game on its own: summaries against the questions shown in it.
  const std::string answered = "You answered ";
  std::size_t from = 0;
  for (std::size_t g = 0; g < games; ++g) {
    const std::size_t bannerAt = s.out.find(banner, from);
    const std::string game =
        s.out.substr(from, bannerAt == std::string::npos ? std::string::npos : bannerAt - from);
    // The next search starts behind the banner; the last game has none after it and runs to the
    // end of the output.
    from = bannerAt == std::string::npos ? s.out.size() : bannerAt + banner.size();
    const long shown = static_cast<long>(countOf(game, "\nQuestion "));
    // A game left before any right answer has no such line, and then there is nothing to check.
    for (std::size_t at = game.find(answered); at != std::string::npos;
         at = game.find(answered, at + 1)) {
      // "You answered C out of T questions correctly.\nYour score is: S%"
      const char* text = game.c_str() + at + answered.size();
      char* end = nullptr;
      const long correct = std::strtol(text, &end, 10);
      if (std::string_view(end).substr(0, 8) != " out of ") return "a summary is garbled";
      // 8 is the length of " out of ", just compared, so the second number starts there. Each
      // strto call moves `end` to the first character it did not take.
      const long total = std::strtol(end + 8, &end, 10);
      const std::string_view rest = " questions correctly.\nYour score is: ";
      if (std::string_view(end).substr(0, rest.size()) != rest) return "a summary is garbled";
      const double score = std::strtod(end + rest.size(), &end);
      if (*end != '%') return "a score is garbled";
      // Fewer answers than questions shown is fine: quitting leaves the last question unanswered.
      if (total > shown) return "a summary counts more answers than questions shown";
      if (correct < 0 || correct > total) return "a summary's correct count is out of range";
      const double expected =
          total > 0 ? 100.0 * static_cast<double>(correct) / static_cast<double>(total) : 0;
      // The game prints six significant digits: for 2 of 3 it shows 66.6667, about 0.00003 off,
      // where 0.0067 is allowed. Below 1 the tolerance stays at 0.0001, so an expected 0 does not
      // demand an exact match.
      if (std::fabs(score - expected) > 1e-4 * std::max(1.0, expected)) {
        return "a score does not fit its counts";
      }
    }
  }
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  std::string program;
  std::string keep = "random-player-failures";
  unsigned long long seed = 1;
  long runs = 200;
  long first = 0;
  long only = -1;
  // Options come as a flag and its value, hence the step of two.
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    const std::string value = argv[i + 1];
    if (flag == "--program")
      program = value;
    else if (flag == "--seed")
      seed = std::stoull(value);
    else if (flag == "--runs")
      runs = std::stol(value);
    else if (flag == "--first")
      first = std::stol(value);
    else if (flag == "--only")
      only = std::stol(value);
    else if (flag == "--keep")
      keep = value;
    else {
      std::fprintf(stderr, "random_player: unknown option %s\n", flag.c_str());
      return 2;
    }
  }
  if (program.empty()) {
    std::fprintf(
        stderr,
        "usage: random_player --program PATH [--seed N] [--runs N] [--first RUN] [--only RUN] "
        "[--keep DIR]\n");
    return 2;
  }
  // The game runs in a scratch folder, where a relative path would no longer lead to it.
  program = std::filesystem::absolute(program).string();
  long failures = 0;
  const long from = only >= 0 ? only : first;
  // `to` is not played itself: --first 200 --runs 100 plays 200 to 299, and --only 57 plays just
  // 57.
  const long to = only >= 0 ? only + 1 : first + runs;
  for (long run = from; run < to; ++run) {
    // Each run has its own generator, seeded from seed and run number alone, so run 57 is the same
    // game in a long series or by itself. With seed 1 and run 5 the value is 1000008.
    Random random(seed * 1000003u + static_cast<unsigned long long>(run));
    // Quiz and input draw from one generator in this order. Swapping them, or adding a draw
    // anywhere above, changes what every seed and run number stands for.
    const std::string quiz = randomQuiz(random);
    const std::string input = randomInput(random);
    ScratchDir dir;
    dir.write("quiz.txt", quiz);
    const Session s = runWithInput(program, dir.path, input, 10);
    const std::string broken = judge(s, !s.killed, quiz);
    if (broken.empty()) continue;
    ++failures;
    const std::string where = keep + "/seed" + std::to_string(seed) + "-run" + std::to_string(run);
    std::filesystem::create_directories(where);
    // Binary mode keeps the bytes as they were played, including lone CRs and Ctrl-Z. The same
    // seed and run failing again overwrites its folder.
    std::ofstream(where + "/quiz.txt", std::ios::binary) << quiz;
    std::ofstream(where + "/input", std::ios::binary) << input;
    std::ofstream(where + "/stdout", std::ios::binary) << s.out;
    std::ofstream(where + "/stderr", std::ios::binary) << s.err;
    std::fprintf(stderr, "seed %llu run %ld: %s (kept in %s)\n", seed, run, broken.c_str(),
                 where.c_str());
  }
  std::printf("%ld runs from seed %llu, %ld failed\n", to - from, seed, failures);
  // 1 means that some run broke a promise; 2, returned above, means that the command line was
  // wrong.
  return failures == 0 ? 0 : 1;
}
