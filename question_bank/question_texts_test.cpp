// The memory of question texts: a question given again names the line of its
// first, however many texts came between, whatever their lengths, and a question
// whose record was dropped is not remembered.
#include "question_bank/question_texts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A bank's questions as the checker and the converter hand them over.
class QuestionTextsTest : public testing::Test {
 protected:
  void hold(const std::string& text, std::int64_t line) { holdQuestion(texts, text, line); }

  void keep() { keepHeldQuestion(texts); }

  // Holds and keeps `text` as the question of a record at `line` that is kept, and
  // looks for it, as the checker and the converter do.
  std::int64_t loads(const std::string& text, std::int64_t line) {
    hold(text, line);
    keep();
    return sameQuestionBefore(texts);
  }

  QuestionTexts texts;
};

TEST_F(QuestionTextsTest, AGivenAgainQuestionNamesItsFirstLine) {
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
TEST_F(QuestionTextsTest, TextsOneByteApartAreNotTheSame) {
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

TEST_F(QuestionTextsTest, TheQuestionOfADroppedRecordIsForgotten) {
  hold("Dropped", 1);
  hold("Kept", 7);
  keep();
  EXPECT_EQ(sameQuestionBefore(texts), 0);
  EXPECT_EQ(loads("Dropped", 14), 0);
  EXPECT_EQ(loads("Kept", 21), 7);
  EXPECT_EQ(loads("Dropped", 28), 14);
}

// The checker looks for a question once the next record has begun, so the next
// question is already held when its copy is looked for.
TEST_F(QuestionTextsTest, AQuestionHeldWhileACopyIsLookedForIsKeptWhole) {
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

// Texts of two eight-byte words, (w1 + k, w2 - k m) for any k, where m was the
// multiplier of an unkeyed hash once used here: made to share that hash, as a
// hostile file's may. Each is found again, and never taken for the other.
std::string sameHashText(std::uint64_t k) {
  constexpr std::uint64_t kOdd = 0x9E3779B97F4A7C15ULL;
  const std::uint64_t words[2] = {0x206E6F6974736551 + k, 0x3F6E6F6974736575 - k * kOdd};
  std::string bytes(16, '\0');
  std::memcpy(bytes.data(), words, sizeof words);
  return bytes;
}

TEST_F(QuestionTextsTest, TextsWithTheSameHashAreToldApartByTheirBytes) {
  const std::string one = sameHashText(0);
  const std::string other = sameHashText(1);
  EXPECT_EQ(loads(one, 1), 0);
  EXPECT_EQ(loads(other, 8), 0);
  EXPECT_EQ(loads(one, 15), 1);
  EXPECT_EQ(loads(other, 22), 8);
  EXPECT_EQ(loads(one, 29), 1);
}

// Enough texts for the table to grow many times over, and a long one: each is
// found again where it was first given.
TEST_F(QuestionTextsTest, EveryTextIsFoundAgainAfterTheTableGrows) {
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

// The hash is SipHash-2-4: the vectors its authors give for key 00 01 .. 0F.
TEST(QuestionTextHash, IsSipHash24) {
  constexpr std::uint64_t k0 = 0x0706050403020100ULL;
  constexpr std::uint64_t k1 = 0x0F0E0D0C0B0A0908ULL;
  std::string message;
  EXPECT_EQ(sipHash24(k0, k1, message), 0x726FDB47DD0E0E31ULL);
  for (char c = 0; c < 15; ++c) message += c;
  EXPECT_EQ(sipHash24(k0, k1, message), 0xA129CA6149BE45E5ULL);
}

// Each memory of texts has a key of its own, so a bank built to share one hash
// under one key is spread out under the next.
TEST(QuestionTextHash, EachMemoryHasAKeyOfItsOwn) {
  QuestionTexts one;
  QuestionTexts other;
  for (QuestionTexts* texts : {&one, &other}) {
    holdQuestion(*texts, "Capital of France?", 1);
    keepHeldQuestion(*texts);
    EXPECT_EQ(sameQuestionBefore(*texts), 0);
  }
  EXPECT_FALSE(one.key[0] == other.key[0] && one.key[1] == other.key[1]);
}

}  // namespace
