#include "xml/xml_scan.h"

#include <cstdint>

#include "text/encoding.h"

namespace {

constexpr std::size_t kNone = std::string_view::npos;

// Whether `code` is a character an XML 1.0 document may hold.
bool isXmlCharacter(std::uint32_t code) {
  return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
         (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

bool isScanSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Whether `c` may start a name: a letter, "_", ":" or any character past ASCII.
bool startsName(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' ||
         static_cast<unsigned char>(c) >= 0x80;
}

// Whether `c` ends a name: white space or a byte of markup.
bool endsName(char c) {
  return isScanSpace(c) || c == '=' || c == '>' || c == '/' || c == '<' || c == '"' || c == '\'' ||
         c == '?' || c == ';' || c == '&';
}

// Where the name starting at `at` ends. U+FFFD, which a broken encoding leaves, ends
// one too: expat takes no name character past those of XML's first editions.
std::size_t nameEnd(std::string_view t, std::size_t at) {
  while (at < t.size() && !endsName(t[at]) && t.substr(at, 3) != "\xEF\xBF\xBD") ++at;
  return at;
}

int digitValue(char c, bool hex) {
  if (c >= '0' && c <= '9') return c - '0';
  if (hex && c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (hex && c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

enum class Reference { Good, Bad, Cut };

// A reference read: what it is, and for a good character reference, its character
// and where it ends.
struct ReadReference {
  Reference kind = Reference::Bad;
  std::uint32_t code = 0;  // 0: an entity, or no character
  std::size_t end = 0;
};

// The reference whose "&" is at `at`.
ReadReference referenceAt(std::string_view t, std::size_t at) {
  std::size_t i = at + 1;
  if (i < t.size() && t[i] == '#') {
    const bool hex = i + 1 < t.size() && t[i + 1] == 'x';
    i += hex ? 2 : 1;
    const std::size_t first = i;
    std::uint32_t code = 0;
    for (; i < t.size() && digitValue(t[i], hex) >= 0; ++i) {
      code = code > 0x10FFFF ? code : code * (hex ? 16 : 10) + digitValue(t[i], hex);
    }
    if (i == t.size()) return {Reference::Cut};
    if (i > first && t[i] == ';' && isXmlCharacter(code)) return {Reference::Good, code, i + 1};
    return {Reference::Bad};
  }
  const std::size_t end = nameEnd(t, i);
  if (end == t.size()) return {Reference::Cut};
  const std::string_view name = t.substr(i, end - i);
  const bool known =
      name == "lt" || name == "gt" || name == "amp" || name == "quot" || name == "apos";
  return {t[end] == ';' && known ? Reference::Good : Reference::Bad};
}

struct Scanner {
  std::string_view t;
  XmlScan scan;
  std::vector<std::string_view> names;  // of the attributes of the tag being read
  bool rootSeen = false;
  std::vector<std::string_view> open;  // the names of the elements open
  std::size_t markup = kNone;          // where the tag or instruction being read starts
};

void noteFault(Scanner& s, std::size_t at) {
  s.scan.fault = at;
  s.scan.faultMarkup = s.markup == kNone ? at : s.markup;
}

// Whether Wine's XmlLite makes another character of a reference to `code` that the
// character itself can stand for: it keeps the low 16 bits of one past U+FFFF, and
// makes a tab in text a space. (It makes a line feed in text a space too, but the
// character itself would start a line.)
bool wineMisreads(std::uint32_t code, bool inText) {
  return code > 0xFFFF || (inText && code == 0x9);
}

// Looks at the references in t[from, to), in text or an attribute value; false once
// one is bad or cut.
bool referencesFine(Scanner& s, std::size_t from, std::size_t to, bool inText) {
  // Looked for within the range: a search to the end of the document each time would
  // make a document of many tags cost the square of its size.
  const std::string_view range = s.t.substr(0, to);
  for (std::size_t at = range.find('&', from); at != kNone; at = range.find('&', at + 1)) {
    const ReadReference reference = referenceAt(s.t, at);
    if (reference.kind == Reference::Bad) noteFault(s, at);
    if (reference.kind == Reference::Cut) s.scan.openAt = at;
    if (reference.kind != Reference::Good) return false;
    if (wineMisreads(reference.code, inText)) {
      s.scan.literals.push_back({at, reference.end - at, reference.code});
    }
  }
  return true;
}

// Where the start tag whose attributes begin at `at` (the tag at `tag`) ends, past its
// ">"; kNone when the scan stops inside it.
std::size_t startTagEnd(Scanner& s, std::size_t tag, std::size_t at) {
  const std::string_view t = s.t;
  const std::string_view element = t.substr(tag + 1, at - tag - 1);
  const auto cut = [&] {
    s.scan.openAt = tag;
    return kNone;
  };
  const auto skipSpace = [&] {
    while (at < t.size() && isScanSpace(t[at])) ++at;
  };
  s.names.clear();
  std::size_t twice = kNone;  // an attribute named a second time
  const auto whole = [&](std::size_t end) {
    if (twice == kNone) return end;
    noteFault(s, twice);
    return kNone;
  };
  for (;;) {
    const std::size_t before = at;
    skipSpace();
    if (at == t.size() || t.substr(at) == "/") return cut();
    if (t[at] == '>') {
      s.open.push_back(element);
      return whole(at + 1);
    }
    if (t.substr(at, 2) == "/>") return whole(at + 2);
    if (at == before || !startsName(t[at])) {
      noteFault(s, at);
      return kNone;
    }
    const std::string_view name = t.substr(at, nameEnd(t, at) - at);
    for (const std::string_view seen : s.names) {
      // Expat finds it once the tag is whole; a tag cut short is that first.
      if (seen == name && twice == kNone) twice = at;
    }
    s.names.push_back(name);
    at += name.size();
    skipSpace();
    // An attribute without "=" and a quoted value: expat stops at what stands there.
    if (at == t.size()) return cut();
    if (t[at] != '=') {
      noteFault(s, at);
      return kNone;
    }
    ++at;
    skipSpace();
    if (at == t.size()) return cut();
    if (t[at] != '"' && t[at] != '\'') {
      noteFault(s, at);
      return kNone;
    }
    // A value ends at its quote; a "<" before it is a fault.
    const char ends[] = {t[at], '<', '\0'};
    const std::size_t close = t.find_first_of(ends, at + 1);
    if (!referencesFine(s, at + 1, close == kNone ? t.size() : close, false)) return kNone;
    if (close == kNone) return cut();
    if (t[close] == '<') {
      noteFault(s, close);
      return kNone;
    }
    for (std::size_t i = at + 1; i < close; ++i) {
      if (t[i] == '\n' || (t[i] == '\r' && t[i + 1] != '\n')) s.scan.attributeLineEnds.push_back(i);
    }
    at = close + 1;
  }
}

// Where the tag at `at` ends, past its ">"; kNone when the scan stops inside it.
std::size_t tagEnd(Scanner& s, std::size_t at) {
  const std::string_view t = s.t;
  s.markup = at;
  const bool end = t.substr(at, 2) == "</";
  if (end && s.open.empty()) {  // before the root element, or after it
    noteFault(s, at);
    return kNone;
  }
  const std::size_t name = at + (end ? 2 : 1);
  if (name == t.size()) {
    s.scan.openAt = at;
    return kNone;
  }
  if (!startsName(t[name])) {
    noteFault(s, at);
    return kNone;
  }
  if (!end) return startTagEnd(s, at, nameEnd(t, name));
  // An end tag holds its name and white space alone.
  std::size_t close = nameEnd(t, name);
  while (close < t.size() && isScanSpace(t[close])) ++close;
  if (close == t.size()) {
    s.scan.openAt = at;
    return kNone;
  }
  if (t[close] != '>') {
    noteFault(s, close);
    return kNone;
  }
  // One that does not close the element open last (expat stops at its start; Wine's
  // XmlLite at its end, a line later when it spans two).
  if (s.open.empty() || s.open.back() != t.substr(name, nameEnd(t, name) - name)) {
    noteFault(s, at);
    return kNone;
  }
  s.open.pop_back();
  if (s.scan.endTags != kNone) ++s.scan.endTags;
  return close + 1;
}

// Whether the processing instruction at `at` starts with a target and then white
// space or its "?>", as it must (expat stops at once where it does not; Wine's
// XmlLite reads on). A fault, or the end, is noted.
bool targetFine(Scanner& s, std::size_t at) {
  const std::string_view t = s.t;
  s.markup = at;
  const std::size_t target = at + 2;
  const std::size_t end = target < t.size() ? nameEnd(t, target) : t.size();
  if (end == t.size() || (t[end] == '?' && end + 1 == t.size())) {
    s.scan.openAt = at;
    return false;
  }
  if (!startsName(t[target])) {
    noteFault(s, target);
    return false;
  }
  if (!isScanSpace(t[end]) && t.substr(end, 2) != "?>") {
    noteFault(s, end);
    return false;
  }
  return true;
}

struct Span {
  std::string_view open;
  std::string_view close;
};
// A comment ends at its first "--", which must be followed by ">".
constexpr Span kSpans[] = {{"<!--", "--"}, {"<![CDATA[", "]]>"}, {"<?", "?>"}};

// Where the comment, CDATA section or processing instruction at `at` ends, past its
// close; `kind` is told whether one starts there at all.
std::size_t spanEnd(Scanner& s, std::size_t at, const Span*& kind) {
  const std::string_view rest = s.t.substr(at);
  for (const Span& span : kSpans) {
    if (rest.size() < span.open.size() && span.open.starts_with(rest)) {
      kind = &span;
      s.scan.openAt = at;  // cut inside the opening
      return kNone;
    }
    if (!rest.starts_with(span.open)) continue;
    kind = &span;
    if (span.open == "<?" && !targetFine(s, at)) return kNone;
    if (span.open == "<![CDATA[" && s.open.empty()) {  // outside the root element
      s.markup = at;
      noteFault(s, at);
      return kNone;
    }
    const std::size_t close = s.t.find(span.close, at + span.open.size());
    if (close == kNone) {
      s.scan.openAt = at;
      s.scan.openIsCdata = span.open == "<![CDATA[";
      return kNone;
    }
    if (span.close == "--") {
      if (close + 2 == s.t.size()) {
        s.scan.openAt = at;
        return kNone;
      }
      if (s.t[close + 2] == '>') return close + 3;
      s.markup = at;
      noteFault(s, close);
      return kNone;
    }
    return close + span.close.size();
  }
  return kNone;
}

// Whether the document ends inside the "<!DOCTYPE" at `at` (or the word after a
// "<!"), or its name: expat refuses a document type only once it meets what follows
// the name, and before that, the end is a document cut short.
bool endsInDocumentTypeName(std::string_view t, std::size_t at) {
  constexpr std::string_view kOpen = "<!DOCTYPE";
  const std::string_view rest = t.substr(at);
  if (nameEnd(rest, 2) == rest.size()) return true;  // cut inside the word after "<!"
  if (!rest.starts_with(kOpen) || !isScanSpace(rest[kOpen.size()])) return false;
  std::size_t i = kOpen.size();
  while (i < rest.size() && isScanSpace(rest[i])) ++i;
  i = nameEnd(rest, i);
  while (i < rest.size() && isScanSpace(rest[i])) ++i;
  return i == rest.size();
}

// Whether t[from, to) holds text outside the root element (before it, Wine's
// XmlLite takes it for the end of the document); if so, notes where.
bool textOutsideRoot(Scanner& s, std::size_t from, std::size_t to) {
  if (s.rootSeen && !s.open.empty()) return false;
  if (from == 0 && s.t.starts_with("\xEF\xBB\xBF")) from = 3;
  for (std::size_t at = from; at < to; ++at) {
    if (isScanSpace(s.t[at])) continue;
    if (s.t[at] != '"' && s.t[at] != '\'') {
      noteFault(s, at);
      return true;
    }
    // Expat reads a quote there as the start of a literal (as of a document type's
    // name), running over any markup to its closing quote. It stops at the literal
    // when what follows can end one (white space, ">", "[", "]", "%", the end), and
    // otherwise at what follows.
    const std::size_t close = s.t.find(s.t[at], at + 1);
    if (close == kNone) s.scan.openAt = at;
    s.markup = at;  // a parser is given nothing of the literal
    if (close != kNone) {
      const std::size_t after = close + 1;
      const bool ends = after == s.t.size() || isScanSpace(s.t[after]) ||
                        std::string_view(">[]%").find(s.t[after]) != kNone;
      noteFault(s, ends ? at : after);
    }
    return true;
  }
  return false;
}

}  // namespace

XmlScan scanXml(std::string_view utf8) {
  Scanner s{utf8, {}, {}, false, {}, kNone};
  std::size_t at = 0;
  for (;;) {
    const std::size_t next = utf8.find('<', at);
    const std::size_t textEnd = next == kNone ? utf8.size() : next;
    s.markup = kNone;
    if (textOutsideRoot(s, at, textEnd) || !referencesFine(s, at, textEnd, true) || next == kNone) {
      return s.scan;
    }
    const Span* kind = nullptr;
    at = spanEnd(s, next, kind);
    if (kind == nullptr) {
      if (utf8.substr(next, 2) == "<!") {
        // Inside the root, no "<!" but a comment's or a CDATA section's; outside it, a
        // document type declaration, which the parsers refuse.
        if (!s.open.empty()) noteFault(s, next);
        s.scan.endTags = kNone;
        if (s.open.empty() && endsInDocumentTypeName(utf8, next)) s.scan.openAt = next;
        return s.scan;
      }
      if (s.rootSeen && s.open.empty() && utf8.substr(next, 2) != "</") {
        s.markup = next;  // a second element after the root: expat stops at its "<"
        noteFault(s, next);
        return s.scan;
      }
      s.rootSeen = true;
      at = tagEnd(s, next);
    }
    if (at == kNone) return s.scan;
  }
}

bool endsInsideUtf8Sequence(std::string_view bytes, std::size_t at) {
  const auto lead = static_cast<unsigned char>(bytes[at]);
  const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                             : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                            : 0;
  if (length == 0 || at + length <= bytes.size()) return false;
  for (std::size_t i = at + 1; i < bytes.size(); ++i) {
    if ((static_cast<unsigned char>(bytes[i]) & 0xC0) != 0x80) return false;
  }
  return true;
}

std::string withLiterals(std::string_view utf8, const std::vector<XmlLiteral>& literals) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t at = 0;
  for (const XmlLiteral& literal : literals) {
    out.append(utf8.substr(at, literal.offset - at));
    appendUtf8(out, literal.code);
    at = literal.offset + literal.length;
  }
  out.append(utf8.substr(at));
  return out;
}
