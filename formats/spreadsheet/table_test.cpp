#include "formats/spreadsheet/table.h"

#include <gtest/gtest.h>

#include "formats/spreadsheet/sheet_test_support.h"

namespace {

TEST(SheetHeaderKey, DropsCaseBlanksPunctuationAndWhatFollowsADashOrParenthesis) {
  const std::pair<std::string, std::string> cases[] = {
      {"Question", "question"},
      {"  Question Text ", "questiontext"},
      {"Answer 1 - max 75 characters", "answer1"},
      {"Correct answer(s) - choose at least one", "correctanswer"},
      {"Time limit (sec) \xE2\x80\x93 5, 10, 20", "timelimit"},
      {"option_B", "optionb"},
      {"Right-Answer", "rightanswer"},
      {"Question #", "question#"},
      {"Réponse", "r\xC3\xA9ponse"},
  };
  for (const auto& [header, key] : cases) EXPECT_EQ(sheetHeaderKey(header), key) << header;
}

TEST(SheetHeader, IsTheFirstRowNamingTheQuestionAndFourOptions) {
  const auto rows =
      sheetOf({{"Quiz on rivers"},
               {"Question", "A", "B", "C"},  // three options: not yet
               {"Question #", "Prompt", "Choice 1", "Choice 2", "Choice 3", "Choice 4", "Key"},
               {"Question", "A", "B", "C", "D", "Correct"}});
  const auto columns = findSheetHeader(rows);
  ASSERT_TRUE(columns);
  EXPECT_EQ(columns->row, 2u);
  EXPECT_EQ(columns->question, 1u);
  EXPECT_EQ(columns->options[3], 5u);
  EXPECT_EQ(columns->correct, 6u);
  EXPECT_FALSE(
      findSheetHeader(sheetOf({{"Question", "Option A", "Option B", "Option C", "Answer"}})));
}

TEST(SheetRightAnswers, AreLettersNumbersOrAnOptionsWholeText) {
  const std::array<std::string, 4> options = {"Paris", "Bad", "4", "Rome"};
  struct Case {
    std::string cell;
    bool number;
    std::optional<std::vector<int>> answers;
  };
  const Case cases[] = {
      {"B", false, std::vector{1}},
      {"A, C", false, std::vector{0, 2}},
      {"a;c", false, std::vector{0, 2}},
      {"A|C", false, std::vector{0, 2}},
      {"AC", false, std::vector{0, 2}},
      {"A and D", false, std::vector{0, 3}},
      {"B)", false, std::vector{1}},
      {"(a), (c)", false, std::vector{0, 2}},
      {"D.", false, std::vector{3}},
      {"2", false, std::vector{1}},
      {"1,3", false, std::vector{0, 2}},
      {"2.0", false, std::vector{1}},
      {"2", true, std::vector{1}},
      {"Paris", false, std::vector{0}},
      {"rome", false, std::vector{3}},
      {"Bad", false, std::vector{1}},  // the option's own text, not B, A and D
      {"4", false, std::vector{3}},    // a lone number is a place
      {"E", false, std::nullopt},
      {"5", false, std::nullopt},
      {"2.5", true, std::nullopt},
      {"Berlin", false, std::nullopt},
      {"", false, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sheetRightAnswers({c.cell, c.number}, options), c.answers) << c.cell;
  }
}

TEST(SheetRows, KahootsTemplateComesThroughPastItsNotesAndNumberedBlankRows) {
  const auto rows = sheetOf({
      {"", "Quiz template"},
      {"",
       "Add questions, at least two answer alternatives, time limit and choose correct answers."},
      {"", "Question - max 120 characters", "Answer 1 - max 75 characters",
       "Answer 2 - max 75 characters", "Answer 3 - max 75 characters",
       "Answer 4 - max 75 characters", "Time limit (sec) \xE2\x80\x93 5, 10, 20, 30, 60",
       "Correct answer(s) - choose at least one"},
      {"1", "Largest planet?", "Saturn", "Jupiter", "Neptune", "Earth", "20", "2"},
      {"2", "Primes?", "9", "7", "15", "13", "30", "2,4"},
      {"3", "", "", "", "", "", "", ""},
      {"4"},
  });
  EXPECT_EQ(shownConversion(readSheetRows(rows)),
            "4: Largest planet? | Saturn | Jupiter | Neptune | Earth | B\n"
            "5: Primes? | 9 | 7 | 15 | 13 | B, D\n"
            "3: note: the column \"Time limit (sec) \xE2\x80\x93 5, 10, 20, 30, 60\" is ignored: "
            "a question needs only its text, four options and the right answer\n");
}

TEST(SheetRows, EveryRowThatIsNoQuestionIsReportedAtItsRow) {
  const auto rows = sheetOf({
      {"ID", "Question", "A", "B", "C", "D", "E", "Correct", "Explanation"},
      {"1", "", "x", "y", "z", "w", "", "A", ""},
      {"2", "Three?", "x", "y", "", "", "", "A", ""},
      {"3", "Five?", "x", "y", "z", "w", "v", "A", ""},
      {"4", "None?", "x", "y", "z", "w", "", "", ""},
      {"5", "Wrong?", "x", "y", "z", "w", "", "F", ""},
      {"6", "Good\nline", "x", "y \r\n z", "z", "w", "", "d", "because"},
  });
  EXPECT_EQ(shownConversion(readSheetRows(rows)),
            "7: Good line | x | y z | z | w | D\n"
            "1: note: the columns \"ID\", \"Explanation\" are ignored: a question needs only "
            "its text, four options and the right answer\n"
            "2: error: the question cell is empty; the row is skipped\n"
            "3: error: options C, D are empty: only questions with four options can be "
            "converted; the row is skipped\n"
            "4: error: the row has a fifth option (\"E\"): only questions with four options can "
            "be converted; the row is skipped\n"
            "5: error: the right answer is not given; the row is skipped\n"
            "6: error: the right answer \"F\" is neither letters A to D, option numbers 1 to 4 "
            "nor the text of an option; the row is skipped\n"
            "7: warning: the question text runs over 2 lines; they are joined with single spaces\n"
            "7: warning: option B runs over 2 lines; they are joined with single spaces\n");
}

TEST(SheetRows, AHeaderWithNoRightAnswerColumnSkipsEachRow) {
  const auto rows = sheetOf({{"Question", "A", "B", "C", "D"}, {"Q?", "a", "b", "c", "d"}});
  EXPECT_EQ(shownConversion(readSheetRows(rows)),
            "2: error: no column gives the right answer: the header row needs one named Correct; "
            "the row is skipped\n");
}

TEST(SheetRows, WithoutAHeaderRowsOfSixCellsAreReadInOrder) {
  const auto rows =
      sheetOf({{"Capital of France?", "Berlin", "Paris", "Rome", "Madrid", "B", "", ""},
               {},
               {"Half a row", "x", "y"},
               {"Sum of 1 and 1?", "1", "2", "3", "4", "2"}});
  EXPECT_EQ(shownConversion(readSheetRows(rows)),
            "1: Capital of France? | Berlin | Paris | Rome | Madrid | B\n"
            "4: Sum of 1 and 1? | 1 | 2 | 3 | 4 | B\n"
            "3: error: the row has 3 cells, not six, and no header row says what they are: without "
            "one, a row is the question, four options and the right answer; the row is skipped\n");
}

TEST(SheetRows, ASheetWithNeitherHeaderNorSixCellRowsIsOneError) {
  EXPECT_EQ(
      shownConversion(readSheetRows(sheetOf({{"Name", "Mark"}, {"Ann", "12"}, {"Bo", "9"}}))),
      "0: error: no header row and no row of six cells: a header row names the question "
      "(Question, Question text, Prompt or Stem), the four options (A to D, or Option, Answer "
      "or Choice followed by A to D or 1 to 4) and the right answer (Correct, Correct answer, "
      "Answer, Key or Right answer); without one, each row is the question, four options and "
      "the right answer\n");
  EXPECT_EQ(shownConversion(readSheetRows(sheetOf({{}, {""}}))), "");
}

}  // namespace
