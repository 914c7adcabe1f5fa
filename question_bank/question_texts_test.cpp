// The memory of question texts: a question given again names the line of its
// first, however many texts came between, whatever their lengths, and a question
// whose record was dropped is not remembered.
#include "question_bank/question_texts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Holds and keeps `text` as the question of a record at `line` that is kept, and
// looks for it, as the checker and the converter do a record later.
std::int64_t loads(QuestionTexts& texts, const std::string& text, std::int64_t line) {
  holdQuestion(texts, text, line);
  keepHeldQuestion(texts);
  return sameQuestionBefore(texts);
}

TEST(QuestionTexts, AGivenAgainQuestionNamesItsFirstLine) {
  QuestionTexts texts;
  EXPECT_EQ(loads(texts, "Capital of France?", 1), 0);
  EXPECT_EQ(loads(texts, "Capital of Spain?", 8), 0);
  EXPECT_EQ(loads(texts, "Capital of France?", 15), 1);
  EXPECT_EQ(loads(texts, "Capital of France?", 22), 1);
  EXPECT_EQ(loads(texts, "Capital of Spain?", 29), 8);
  EXPECT_EQ(loads(texts, "", 36), 0);
  EXPECT_EQ(loads(texts, "", 43), 36);
}

// Texts that differ in one byte only, at every place a hash reads eight bytes at a
// time could miss it, or only in their length.
TEST(QuestionTexts, TextsOneByteApartAreNotTheSame) {
  QuestionTexts texts;
  std::int64_t line = 1;
  for (std::size_t size = 1; size <= 40; ++size) {
    const std::string text(size, 'q');
    ASSERT_EQ(loads(texts, text, line++), 0) << size;
    for (std::size_t at = 0; at < size; ++at) {
      std::string changed = text;
      changed[at] = 'Q';
      ASSERT_EQ(loads(texts, changed, line++), 0) << size << " at " << at;
    }
    ASSERT_EQ(loads(texts, text + '\0', line++), 0) << size;
  }
  EXPECT_EQ(loads(texts, std::string(17, 'q'), line), 1 + 16 * 17 / 2 + 16 * 2);
}

TEST(QuestionTexts, TheQuestionOfADroppedRecordIsForgotten) {
  QuestionTexts texts;
  holdQuestion(texts, "Dropped", 1);
  holdQuestion(texts, "Kept", 7);
  keepHeldQuestion(texts);
  EXPECT_EQ(sameQuestionBefore(texts), 0);
  EXPECT_EQ(loads(texts, "Dropped", 14), 0);
  EXPECT_EQ(loads(texts, "Kept", 21), 7);
  EXPECT_EQ(loads(texts, "Dropped", 28), 14);
}

// The checker looks for a question once the next record has begun, so the next
// question is already held when a copy gives its room back.
TEST(QuestionTexts, AQuestionHeldWhileACopyIsLookedForIsKeptWhole) {
  QuestionTexts texts;
  EXPECT_EQ(loads(texts, "First", 1), 0);
  holdQuestion(texts, "First", 8);
  keepHeldQuestion(texts);
  holdQuestion(texts, "Second, held while the copy above is looked for", 15);
  EXPECT_EQ(sameQuestionBefore(texts), 1);
  keepHeldQuestion(texts);
  EXPECT_EQ(sameQuestionBefore(texts), 0);
  EXPECT_EQ(loads(texts, "Second, held while the copy above is looked for", 22), 15);
  EXPECT_EQ(loads(texts, "First", 29), 1);
}

// Enough texts to outgrow the first table and block many times over, and one
// longer than a block: each is found again where it was first given.
TEST(QuestionTexts, EveryTextIsFoundAgainAfterTheTableAndBlocksGrow) {
  QuestionTexts texts;
  std::vector<std::string> given;
  for (int i = 0; i < 450000; ++i) given.push_back("Question number " + std::to_string(i) + "?");
  given.push_back(std::string(9 << 20, 'L'));
  given.push_back("After the long one");
  std::int64_t line = 1;
  for (const std::string& text : given) ASSERT_EQ(loads(texts, text, line++), 0) << line;
  for (std::size_t i = 0; i < given.size(); ++i) {
    ASSERT_EQ(loads(texts, given[i], line++), static_cast<std::int64_t>(i) + 1) << i;
  }
}

}  // namespace
