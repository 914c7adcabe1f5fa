// A loaded quiz keeps the file's text and where each question stands in it: the
// questions made from it (and the views the game shows them from), their order
// after a shuffle and what the loader says must be what the parser makes of the
// same bytes, and the file may change meanwhile.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "question_bank/question_bank.h"
#include "question_bank/quiz_parser.h"
#include "question_bank/shuffle.h"
#include "testing/loader_promises.h"
#include "testing/quiz_records.h"

namespace {

namespace fs = std::filesystem;

struct TempFile {
  fs::path path = fs::temp_directory_path() / ("loaded_quiz_test_" + std::to_string(getpid()));
  explicit TempFile(const std::string& content) { write(content); }
  ~TempFile() { fs::remove(path); }
  void write(const std::string& content) const {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
  }
};

struct LoadedWithErrors {
  LoadedQuiz quiz;
  std::string errors;
};

LoadedWithErrors load(const TempFile& file) {
  std::ostringstream captured;
  std::streambuf* saved = std::cerr.rdbuf(captured.rdbuf());
  LoadedWithErrors loaded{loadQuiz(file.path.string()), {}};
  std::cerr.rdbuf(saved);
  loaded.errors = captured.str();
  return loaded;
}

// Whether `view` lies inside the quiz's text: shown from where it stands, not copied.
bool inText(const LoadedQuiz& quiz, std::string_view view) {
  const std::string_view text = bytesOf(quiz.text);
  return view.data() >= text.data() && view.data() + view.size() <= text.data() + text.size();
}

// What the game shows of each question is the record's fields, as views into the text.
void expectViewsOfTheRecords(const LoadedQuiz& quiz, const QuestionList& records,
                             const std::string& name) {
  ASSERT_EQ(quiz.questions.size(), records.size()) << name;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const QuestionView view = questionViewAt(quiz, i);
    const Question& record = records[i];
    EXPECT_EQ(view.text, record.text) << name << ", question " << i;
    EXPECT_TRUE(inText(quiz, view.text)) << name << ", question " << i;
    for (std::size_t option = 0; option < 4; ++option) {
      EXPECT_EQ(view.options[option], record.options[option]) << name << ", question " << i;
      EXPECT_TRUE(inText(quiz, view.options[option])) << name << ", question " << i;
    }
    EXPECT_TRUE(inText(quiz, view.answers)) << name << ", question " << i;
    std::vector<int> answers;
    std::size_t at = 0;
    for (int index = 0; nextCorrectAnswer(view.answers, at, index);) answers.push_back(index);
    EXPECT_EQ(answers, std::vector<int>(record.correctAnswers.begin(), record.correctAnswers.end()))
        << name << ", question " << i;
  }
}

// What the loader must say and keep for `bytes`: the parser's questions, made as
// records, and its problems' messages in order.
void expectLoadedAsParsed(const std::string& bytes, const std::string& name) {
  const ParseResult parsed = parseQuizText(bytes);
  std::string messages;
  for (const Problem& problem : parsed.problems) messages += problemMessage(problem.kind);
  const TempFile file(bytes);
  const LoadedWithErrors loaded = load(file);
  EXPECT_EQ(everyQuestion(loaded.quiz), parsed.questions) << name;
  expectViewsOfTheRecords(loaded.quiz, parsed.questions, name);
  EXPECT_EQ(loaded.errors, messages) << name;
  EXPECT_EQ(loaded.quiz.textIsUtf8, parsed.validUtf8) << name;
}

