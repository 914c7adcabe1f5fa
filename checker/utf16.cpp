#include "checker/utf16.h"

#include "checker/wrong_format.h"
#include "text/encoding.h"
#include "text/text.h"

namespace {

std::string byteOrder(ByteOrderMark mark) {
  return mark == ByteOrderMark::Utf16Big ? "big-endian" : "little-endian";
}

}  // namespace

Diagnostic utf16Error(ByteOrderMark mark, std::int64_t loaded, const std::string& file,
                      bool fixable) {
  std::string message = "the text is UTF-16 (" + byteOrder(mark) +
                        ", with a byte order mark): the game reads it byte by byte and loads " +
                        (loaded == 0 ? "no question" : plural(loaded, "garbled question")) +
                        " from it; save it as UTF-8 (in Notepad: Save As, Encoding: UTF-8)";
  message += fixable ? ", or let `examora-quiz-check --fix " + file + "` write it as UTF-8"
                     : "; it is not whole UTF-16 (an odd byte at its end, or half a surrogate "
                       "pair), so --fix cannot";
  return {1, Severity::Error, message};
}

FileCheck utf16Check(std::int64_t loaded) {
  FileCheck check;
  check.questionsLoaded = loaded;
  check.recordDropped = true;
  check.errors = 1;
  return check;
}

std::string utf16MendMessage(ByteOrderMark mark) {
  return "the text written as UTF-8 in place of UTF-16 (" + byteOrder(mark) +
         "), its byte order mark as a UTF-8 one";
}

std::optional<std::string> utf8OfUtf16(std::string_view bytes) {
  const ByteOrderMark mark = byteOrderMarkOf(bytes);
  if (!isUtf16(mark)) return std::nullopt;
  Utf16Decoded decoded = decodeUtf16(bytes.substr(2), mark == ByteOrderMark::Utf16Big, "");
  if (decoded.bad != 0) return std::nullopt;
  return std::string(kByteOrderMark) + decoded.utf8;
}
