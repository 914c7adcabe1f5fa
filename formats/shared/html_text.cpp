#include "formats/shared/html_text.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "text/encoding.h"

namespace {

struct NamedCharacter {
  std::string_view name;
  char32_t code;
};

// HTML 4's 252 character entities, and XHTML's &apos;. &lang; and &rang; are
// the angle brackets HTML5 gives them, as every browser shows them today.
// clang-format off
constexpr NamedCharacter kEntities[] = {
    // Latin-1
    {"nbsp", 160}, {"iexcl", 161}, {"cent", 162}, {"pound", 163}, {"curren", 164}, {"yen", 165},
    {"brvbar", 166}, {"sect", 167}, {"uml", 168}, {"copy", 169}, {"ordf", 170}, {"laquo", 171},
    {"not", 172}, {"shy", 173}, {"reg", 174}, {"macr", 175}, {"deg", 176}, {"plusmn", 177},
    {"sup2", 178}, {"sup3", 179}, {"acute", 180}, {"micro", 181}, {"para", 182}, {"middot", 183},
    {"cedil", 184}, {"sup1", 185}, {"ordm", 186}, {"raquo", 187}, {"frac14", 188}, {"frac12", 189},
    {"frac34", 190}, {"iquest", 191}, {"Agrave", 192}, {"Aacute", 193}, {"Acirc", 194},
    {"Atilde", 195}, {"Auml", 196}, {"Aring", 197}, {"AElig", 198}, {"Ccedil", 199},
    {"Egrave", 200}, {"Eacute", 201}, {"Ecirc", 202}, {"Euml", 203}, {"Igrave", 204},
    {"Iacute", 205}, {"Icirc", 206}, {"Iuml", 207}, {"ETH", 208}, {"Ntilde", 209}, {"Ograve", 210},
    {"Oacute", 211}, {"Ocirc", 212}, {"Otilde", 213}, {"Ouml", 214}, {"times", 215},
    {"Oslash", 216}, {"Ugrave", 217}, {"Uacute", 218}, {"Ucirc", 219}, {"Uuml", 220},
    {"Yacute", 221}, {"THORN", 222}, {"szlig", 223}, {"agrave", 224}, {"aacute", 225},
    {"acirc", 226}, {"atilde", 227}, {"auml", 228}, {"aring", 229}, {"aelig", 230},
    {"ccedil", 231}, {"egrave", 232}, {"eacute", 233}, {"ecirc", 234}, {"euml", 235},
    {"igrave", 236}, {"iacute", 237}, {"icirc", 238}, {"iuml", 239}, {"eth", 240}, {"ntilde", 241},
    {"ograve", 242}, {"oacute", 243}, {"ocirc", 244}, {"otilde", 245}, {"ouml", 246},
    {"divide", 247}, {"oslash", 248}, {"ugrave", 249}, {"uacute", 250}, {"ucirc", 251},
    {"uuml", 252}, {"yacute", 253}, {"thorn", 254}, {"yuml", 255},
    // Symbols and Greek letters
    {"fnof", 402}, {"Alpha", 913}, {"Beta", 914}, {"Gamma", 915}, {"Delta", 916}, {"Epsilon", 917},
    {"Zeta", 918}, {"Eta", 919}, {"Theta", 920}, {"Iota", 921}, {"Kappa", 922}, {"Lambda", 923},
    {"Mu", 924}, {"Nu", 925}, {"Xi", 926}, {"Omicron", 927}, {"Pi", 928}, {"Rho", 929},
    {"Sigma", 931}, {"Tau", 932}, {"Upsilon", 933}, {"Phi", 934}, {"Chi", 935}, {"Psi", 936},
    {"Omega", 937}, {"alpha", 945}, {"beta", 946}, {"gamma", 947}, {"delta", 948},
    {"epsilon", 949}, {"zeta", 950}, {"eta", 951}, {"theta", 952}, {"iota", 953}, {"kappa", 954},
    {"lambda", 955}, {"mu", 956}, {"nu", 957}, {"xi", 958}, {"omicron", 959}, {"pi", 960},
    {"rho", 961}, {"sigmaf", 962}, {"sigma", 963}, {"tau", 964}, {"upsilon", 965}, {"phi", 966},
    {"chi", 967}, {"psi", 968}, {"omega", 969}, {"thetasym", 977}, {"upsih", 978}, {"piv", 982},
    {"bull", 8226}, {"hellip", 8230}, {"prime", 8242}, {"Prime", 8243}, {"oline", 8254},
    {"frasl", 8260}, {"weierp", 8472}, {"image", 8465}, {"real", 8476}, {"trade", 8482},
    {"alefsym", 8501}, {"larr", 8592}, {"uarr", 8593}, {"rarr", 8594}, {"darr", 8595},
    {"harr", 8596}, {"crarr", 8629}, {"lArr", 8656}, {"uArr", 8657}, {"rArr", 8658},
    {"dArr", 8659}, {"hArr", 8660}, {"forall", 8704}, {"part", 8706}, {"exist", 8707},
    {"empty", 8709}, {"nabla", 8711}, {"isin", 8712}, {"notin", 8713}, {"ni", 8715},
    {"prod", 8719}, {"sum", 8721}, {"minus", 8722}, {"lowast", 8727}, {"radic", 8730},
    {"prop", 8733}, {"infin", 8734}, {"ang", 8736}, {"and", 8743}, {"or", 8744}, {"cap", 8745},
    {"cup", 8746}, {"int", 8747}, {"there4", 8756}, {"sim", 8764}, {"cong", 8773}, {"asymp", 8776},
    {"ne", 8800}, {"equiv", 8801}, {"le", 8804}, {"ge", 8805}, {"sub", 8834}, {"sup", 8835},
    {"nsub", 8836}, {"sube", 8838}, {"supe", 8839}, {"oplus", 8853}, {"otimes", 8855},
    {"perp", 8869}, {"sdot", 8901}, {"lceil", 8968}, {"rceil", 8969}, {"lfloor", 8970},
    {"rfloor", 8971}, {"lang", 0x27E8}, {"rang", 0x27E9}, {"loz", 9674}, {"spades", 9824},
    {"clubs", 9827}, {"hearts", 9829}, {"diams", 9830},
    // Markup and international punctuation
    {"quot", 34}, {"amp", 38}, {"lt", 60}, {"gt", 62}, {"apos", 39}, {"OElig", 338},
    {"oelig", 339}, {"Scaron", 352}, {"scaron", 353}, {"Yuml", 376}, {"circ", 710}, {"tilde", 732},
    {"ensp", 8194}, {"emsp", 8195}, {"thinsp", 8201}, {"zwnj", 8204}, {"zwj", 8205}, {"lrm", 8206},
    {"rlm", 8207}, {"ndash", 8211}, {"mdash", 8212}, {"lsquo", 8216}, {"rsquo", 8217},
    {"sbquo", 8218}, {"ldquo", 8220}, {"rdquo", 8221}, {"bdquo", 8222}, {"dagger", 8224},
    {"Dagger", 8225}, {"permil", 8240}, {"lsaquo", 8249}, {"rsaquo", 8250}, {"euro", 8364},
};
// clang-format on

// The table sorted by name once, when compiling, so that a name is found by halving.
constexpr auto kEntitiesByName = [] {
  std::array<NamedCharacter, std::size(kEntities)> sorted{};
  std::copy(std::begin(kEntities), std::end(kEntities), sorted.begin());
  std::sort(sorted.begin(), sorted.end(),
            [](const NamedCharacter& a, const NamedCharacter& b) { return a.name < b.name; });
  return sorted;
}();

// What a browser shows for the references &#128; to &#159;: those code points are
// control characters, but pages meant Windows-1252 by them.
constexpr char16_t kWindows1252[32] = {
    0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x8D,   0x017D, 0x8F,   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};

constexpr char32_t kReplacement = 0xFFFD;

// The longest start of an unknown name that a message quotes.
constexpr std::size_t kUnknownShown = 40;

// The character a numeric reference names, as a browser reads it: no character,
// a surrogate or one past Unicode is the replacement character.
char32_t referencedCharacter(std::uint32_t value) {
  if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return kReplacement;
  if (value >= 0x80 && value <= 0x9F) return kWindows1252[value - 0x80];
  return value;
}

bool isAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isAsciiDigit(char c) {
  return c >= '0' && c <= '9';
}

int hexValue(char c) {
  if (isAsciiDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool equalCaseless(std::string_view a, std::string_view lowerCase) {
  return a.size() == lowerCase.size() &&
         std::equal(a.begin(), a.end(), lowerCase.begin(), [](char x, char y) {
           return (x >= 'A' && x <= 'Z' ? static_cast<char>(x - 'A' + 'a') : x) == y;
         });
}

// A set of bytes, one flag each, for scanning a text for the first of them.
constexpr ByteSet kMarkupOrReference = byteSet("<&");
constexpr ByteSet kEscapedInHtml = byteSet("&<>\"");
// The bytes that white space starts with: U+00A0 is C2 A0.
constexpr ByteSet kMayBeWhiteSpace = byteSet(" \t\n\r\f\xC2");

// Where the first byte of `set` stands in `text` from `pos` on, else its end.
std::size_t skipOver(std::string_view text, std::size_t pos, const ByteSet& set) {
  // Such bytes are rare: eight are looked up before a branch asks whether one was.
  const auto at = [&text, &set](std::size_t i) { return set[static_cast<unsigned char>(text[i])]; };
  for (; pos + 8 <= text.size(); pos += 8) {
    if (at(pos) | at(pos + 1) | at(pos + 2) | at(pos + 3) | at(pos + 4) | at(pos + 5) |
        at(pos + 6) | at(pos + 7)) {
      break;
    }
  }
  while (pos < text.size() && !at(pos)) ++pos;
  return pos;
}

// The width of the white space character at `pos` (U+00A0 is two bytes), else 0.
std::size_t whiteSpaceAt(std::string_view text, std::size_t pos) {
  const char c = text[pos];
  if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') return 1;
  if (c == '\xC2' && pos + 1 < text.size() && text[pos + 1] == '\xA0') return 2;
  return 0;
}

// Reads the character reference at `pos` (an '&') onto `out`, and returns where the
// text goes on. An '&' that starts no reference is itself.
std::size_t takeReference(std::string_view html, std::size_t pos, PlainText& out,
                          std::string& raw) {
  std::size_t end = pos + 1;
  if (end < html.size() && html[end] == '#') {
    const bool hex = end + 1 < html.size() && (html[end + 1] == 'x' || html[end + 1] == 'X');
    end += hex ? 2 : 1;
    const std::size_t digits = end;
    std::uint32_t value = 0;
    for (; end < html.size() && (hex ? hexValue(html[end]) >= 0 : isAsciiDigit(html[end])); ++end) {
      value = std::min<std::uint32_t>(
          0x110000, value * (hex ? 16 : 10) + static_cast<std::uint32_t>(hexValue(html[end])));
    }
    if (end == digits || end == html.size() || html[end] != ';') {
      raw += '&';
      return pos + 1;
    }
    appendUtf8(raw, referencedCharacter(value));
    return end + 1;
  }
  while (end < html.size() && (isAsciiLetter(html[end]) || isAsciiDigit(html[end]))) ++end;
  if (end == pos + 1 || end == html.size() || html[end] != ';') {
    raw += '&';
    return pos + 1;
  }
  const std::string_view name = html.substr(pos + 1, end - pos - 1);
  const auto found = std::lower_bound(
      kEntitiesByName.begin(), kEntitiesByName.end(), name,
      [](const NamedCharacter& entity, std::string_view key) { return entity.name < key; });
  if (found != kEntitiesByName.end() && found->name == name) {
    appendUtf8(raw, found->code);  // &nbsp; too: white space, made one space below
  } else {
    const std::string_view written = html.substr(pos, end + 1 - pos);
    if (out.unknownNames++ == 0) out.firstUnknown = written.substr(0, kUnknownShown);
    raw.append(written);
  }
  return end + 1;
}

// Where the tag whose name ends at `pos` ends (past its '>'); the end of the text
// when it is never closed. A '>' inside a quoted attribute value does not close it.
std::size_t endOfTag(std::string_view html, std::size_t pos) {
  while (pos < html.size()) {
    const char c = html[pos++];
    if (c == '>') return pos;
    if (c != '=') continue;
    while (pos < html.size() && whiteSpaceAt(html, pos) == 1) ++pos;
    if (pos < html.size() && (html[pos] == '"' || html[pos] == '\'')) {
      const std::size_t close = html.find(html[pos], pos + 1);
      pos = close == std::string_view::npos ? html.size() : close + 1;
    }
  }
  return html.size();
}

// Where the comment starting at `pos` ("<!--") ends.
std::size_t endOfComment(std::string_view html, std::size_t pos) {
  const std::string_view rest = html.substr(pos + 4);
  if (rest.starts_with(">")) return pos + 5;  // "<!-->" is an empty comment
  if (rest.starts_with("->")) return pos + 6;
  const std::size_t close = html.find("-->", pos + 4);
  return close == std::string_view::npos ? html.size() : close + 3;
}

// Where the end tag of the script or style `name` (lower case) begins, at or after
// `pos`: their content is no text a page shows.
std::size_t endOfRawText(std::string_view html, std::size_t pos, std::string_view name) {
  for (pos = html.find("</", pos); pos != std::string_view::npos; pos = html.find("</", pos + 2)) {
    if (equalCaseless(html.substr(pos + 2, name.size()), name)) return pos;
  }
  return html.size();
}

bool breaksTheLine(std::string_view name) {
  static constexpr std::string_view kBlocks[] = {
      "br", "p",  "div", "li", "ul", "ol", "table", "tr", "td",        "th",
      "h1", "h2", "h3",  "h4", "h5", "h6", "pre",   "hr", "blockquote"};
  return std::any_of(std::begin(kBlocks), std::end(kBlocks),
                     [&](std::string_view block) { return equalCaseless(name, block); });
}

// Takes the markup starting at `pos` (a '<'); returns where the text goes on.
std::size_t takeMarkup(std::string_view html, std::size_t pos, PlainText& out, std::string& raw) {
  const std::size_t next = pos + 1;
  if (html.substr(pos, 4) == "<!--") return endOfComment(html, pos);
  const bool endTag = next < html.size() && html[next] == '/';
  const std::size_t nameStart = endTag ? next + 1 : next;
  if (nameStart >= html.size() || !isAsciiLetter(html[nameStart])) {
    // "<!DOCTYPE", "<?xml", "</ >" are dropped up to their '>'; any other '<' is text.
    if (next < html.size() && (html[next] == '!' || html[next] == '?' || endTag)) {
      return endOfTag(html, next);
    }
    raw += '<';
    return next;
  }
  std::size_t nameEnd = nameStart;
  while (nameEnd < html.size() && whiteSpaceAt(html, nameEnd) != 1 && html[nameEnd] != '/' &&
         html[nameEnd] != '>') {
    ++nameEnd;
  }
  const std::string_view name = html.substr(nameStart, nameEnd - nameStart);
  std::size_t end = endOfTag(html, nameEnd);
  if (breaksTheLine(name)) raw += ' ';
  if (!endTag && equalCaseless(name, "img")) ++out.pictures;
  for (const std::string_view element : {"script", "style"}) {
    if (!endTag && equalCaseless(name, element)) end = endOfRawText(html, end, element);
  }
  return end;
}

// Empties `out` for a new text, keeping the memory of its strings.
void startPlainText(PlainText& out) {
  out.lines = 1;
  out.pictures = 0;
  out.unknownNames = 0;
  out.firstUnknown.clear();
  out.text.clear();
}

}  // namespace

PlainText plainTextOfHtml(std::string_view html) {
  PlainText out;
  plainTextOfHtml(html, out);
  return out;
}

void plainTextOfHtml(std::string_view html, PlainText& out) {
  startPlainText(out);
  std::size_t special = skipOver(html, 0, kMarkupOrReference);
  if (special == html.size()) {
    // Most texts hold no markup and no reference: they only collapse.
    appendCollapsed(out.text, html);
    return;
  }
  std::string raw(html.substr(0, special));
  for (std::size_t pos = special; pos < html.size();) {
    pos = html[pos] == '<' ? takeMarkup(html, pos, out, raw) : takeReference(html, pos, out, raw);
    special = skipOver(html, pos, kMarkupOrReference);
    raw.append(html.substr(pos, special - pos));
    pos = special;
  }
  appendCollapsed(out.text, raw);
}

PlainText plainTextOfPlain(std::string_view text) {
  PlainText out;
  plainTextOfPlain(text, out);
  return out;
}

void plainTextOfPlain(std::string_view text, PlainText& out) {
  startPlainText(out);
  std::int64_t lineFeeds = 0;
  appendCollapsed(out.text, text, &lineFeeds);
  out.lines += lineFeeds;
}

std::string collapseWhiteSpace(std::string_view text, std::int64_t* lineFeeds) {
  std::string out;
  out.reserve(text.size());
  appendCollapsed(out, text, lineFeeds);
  return out;
}

// Where the text that starts at `pos` (no white space) ends: at white space other
// than a lone space between two other characters, which collapses to itself.
std::size_t endOfCollapsedRun(std::string_view text, std::size_t pos) {
  // One pass over the bytes: a run goes on through each single space between words,
  // which is most of the white space of a text.
  for (; pos < text.size(); ++pos) {
    const char c = text[pos];
    if (!kMayBeWhiteSpace[static_cast<unsigned char>(c)]) continue;
    if (c == ' ' && pos + 1 < text.size() && whiteSpaceAt(text, pos + 1) == 0) {
      ++pos;  // a lone space, and the byte after it, which is no white space
      continue;
    }
    if (whiteSpaceAt(text, pos) > 0) return pos;
  }
  return text.size();
}

void appendCollapsed(std::string& out, std::string_view text, std::int64_t* lineFeeds) {
  const std::size_t start = out.size();
  for (std::size_t pos = 0; pos < text.size();) {
    bool spaceDue = false;
    std::int64_t feedsDue = 0;
    for (std::size_t width = 0; pos < text.size() && (width = whiteSpaceAt(text, pos)) > 0;) {
      spaceDue = true;
      feedsDue += text[pos] == '\n';
      pos += width;
    }
    if (pos == text.size()) break;
    if (spaceDue && out.size() > start) {
      out += ' ';
      if (lineFeeds != nullptr) *lineFeeds += feedsDue;
    }
    // The text up to the next white space that changes goes over at once.
    const std::size_t end = endOfCollapsedRun(text, pos);
    out.append(text.substr(pos, end - pos));
    pos = end;
  }
}

std::string_view trimWhiteSpace(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size() && whiteSpaceAt(text, begin) > 0) begin += whiteSpaceAt(text, begin);
  std::size_t end = text.size();
  while (end > begin) {
    if (whiteSpaceAt(text, end - 1) == 1) {
      --end;
    } else if (end >= begin + 2 && whiteSpaceAt(text, end - 2) == 2) {
      end -= 2;
    } else {
      break;
    }
  }
  return text.substr(begin, end - begin);
}

std::string escapeHtml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  appendEscapedHtml(out, text);
  return out;
}

void appendEscapedHtml(std::string& out, std::string_view text) {
  while (!text.empty()) {
    const std::size_t special = skipOver(text, 0, kEscapedInHtml);
    out.append(text.substr(0, special));
    if (special == text.size()) break;
    switch (text[special]) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out += "&quot;";
    }
    text.remove_prefix(special + 1);
  }
}
