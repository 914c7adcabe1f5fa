// Moodle XML in and out: small documents, every byte of what comes out and of the
// report; and quiz.txt through Moodle XML and back.
#include "formats/moodle_xml/moodle_xml.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "convert/convert_test_support.h"
#include "formats/detect/detect_format.h"
#include "formats/quiz_txt/quiz_txt.h"
#include "formats/shared/html_text.h"
#include "formats/shared/source_text.h"

namespace {

// A document of `questions`; the first question starts on line 3.
std::string document(const std::string& questions) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz>\n" + questions + "</quiz>\n";
}

// Which planet is red, as seven lines of Moodle XML.
const std::string kMarsXml =
    "<question type=\"multichoice\">\n"
    "<questiontext format=\"html\"><text>Which planet is red?</text></questiontext>\n"
    "<answer fraction=\"100\"><text>Mars</text></answer>\n"
    "<answer fraction=\"0\"><text>Venus</text></answer>\n"
    "<answer fraction=\"0\"><text>Jupiter</text></answer>\n"
    "<answer fraction=\"0\"><text>Saturn</text></answer>\n"
    "</question>\n";

// A question of `type` with four answers, five lines from line 3; then Mars.
std::string typed(const std::string& type) {
  return document("<question type=\"" + type +
                  "\">\n<questiontext><text>Mars is red.</text></questiontext>\n"
                  "<answer fraction=\"100\"><text>a</text></answer><answer fraction=\"0\"><text>b"
                  "</text></answer>\n<answer fraction=\"0\"><text>c</text></answer><answer "
                  "fraction=\"0\"><text>d</text></answer>\n</question>\n" +
                  kMarsXml);
}

// A multiple-choice question from line 3: `lines` between its tags, then Mars.
std::string multichoice(const std::string& lines) {
  return document("<question type=\"multichoice\">\n" + lines + "</question>\n" + kMarsXml);
}

// The report when the question at line 3 is skipped and Mars comes through.
std::string skippedOnly(const std::string& message) {
  return "in:3: error: " + message + "; the question starting at line 3 is skipped\n" +
         tally(1, 1, 0);
}

// Four answers, one a line, A right.
const std::string kFourAnswers =
    "<answer fraction=\"100\"><text>a</text></answer>\n<answer fraction=\"0\"><text>b</text>"
    "</answer>\n<answer fraction=\"0\"><text>c</text></answer>\n<answer fraction=\"0\"><text>d"
    "</text></answer>\n";

const std::string kExport = R"(<?xml version="1.0" encoding="UTF-8"?>
<quiz>
<!-- question: 0  -->
  <question type="category">
    <category>
      <text>$course$/top/Astronomy</text>
    </category>
    <info format="html">
      <text></text>
    </info>
  </question>

<!-- question: 101  -->
  <question type="multichoice">
    <name>
      <text>Red planet</text>
    </name>
    <questiontext format="html">
      <text><![CDATA[<p dir="ltr" style="text-align: left;">Which planet is <strong>red</strong>?<br></p>]]></text>
    </questiontext>
    <generalfeedback format="html">
      <text><![CDATA[<p>Iron oxide makes it red.</p>]]></text>
    </generalfeedback>
    <defaultgrade>1.0000000</defaultgrade>
    <penalty>0.3333333</penalty>
    <hidden>0</hidden>
    <idnumber></idnumber>
    <single>true</single>
    <shuffleanswers>true</shuffleanswers>
    <answernumbering>abc</answernumbering>
    <showstandardinstruction>0</showstandardinstruction>
    <correctfeedback format="html">
      <text>Your answer is correct.</text>
    </correctfeedback>
    <answer fraction="100" format="html">
      <text><![CDATA[<p>Mars</p>]]></text>
      <feedback format="html">
        <text><![CDATA[<p>Right: rust.</p>]]></text>
      </feedback>
    </answer>
    <answer fraction="0" format="html">
      <text><![CDATA[<p>Venus</p>]]></text>
      <feedback format="html">
        <text></text>
      </feedback>
    </answer>
    <answer fraction="0" format="html">
      <text>Jupiter</text>
    </answer>
    <answer fraction="0" format="html">
      <text>Saturn</text>
    </answer>
    <tags>
      <tag><text>planets</text></tag>
    </tags>
  </question>

</quiz>
)";

