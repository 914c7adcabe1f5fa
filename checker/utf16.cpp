#include "checker/utf16.h"

#include "checker/wrong_format.h"
#include "text/encoding.h"
#include "text/text.h"

namespace {

std::string byteOrder(ByteOrderMark mark) {
  return mark == ByteOrderMark::Utf16Big ? "big-endian" : "little-endian";
}

// The 16-bit unit at `at` of `bytes`, in the byte order of `mark`.
char32_t unitAt(std::string_view bytes, std::size_t at, ByteOrderMark mark) {
  const auto first = static_cast<unsigned char>(bytes[at]);
  const auto second = static_cast<unsigned char>(bytes[at + 1]);
  return mark == ByteOrderMark::Utf16Big ? char32_t{first} << 8 | second
                                         : char32_t{second} << 8 | first;
}

}  // namespace

bool isUtf16(ByteOrderMark mark) {
  return mark == ByteOrderMark::Utf16Little || mark == ByteOrderMark::Utf16Big;
}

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
  if (!isUtf16(mark) || bytes.size() % 2 != 0) return std::nullopt;
  std::string utf8(kByteOrderMark);
  utf8.reserve(bytes.size() / 2 * 3);
  for (std::size_t at = 2; at < bytes.size(); at += 2) {
    char32_t code = unitAt(bytes, at, mark);
    if (code >= 0xDC00 && code <= 0xDFFF) return std::nullopt;
    if (code >= 0xD800 && code <= 0xDBFF) {
      if (at + 2 >= bytes.size()) return std::nullopt;
      const char32_t low = unitAt(bytes, at + 2, mark);
      if (low < 0xDC00 || low > 0xDFFF) return std::nullopt;
      code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
      at += 2;
    }
    appendUtf8(utf8, code);
  }
  return utf8;
}
