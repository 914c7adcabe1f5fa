#include "testing/loader_promises.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "question_bank/quiz_parser.h"

namespace {

std::string checkQuestions(const ParseResult& result) {
  for (const Question& q : result.questions) {
    if (q.options.size() != 4) return "a question without four options";
    if (q.correctAnswers.empty()) return "a question without an answer";
    for (const int index : q.correctAnswers) {
      if (index < 0 || index > 3) return "an answer index outside 0..3";
    }
  }
  for (std::size_t i = 1; i < result.problems.size(); ++i) {
    if (result.problems[i].line < result.problems[i - 1].line) return "problems out of line order";
  }
  return {};
}

bool sameResult(const ParseResult& a, const ParseResult& b) {
  if (a.questions != b.questions || a.problems.size() != b.problems.size()) return false;
  if (a.validUtf8 != b.validUtf8 || a.firstNonUtf8Line != b.firstNonUtf8Line ||
      a.byteOrderMark != b.byteOrderMark) {
    return false;
  }
  for (std::size_t i = 0; i < a.problems.size(); ++i) {
    if (a.problems[i].kind != b.problems[i].kind || a.problems[i].line != b.problems[i].line) {
      return false;
    }
  }
  return true;
}

// The count a sink that keeps no questions sees, as the checker parses: the same
// questions, in the same order, as the list.
std::string checkUnkeptCount(std::string_view bytes, const ParseResult& kept) {
  struct Seen {
    const QuestionList* expected;
    std::size_t next = 0;
    bool same = true;
  } seen{&kept.questions};
  ParseSink sink{&seen, nullptr, [](void* context, const Question& question, std::int64_t) {
                   auto& s = *static_cast<Seen*>(context);
                   s.same =
                       s.same && s.next < s.expected->size() && (*s.expected)[s.next] == question;
                   ++s.next;
                 }};
  sink.keepQuestions = false;
  QuizParser parser = newQuizParser(std::pmr::get_default_resource(), sink);
  feedQuizBytes(parser, bytes);
  const ParseResult unkept = finishQuiz(parser);
  if (!unkept.questions.empty()) return "questions kept although the sink asked not to";
  if (unkept.questionCount != kept.questionCount ||
      kept.questionCount != static_cast<std::int64_t>(kept.questions.size()) ||
      seen.next != kept.questions.size() || !seen.same) {
    return "the questions counted or shown to a sink differ from those loaded";
  }
  return {};
}

// A parse with every event listened to, as the checker parses: what the sink was
// told besides the problems.
struct Listened {
  ParseResult result;
  std::vector<Problem> problems{};
  std::int64_t lines = 0;                     // lines told
  bool linesInOrder = true;                   // numbered 1, 2, 3... and each in its record
  std::vector<std::int64_t> recordStarts{};   // lines told as a question's
  std::vector<std::int64_t> questionLines{};  // lines of the questions kept
  std::vector<std::int64_t> notUtf8Lines{};
  std::int64_t marks = 0;  // byte order marks told
};

Listened listen(std::string_view bytes) {
  Listened heard;
  ParseSink sink{&heard};
  sink.problem = [](void* context, const Problem& problem, std::string_view) {
    static_cast<Listened*>(context)->problems.push_back(problem);
  };
  sink.question = [](void* context, const Question&, std::int64_t line) {
    static_cast<Listened*>(context)->questionLines.push_back(line);
  };
  sink.line = [](void* context, const QuizLine& line) {
    auto& h = *static_cast<Listened*>(context);
    const bool opensRecord = line.role == LineRole::Question;
    h.linesInOrder =
        h.linesInOrder && line.number == ++h.lines &&
        (opensRecord ? line.recordLine == line.number : line.recordLine < line.number) &&
        line.option < 4;
    if (opensRecord) h.recordStarts.push_back(line.number);
  };
  sink.fact = [](void* context, TextFact fact, std::int64_t line) {
    auto& h = *static_cast<Listened*>(context);
    if (fact == TextFact::FirstNotUtf8) h.notUtf8Lines.push_back(line);
    if (fact == TextFact::ByteOrderMark) ++h.marks;
  };
  // Reading on to the very end, as the checker does to look for text after a 0x1A byte.
  sink.afterEnd = [](void*, std::int64_t, std::string_view) { return true; };
  QuizParser parser = newQuizParser(std::pmr::get_default_resource(), sink);
  feedQuizBytes(parser, bytes);
  heard.result = finishQuiz(parser);
  heard.result.problems = std::move(heard.problems);
  return heard;
}

// Lines of the input with the bytes that end a line or the text taken out, so that
// each can stand as one line of a record.
std::vector<std::string> plainLines(std::string_view bytes) {
  std::vector<std::string> lines(1);
  for (const char c : bytes) {
    if (c == '\n') {
      lines.emplace_back();
    } else if (c != '\r' && c != '\x1a') {
      lines.back() += c;
    }
  }
  return lines;
}

std::string checkWellFormedRecords(std::string_view bytes) {
  std::vector<std::string> lines = plainLines(bytes);
  const std::size_t records = std::min<std::size_t>(lines.size() / 5, 64);
  // A byte order mark in front is not text: the records are built without any.
  while (lines[0].starts_with("\xEF\xBB\xBF")) lines[0].erase(0, 3);
  // A blank line where a question belongs is skipped, as blank lines between records
  // are: a well-formed record has some text in its question.
  for (std::size_t r = 0; r < records; ++r) {
    std::string& question = lines[r * 5];
    if (question.find_first_not_of(" \t") == std::string::npos) question = "Q" + question;
  }
  const bool crlf = !bytes.empty() && (bytes[0] & 1);
  const std::string end = crlf ? "\r\n" : "\n";
  std::string file;
  for (std::size_t r = 0; r < records; ++r) {
    if (r != 0) file += end;  // the separator
    for (std::size_t k = 0; k < 5; ++k) file += lines[r * 5 + k] + end;
    const char first = static_cast<char>('A' + lines[r * 5].size() % 4);
    const char second = static_cast<char>('a' + lines[r * 5 + 1].size() % 4);
    file += std::string("Correct: ") + first + (r % 2 ? std::string(" ,\t") + second : "");
    if (r + 1 != records || crlf) file += end;
  }
  const ParseResult parsed = parseQuizText(file);
  if (parsed.questions.size() != records || !parsed.problems.empty()) {
    return "well-formed records made from the input did not all load cleanly";
  }
  for (std::size_t r = 0; r < records; ++r) {
    const Question& loaded = parsed.questions[r];
    if (std::string_view(loaded.text) != lines[r * 5] ||
        std::string_view(loaded.options[3]) != lines[r * 5 + 4]) {
      return "a well-formed record's text came back changed";
    }
  }
  return {};
}

// The first line of `text` with a byte that is not part of valid UTF-8, or 0, found
// the plain way: decode each sequence to its code point and judge that.
std::int64_t firstLineNotUtf8(std::string_view text) {
  std::int64_t line = 1;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      line += lead == '\n' ? 1 : 0;
      ++i;
      continue;
    }
    // 10xxxxxx continues a sequence and 11111xxx begins none.
    const std::size_t length = lead >= 0xF8   ? 0
                               : lead >= 0xF0 ? 4
                               : lead >= 0xE0 ? 3
                               : lead >= 0xC0 ? 2
                                              : 0;
    if (length == 0 || i + length > text.size()) return line;
    std::uint32_t code = lead & (0x7Fu >> length);
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return line;
      code = (code << 6) | (next & 0x3Fu);
    }
    constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
      return line;
    }
    i += length;
  }
  return 0;
}

