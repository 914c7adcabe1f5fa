#include "convert/record_relay.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace {

// What the reader said, laid out flat: a word's kind and sizes in `said`, its
// bytes one after another in `bytes`, its right answers in `answers`. The writer
// reads a batch from start to end, as it was written, rather than chasing each
// record's strings across the heap: the bytes cross from one core to the other
// in order, at the memory's own pace. A word is kept small, as every one of them
// crosses too: a settled line rides on the word after it rather than taking one of
// its own, and only what is copied has a size here, which a large one never is.
struct Said {
  enum class Kind : unsigned char { Record, Diagnostic, Settled };
  Kind kind = Kind::Settled;
  bool error = false;
  bool whole = false;                    // a large record or message, taken whole into `whole`
  bool settledFirst = false;             // the reader said `settled` just before this word
  std::array<std::uint32_t, 5> sizes{};  // a record's question and options; a message
  std::uint32_t answers = 0;
  std::int64_t line = 0;
  std::int64_t settled = 0;
};

// The reader fills one batch while the writer works through another. A thousand
// words a batch keep the threads' waking each other rare (on a virtual machine a
// wake-up costs tens of microseconds); a few batches in turn let either run ahead
// of the other for a while.
constexpr std::size_t kBatch = 1024;
constexpr std::size_t kBatches = 8;

// How many words ahead the sink hears of a record to come: far enough for memory
// to answer meanwhile, near enough for what it fetches to stay in the cache.
constexpr std::size_t kComingAhead = 8;

// A record (or message) larger than this is not copied but taken whole, strings and
// all, as a sink may: one copy of a question of a gigabyte is all the memory can
// spare. What is copied has sizes a Said holds.
constexpr std::size_t kCopiedAtMost = std::size_t{64} << 10;
static_assert(kCopiedAtMost <= UINT32_MAX);

struct Batch {
  std::vector<Said> said = std::vector<Said>(kBatch);
  std::string bytes;
  std::vector<int> answers;
  std::vector<QuizRecord> whole;       // the large records, in order
  std::vector<std::string> wholeSaid;  // the large messages, in order
  std::size_t used = 0;
};

struct Relay {
  std::mutex mutex;
  std::condition_variable changed;  // only ever one thread waits on it
  std::array<Batch, kBatches> batches;
  // Batches the reader has handed over, and of them those the writer is done with:
  // the writer works on batches [done, handedOver), the reader fills handedOver's.
  std::size_t handedOver = 0;
  std::size_t done = 0;
  bool ended = false;          // the reader returned or threw: nothing more comes
  bool stopped = false;        // the writer is gone: the reader is to stop
  std::exception_ptr failure;  // what the reader threw
  std::size_t filled = 0;      // the reader's own: words in the batch it fills
  bool settling = false;       // the reader's own: a settled line waits for the next word
  std::int64_t settled = 0;
};

// Thrown into the reader to stop it once the writer is gone; caught where its
// thread begins.
struct Stopped {};

// The batch the reader fills.
Batch& filling(Relay& r) {
  return r.batches[r.handedOver % kBatches];
}

// The reader's place for its next word, of `kind` and about `line`, all else
// cleared but the settled line that waits for it. A batch it begins may still be
// the writer's, from kBatches batches before: it waits for it.
Said& place(Relay& r, Said::Kind kind, std::int64_t line) {
  if (r.filled == 0) {
    std::unique_lock lock(r.mutex);
    r.changed.wait(lock, [&r] { return r.stopped || r.handedOver - r.done < kBatches; });
    if (r.stopped) throw Stopped{};
  }
  Said& said = filling(r).said[r.filled];
  said = Said{kind, false, false, std::exchange(r.settling, false), {}, 0, line, r.settled};
  return said;
}

// Hands the batch being filled over, if it holds anything, and with it the end when
// `last`.
void handOver(Relay& r, bool last, std::exception_ptr failure = nullptr) {
  {
    const std::lock_guard lock(r.mutex);
    if (r.filled > 0) {
      filling(r).used = std::exchange(r.filled, 0);
      ++r.handedOver;
    }
    if (last) {
      r.ended = true;
      r.failure = std::move(failure);
    }
  }
  r.changed.notify_one();
}

void placed(Relay& r) {
  if (++r.filled == kBatch) handOver(r, false);
}

// A settled line, in a word of its own.
void placeSettled(Relay& r) {
  place(r, Said::Kind::Settled, 0);
  placed(r);
}

void onRecord(void* context, QuizRecord& record) {
  Relay& r = *static_cast<Relay*>(context);
  Said& said = place(r, Said::Kind::Record, record.line);
  Batch& batch = filling(r);
  std::size_t size = record.text.size();
  for (const std::string& option : record.options) size += option.size();
  // Right answers may repeat ("Correct: A, A"), so their count is bounded too.
  said.whole = size > kCopiedAtMost || record.answers.size() > kCopiedAtMost;
  if (said.whole) {
    batch.whole.push_back(std::move(record));
  } else {
    for (std::size_t part = 0; part < 5; ++part) {
      const std::string& text = part == 0 ? record.text : record.options[part - 1];
      said.sizes[part] = static_cast<std::uint32_t>(text.size());
      batch.bytes += text;
    }
    said.answers = static_cast<std::uint32_t>(record.answers.size());
    batch.answers.insert(batch.answers.end(), record.answers.begin(), record.answers.end());
  }
  placed(r);
}

