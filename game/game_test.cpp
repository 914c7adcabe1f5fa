// The game as a user meets it: the built program in a scratch folder with a
// quiz.txt, standard input through a pipe, every byte of output compared.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "game/test_texts.h"
#include "testing/test_support.h"

namespace {

struct Item {
  std::string text;
  std::string answerLine;
  std::string correctLetters;  // as the wrong-answer verdict lists them
};

const Item kAlpha{"Alpha question", "Correct: A", "A "};
const Item kBravo{"Bravo question", "Correct: B, D", "B D "};
const Item kCharlie{"Charlie question", "Correct: a,c", "A C "};
const Item kSolo{"Solo question", "Correct: B", "B "};

std::string quizFile(const std::vector<Item>& items) {
  std::string file;
  for (const Item& item : items) {
    if (!file.empty()) file += "\n";
    file += item.text + "\n" + item.text + " opt A\n" + item.text + " opt B\n" + item.text +
            " opt C\n" + item.text + " opt D\n" + item.answerLine + "\n";
  }
  return file;
}

// The texts the program prints, built piece by piece.

std::string invalidSelection(int loaded) {
  if (programIsDebugBuild()) return "Invalid selection! Please choose 10, 20, or 30 questions.\n";
  return "Invalid selection! Please choose a number between 1 and " + std::to_string(loaded) +
         ".\n";
}

// What to type to play all `loaded` questions (the debug menu's 30 is cut down).

std::string block(int number, const Item& item) {
  return "\nQuestion " + std::to_string(number) + ": " + item.text + "\n\nA) " + item.text +
         " opt A\nB) " + item.text + " opt B\nC) " + item.text + " opt C\nD) " + item.text +
         " opt D\n";
}

const std::string kAnswerPrompt = "\nYour answer (press 'q' to quit): ";
const std::string kInvalidAnswer = "Invalid answer. Please enter A, B, C, or D.\n";
const std::string kInvalidInput = "Invalid input! Please only select a single option (A - D)\n";
const std::string kInvalidReplay = "Invalid input! Please enter 'y' for yes or 'n' for no: ";
const std::string kGoodbye = "\nThank you for playing! Goodbye!\n";

std::string verdict(const Item& item, bool right) {
  return right ? "Correct!\n"
               : "Incorrect! The correct answer was option(s): " + item.correctLetters + "\n";
}

std::string summary(int correct, int total, const std::string& score) {
  return "\nYou answered " + std::to_string(correct) + " out of " + std::to_string(total) +
         " questions correctly.\nYour score is: " + score + "%\n";
}

std::string farewell() {
  return kGoodbye + (programIsDebugBuild() ? "" : "\nPress any key to exit...");
}

// The questions in the order the shuffle put them on screen, found by their texts.
std::vector<Item> shownOrder(const std::string& out, const std::vector<Item>& items,
                             std::size_t from = 0) {
  std::multimap<std::size_t, Item> byPosition;
  for (const Item& item : items) {
    const std::size_t at = out.find(": " + item.text + "\n\n", from);
    if (at != std::string::npos) byPosition.emplace(at, item);
  }
  std::vector<Item> order;
  for (const auto& [at, item] : byPosition) order.push_back(item);
  return order;
}

class Game : public testing::Test {
 protected:
  ScratchDir dir;

  Session play(const std::vector<Item>& items, const std::string& input) {
    dir.write("quiz.txt", quizFile(items));
    return runWithInput(quizProgram(), dir.path, input);
  }