std::string repeated(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

// `ascii` as UTF-16, little-endian, after its byte order mark.
std::string utf16WithMark(const std::string& ascii) {
  std::string wide = "\xFF\xFE";
  for (const char c : ascii) {
    wide += c;
    wide += '\0';
  }
  return wide;
}

class MoodleXmlToQuiz : public testing::TestWithParam<ConvertCase> {};

TEST_P(MoodleXmlToQuiz, ConvertsOrReports) {
  expectConversion(GetParam(), convertToQuizTxt(QuizFormat::MoodleXml, GetParam().input));
}

INSTANTIATE_TEST_SUITE_P(
    Accepted, MoodleXmlToQuiz,
    testing::Values(
        ConvertCase{"AsMoodleExportsIt", kExport, kMarsQuiz, "", 0},
        ConvertCase{"OneQuestionOnOneLine",
                    "<quiz><question type=\"multichoice\"><questiontext><text>Q</text>"
                    "</questiontext><answer fraction=\"0\"><text>a</text></answer><answer "
                    "fraction=\"33.33333\"><text>b</text></answer><answer><text>c</text></answer>"
                    "<answer fraction=\"1e2\"><text>d</text></answer></question></quiz>",
                    "Q\na\nb\nc\nd\nCorrect: B, D\n",
                    "in:1: warning: answer fractions are not kept: B (33.33333%) counts as fully "
                    "right\n" +
                        tally(1, 0, 1),
                    0},
        ConvertCase{"Utf16WithAByteOrderMark",
                    utf16WithMark("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<quiz>\n" +
                                  kMarsXml + "</quiz>\n"),
                    kMarsQuiz, "", 0},
        ConvertCase{"Utf8ByteOrderMarkAndWindowsLineEnds",
                    "\xEF\xBB\xBF<quiz>\r\n<question type=\"multichoice\">\r\n<questiontext>"
                    "<text>Which planet\r\nis red?</text></questiontext>\r\n" +
                        kFourAnswers + "</question>\r\n</quiz>\r\n",
                    "Which planet is red?\na\nb\nc\nd\nCorrect: A\n", "", 0}),
    caseName);

INSTANTIATE_TEST_SUITE_P(
    Changed, MoodleXmlToQuiz,
    testing::Values(
        ConvertCase{"EveryRightAnswerTicked",
                    multichoice("<questiontext><text>Which are noble gases?</text></questiontext>\n"
                                "<single>false</single>\n"
                                "<answer fraction=\"50\"><text>Neon</text></answer>\n"
                                "<answer fraction=\"-100\"><text>Nitrogen</text></answer>\n"
                                "<answer fraction=\"50\"><text>Argon</text></answer>\n"
                                "<answer fraction=\"-100\"><text>Chlorine</text></answer>\n"),
                    "Which are noble gases?\nNeon\nNitrogen\nArgon\nChlorine\nCorrect: A, C\n\n" +
                        kMarsQuiz,
                    "in:3: warning: Moodle has the learner tick every right answer here "
                    "(<single>false</single>); in quiz.txt any one right letter counts\n" +
                        tally(2, 0, 1),
                    0},
        // Moodle reads an empty <single> as false, and blanks around it as nothing.
        ConvertCase{"EmptySingleTicksEveryRightAnswer",
                    multichoice("<questiontext><text>Q</text></questiontext>\n"
                                "<single></single>\n" +
                                kFourAnswers),
                    "Q\na\nb\nc\nd\nCorrect: A\n\n" + kMarsQuiz,
                    "in:3: warning: Moodle has the learner tick every right answer here "
                    "(<single>false</single>); in quiz.txt any one right letter counts\n" +
                        tally(2, 0, 1),
                    0},
        ConvertCase{"SingleFalseAmidBlanks",
                    multichoice("<questiontext><text>Q</text></questiontext>\n"
                                "<single> false </single>\n" +
                                kFourAnswers),
                    "Q\na\nb\nc\nd\nCorrect: A\n\n" + kMarsQuiz,
                    "in:3: warning: Moodle has the learner tick every right answer here "
                    "(<single>false</single>); in quiz.txt any one right letter counts\n" +
                        tally(2, 0, 1),
                    0},
        ConvertCase{"PartialFractions",
                    multichoice("<questiontext><text>Q</text></questiontext>\n"
                                "<single> true </single>\n"
                                "<answer fraction=\"100\"><text>a</text></answer>\n"
                                "<answer fraction=\" 50 \"><text>b</text></answer>\n"
                                "<answer><text>c</text></answer>\n"
                                "<answer fraction=\"-33.33333\"><text>d</text></answer>\n"),
                    "Q\na\nb\nc\nd\nCorrect: A, B\n\n" + kMarsQuiz,
                    "in:3: warning: answer fractions are not kept: B (50%) counts as fully right, "
                    "D (-33.33333%) counts as wrong\n" +
                        tally(2, 0, 1),
                    0},
        ConvertCase{
            "PlainFormatsKeepMarkupAndJoinLines",
            multichoice("<questiontext format=\"plain_text\"><text>Is 2 &lt; 3\n"
                        "  &amp;amp; true?</text></questiontext>\n"
                        "<answer fraction=\"100\" format=\"html\"><text>&lt;b&gt;Yes&lt;/b&gt;"
                        "</text></answer>\n"
                        "<answer fraction=\"0\"><text>No &lt;b&gt;</text></answer>\n"
                        "<answer format=\"markdown\"><text>*Maybe* &lt;br&gt;</text></answer>\n"
                        "<answer format=\"moodle_auto_format\"><text>Never\n"
                        "ever</text></answer>\n"),
            "Is 2 < 3 &amp; true?\nYes\nNo <b>\n*Maybe* <br>\nNever ever\nCorrect: A\n\n" +
                kMarsQuiz,
            "in:4: warning: the question text runs over 2 lines; they are joined with "
            "single spaces\n"
            "in:9: warning: answer D runs over 2 lines; they are joined with single "
            "spaces\n" +
                tally(2, 0, 2),
            0},
        ConvertCase{"AnUnknownFormatIsHtml",
                    multichoice("<questiontext format=\"wiki_like\"><text>&lt;i&gt;Which&lt;/i&gt;"
                                "\n planet?</text></questiontext>\n" +
                                kFourAnswers),
                    "Which planet?\na\nb\nc\nd\nCorrect: A\n\n" + kMarsQuiz, "", 0},
        ConvertCase{"EmptyAnswersAreDropped",
                    multichoice("<questiontext><text>Which planet is red?</text></questiontext>\n"
                                "<answer fraction=\"100\"><text>Mars</text></answer>\n"
                                "<answer fraction=\"0\"><text></text></answer>\n"
                                "<answer fraction=\"0\"><text>Venus</text></answer>\n"
                                "<answer fraction=\"0\"><text><![CDATA[<p>&nbsp;</p>]]></text>"
                                "</answer>\n"
                                "<answer fraction=\"0\"><text>Jupiter</text></answer>\n"
                                "<answer fraction=\"0\"><text>Saturn</text></answer>\n"
                                "<answer fraction=\"100\"/>\n"),
                    kMarsQuiz + "\n" + kMarsQuiz,
                    "in:6: warning: an empty answer is dropped, as Moodle drops it\n"
                    "in:8: warning: an empty answer is dropped, as Moodle drops it\n"
                    "in:11: warning: an empty answer is dropped, as Moodle drops it\n"
                    "in:13: warning: the same question text is at line 3; both are written\n" +
                        tally(2, 0, 4),
                    0},
        ConvertCase{
            "PicturesAreLeftOut",
            multichoice("<questiontext format=\"html\"><text><![CDATA[<p>Which planet is "
                        "this? <img src=\"@@PLUGINFILE@@/mars.png\" alt=\"red\"></p>]]>"
                        "</text>\n<file name=\"mars.png\" path=\"/\" encoding=\"base64\">"
                        "iVBORw0KGgo=</file></questiontext>\n"
                        "<answer fraction=\"100\"><text>Mars</text></answer>\n"
                        "<answer fraction=\"0\"><text><![CDATA[<img src=\"v.png\">Venus "
                        "<img src=\"w.png\">]]></text></answer>\n"
                        "<answer fraction=\"0\"><text><![CDATA[<img src=\"x.png\">]]></text>"
                        "</answer>\n"
                        "<answer fraction=\"0\"><text>Jupiter</text></answer>\n"
                        "<answer fraction=\"0\"><text>Saturn</text></answer>\n"),
            "Which planet is this?\nMars\nVenus\nJupiter\nSaturn\nCorrect: A\n\n" + kMarsQuiz,
            "in:4: warning: the question text holds a picture, which is left out\n"
            "in:7: warning: answer B holds 2 pictures, which are left out\n"
            "in:8: warning: an answer that is only a picture is dropped\n" +
                tally(2, 0, 3),
            0},
        ConvertCase{
            "NamesHtmlDoesNotKnow",
            multichoice("<questiontext><text>Tom &amp;amp; Jerry&amp;hellip; &amp;foo; "
                        "&amp;bar;</text></questiontext>\n"
                        "<answer fraction=\"100\"><text>a &amp;zz;</text></answer>\n"
                        "<answer fraction=\"0\"><text>b</text></answer>\n"
                        "<answer fraction=\"0\"><text>c</text></answer>\n"
                        "<answer fraction=\"0\"><text>d</text></answer>\n"),
            "Tom & Jerry\xE2\x80\xA6 &foo; &bar;\na &zz;\nb\nc\nd\nCorrect: A\n\n" + kMarsQuiz,
            "in:4: warning: the question text holds \"&foo;\" and 1 more name HTML does "
            "not know; they are kept as written\n"
            "in:5: warning: answer A holds \"&zz;\", a name HTML does not know; it is "
            "kept as written\n" +
                tally(2, 0, 2),
            0}),
    caseName);

INSTANTIATE_TEST_SUITE_P(
    SkippedTypes, MoodleXmlToQuiz,
    testing::Values(
        ConvertCase{"TrueFalse", typed("truefalse"), kMarsQuiz,
                    skippedOnly("a true/false question (type \"truefalse\") cannot be converted"),
                    1},
        ConvertCase{"ShortAnswer", typed("shortanswer"), kMarsQuiz,
                    skippedOnly("a short-answer question (type \"shortanswer\") cannot be "
                                "converted"),
                    1},
        ConvertCase{"Numerical", typed("numerical"), kMarsQuiz,
                    skippedOnly("a numerical question (type \"numerical\") cannot be converted"),
                    1},
        ConvertCase{"Matching", typed("matching"), kMarsQuiz,
                    skippedOnly("a matching question (type \"matching\") cannot be converted"), 1},
        ConvertCase{"Essay", typed("essay"), kMarsQuiz,
                    skippedOnly("an essay question (type \"essay\") cannot be converted"), 1},
        ConvertCase{"Cloze", typed("multianswer"), kMarsQuiz,
                    skippedOnly("an embedded-answers (Cloze) question (type \"multianswer\") "
                                "cannot be converted"),
                    1},
        ConvertCase{"Description", typed("description"), kMarsQuiz,
                    skippedOnly("a description (type \"description\") cannot be converted"), 1},
        ConvertCase{"Calculated", typed("calculated"), kMarsQuiz,
                    skippedOnly("a calculated question (type \"calculated\") cannot be converted"),
                    1},
        ConvertCase{"AnyOtherType", typed("ddwtos"), kMarsQuiz,
                    skippedOnly("a question of type \"ddwtos\" cannot be converted"), 1},
        // A message quotes a type's first 40 characters.
        ConvertCase{"ALongTypeIsCutAtFortyCharacters",
                    typed("a_question_type_of_a_plugin_named_at_length_v2"), kMarsQuiz,
                    skippedOnly("a question of type \"a_question_type_of_a_plugin_named_at_len"
                                "...\" cannot be converted"),
                    1},
        ConvertCase{"ATypeOfFortyCharactersIsWhole",
                    typed("a_question_type_of_a_plugin_named_at_len"), kMarsQuiz,
                    skippedOnly("a question of type \"a_question_type_of_a_plugin_named_at_len\" "
                                "cannot be converted"),
                    1},
        ConvertCase{"TypeNamesAreCaseSensitive", typed("MultiChoice"), kMarsQuiz,
                    skippedOnly("a question of type \"MultiChoice\" cannot be converted"), 1},
        ConvertCase{"NoType",
                    document("<question>\n<questiontext><text>Q</text></questiontext>\n" +
                             kFourAnswers + "</question>\n" + kMarsXml),
                    kMarsQuiz, skippedOnly("a question with no type cannot be converted"), 1}),
    caseName);

INSTANTIATE_TEST_SUITE_P(
    SkippedMultipleChoice, MoodleXmlToQuiz,
    testing::Values(
        ConvertCase{"ThreeAnswers",
                    multichoice("<questiontext><text>Q</text></questiontext>\n"
                                "<answer fraction=\"100\"><text>a</text></answer>\n"
                                "<answer fraction=\"0\"><text>b</text></answer>\n"
                                "<answer fraction=\"0\"><text>c</text></answer>\n"),
                    kMarsQuiz,
                    skippedOnly("a multiple-choice question with 3 answers: only questions with "
                                "four answers can be converted"),
                    1},
        ConvertCase{"FiveAnswers",
                    multichoice("<questiontext><text>Q</text></questiontext>\n" + kFourAnswers +
                                "<answer fraction=\"0\"><text>e</text></answer>\n"),
                    kMarsQuiz,
                    skippedOnly("a multiple-choice question with 5 answers: only questions with "
                                "four answers can be converted"),
                    1},
        ConvertCase{"ThreeAnswersAndEmptyOnes",
                    multichoice("<questiontext><text>Q</text></questiontext>\n"
                                "<answer fraction=\"100\"><text>a</text></answer>\n"
                                "<answer fraction=\"0\"><text>b</text></answer>\n"
                                "<answer fraction=\"0\"><text> </text></answer>\n"
                                "<answer fraction=\"0\"><text>c</text></answer>\n"
                                "<answer fraction=\"0\"></answer>\n"),
                    kMarsQuiz,
                    skippedOnly("a multiple-choice question with 3 answers (and 2 empty ones, "
                                "which Moodle drops): only questions with four answers can be "
                                "converted"),
                    1},
        ConvertCase{"NoRightAnswer",
                    multichoice("<questiontext><text>Q</text></questiontext>\n"
                                "<answer fraction=\"0\"><text>a</text></answer>\n"
                                "<answer fraction=\"-50\"><text>b</text></answer>\n"
                                "<answer><text>c</text></answer>\n"
                                "<answer fraction=\"100\"></answer>\n"
                                "<answer fraction=\"0\"><text>d</text></answer>\n"),
                    kMarsQuiz, skippedOnly("no right answer: no answer has a fraction above 0"), 1},
        ConvertCase{"FractionThatIsNoNumber",
                    multichoice("<questiontext><text>Q</text></questiontext>\n"
                                "<answer fraction=\"full\"><text>a</text></answer>\n"
                                "<answer fraction=\"0\"><text>b</text></answer>\n"
                                "<answer fraction=\"0\"><text>c</text></answer>\n"
                                "<answer fraction=\"0\"><text>d</text></answer>\n"),
                    kMarsQuiz, skippedOnly("the fraction \"full\" of answer A is not a number"), 1},
        ConvertCase{"EmptyQuestionText",
                    multichoice("<questiontext format=\"html\"><text><![CDATA[<p><br></p>]]>"
                                "</text></questiontext>\n" +
                                kFourAnswers),
                    kMarsQuiz, skippedOnly("the question text is empty"), 1},
        ConvertCase{"NoQuestionText", multichoice(kFourAnswers), kMarsQuiz,
                    skippedOnly("the question text is empty"), 1},
        ConvertCase{
            "QuestionTextOnlyAPicture",
            multichoice("<questiontext format=\"html\"><text><![CDATA[<p><img src=\"a.png\">"
                        "</p>]]></text></questiontext>\n" +
                        kFourAnswers),
            kMarsQuiz,
            skippedOnly("the question text is only a picture, which quiz.txt cannot show"), 1}),
    caseName);

const std::string kNothingWritten = "in: error: no question to convert; nothing is written\n";

INSTANTIATE_TEST_SUITE_P(
    NotWellFormed, MoodleXmlToQuiz,
    testing::Values(
        ConvertCase{"BrokenAfterAQuestion",
                    document(kMarsXml +
                             "<question type=\"multichoice\">\n<questiontext><text>Is 1 "
                             "< 2?</text></questiontext>\n" +
                             kFourAnswers + "</question>\n"),
                    kMarsQuiz,
                    "in:11: error: the XML is not well-formed here: a tag, a reference or a "
                    "character stands where none can; the question starting at line 10 is "
                    "skipped, and nothing after it is read\n" +
                        tally(1, 1, 0),
                    1},
        ConvertCase{"MismatchedEndTagBetweenQuestions",
                    document(kMarsXml + "</question>\n" + kMarsXml), kMarsQuiz,
                    "in:10: error: the XML is not well-formed here: a tag, a reference or a "
                    "character stands where none can; nothing after it is read\n" +
                        tally(1, 1, 0),
                    1},
        ConvertCase{"CutShort",
                    "<quiz>\n" + kMarsXml + "<question type=\"multichoice\">\n<questiontext><te",
                    kMarsQuiz,
                    "in:10: error: the file ends in the middle of its XML: it may be cut short; "
                    "the question starting at line 9 is skipped\n" +
                        tally(1, 1, 0),
                    1},
        ConvertCase{"CutShortInACategory",
                    "<quiz>\n" + kMarsXml + "<question type=\"category\"><category><text>$course",
                    kMarsQuiz,
                    "in:9: error: the file ends in the middle of its XML: it may be cut short\n" +
                        tally(1, 1, 0),
                    1},
        ConvertCase{"NotUtf8",
                    document(kMarsXml +
                             "<question type=\"multichoice\">\n<questiontext><text>caf"
                             "\xE9</text></questiontext>\n" +
                             kFourAnswers + "</question>\n"),
                    kMarsQuiz,
                    "in:11: error: the text here is not in the file's encoding (UTF-8, or the one "
                    "its XML declaration names), or that encoding cannot be read; save the file "
                    "as UTF-8; the question starting at line 10 is skipped, and nothing after it "
                    "is read\n" +
                        tally(1, 1, 0),
                    1},
        ConvertCase{"DocumentTypeDeclaration",
                    "<?xml version=\"1.0\"?>\n<!DOCTYPE quiz [\n<!ENTITY a \"aaaaaaaaaa\">\n]>\n"
                    "<quiz>\n" +
                        kMarsXml + "</quiz>\n",
                    "",
                    "in:2: error: a document type declaration (<!DOCTYPE) is refused: Moodle "
                    "never writes one, and one can make a file read other files or grow without "
                    "end; nothing after it is read\n" +
                        tally(0, 1, 0) + kNothingWritten,
                    1},
        ConvertCase{"NestedTooDeep",
                    document(kMarsXml + "<question type=\"multichoice\">\n<questiontext><text>" +
                             repeated("<b>", 300) + "</text></questiontext>\n</question>\n"),
                    kMarsQuiz,
                    "in:11: error: elements are nested more than 256 deep here, which no question "
                    "file needs; the question starting at line 10 is skipped, and nothing after "
                    "it is read\n" +
                        tally(1, 1, 0),
                    1},
        ConvertCase{"AnotherRootElement", "<html>\n<body>Which planet is red?</body>\n</html>\n",
                    "",
                    "in:1: error: the root element is <html>, not <quiz>: this is no Moodle XML "
                    "question file\n" +
                        tally(0, 1, 0) + kNothingWritten,
                    1},
        ConvertCase{
            "NoElementAtAll", "", "",
            "in:1: error: the file holds no XML element\n" + tally(0, 1, 0) + kNothingWritten, 1},
        ConvertCase{"AnEmptyQuiz", "<quiz/>\n", "", kNothingWritten, 1}),
    caseName);

const std::string kMarsWritten =
    "  <question type=\"multichoice\">\n"
    "    <name><text>Which planet is red?</text></name>\n"
    "    <questiontext format=\"html\"><text>Which planet is red?</text></questiontext>\n"
    "    <single>true</single>\n"
    "    <shuffleanswers>0</shuffleanswers>\n"
    "    <answernumbering>ABCD</answernumbering>\n"
    "    <answer fraction=\"100\" format=\"html\"><text>Mars</text></answer>\n"
    "    <answer fraction=\"0\" format=\"html\"><text>Venus</text></answer>\n"
    "    <answer fraction=\"0\" format=\"html\"><text>Jupiter</text></answer>\n"
    "    <answer fraction=\"0\" format=\"html\"><text>Saturn</text></answer>\n"
    "  </question>\n";

std::string written(const std::string& questions) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz>\n" + questions + "</quiz>\n";
}