// The text is judged UTF-8 or not as a whole, after a byte order mark and up to a
// 0x1A byte; the checker is told once, at the first line that is not; a mark in
// front changes nothing else, however the reads split it.
std::string checkEncoding(std::string_view bytes, const ParseResult& once) {
  constexpr std::string_view kMark = "\xEF\xBB\xBF";
  const bool marked = bytes.starts_with(kMark);
  std::string_view text = marked ? bytes.substr(kMark.size()) : bytes;
  text = text.substr(0, text.find('\x1a'));
  const std::int64_t badLine = firstLineNotUtf8(text);
  if (once.byteOrderMark != marked) return "a byte order mark missed or imagined";
  if (once.validUtf8 != (badLine == 0) || once.firstNonUtf8Line != badLine) {
    return "UTF-8 judged wrongly";
  }
  const Listened heard = listen(bytes);
  if (heard.notUtf8Lines !=
          (badLine == 0 ? std::vector<std::int64_t>{} : std::vector<std::int64_t>{badLine}) ||
      heard.marks != (marked ? 1 : 0)) {
    return "the encoding facts are not told once each";
  }
  if (marked) return {};
  const std::string withMark = std::string(kMark) + std::string(bytes);
  ParseResult markedResult = parseQuizText(withMark);
  if (!markedResult.byteOrderMark) return "a byte order mark not taken off";
  markedResult.byteOrderMark = false;
  if (!sameResult(once, markedResult)) return "a byte order mark in front changed the text";
  std::vector<Problem> problems;
  QuizParser pieces = newQuizParser(std::pmr::get_default_resource(), collectInto(problems));
  for (std::size_t i = 0; i < 3; ++i)
    feedQuizBytes(pieces, std::string_view(withMark).substr(i, 1));
  feedQuizBytes(pieces, std::string_view(withMark).substr(3));
  ParseResult split = finishQuiz(pieces);
  split.problems = std::move(problems);
  split.byteOrderMark = false;
  if (!sameResult(once, split)) return "a byte order mark read in pieces was not taken off";
  return {};
}

