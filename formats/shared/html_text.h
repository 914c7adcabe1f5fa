// A question's HTML as the plain text a browser shows of it, and plain text as
// HTML that shows exactly that: what Moodle XML's texts need on their way to and
// from one quiz.txt line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// What a text became on its way to one line, and what it lost there.
struct PlainText {
  std::string text;
  std::int64_t lines = 1;         // source lines it ran over (plain text only)
  std::int64_t pictures = 0;      // <img> elements left out
  std::int64_t unknownNames = 0;  // "&name;" references to no character, kept as written
  std::string firstUnknown;       // the first of those, as written
};

// The text a browser shows of `html`: tags removed, <br> and the start and end of
// block elements (p, div, li, ul, ol, table, tr, td, th, h1 to h6, hr, blockquote,
// pre) a space; comments, scripts, styles and pictures dropped; character references
// and HTML 4's named entities decoded (&nbsp; a space, an unknown name kept as
// written); then every run of white space one space, and the ends trimmed.
PlainText plainTextOfHtml(std::string_view html);

// plainTextOfHtml into `out`, whose memory it reuses.
void plainTextOfHtml(std::string_view html, PlainText& out);

// `text` on one line: every run of white space one space, the ends trimmed; the
// lines it ran over counted.
PlainText plainTextOfPlain(std::string_view text);

// plainTextOfPlain into `out`, whose memory it reuses.
void plainTextOfPlain(std::string_view text, PlainText& out);

// `text` with every run of white space (space, tab, CR, LF, form feed, U+00A0) one
// space and none at its ends: the text as HTML shows it. Adds to `lineFeeds` the
// line feeds inside the text that were joined.
std::string collapseWhiteSpace(std::string_view text, std::int64_t* lineFeeds = nullptr);

// Adds `text` to `out` as collapseWhiteSpace gives it.
void appendCollapsed(std::string& out, std::string_view text, std::int64_t* lineFeeds = nullptr);

// `text` without the white space at its ends.
std::string_view trimWhiteSpace(std::string_view text);

// `text` with HTML's special characters (& < > ") as references, so that a browser
// shows it as it is, but for its white space.
std::string escapeHtml(std::string_view text);

// Adds `text` to `out` as escapeHtml gives it.
void appendEscapedHtml(std::string& out, std::string_view text);