class QuizToMoodleXml : public testing::TestWithParam<ConvertCase> {};

TEST_P(QuizToMoodleXml, WritesOrReports) {
  expectConversion(GetParam(), convertFromQuizTxt(QuizFormat::MoodleXml, GetParam().input));
}

INSTANTIATE_TEST_SUITE_P(
    Written, QuizToMoodleXml,
    testing::Values(
        ConvertCase{"OneQuestion", kMarsQuiz, written(kMarsWritten), "", 0},
        ConvertCase{
            "HtmlsSpecialCharactersShowAsTheyAre",
            "Is 1 < 2 && \"x\" > y?\n<b>not bold</b>\n&amp;\nit's\n&#65; ]]>\n"
            "Correct: B, D\n",
            written("  <question type=\"multichoice\">\n"
                    "    <name><text>Is 1 &lt; 2 &amp;&amp; &quot;x&quot; &gt; y?</text>"
                    "</name>\n"
                    "    <questiontext format=\"html\"><text><![CDATA[Is 1 &lt; 2 "
                    "&amp;&amp; &quot;x&quot; &gt; y?]]></text></questiontext>\n"
                    "    <single>true</single>\n"
                    "    <shuffleanswers>0</shuffleanswers>\n"
                    "    <answernumbering>ABCD</answernumbering>\n"
                    "    <answer fraction=\"0\" format=\"html\"><text><![CDATA[&lt;b&gt;"
                    "not bold&lt;/b&gt;]]></text></answer>\n"
                    "    <answer fraction=\"100\" format=\"html\"><text><![CDATA[&amp;amp;"
                    "]]></text></answer>\n"
                    "    <answer fraction=\"0\" format=\"html\"><text>it's</text></answer>\n"
                    "    <answer fraction=\"100\" format=\"html\"><text><![CDATA[&amp;#65; "
                    "]]&gt;]]></text></answer>\n"
                    "  </question>\n"),
            "", 0},
        ConvertCase{"ALongTextIsNamedByItsStart",
                    "Which of the planets that circle the Sun, from Mercury out to Neptune, is "
                    "red?\nMars\nVenus\nJupiter\nSaturn\nCorrect: A\n",
                    written("  <question type=\"multichoice\">\n"
                            "    <name><text>Which of the planets that circle the Sun, from "
                            "Mercury out...</text></name>\n"
                            "    <questiontext format=\"html\"><text>Which of the planets that "
                            "circle the Sun, from Mercury out to Neptune, is red?</text>"
                            "</questiontext>\n" +
                            kMarsWritten.substr(kMarsWritten.find("    <single>"))),
                    "", 0}),
    caseName);