// Where the kept records begin, as a loader keeping the bytes learns it: each
// offset is where its question's text stands in the bytes, whatever piece its line
// came in, and no record kept after a piece begins before what the parser said it
// still needed at the end of that piece.
std::string checkKeptOffsets(std::string_view bytes, const ParseResult& once, std::size_t cut) {
  std::vector<std::uint64_t> kept;
  ParseSink sink{&kept};
  sink.kept = [](void* context, std::int64_t, std::uint64_t offset) {
    static_cast<std::vector<std::uint64_t>*>(context)->push_back(offset);
  };
  sink.keepQuestions = false;
  QuizParser parser = newQuizParser(std::pmr::get_default_resource(), sink);
  feedQuizBytes(parser, bytes.substr(0, cut));
  const std::uint64_t needed = neededFrom(parser);
  const std::size_t keptBefore = kept.size();
  if (needed > cut) return "more needed than was fed";
  feedQuizBytes(parser, bytes.substr(cut));
  finishQuiz(parser);
  if (kept.size() != once.questions.size()) return "a kept record not told";
  for (std::size_t i = 0; i < kept.size(); ++i) {
    const std::string_view text = once.questions[i].text;
    if (kept[i] > bytes.size() || bytes.substr(kept[i], text.size()) != text) {
      return "a kept record's offset is not where its question stands";
    }
    if (i >= keptBefore && kept[i] < needed) {
      return "a record kept from bytes the parser said it no longer needed";
    }
  }
  return {};
}

}  // namespace

std::string checkLoaderPromises(std::string_view bytes) {
  const ParseResult once = parseQuizText(bytes);
  if (std::string broken = checkQuestions(once); !broken.empty()) return broken;
  if (!sameResult(once, parseQuizText(bytes))) return "the same bytes parsed differently twice";
  const std::size_t cut =
      bytes.empty() ? 0 : static_cast<unsigned char>(bytes.back()) * bytes.size() / 256;
  std::vector<Problem> piecesProblems;
  QuizParser pieces = newQuizParser(std::pmr::get_default_resource(), collectInto(piecesProblems));
  feedQuizBytes(pieces, bytes.substr(0, cut));
  feedQuizBytes(pieces, bytes.substr(cut));
  ParseResult inPieces = finishQuiz(pieces);
  inPieces.problems = std::move(piecesProblems);
  if (!sameResult(once, inPieces)) return "parsing in two pieces differed from one";
  if (std::string broken = checkKeptOffsets(bytes, once, cut); !broken.empty()) return broken;
  // The checker listens to every event and keeps no questions; it must see exactly
  // what the game sees.
  const Listened heard = listen(bytes);
  if (std::string broken = checkQuestions(heard.result); !broken.empty()) {
    return broken + " (listened to)";
  }
  if (!heard.linesInOrder) return "lines told out of order or outside their records";
  if (!std::includes(heard.recordStarts.begin(), heard.recordStarts.end(),
                     heard.questionLines.begin(), heard.questionLines.end()) ||
      heard.questionLines.size() != heard.result.questions.size()) {
    return "a loaded question without the line it begins on";
  }
  if (!sameResult(once, heard.result)) {
    return "listening to every event changed what loads or what is reported";
  }
  if (std::string broken = checkUnkeptCount(bytes, once); !broken.empty()) return broken;
  if (std::string broken = checkEncoding(bytes, once); !broken.empty()) return broken;
  return checkWellFormedRecords(bytes);
}

QuestionList everyQuestion(const LoadedQuiz& quiz) {
  QuestionList questions;
  for (std::size_t i = 0; i < quiz.questions.size(); ++i) questions.push_back(questionAt(quiz, i));
  return questions;
}
