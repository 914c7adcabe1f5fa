#include "xml/xml_input.h"

#include "text/encoding.h"
#include "xml/xml_bytes.h"

namespace {

bool isXmlSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isAsciiLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isAsciiDigit(char c) {
  return c >= '0' && c <= '9';
}

bool namesMatch(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// --- Encodings --------------------------------------------------------------------

enum class Charset { Utf8, Utf16, Latin1, Ascii, Windows1252, Latin9 };

struct CharsetName {
  std::string_view name;
  Charset charset;
};

// The names an encoding goes by (its registered name and aliases, and the short
// forms exports use), matched without regard to case.
constexpr CharsetName kCharsetNames[] = {
    {"UTF-8", Charset::Utf8},
    {"UTF-16", Charset::Utf16},
    {"UTF-16LE", Charset::Utf16},
    {"UTF-16BE", Charset::Utf16},
    {"ISO-8859-1", Charset::Latin1},
    {"ISO_8859-1", Charset::Latin1},
    {"latin1", Charset::Latin1},
    {"l1", Charset::Latin1},
    {"ISO-IR-100", Charset::Latin1},
    {"IBM819", Charset::Latin1},
    {"CP819", Charset::Latin1},
    {"csISOLatin1", Charset::Latin1},
    {"US-ASCII", Charset::Ascii},
    {"ASCII", Charset::Ascii},
    {"ANSI_X3.4-1968", Charset::Ascii},
    {"ANSI_X3.4-1986", Charset::Ascii},
    {"ISO646-US", Charset::Ascii},
    {"us", Charset::Ascii},
    {"IBM367", Charset::Ascii},
    {"cp367", Charset::Ascii},
    {"csASCII", Charset::Ascii},
    {"ISO-IR-6", Charset::Ascii},
    {"windows-1252", Charset::Windows1252},
    {"cp1252", Charset::Windows1252},
    {"cswindows1252", Charset::Windows1252},
    {"ISO-8859-15", Charset::Latin9},
    {"ISO_8859-15", Charset::Latin9},
    {"Latin-9", Charset::Latin9},
    {"latin9", Charset::Latin9},
    {"csISO885915", Charset::Latin9},
};

const Charset* charsetNamed(std::string_view name) {
  for (const CharsetName& known : kCharsetNames) {
    if (namesMatch(known.name, name)) return &known.charset;
  }
  return nullptr;
}

// Windows-1252's bytes 0x80 to 0x9F; the five it leaves undefined are read as the
// control characters of the same number, as Windows itself reads them.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The eight bytes where ISO-8859-15 differs from ISO-8859-1.
struct Latin9Change {
  unsigned char byte;
  char16_t code;
};
constexpr Latin9Change kLatin9Changes[] = {{0xA4, 0x20AC}, {0xA6, 0x0160}, {0xA8, 0x0161},
                                           {0xB4, 0x017D}, {0xB8, 0x017E}, {0xBC, 0x0152},
                                           {0xBD, 0x0153}, {0xBE, 0x0178}};

// The character a byte above 127 stands for in `charset` (not US-ASCII's).
char32_t codeOfHighByte(unsigned char byte, Charset charset) {
  if (charset == Charset::Windows1252 && byte < 0xA0) return kWindows1252High[byte - 0x80];
  if (charset == Charset::Latin9) {
    for (const Latin9Change& change : kLatin9Changes) {
      if (change.byte == byte) return change.code;
    }
  }
  return byte;
}

// `bytes` in an 8-bit `charset`, in UTF-8.
std::string utf8Of8Bit(std::string_view bytes, Charset charset) {
  std::string utf8;
  utf8.reserve(bytes.size() + bytes.size() / 4);
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      utf8 += c;
    } else if (charset == Charset::Ascii) {
      utf8 += '\xFF';
    } else {
      appendUtf8(utf8, codeOfHighByte(byte, charset));
    }
  }
  return utf8;
}

// --- The declaration ----------------------------------------------------------------

// Whether an XML declaration starts at `at`: "<?xml" then white space, "?" or the
// end (a document cut inside it).
bool declarationAt(std::string_view text, std::size_t at) {
  if (text.substr(at, 5) != "<?xml") return false;
  return at + 5 == text.size() || isXmlSpace(text[at + 5]) || text[at + 5] == '?';
}

constexpr std::string_view kPseudoAttributes[] = {"version", "encoding", "standalone"};