INSTANTIATE_TEST_SUITE_P(
    Changed, QuizToMoodleXml,
    testing::Values(ConvertCase{
        "WhiteSpaceAsHtmlShowsIt",
        "  Which  planet\tis red?\nMars\nVenus\xC2\xA0\nJupiter\nSaturn\n"
        "Correct: C, A, C\n",
        written("  <question type=\"multichoice\">\n"
                "    <name><text>Which planet is red?</text></name>\n"
                "    <questiontext format=\"html\"><text>Which planet is red?</text>"
                "</questiontext>\n"
                "    <single>true</single>\n"
                "    <shuffleanswers>0</shuffleanswers>\n"
                "    <answernumbering>ABCD</answernumbering>\n"
                "    <answer fraction=\"100\" format=\"html\"><text>Mars</text>"
                "</answer>\n"
                "    <answer fraction=\"0\" format=\"html\"><text>Venus</text>"
                "</answer>\n"
                "    <answer fraction=\"100\" format=\"html\"><text>Jupiter</text>"
                "</answer>\n"
                "    <answer fraction=\"0\" format=\"html\"><text>Saturn</text>"
                "</answer>\n"
                "  </question>\n"),
        "in:1: warning: right answers C, A, C are written as A, C: Moodle XML marks "
        "each right answer once, where it stands\n"
        "in:1: warning: white space at the start or end of the question text, option "
        "B is not kept in Moodle XML\n"
        "in:1: warning: white space inside the question text becomes single spaces in "
        "Moodle XML, as HTML shows it\n" +
            tally(1, 0, 3),
        0}),
    caseName);