  static void expectEnded(const Session& s, int status) {
    ASSERT_TRUE(WIFEXITED(s.status)) << "wait status " << s.status;
    EXPECT_EQ(WEXITSTATUS(s.status), status);
  }
};

TEST_F(Game, WholeGameWithRightAndWrongAnswers) {
  const std::vector<Item> items{kAlpha, kBravo, kCharlie};
  const Session s = play(items, all(3) + "a\na\na\nn\n");
  const std::vector<Item> order = shownOrder(s.out, items);
  ASSERT_EQ(order.size(), 3u) << s.out;
  std::string expected = welcome() + countPrompt(3);
  for (int i = 0; i < 3; ++i) {
    expected +=
        block(i + 1, order[i]) + kAnswerPrompt + verdict(order[i], order[i].text != kBravo.text);
  }
  expected += summary(2, 3, "66.6667") + kReplay + farewell();
  EXPECT_EQ(s.out, expected);
  EXPECT_EQ(s.err, "");
  expectEnded(s, 0);
}

TEST_F(Game, AllRightScoresHundredAllWrongScoresZero) {
  Session s = play({kSolo}, all(1) + "B\nn\n");
  EXPECT_NE(s.out.find(summary(1, 1, "100") + kReplay), std::string::npos) << s.out;
  s = play({kSolo}, all(1) + "c\nn\n");
  EXPECT_NE(s.out.find(verdict(kSolo, false) + summary(0, 1, "0") + kReplay), std::string::npos)
      << s.out;
}

TEST_F(Game, ReplayShowsBannerAndRereadsTheEditedFile) {
  dir.write("quiz.txt", quizFile({kSolo}));
  Session s = startOnPipes(quizProgram(), dir.path);
  send(s, all(1) + "b\n");
  ASSERT_TRUE(readUntil(s, kReplay)) << s.out;
  const Item delta{"Delta question", "Correct: D", "D "};
  dir.write("quiz.txt", quizFile({delta, kSolo}));
  send(s, "y\n" + all(2) + "d\nd\nn\n");
  closeInput(s);
  ASSERT_TRUE(finish(s));
  const std::size_t secondGame = s.out.find(expectedBanner());
  ASSERT_NE(secondGame, std::string::npos) << s.out;
  const std::vector<Item> order = shownOrder(s.out, {delta, kSolo}, secondGame);
  ASSERT_EQ(order.size(), 2u) << s.out;
  std::string expected = welcome() + countPrompt(1) + block(1, kSolo) + kAnswerPrompt +
                         verdict(kSolo, true) + summary(1, 1, "100") + kReplay + expectedBanner() +
                         welcome() + countPrompt(2);
  for (int i = 0; i < 2; ++i) {
    expected +=
        block(i + 1, order[i]) + kAnswerPrompt + verdict(order[i], order[i].text == delta.text);
  }
  expected += summary(1, 2, "50") + kReplay + farewell();
  EXPECT_EQ(s.out, expected);
  EXPECT_EQ(s.err, "");
  expectEnded(s, 0);
}

TEST_F(Game, EmptiedFileEndsTheNextGameWithStatusOne) {
  dir.write("quiz.txt", quizFile({kSolo}));
  Session s = startOnPipes(quizProgram(), dir.path);
  send(s, all(1) + "b\n");
  ASSERT_TRUE(readUntil(s, kReplay)) << s.out;
  dir.write("quiz.txt", "");
  send(s, "y\n");
  ASSERT_TRUE(finish(s));
  EXPECT_EQ(s.err, "Quiz file is empty or not loaded properly!\n");
  EXPECT_TRUE(s.out.ends_with(kReplay + expectedBanner())) << s.out;
  expectEnded(s, 1);
}

TEST_F(Game, CountPromptRejectsBadCounts) {
  const std::string input =
      programIsDebugBuild() ? "5\n0\n-3\nabc\n31\n10\nq\n" : "0\n-3\n2\nabc\n1\nq\n";
  const Session s = play({kSolo}, input);
  const std::string bad = invalidSelection(1) + countPrompt(1);
  EXPECT_EQ(s.out, welcome() + countPrompt(1) + bad + bad + bad + bad +
                       (programIsDebugBuild() ? bad : "") + block(1, kSolo) + kAnswerPrompt +
                       "No questions were answered correctly.\n" + farewell());
  expectEnded(s, 0);
}

TEST_F(Game, CountPromptReportsHugeNumbersAndLoneSignsAtOnce) {
  // Formatted extraction would swallow these and then wait silently for one more
  // word; here each draws the message straight away.
  const Session s = play({kSolo}, "99999999999\n-\n+\n" + all(1) + "q\n");
  const std::string bad = invalidSelection(1) + countPrompt(1);
  EXPECT_EQ(s.out, welcome() + countPrompt(1) + bad + bad + bad + block(1, kSolo) + kAnswerPrompt +
                       "No questions were answered correctly.\n" + farewell());
  expectEnded(s, 0);
}

TEST_F(Game, CountPromptTakesNoNumberThatOverflowsToAGoodOne) {
  // Each would wrap around to the one good count (1, or the debug menu's 10) in
  // 64-bit or 32-bit arithmetic, or in a signed one from a negative number.
  const std::string input = programIsDebugBuild()
                                ? "18446744073709551626\n4294967306\n-18446744073709551606\nq\n"
                                : "18446744073709551617\n4294967297\n-18446744073709551615\nq\n";
  const Session s = play({kSolo}, input);
  const std::string bad = invalidSelection(1) + countPrompt(1);
  EXPECT_EQ(s.out, welcome() + countPrompt(1) + bad + bad + bad + farewell());
  EXPECT_EQ(s.err, "");
  expectEnded(s, 0);
}

TEST_F(Game, EachDroppedWordDrawsOneMessage) {
  const Session s = play({kSolo}, "abc def\nq\n");
  const std::string bad = invalidSelection(1) + countPrompt(1);
  EXPECT_EQ(s.out, welcome() + countPrompt(1) + bad + bad + farewell());
}

TEST_F(Game, AnswerPromptRejectsBadAnswers) {
  const Session s = play({kSolo}, all(1) + "e\n1\n?\nqq\nQuit\nA)\nb\nn\n");
  std::string expected = welcome() + countPrompt(1) + block(1, kSolo);
  for (int i = 0; i < 3; ++i) expected += kAnswerPrompt + kInvalidAnswer;
  for (int i = 0; i < 3; ++i) expected += kAnswerPrompt + kInvalidInput;
  expected += kAnswerPrompt + verdict(kSolo, true) + summary(1, 1, "100") + kReplay + farewell();
  EXPECT_EQ(s.out, expected);
  expectEnded(s, 0);
}

TEST_F(Game, ReplayPromptRejectsOtherLettersEvenQ) {
  const Session s = play({kSolo}, all(1) + "a\nx\nq\nN\n");
  EXPECT_EQ(s.out, welcome() + countPrompt(1) + block(1, kSolo) + kAnswerPrompt +
                       verdict(kSolo, false) + summary(0, 1, "0") + kReplay + kInvalidReplay +
                       kInvalidReplay + farewell());
  expectEnded(s, 0);
}

TEST_F(Game, LeftoversOfALineGoToTheNextPrompt) {
  // Count then letters: what the count read leaves is the first answer.
  Session s = play({kSolo}, (programIsDebugBuild() ? "10abc\n" : "1abc\n") + std::string("b\nn\n"));
  EXPECT_EQ(s.out, welcome() + countPrompt(1) + block(1, kSolo) + kAnswerPrompt + kInvalidInput +
                       kAnswerPrompt + verdict(kSolo, true) + summary(1, 1, "100") + kReplay +
                       farewell());

  // Two letters on the last answer's line: the second is read at the replay prompt.
  s = play({kSolo}, all(1) + "b c\nn\n");
  EXPECT_EQ(s.out, welcome() + countPrompt(1) + block(1, kSolo) + kAnswerPrompt +
                       verdict(kSolo, true) + summary(1, 1, "100") + kReplay + kInvalidReplay +
                       farewell());

  // 'yes' is y, and 'es' fails once as the next game's count.
  s = play({kSolo}, all(1) + "b\nyes\n" + all(1) + "b\nn\n");
  const std::string game = countPrompt(1) + block(1, kSolo) + kAnswerPrompt + verdict(kSolo, true) +
                           summary(1, 1, "100") + kReplay;
  EXPECT_EQ(s.out, welcome() + game + expectedBanner() + welcome() + countPrompt(1) +
                       invalidSelection(1) + game + farewell());
}

TEST_F(Game, TwoLettersOnOneLineAnswerTwoQuestions) {
  const std::vector<Item> items{kAlpha, kCharlie};
  const Session s = play(items, all(2) + "a c\nn\n");
  const std::vector<Item> order = shownOrder(s.out, items);
  ASSERT_EQ(order.size(), 2u) << s.out;
  const bool secondRight = order[1].text == kCharlie.text;
  EXPECT_EQ(s.out, welcome() + countPrompt(2) + block(1, order[0]) + kAnswerPrompt +
                       verdict(order[0], true) + block(2, order[1]) + kAnswerPrompt +
                       verdict(order[1], secondRight) +
                       summary(secondRight ? 2 : 1, 2, secondRight ? "100" : "50") + kReplay +
                       farewell());
}

// q and Q alike leave at each of the three prompts.
TEST_F(Game, QuitAtEachPrompt) {
  for (const std::string quit : {"q", "Q"}) {
    SCOPED_TRACE(quit);
    Session s = play({kSolo}, quit + "\n");
    EXPECT_EQ(s.out, welcome() + countPrompt(1) + farewell());
    expectEnded(s, 0);

    s = play({kSolo}, all(1) + quit + "\n");
    EXPECT_EQ(s.out, welcome() + countPrompt(1) + block(1, kSolo) + kAnswerPrompt +
                         "No questions were answered correctly.\n" + farewell());
    expectEnded(s, 0);

    // The replay prompt's q says goodbye in the plain form: same text, no colour change.
    s = play({kSolo}, all(1) + "b\n" + quit + "\n");
    EXPECT_EQ(s.out, welcome() + countPrompt(1) + block(1, kSolo) + kAnswerPrompt +
                         verdict(kSolo, true) + summary(1, 1, "100") + kReplay + farewell());
    expectEnded(s, 0);
  }
}

TEST_F(Game, QuitMidGameShowsTheScoreSoFar) {
  const std::map<std::string, std::pair<std::string, std::string>> answers{
      {kAlpha.text, {"a", "b"}}, {kBravo.text, {"d", "a"}}, {kCharlie.text, {"c", "d"}}};
  dir.write("quiz.txt", quizFile({kAlpha, kBravo, kCharlie}));
  Session s = startOnPipes(quizProgram(), dir.path);
  send(s, all(3));
  // One right, then one wrong, whichever questions come up; then quit.
  std::size_t from = 0;
  for (int number = 1; number <= 2; ++number) {
    const std::string header = "\nQuestion " + std::to_string(number) + ": ";
    ASSERT_TRUE(readUntil(s, header, 5, from)) << s.out;
    from = s.out.find(header, from) + header.size();
    ASSERT_TRUE(readUntil(s, kAnswerPrompt, 5, from)) << s.out;
    const auto& letters = answers.at(s.out.substr(from, s.out.find('\n', from) - from));
    send(s, (number == 1 ? letters.first : letters.second) + "\n");
  }
  send(s, "q\n");
  ASSERT_TRUE(finish(s));
  EXPECT_TRUE(s.out.ends_with(kAnswerPrompt +
                              "You answered 1 out of 2 questions correctly.\n"
                              "Your score is: 50%.\n" +
                              farewell()))
      << s.out;
  expectEnded(s, 0);
}

TEST_F(Game, EndOfInputAtEachPromptSaysGoodbyeAtOnce) {
  struct Case {
    std::string input;
    std::string tail;
  };
  const std::vector<Case> cases{
      {"", countPrompt(1) + "\n" + farewell()},
      {"abc\n", invalidSelection(1) + countPrompt(1) + "\n" + farewell()},
      {all(1), kAnswerPrompt + "\nNo questions were answered correctly.\n" + farewell()},
      {all(1) + "e\n",
       kInvalidAnswer + kAnswerPrompt + "\nNo questions were answered correctly.\n" + farewell()},
      {all(1) + "b\n", kReplay + "\n" + farewell()},
      {all(1) + "b\nx\n", kInvalidReplay + "\n" + farewell()},
  };
  for (const Case& c : cases) {
    dir.write("quiz.txt", quizFile({kSolo}));
    const auto start = std::chrono::steady_clock::now();
    const Session s = runWithInput(quizProgram(), dir.path, c.input, 5);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Starting Wine alone takes a good part of a second on a busy machine.
    EXPECT_LT(seconds, programIsWindows() ? 3.0 : 1.0) << c.input;
    EXPECT_TRUE(s.out.ends_with(c.tail)) << "input " << c.input << "\n" << s.out;
    expectEnded(s, 0);
  }
}

TEST_F(Game, NoQuestionsEndsWithStatusOne) {
  Session s = runWithInput(quizProgram(), dir.path, "1\n");
  EXPECT_EQ(s.out, "");
  EXPECT_EQ(s.err, "Error opening file!\nQuiz file is empty or not loaded properly!\n");
  expectEnded(s, 1);

  s = play({}, "1\n");
  EXPECT_EQ(s.out, "");
  EXPECT_EQ(s.err, "Quiz file is empty or not loaded properly!\n");
  expectEnded(s, 1);

  dir.write("quiz.txt", quizFile({{"Broken", "Answer: A", ""}}));
  s = runWithInput(quizProgram(), dir.path, "1\n");
  EXPECT_EQ(s.err,
            "Error: Incorrect format for the correct answer line.\n"
            "Quiz file is empty or not loaded properly!\n");
  expectEnded(s, 1);
}

TEST_F(Game, LoaderMessagesComeBeforeAGameOnWhatLoaded) {
  const Session s = play({kSolo, {"Broken", "Correct: E", ""}}, all(1) + "b\nn\n");
  EXPECT_EQ(
      s.err,
      "Error: Invalid answer format. Expecting A-D.\nError: No valid correct answers found.\n");
  EXPECT_EQ(s.out, welcome() + countPrompt(1) + block(1, kSolo) + kAnswerPrompt +
                       verdict(kSolo, true) + summary(1, 1, "100") + kReplay + farewell());
}

TEST_F(Game, ArgumentsAreIgnoredAndSampleBankPlays) {
  std::filesystem::copy_file(EXAMORA_SAMPLE_QUIZ, dir.path + "/quiz.txt");
  const Session s = runWithInput(quizProgram(), dir.path, "q\n", 10, -1, {"--help", "extra"});
  EXPECT_EQ(s.err, "");
  EXPECT_EQ(s.out, welcome() + countPrompt(44) + farewell());
  expectEnded(s, 0);
}

TEST_F(Game, DebugMenuIsCutToWhatLoaded) {
  if (!programIsDebugBuild()) GTEST_SKIP() << "the release program offers 1 to the loaded count";
  const Session s = play({kSolo}, "30\nb\nn\n");
  EXPECT_EQ(s.out, countPrompt(1) + block(1, kSolo) + kAnswerPrompt + verdict(kSolo, true) +
                       summary(1, 1, "100") + kReplay + farewell());
}

}  // namespace