// Whether `value` is one the pseudo-attribute kPseudoAttributes[which] may take,
// as expat has always taken them: a version of letters, digits, '.', '_' and '-'
// (whatever its number: banks declaring "2.0" have always converted), an encoding's
// name, "yes" or "no".
bool valueFits(std::size_t which, std::string_view value) {
  if (which == 0) {
    for (const char c : value) {
      if (!isAsciiLetter(c) && !isAsciiDigit(c) && c != '.' && c != '_' && c != '-') return false;
    }
    return true;
  }
  if (which == 1) {
    if (value.empty() || !isAsciiLetter(value[0])) return false;
    for (const char c : value) {
      if (!isAsciiLetter(c) && !isAsciiDigit(c) && c != '.' && c != '_' && c != '-') return false;
    }
    return true;
  }
  return value == "yes" || value == "no";
}

struct Declaration {
  std::size_t end = 0;  // just past its "?>"
  std::string_view encoding;
  std::int64_t encodingLine = 0;
  XmlResult fault;
};

// The declaration starting at `start` of `text`, judged as expat judges one: a fault
// is on the line of the name out of place, or of the value that does not fit; a
// declaration without "?>" is cut short.
Declaration judgeDeclaration(std::string_view text, std::size_t start) {
  Declaration d;
  const std::size_t close = text.find("?>", start + 5);
  if (close == std::string_view::npos) {
    d.fault = {XmlFailure::Truncated, lineAt(text, start)};
    return d;
  }
  d.end = close + 2;
  const auto malformed = [&](std::size_t at) {
    d.fault = {XmlFailure::Malformed, lineAt(text, at)};
    return d;
  };
  const auto skipSpace = [&](std::size_t at) {
    while (at < close && isXmlSpace(text[at])) ++at;
    return at;
  };
  std::size_t next = 0;  // the first pseudo-attribute that may still come
  for (std::size_t at = start + 5;;) {
    const std::size_t nameAt = skipSpace(at);
    if (nameAt == close) break;
    if (nameAt == at) return malformed(nameAt);
    at = nameAt;
    while (at < close && (isAsciiLetter(text[at]) || isAsciiDigit(text[at]) || text[at] == '.' ||
                          text[at] == '-' || text[at] == '_' || text[at] == ':')) {
      ++at;
    }
    const std::string_view name = text.substr(nameAt, at - nameAt);
    std::size_t which = next;
    while (which < 3 && kPseudoAttributes[which] != name) ++which;
    if (which == 3 || (next == 0 && which != 0)) return malformed(nameAt);
    next = which + 1;
    at = skipSpace(at);
    if (at == close || text[at] != '=') return malformed(nameAt);
    const std::size_t valueAt = skipSpace(at + 1);
    if (valueAt == close || (text[valueAt] != '"' && text[valueAt] != '\'')) {
      return malformed(valueAt);
    }
    const std::size_t valueEnd = text.find(text[valueAt], valueAt + 1);
    if (valueEnd > close) return malformed(valueAt);
    const std::string_view value = text.substr(valueAt + 1, valueEnd - valueAt - 1);
    if (!valueFits(which, value)) return malformed(valueAt);
    if (which == 1) {
      d.encoding = value;
      d.encodingLine = lineAt(text, valueAt);
    }
    at = valueEnd + 1;
  }
  if (next == 0) return malformed(start);  // no version
  return d;
}

}  // namespace

XmlInput prepareXmlInput(std::string_view bytes, std::string& converted) {
  XmlInput input;
  const bool utf16 = looksUtf16(bytes);
  if (utf16) converted = utf8OfUtf16(bytes);
  input.utf8 = utf16 ? std::string_view(converted) : bytes;
  const bool marked = utf16 || byteOrderMarkOf(bytes) == ByteOrderMark::Utf8;
  const std::size_t start = byteOrderMarkOf(input.utf8) == ByteOrderMark::Utf8 ? 3 : 0;
  if (!declarationAt(input.utf8, start)) return input;
  const Declaration declaration = judgeDeclaration(input.utf8, start);
  if (declaration.fault.failure != XmlFailure::None) {
    input.refused = declaration.fault;
    return input;
  }
  input.declarationStart = start;
  input.declarationEnd = declaration.end;
  if (marked || declaration.encoding.empty()) return input;
  const Charset* charset = charsetNamed(declaration.encoding);
  // UTF-16 named by bytes that are not UTF-16 (no mark, no zero byte) is a fault.
  if (charset == nullptr || *charset == Charset::Utf16) {
    input.refused = {XmlFailure::Encoding, declaration.encodingLine};
  } else if (*charset != Charset::Utf8) {
    // The declaration is ASCII, so it stands where it stood.
    converted = utf8Of8Bit(bytes, *charset);
    input.utf8 = converted;
  }
  return input;
}

std::string blanked(std::string_view text) {
  std::string spaces(text);
  for (char& c : spaces) {
    if (c != '\r' && c != '\n') c = ' ';
  }
  return spaces;
}