INSTANTIATE_TEST_SUITE_P(
    Refused, QuizToMoodleXml,
    testing::Values(ConvertCase{
        "TextsXmlCannotCarry",
        "Bell\x07\na\nb\nc\nd\nCorrect: A\n\n"
        "Q\na\ncaf\xE9\nc\nd\nCorrect: A\n\n"
        "Q\na\nb\nc\nnot a character \xEF\xBF\xBF\nCorrect: A\n\n"
        "\r\t\na\nb\nc\nd\nCorrect: A\n\n" +
            kMarsQuiz,
        written(kMarsWritten),
        "in:1: error: the question text holds the character U+0007, which XML cannot "
        "carry; the question starting at line 1 is skipped\n"
        "in:8: error: option B is not UTF-8 text, which Moodle XML must be (save the "
        "quiz file as UTF-8 first); the question starting at line 8 is skipped\n"
        "in:15: error: option D holds the character U+FFFF, which XML cannot carry; "
        "the question starting at line 15 is skipped\n"
        "in:22: error: the question text is nothing but white space, which HTML "
        "hides; the question starting at line 22 is skipped\n" +
            tally(1, 4, 0),
        1}),
    caseName);

// Texts are looked at several bytes at a time for what XML cannot carry: each kind
// is found at every place in and across those blocks, and tab and non-ASCII UTF-8
// go through wherever they stand.
TEST(QuizToMoodleXmlCharacters, AreJudgedWhereverTheyStand) {
  struct Kind {
    std::string bytes;
    std::string said;  // "" when the question is written
  };
  const Kind kinds[] = {
      {"\x01", "the question text holds the character U+0001, which XML cannot carry"},
      {"\x1f", "the question text holds the character U+001F, which XML cannot carry"},
      {"\xEF\xBF\xBE", "the question text holds the character U+FFFE, which XML cannot carry"},
      {"\xE9",
       "the question text is not UTF-8 text, which Moodle XML must be (save the quiz "
       "file as UTF-8 first)"},
      {"\xC3\xA9", ""},
      {"\t", ""},
      {"\x7f", ""}};
  const std::string plain(19, 'q');
  for (std::size_t at = 0; at <= plain.size(); ++at) {
    for (const Kind& kind : kinds) {
      const std::string text = plain.substr(0, at) + kind.bytes + plain.substr(at);
      const ConvertResult xml =
          convertFromQuizTxt(QuizFormat::MoodleXml, text + "\na\nb\nc\nd\nCorrect: A\n");
      const std::string report = diagnosticReport("in", xml);
      if (kind.said.empty()) {
        EXPECT_EQ(xml.written, 1) << "at " << at << ": " << report;
      } else {
        EXPECT_EQ(report, "in:1: error: " + kind.said +
                              "; the question starting at line 1 is skipped\n" + tally(0, 1, 0) +
                              "in: error: no question to convert; nothing is written\n")
            << "at " << at;
      }
    }
  }
}

