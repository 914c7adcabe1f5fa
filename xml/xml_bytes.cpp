#include "xml/xml_bytes.h"

#include "text/encoding.h"

bool looksUtf16(std::string_view bytes) {
  return hasUtf16ByteOrderMark(bytes) || bytes.starts_with(std::string_view("<\0", 2)) ||
         bytes.starts_with(std::string_view("\0<", 2));
}

namespace {

bool isBigEndianUtf16(std::string_view bytes) {
  return byteOrderMarkOf(bytes) == ByteOrderMark::Utf16Big ||
         bytes.starts_with(std::string_view("\0<", 2));
}

}  // namespace

ForbiddenByte firstForbiddenUtf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte < 0x80) {
      if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') return {i, false};
      ++i;
      continue;
    }
    if (startsBadUtf8(bytes, i)) return {i, true};
    // U+FFFE and U+FFFF: EF BF BE and EF BF BF.
    if (byte == 0xEF && bytes.substr(i + 1, 1) == "\xBF" && i + 2 < bytes.size() &&
        static_cast<unsigned char>(bytes[i + 2]) >= 0xBE) {
      return {i, false};
    }
    i += byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
  }
  return {bytes.size(), false};
}

// Whether the byte at `i` ends a line: an LF, or a CR with no LF after it.
bool endsLine(std::string_view bytes, std::size_t i) {
  return bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n'));
}

std::int64_t lineAt(std::string_view bytes, std::size_t offset) {
  std::int64_t line = 1;
  for (std::size_t i = 0; i < offset && i < bytes.size(); ++i) {
    if (endsLine(bytes, i)) ++line;
  }
  return line;
}

TextEnd endOf(std::string_view bytes) {
  if (byteOrderMarkOf(bytes) == ByteOrderMark::Utf8) bytes.remove_prefix(3);
  TextEnd end;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (endsLine(bytes, i)) {
      ++end.line;
      end.characters = 0;
    } else if ((static_cast<unsigned char>(bytes[i]) & 0xC0) != 0x80) {
      ++end.characters;  // a character starts here, not the rest of one
    }
  }
  return end;
}

std::string utf8OfUtf16(std::string_view bytes) {
  const bool bigEndian = isBigEndianUtf16(bytes);
  if (hasUtf16ByteOrderMark(bytes)) bytes.remove_prefix(2);
  return decodeUtf16(bytes, bigEndian, "\xFF").utf8;
}
