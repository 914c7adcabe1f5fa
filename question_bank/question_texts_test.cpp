// The memory of question texts: a question given again names the line of its
// first, however many texts came between, whatever their lengths, and a question
// whose record was dropped is not remembered. Every case runs twice: with the texts
// copied (the converter's writer), and read back from the file they stand in (the
// checker).
#include "question_bank/question_texts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The file the questions stand in, as the checker reads it: every question held is
// written to it, and texts are read back from it.
struct SourceFile {
  std::string bytes;
  int reads = 0;
  bool fails = false;
};

bool readSource(void* context, std::uint64_t offset, char* into, std::size_t size) {
  auto& file = *static_cast<SourceFile*>(context);
  ++file.reads;
  if (file.fails || offset > file.bytes.size() || size > file.bytes.size() - offset) return false;
  std::memcpy(into, file.bytes.data() + offset, size);
  return true;
}

// A bank's questions as the checker and the converter hand them over, each written
// to the file first, after a line of its own.
class Bank {
 protected:
  void readBack() { texts.source = {&file, readSource}; }

  // Holds `text` as the question of a record at `line`.
  void hold(const std::string& text, std::int64_t line) {
    file.bytes += "x\n";
    heldAt = file.bytes.size();
    file.bytes += text + "\n";
    holdQuestion(texts, text, line);
  }

  void keep() { keepHeldQuestion(texts, heldAt); }

  // Holds and keeps `text` as the question of a record at `line` that is kept, and
  // looks for it, as the checker and the converter do a record later.
  std::int64_t loads(const std::string& text, std::int64_t line) {
    hold(text, line);
    keep();
    return sameQuestionBefore(texts);
  }

  SourceFile file;
  std::uint64_t heldAt = 0;  // where the text held last stands in the file
  QuestionTexts texts;
};

class QuestionTextsTest : public testing::TestWithParam<bool>, public Bank {
 protected:
  void SetUp() override {
    if (GetParam()) readBack();
  }
};

class QuestionTextsReadBack : public testing::Test, public Bank {
 protected:
  void SetUp() override { readBack(); }
};

INSTANTIATE_TEST_SUITE_P(Kept, QuestionTextsTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& kept) {
                           return kept.param ? "ReadBack" : "Copied";
                         });

TEST_P(QuestionTextsTest, AGivenAgainQuestionNamesItsFirstLine) {
  EXPECT_EQ(loads("Capital of France?", 1), 0);
  EXPECT_EQ(loads("Capital of Spain?", 8), 0);
  EXPECT_EQ(loads("Capital of France?", 15), 1);
  EXPECT_EQ(loads("Capital of France?", 22), 1);
  EXPECT_EQ(loads("Capital of Spain?", 29), 8);
  EXPECT_EQ(loads("", 36), 0);
  EXPECT_EQ(loads("", 43), 36);
}

// Texts that differ in one byte only, at every place a hash reads eight bytes at a
// time could miss it, or only in their length.
TEST_P(QuestionTextsTest, TextsOneByteApartAreNotTheSame) {
  std::int64_t line = 1;
  for (std::size_t size = 1; size <= 40; ++size) {
    const std::string text(size, 'q');
    ASSERT_EQ(loads(text, line++), 0) << size;
    for (std::size_t at = 0; at < size; ++at) {
      std::string changed = text;
      changed[at] = 'Q';
      ASSERT_EQ(loads(changed, line++), 0) << size << " at " << at;
    }
    ASSERT_EQ(loads(text + '\0', line++), 0) << size;
  }
  EXPECT_EQ(loads(std::string(17, 'q'), line), 1 + 16 * 17 / 2 + 16 * 2);
}

TEST_P(QuestionTextsTest, TheQuestionOfADroppedRecordIsForgotten) {
  hold("Dropped", 1);
  hold("Kept", 7);
  keep();
  EXPECT_EQ(sameQuestionBefore(texts), 0);
  EXPECT_EQ(loads("Dropped", 14), 0);
  EXPECT_EQ(loads("Kept", 21), 7);
  EXPECT_EQ(loads("Dropped", 28), 14);
}