// quiz.txt to Moodle XML and back gives `expected`, and the XML reads without a word.
void expectRoundTrip(const std::string& quiz, const std::string& expected) {
  const ConvertResult xml = convertFromQuizTxt(QuizFormat::MoodleXml, quiz);
  const Conversion back = xml.written > 0 ? readMoodleXml(xml.text) : Conversion{};
  EXPECT_EQ(writeQuizTxt(back.records).text, expected);
  EXPECT_TRUE(back.diagnostics.empty()) << back.diagnostics[0].message;
}

TEST(MoodleXmlRoundTrip, TheSampleComesBackAsItIs) {
  const std::string quiz = readFile(std::filesystem::path(EXAMORA_EXAMPLES) / "quiz.txt");
  // As the converter writes every quiz.txt: "Correct: a,c" as "Correct: A, C".
  expectRoundTrip(quiz, writeQuizTxt(readQuizTxt(quiz).records).text);
}

TEST(MoodleXmlRoundTrip, TheQuizTxtCorpusComesBackAsTheWarningsSay) {
  for (const auto& entry : std::filesystem::directory_iterator(
           std::filesystem::path(EXAMORA_CONVERT_FUZZ_CORPUS) / "quiz_txt")) {
    const std::string quiz = readFile(entry.path());
    // What the writer promises: each record, but for those it skips, with its white
    // space as HTML shows it and each right letter once.
    const ConvertResult xml = convertFromQuizTxt(QuizFormat::MoodleXml, quiz);
    std::set<std::int64_t> skipped;
    for (const Diagnostic& d : xml.diagnostics) {
      if (d.severity == Severity::Error) skipped.insert(d.line);
    }
    std::vector<QuizRecord> expected;
    for (QuizRecord r : readQuizTxt(quiz).records) {
      if (skipped.count(r.line) > 0) continue;
      r.text = collapseWhiteSpace(r.text);
      for (std::string& option : r.options) option = collapseWhiteSpace(option);
      r.answers = sortedDistinct(r.answers);
      expected.push_back(r);
    }
    SCOPED_TRACE(entry.path().string());
    expectRoundTrip(quiz, writeQuizTxt(expected).text);
  }
}

TEST(MoodleXmlDetection, TheRootElementNamesTheFormat) {
  const std::vector<std::pair<std::string, std::optional<QuizFormat>>> cases = {
      {"<quiz/>", QuizFormat::MoodleXml},
      {"\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<!-- a { b } -->\n<?pi ?>\n  <quiz>",
       QuizFormat::MoodleXml},
      {"<!DOCTYPE quiz [<!ENTITY a \"b\">]><quiz>", QuizFormat::MoodleXml},
      {std::string("\xFE\xFF\0<\0q\0u\0i\0z\0>", 14), QuizFormat::MoodleXml},
      {"<quizzes><q>Q? {=a ~b ~c ~d}</q></quizzes>", QuizFormat::Gift},
      {"<html>\nANSWER: B\n</html>", QuizFormat::Aiken},
      {"<!-- never closed <quiz>", std::nullopt},
      {"Which tag opens a bank? {=<quiz> ~<bank> ~<q> ~<b>}", QuizFormat::Gift},
  };
  for (const auto& [bytes, format] : cases) EXPECT_EQ(detectFormat(bytes), format) << bytes;
}

}  // namespace
