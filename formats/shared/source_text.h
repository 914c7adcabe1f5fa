// The bytes of an Aiken or GIFT file as numbered lines, one at a time, and the small text
// helpers the readers and writers share.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/shared/quiz_record.h"
#include "text/text.h"

struct SourceLine {
  std::string_view text;  // without its line end
  std::int64_t number;    // from 1
};

// The bytes that are text: without a UTF-8 byte-order mark at the start of the
// input, and up to a 0x1A byte, which ends the text; tells `sink` with a warning
// when anything but blanks and line ends stands after that byte.
std::string_view sourceTextOf(std::string_view bytes, const RecordSink& sink);

// Hands `onLine` each line of `bytes` as a SourceLine, a view into them, in order.
// A line ends at LF; a CR right before the LF (or before the end of the text)
// belongs to the line end. The text is what sourceTextOf leaves of the bytes.
template <typename OnLine>
void forEachSourceLine(std::string_view bytes, const RecordSink& sink, OnLine&& onLine) {
  std::int64_t number = 0;
  const auto take = [&](std::string_view line) { onLine(SourceLine{line, ++number}); };
  // The end of the text ends its last line as an LF would, CR and all: a file that
  // stops right after a CR is a Windows file whose last CR LF lost its LF (cut off,
  // or ended by Ctrl-Z), and an export's last "ANSWER: B" must still convert.
  const std::string_view last = takeEndedLines(sourceTextOf(bytes, sink), take);
  if (!last.empty()) take(withoutLineEnd(last));
}

// The option letter for a zero-based index: 0 is A.
char letterOf(int index);

// Letters of `indices` joined as "A, C".
std::string letterList(const std::vector<int>& indices);

// The common end of an error that skips a question: "; the question starting at
// line N is skipped".
std::string skippedAt(std::int64_t line);

// skippedAt(line), added to the end of `message` with no string of its own: for
// errors that come by the thousand.
void appendSkippedAt(std::string& message, std::int64_t line);

// How a message names part `part` of a record: 0 the question text, 1 to 4 options
// A to D.
std::string partName(int part);

// Adds `name` to the list `names` ("the question text, option B").
void listName(std::string& names, const std::string& name);

// The warning that the right answers `given` are written as `written`, since
// `format` marks each right answer once, where it stands.
std::string rightAnswersMarkedOnce(const std::vector<int>& given, const std::vector<int>& written,
                                   std::string_view format);

// The distinct values of `answers` in ascending order.
std::vector<int> sortedDistinct(std::vector<int> answers);