void onDiagnostic(void* context, ConvertDiagnostic& diagnostic) {
  Relay& r = *static_cast<Relay*>(context);
  Said& said = place(r, Said::Kind::Diagnostic, diagnostic.line);
  said.error = diagnostic.error;
  said.whole = diagnostic.message.size() > kCopiedAtMost;
  if (said.whole) {
    filling(r).wholeSaid.push_back(std::move(diagnostic.message));
  } else {
    said.sizes[0] = static_cast<std::uint32_t>(diagnostic.message.size());
    filling(r).bytes += diagnostic.message;
  }
  placed(r);
}

void onSettled(void* context, std::int64_t line) {
  Relay& r = *static_cast<Relay*>(context);
  // Two in a row: the first cannot wait for a word of its own.
  if (r.settling) placeSettled(r);
  r.settling = true;
  r.settled = line;
}

void readOnItsOwn(Relay& r, const std::function<void(const RecordSink&)>& read) {
  std::exception_ptr failure;
  try {
    try {
      read(RecordSink{&r, onRecord, onDiagnostic, onSettled});
    } catch (const Stopped&) {
      throw;
    } catch (...) {
      failure = std::current_exception();
    }
    // The end has no word after it to carry a settled line: it takes one of its own.
    if (r.settling) placeSettled(r);
  } catch (const Stopped&) {
    // The writer is gone, and with it whoever would hear what follows.
  }
  handOver(r, true, std::move(failure));
}

// The writer's side of one batch: each word as it was said, a record in `record`.
void handOn(Batch& batch, QuizRecord& record, const RecordSink& sink) {
  const char* bytes = batch.bytes.data();
  const int* answers = batch.answers.data();
  // The question of the record kComingAhead words on is told to the sink first.
  const char* comingBytes = bytes;
  const QuizRecord* comingWhole = batch.whole.data();
  const auto tellComing = [&](const Said& said) {
    if (said.kind == Said::Kind::Record && sink.coming != nullptr) {
      sink.coming(sink.context, said.whole ? std::string_view((comingWhole++)->text)
                                           : std::string_view(comingBytes, said.sizes[0]));
    }
    for (const std::size_t size : said.sizes) comingBytes += size;
  };
  QuizRecord* whole = batch.whole.data();
  std::string* wholeSaid = batch.wholeSaid.data();
  for (std::size_t i = 0; i < std::min(kComingAhead, batch.used); ++i) tellComing(batch.said[i]);
  for (std::size_t i = 0; i < batch.used; ++i) {
    if (i + kComingAhead < batch.used) tellComing(batch.said[i + kComingAhead]);
    const Said& said = batch.said[i];
    if (said.settledFirst) sendSettled(sink, said.settled);
    switch (said.kind) {
      case Said::Kind::Record:
        if (said.whole) {
          sendRecord(sink, *whole++);
          break;
        }
        for (std::size_t part = 0; part < 5; ++part) {
          std::string& text = part == 0 ? record.text : record.options[part - 1];
          text.assign(bytes, said.sizes[part]);
          bytes += said.sizes[part];
        }
        record.answers.assign(answers, answers + said.answers);
        answers += said.answers;
        record.line = said.line;
        sendRecord(sink, record);
        break;
      case Said::Kind::Diagnostic:
        if (said.whole) {
          sendDiagnostic(sink, said.line, said.error, std::move(*wholeSaid++));
          break;
        }
        sendDiagnostic(sink, said.line, said.error, std::string(bytes, said.sizes[0]));
        bytes += said.sizes[0];
        break;
      case Said::Kind::Settled:
        break;  // its line came with it, above
    }
  }
}

// The writer's side: every batch in turn, until the reader's end.
void handOnAll(Relay& r, const RecordSink& sink) {
  QuizRecord record;
  for (;;) {
    Batch* batch = nullptr;
    {
      std::unique_lock lock(r.mutex);
      r.changed.wait(lock, [&r] { return r.done < r.handedOver || r.ended; });
      if (r.done == r.handedOver) break;
      batch = &r.batches[r.done % kBatches];
    }
    handOn(*batch, record, sink);
    batch->bytes.clear();
    batch->answers.clear();
    batch->whole.clear();
    batch->wholeSaid.clear();
    {
      const std::lock_guard lock(r.mutex);
      batch->used = 0;
      ++r.done;
    }
    r.changed.notify_one();
  }
  if (r.failure) std::rethrow_exception(r.failure);
}

// Stops the reader, if it still reads, and waits for its thread to end: however
// the writer leaves, the reader's thread does not outlive what it reads into.
struct Joined {
  Relay& relay;
  std::thread& reader;
  ~Joined() {
    {
      const std::lock_guard lock(relay.mutex);
      relay.stopped = true;
    }
    relay.changed.notify_one();
    reader.join();
  }
};

}  // namespace

void readAlongside(const std::function<void(const RecordSink&)>& read, const RecordSink& sink) {
  Relay relay;
  std::thread reader;
  try {
    reader = std::thread(readOnItsOwn, std::ref(relay), std::cref(read));
  } catch (const std::system_error&) {
    read(sink);
    return;
  }
  const Joined joined{relay, reader};
  handOnAll(relay, sink);
}
