// HTML to the text a browser shows, and back: tables of small texts.
#include "formats/shared/html_text.h"
#include "testing/case_name.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct HtmlCase {
  const char* name;
  std::string html;
  std::string text;
  std::int64_t pictures = 0;
  std::int64_t unknownNames = 0;
  std::string firstUnknown = "";
};

void PrintTo(const HtmlCase& c, std::ostream* out) {
  *out << c.name;
}

class HtmlToText : public testing::TestWithParam<HtmlCase> {};

TEST_P(HtmlToText, ShowsWhatABrowserShows) {
  const HtmlCase& c = GetParam();
  const PlainText got = plainTextOfHtml(c.html);
  EXPECT_EQ(got.text, c.text);
  EXPECT_EQ(got.pictures, c.pictures);
  EXPECT_EQ(got.unknownNames, c.unknownNames);
  EXPECT_EQ(got.firstUnknown, c.firstUnknown);
}

INSTANTIATE_TEST_SUITE_P(
    Markup, HtmlToText,
    testing::Values(
        HtmlCase{"InlineTagsVanish", "<p>Which <b>planet</b> is <span class=\"x\">red</span>?</p>",
                 "Which planet is red?"},
        HtmlCase{"InlineTagsJoinWhatTheySplit", "H<sub>2</sub>O is <em>wat</em>er", "H2O is water"},
        HtmlCase{"BlocksAndBreaksSeparate",
                 "<p>One</p><P>two</P><div>three</div>four<br>five<br/>six<BR />seven",
                 "One two three four five six seven"},
        HtmlCase{
            "ListsTablesHeadingsQuotes",
            "<h1>Title</h1><ul><li>a</li><li>b</li></ul><ol><li>c</li></ol><table><tr><th>d"
            "</th><td>e</td></tr></table><h6>f</h6><blockquote>g</blockquote><pre>h\n   i</pre>",
            "Title a b c d e f g h i"},
        HtmlCase{"QuotedGreaterThanInsideATag", "<a title=\"a > b\" href='x>y'>link</a> text",
                 "link text"},
        HtmlCase{"CommentsAreDropped", "a<!-- <b>hidden</b> -->b<!-->c<!--->d", "abcd"},
        HtmlCase{"AnUnclosedCommentHidesTheRest", "shown<!-- never closed", "shown"},
        HtmlCase{"ScriptsAndStylesShowNothing",
                 "a<script>if (x < y) alert('<p>')</script>b<STYLE>p { color: red }</style>c",
                 "abc"},
        HtmlCase{"DeclarationsAndProcessingInstructions", "<!DOCTYPE html><?php echo 1 ?>x", "x"},
        HtmlCase{"ALessThanThatStartsNoTagIsText", "1 < 2, 3 <4 and <3", "1 < 2, 3 <4 and <3"},
        HtmlCase{"AnUnclosedTagAtTheEndIsDropped", "Text <b class=", "Text"},
        HtmlCase{"PicturesAreLeftOutAndCounted",
                 "<p><img src=\"mars.png\" alt=\"Mars > Venus\">Which planet?</p><IMG src=a><img/>",
                 "Which planet?", 3},
        HtmlCase{"OnlyAPicture", "<p><img src=\"@@PLUGINFILE@@/x.png\"></p>", "", 1}),
    CaseName());

