#include "convert/record_relay.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <string>
#include <vector>

namespace {

// What a sink heard, word by word, in a form that compares whole.
struct Heard {
  std::vector<std::string> words;
  std::vector<std::string> questions;  // of the records, in the order heard
  std::vector<std::string> coming;     // the questions told ahead, in the order told
  bool toldLate = false;               // a record came before its question was told
  int records = 0;
  int throwAtRecord = -1;
};

std::string describe(const QuizRecord& r) {
  std::string out = "record " + std::to_string(r.line) + " [" + r.text + "]";
  for (const std::string& option : r.options) out += " [" + option + "]";
  for (const int answer : r.answers) out += " " + std::to_string(answer);
  return out;
}

RecordSink hearing(Heard& heard) {
  return RecordSink{
      &heard,
      [](void* context, QuizRecord& record) {
        Heard& h = *static_cast<Heard*>(context);
        if (h.records++ == h.throwAtRecord) throw std::bad_alloc();
        h.toldLate = h.toldLate || h.coming.size() <= h.questions.size() ||
                     h.coming[h.questions.size()] != record.text;
        h.questions.push_back(record.text);
        h.words.push_back(describe(record));
      },
      [](void* context, ConvertDiagnostic& d) {
        static_cast<Heard*>(context)->words.push_back((d.error ? "error " : "warning ") +
                                                      std::to_string(d.line) + " " + d.message);
      },
      [](void* context, std::int64_t line) {
        static_cast<Heard*>(context)->words.push_back("settled " + std::to_string(line));
      },
      [](void* context, std::string_view question) {
        static_cast<Heard*>(context)->coming.emplace_back(question);
      }};
}

// Says `count` records, each of a different shape: texts empty, short and longer
// than a batch of the others together, any number of answers, a diagnostic or a
// settled line between some. The record it hands on is reused, as a reader does.
void sayMany(const RecordSink& sink, int count) {
  QuizRecord record;
  for (int i = 0; i < count; ++i) {
    record.line = 7 * i + 1;
    record.text = i % 11 == 0 ? std::string() : "question " + std::to_string(i);
    for (std::size_t o = 0; o < 4; ++o) {
      record.options[o] = (i + o) % 5 == 0 ? "" : std::string(1 + (i + o) % 40, 'a' + o);
    }
    // Some are too large to copy: they are taken whole.
    if (i % 997 == 3 || i % 997 == 4) record.text += std::string(300000, 'q');
    if (i % 1999 == 6) record.options[2] = std::string(70000, 'o');
    record.answers.assign(static_cast<std::size_t>(i % 6), i % 4);
    if (i % 1999 == 7) record.answers.assign(70000, 1);  // a right answer said many times
    sendRecord(sink, record);
    if (i % 13 == 0) sendDiagnostic(sink, record.line, i % 2 == 0, "about " + std::to_string(i));
    // A message too large to copy.
    if (i % 1499 == 5) sendDiagnostic(sink, record.line, true, std::string(70000, 'm'));
    if (i % 29 == 0) sendSettled(sink, record.line + 1);
    // Settled twice in a row, and at the very end.
    if (i % 31 == 0 || i + 1 == count) sendSettled(sink, record.line + 2);
    if (i % 62 == 0) sendSettled(sink, record.line + 3);
  }
}

TEST(RecordRelay, HandsOnEveryWordInTheOrderSaidAcrossManyBatches) {
  for (const int count : {0, 1, 9, 20000}) {
    SCOPED_TRACE(count);
    Heard direct;
    sayMany(hearing(direct), count);
    Heard relayed;
    readAlongside([count](const RecordSink& sink) { sayMany(sink, count); }, hearing(relayed));
    EXPECT_EQ(relayed.words, direct.words);
    // Every record's question was told ahead, before the record itself.
    EXPECT_EQ(relayed.coming, direct.questions);
    EXPECT_FALSE(relayed.toldLate);
  }
}

TEST(RecordRelay, WhatTheReaderThrowsComesAfterAllItSaid) {
  Heard relayed;
  EXPECT_THROW(readAlongside(
                   [](const RecordSink& sink) {
                     sayMany(sink, 3000);
                     throw std::bad_alloc();
                   },
                   hearing(relayed)),
               std::bad_alloc);
  Heard direct;
  sayMany(hearing(direct), 3000);
  EXPECT_EQ(relayed.words, direct.words);
}

TEST(RecordRelay, WhatTheSinkThrowsStopsTheReader) {
  // The reader would say records for ever: only the relay can stop it.
  Heard relayed;
  relayed.throwAtRecord = 1500;
  EXPECT_THROW(readAlongside(
                   [](const RecordSink& sink) {
                     for (;;) sayMany(sink, 100);
                   },
                   hearing(relayed)),
               std::bad_alloc);
  EXPECT_EQ(relayed.records, 1501);
}

TEST(RecordRelay, ALargeRecordIsHandedOnNotCopied) {
  // A question of a gigabyte must not be held twice on its way.
  struct Seen {
    const char* bytes = nullptr;
  } seen;
  const char* sent = nullptr;
  RecordSink sink{&seen, [](void* context, QuizRecord& record) {
                    static_cast<Seen*>(context)->bytes = record.text.data();
                  }};
  readAlongside(
      [&sent](const RecordSink& relay) {
        QuizRecord record;
        record.text.assign(std::size_t{1} << 20, 'q');
        sent = record.text.data();
        sendRecord(relay, record);
      },
      sink);
  EXPECT_EQ(seen.bytes, sent);
}

}  // namespace