// The checker looks for a question once the next record has begun, so the next
// question is already held when a copy gives its room back.
TEST_P(QuestionTextsTest, AQuestionHeldWhileACopyIsLookedForIsKeptWhole) {
  EXPECT_EQ(loads("First", 1), 0);
  hold("First", 8);
  keep();
  hold("Second, held while the copy above is looked for", 15);
  EXPECT_EQ(sameQuestionBefore(texts), 1);
  keep();
  EXPECT_EQ(sameQuestionBefore(texts), 0);
  EXPECT_EQ(loads("Second, held while the copy above is looked for", 22), 15);
  EXPECT_EQ(loads("First", 29), 1);
}

// Texts of two eight-byte words, (w1 + k, w2 - k m) for any k, where m is the
// table hash's multiplier: made to have the same hash, as a hostile file's may.
// Each is found again, and never taken for the other.
std::string sameHashText(std::uint64_t k) {
  constexpr std::uint64_t kOdd = 0x9E3779B97F4A7C15ULL;
  const std::uint64_t words[2] = {0x206E6F6974736551 + k, 0x3F6E6F6974736575 - k * kOdd};
  std::string bytes(16, '\0');
  std::memcpy(bytes.data(), words, sizeof words);
  return bytes;
}

TEST_P(QuestionTextsTest, TextsWithTheSameHashAreToldApartByTheirBytes) {
  const std::string one = sameHashText(0);
  const std::string other = sameHashText(1);
  EXPECT_EQ(loads(one, 1), 0);
  EXPECT_EQ(loads(other, 8), 0);
  EXPECT_EQ(loads(one, 15), 1);
  EXPECT_EQ(loads(other, 22), 8);
  EXPECT_EQ(loads(one, 29), 1);
}

// A file made of texts of one hash costs at most a few reads a question, not one
// for each text before it.
TEST_F(QuestionTextsReadBack, TextsOfOneHashAreReadBackAFewTimesAQuestion) {
  std::int64_t line = 1;
  for (std::uint64_t k = 0; k < 100; ++k, line += 7)
    ASSERT_EQ(loads(sameHashText(k), line), 0) << k;
  EXPECT_LE(file.reads, 100 * 16);
  EXPECT_EQ(loads(sameHashText(0), line), 1);
}

// Enough texts to outgrow the first table and block many times over, and one
// longer than a block: each is found again where it was first given.
TEST_P(QuestionTextsTest, EveryTextIsFoundAgainAfterTheTableAndBlocksGrow) {
  std::vector<std::string> given;
  for (int i = 0; i < 450000; ++i) given.push_back("Question number " + std::to_string(i) + "?");
  given.push_back(std::string(9 << 20, 'L'));
  given.push_back("After the long one");
  std::int64_t line = 1;
  for (const std::string& text : given) ASSERT_EQ(loads(text, line++), 0) << line;
  for (std::size_t i = 0; i < given.size(); ++i) {
    ASSERT_EQ(loads(given[i], line++), static_cast<std::int64_t>(i) + 1) << i;
  }
}

// Read back, a text is only the same as one before if the file still holds it
// there: a file changed since, or one that can no longer be read, names no line.
TEST_F(QuestionTextsReadBack, ATextTheFileNoLongerHoldsIsNotTheSame) {
  EXPECT_EQ(loads("Capital of Spain?", 1), 0);
  file.bytes.replace(heldAt, 17, "Capital of Italy?");
  EXPECT_EQ(loads("Capital of Spain?", 8), 0);
  file.fails = true;
  EXPECT_EQ(loads("Capital of Spain?", 15), 0);
}

// A question given many times is read back from the file once, not each time; a
// long one is read back each time, in pieces, whole.
TEST_F(QuestionTextsReadBack, AQuestionGivenManyTimesIsReadBackOnce) {
  std::int64_t line = 1;
  for (const std::size_t size : {std::size_t{20}, std::size_t{10000}}) {
    const std::string text(size, 'q');
    const int readsBefore = file.reads;
    const std::int64_t first = line;
    for (int copy = 0; copy < 8; ++copy, line += 7) {
      EXPECT_EQ(loads(text, line), copy == 0 ? 0 : first) << size;
    }
    EXPECT_EQ(file.reads - readsBefore, size == 20 ? 1 : 7 * 3) << size;
  }
}

}  // namespace