TEST(LoadedQuestions, AreTheRecordsTheParserMakes) {
  const std::string one = quizRecord("One", "Correct: A");
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"well formed", one + "\n" + quizRecord("Two", "Correct: b, D") + "\n"},
      {"CR LF line ends",
       quizRecord("One", "Correct: A", "\r\n") + "\r\n" + quizRecord("Two", "Correct: C", "\r\n")},
      {"last answer line without a line end",
       one + "\n" + quizRecord("Two", "Correct: B").substr(0, 47)},
      {"CR at the very end stays in the line", one + "\n" + "Two\nA\nB\nC\nD\r\nCorrect: A,\r"},
      {"CR inside a line", "One\rstill one\nA\r\r\nB\nC\nD\nCorrect: A\n"},
      {"Ctrl-Z right after an answer line", one + "\nTwo\nA\nB\nC\nD\nCorrect: C\x1a" + one},
      {"Ctrl-Z after a CR", "One\nA\nB\nC\nD\nCorrect: D\r\x1a\n"},
      {"answers after an invalid field are not taken",
       quizRecord("One", "Correct: A,\tc ,x, B") + quizRecord("Two", "Correct: d,d,A,,B")},
      {"dropped records between kept ones", one + "\n" + quizRecord("Bad", "Correct: E") + "\n" +
                                                quizRecord("Worse", "Correct:A") + "\n\n\n" +
                                                quizRecord("Three", "Correct: B")},
      {"separator that holds text", one + "not blank\n" + quizRecord("Two", "Correct: A")},
      {"byte order mark", "\xEF\xBB\xBF" + one + "\n" + quizRecord("Two", "Correct: B")},
      {"bytes that only begin a byte order mark", "\xEF\xBBOne\nA\nB\nC\nD\nCorrect: A\n"},
      {"one byte of a byte order mark", "\xEF" + one},
      {"NUL bytes and bytes above 0x7F",
       std::string("N\0L\n", 4) + "\xE9t\xE9\nB\nC\nD\nCorrect: a\n"},
      {"answer line as an option", "Q\nCorrect: A\nB\nC\nD\nCorrect: B\n"},
      {"ends inside a record", one + "\nTwo\nA\n"},
  };
  for (const auto& c : cases) expectLoadedAsParsed(c.bytes, c.name);
}

TEST(LoadedQuestions, AreTheRecordsTheParserMakesOfTheFuzzCorpus) {
  int files = 0;
  for (const char* folder : {EXAMORA_FUZZ_CORPUS, EXAMORA_FUZZ_REGRESSIONS}) {
    for (const auto& entry : fs::directory_iterator(folder)) {
      std::ifstream in(entry.path(), std::ios::binary);
      const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
      expectLoadedAsParsed(bytes, entry.path().filename().string());
      ++files;
    }
  }
  EXPECT_GT(files, 10);
}

// Bad records, and runs of blank lines, of `bytes` bytes or a little more.
std::string badRecords(std::size_t bytes) {
  static const std::string block = [] {
    std::string made;
    for (int n = 0; n < 100; ++n) {
      made += quizRecord("Bad " + std::to_string(n), n % 2 ? "Correct: E" : "Answer: A") + "\n";
    }
    return made + std::string(200, '\n');
  }();
  std::string made;
  made.reserve(bytes + block.size());
  while (made.size() < bytes) made += block;
  return made;
}

// What no question holds is let go while the file is read, so the questions must
// still be found where they stand, whatever lay between them and wherever the
// reads cut the file (a megabyte at a time).
TEST(LoadedQuestions, AreFoundWhereTheyStandOnceTheBadRecordsAreLetGo) {
  const std::string one = quizRecord("One", "Correct: A");
  const std::string two = quizRecord("Two", "Correct: b, D", "\r\n");
  const std::string longQuestion = quizRecord(std::string(1536 * 1024, 'q'), "Correct: C");
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"bad records first", badRecords(300000) + one},
      {"bad records between each two questions", one + "\n" + badRecords(5000) + two + "\n" +
                                                     badRecords(70000) + one + badRecords(9000) +
                                                     two},
      {"bad records across the end of a read",
       badRecords(1040000) + one + "\n" + badRecords(1100000) + two + "\n" + badRecords(2000000)},
      {"a question longer than a read among bad records",
       badRecords(900000) + longQuestion + "\n" + badRecords(1500000) + one},
      {"a record cut short after bad records", badRecords(1200000) + one + "\nThree\nA\n"},
      {"just under what is let go", one + "\n" + badRecords(4000) + two},
      {"byte order mark, then bad records", "\xEF\xBB\xBF" + badRecords(20000) + one},
  };
  for (const auto& c : cases) expectLoadedAsParsed(c.bytes, c.name);
}

// A file of bad records costs the loaded quiz little more than its questions.
TEST(LoadedQuestions, HoldLittleMoreThanTheirOwnTextOfAFileOfBadRecords) {
  const std::string one = quizRecord("One", "Correct: A");
  const TempFile file(badRecords(8 << 20) + one + "\n" + badRecords(8 << 20) + one);
  const LoadedWithErrors loaded = load(file);
  ASSERT_EQ(loaded.quiz.questions.size(), 2u);
  EXPECT_LT(loaded.quiz.text.size, std::size_t{2} << 20);
  EXPECT_EQ(questionAt(loaded.quiz, 1), questionAt(loaded.quiz, 0));
}