INSTANTIATE_TEST_SUITE_P(
    References, HtmlToText,
    testing::Values(
        HtmlCase{"MarkupCharacters", "&lt;b&gt; &amp; &quot;x&quot; &apos;y&apos;",
                 "<b> & \"x\" 'y'"},
        HtmlCase{"NamedCharactersOfEveryGroup",
                 "&Auml;&yuml;&szlig; &fnof;&Omega;&sigmaf;&thetasym;&piv; &hellip;&alefsym;&hArr;"
                 "&sdot;&rfloor;&loz;&diams; &OElig;&Yuml;&circ;&mdash;&euro;&rsaquo;",
                 "\xC3\x84\xC3\xBF\xC3\x9F \xC6\x92\xCE\xA9\xCF\x82\xCF\x91\xCF\x96 "
                 "\xE2\x80\xA6\xE2\x84\xB5\xE2\x87\x94\xE2\x8B\x85\xE2\x8C\x8B\xE2\x97\x8A\xE2\x99"
                 "\xA6 \xC5\x92\xC5\xB8\xCB\x86\xE2\x80\x94\xE2\x82\xAC\xE2\x80\xBA"},
        HtmlCase{"AngleBracketsAsBrowsersShowThem", "&lang;x&rang;", "\xE2\x9F\xA8x\xE2\x9F\xA9"},
        HtmlCase{"NumericReferences", "&#233;&#xE9;&#X3A9;&#0065;&#x1F600;",
                 "\xC3\xA9\xC3\xA9\xCE\xA9"
                 "A\xF0\x9F\x98\x80"},
        HtmlCase{"ReferencesToNoCharacterAreTheReplacementCharacter",
                 "&#0;&#xD800;&#x110000;&#99999999999999999999;",
                 "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        HtmlCase{"TheWindows1252RangeIsWhatPagesMeantByIt", "&#128;&#150;&#x9F;&#129;",
                 "\xE2\x82\xAC\xE2\x80\x93\xC5\xB8\xC2\x81"},
        HtmlCase{"NamesAreCaseSensitive", "&Eacute;&eacute;&AMP;", "\xC3\x89\xC3\xA9&AMP;", 0, 1,
                 "&AMP;"},
        HtmlCase{"UnknownNamesStayAsWritten", "&foo; and &bar1; and &foo;",
                 "&foo; and &bar1; and &foo;", 0, 3, "&foo;"},
        HtmlCase{"AmpersandsThatStartNoReference", "AT&T, R&D, & more; &; &#; &#x; &#12 &amp",
                 "AT&T, R&D, & more; &; &#; &#x; &#12 &amp"},
        HtmlCase{"AVeryLongUnknownNameIsQuotedByItsStart", "&" + std::string(100, 'z') + ";",
                 "&" + std::string(100, 'z') + ";", 0, 1, "&" + std::string(39, 'z')},
        HtmlCase{"ReferencesInsideTagsAreNotText", "<a title=\"&foo;\">x</a>", "x"}),
    CaseName());

INSTANTIATE_TEST_SUITE_P(
    WhiteSpace, HtmlToText,
    testing::Values(HtmlCase{"RunsBecomeOneSpaceAndTheEndsGo", "  Which\t\tplanet \r\n is\f red?  ",
                             "Which planet is red?"},
                    HtmlCase{"NoBreakSpacesAreWhiteSpaceToo",
                             "&nbsp;10&nbsp;&nbsp;km &#160;or\xC2\xA0\xC2\xA0"
                             "20&#xA0;",
                             "10 km or 20"},
                    HtmlCase{"BlocksBesideBlanksMakeOneSpace", "<p> a </p>\n<p> b </p>", "a b"},
                    HtmlCase{"NothingButBlanksAndTags", " <p>&nbsp;</p> <br> ", ""}),
    CaseName());

TEST(PlainTextOnOneLine, JoinsLinesAndCountsThem) {
  const PlainText text = plainTextOfPlain("\n  Which planet\n\n   is\r\nred?  \n");
  EXPECT_EQ(text.text, "Which planet is red?");
  EXPECT_EQ(text.lines, 4);  // line feeds at the ends join nothing
  EXPECT_EQ(plainTextOfPlain("a <b> &amp;\tc").text, "a <b> &amp; c");
  EXPECT_EQ(plainTextOfPlain("one line").lines, 1);
}

TEST(EscapeHtml, ShowsTheTextAsItIs) {
  EXPECT_EQ(escapeHtml("a < b && \"c\" > 'd'"), "a &lt; b &amp;&amp; &quot;c&quot; &gt; 'd'");
  for (const std::string text :
       {"<p>not markup</p>", "&amp; &nbsp; &#65; &foo;", "<!-- no comment -->", "1 <2> 3",
        "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC", "<img src=x>"}) {
    const PlainText back = plainTextOfHtml(escapeHtml(text));
    EXPECT_EQ(back.text, text);
    EXPECT_EQ(back.pictures + back.unknownNames, 0) << text;
  }
}

}  // namespace