// The file is read once: cutting it short or writing over it while a game runs
// changes nothing in the questions of that game.
TEST(LoadedQuestions, StayAsReadWhenTheFileIsCutOrRewritten) {
  const std::string text =
      quizRecord("One", "Correct: A") + "\n" + quizRecord("Two", "Correct: B, C");
  const TempFile file(text);
  const LoadedWithErrors loaded = load(file);
  const QuestionList before = everyQuestion(loaded.quiz);
  ASSERT_EQ(before.size(), 2u);
  fs::resize_file(file.path, 0);
  EXPECT_EQ(everyQuestion(loaded.quiz), before);
  file.write(std::string(text.size() * 3, 'x'));
  EXPECT_EQ(everyQuestion(loaded.quiz), before);
  EXPECT_EQ(everyQuestion(load(file).quiz), QuestionList()) << "the next load reads the new text";
}

// A bank of `count` records numbered in file order, loaded.
LoadedQuiz numberedBank(int count, const TempFile& file) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    text += quizRecord(std::to_string(i), i % 3 == 0 ? "Correct: A, C" : "Correct: D") + "\n";
  }
  file.write(text);
  return loadQuiz(file.path.string());
}

// Draws from a fixed-seed engine in 0..maxValue, as rand() gives them.
RandomSource seeded(std::mt19937_64& engine, std::uint64_t maxValue) {
  return {[&engine, maxValue] {
            return std::uniform_int_distribution<std::uint64_t>(0, maxValue)(engine);
          },
          maxValue};
}

TEST(ShuffledPlaces, PutTheQuestionsInTheOrderShuffledRecordsTake) {
  const TempFile file("");
  for (const int count : {0, 1, 2, 3, 10, 1000, 40000}) {
    ASSERT_EQ(numberedBank(count, file).questions.size(), static_cast<std::size_t>(count));
    // 15 bits as on Windows (a bank above 32 768 questions needs two values a
    // draw), a tiny range, and 31 bits as with glibc.
    for (const std::uint64_t maxValue :
         {std::uint64_t{32767}, std::uint64_t{4}, std::uint64_t{2147483647}}) {
      for (const std::uint64_t seed : {1u, 42u, 20261216u}) {
        std::mt19937_64 forRecords(seed);
        std::mt19937_64 forPlaces(seed);
        LoadedQuiz quiz = loadQuiz(file.path.string());
        QuestionList records = everyQuestion(quiz);
        shuffleWith(records, seeded(forRecords, maxValue));
        shuffleIndexWith(quiz.questions, seeded(forPlaces, maxValue));
        EXPECT_EQ(everyQuestion(quiz), records)
            << count << " questions, values 0.." << maxValue << ", seed " << seed;
      }
    }
  }
}

TEST(ShuffledPlaces, TheRuntimeRandSeededAlikeGivesTheSameOrder) {
  const TempFile file("");
  LoadedQuiz quiz = numberedBank(50000, file);
  QuestionList records = everyQuestion(quiz);
  const RandomSource runtime{[] { return static_cast<std::uint64_t>(std::rand()); }, RAND_MAX};
  std::srand(12345);
  shuffleWith(records, runtime);
  std::srand(12345);
  shuffleIndexWith(quiz.questions, runtime);
  EXPECT_EQ(everyQuestion(quiz), records);
}

TEST(ShuffledPlaces, ShuffleQuestionsInTheSameSecondMatchesTheRecordsShuffle) {
  const TempFile file("");
  // The clock seed has one-second resolution; retry if the second turned between.
  for (int attempt = 0; attempt < 5; ++attempt) {
    LoadedQuiz quiz = numberedBank(200, file);
    QuestionList records = everyQuestion(quiz);
    const std::time_t before = std::time(nullptr);
    shuffleQuestions(records);
    shuffleQuestions(quiz);
    if (std::time(nullptr) != before) continue;
    EXPECT_EQ(everyQuestion(quiz), records);
    return;
  }
  FAIL() << "the clock kept turning between two shuffles";
}

}  // namespace
