// GIFT in and out: small files, every byte of what comes out and of the report.
#include "formats/gift/gift.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "convert/convert_test_support.h"
#include "formats/gift/gift_syntax.h"

namespace {

const std::string kMars = "Which planet is red? {=Mars ~Venus ~Jupiter ~Saturn}\n";

class GiftToQuiz : public testing::TestWithParam<ConvertCase> {};

TEST_P(GiftToQuiz, ConvertsOrReports) {
  expectConversion(GetParam(), convertToQuizTxt(QuizFormat::Gift, GetParam().input));
}

INSTANTIATE_TEST_SUITE_P(
    Accepted, GiftToQuiz,
    testing::Values(
        ConvertCase{"OneLine", kMars, kMarsQuiz, "", 0},
        ConvertCase{"TitleCommentsCategoryAndFeedback",
                    "// Astronomy, chapter 1\n$CATEGORY: $course$/Astronomy\n\n"
                    "::Red planet:: Which planet is red? {\n"
                    "  =Mars#Right: iron oxide.\n"
                    "  ~Venus#No, Venus is yellowish.\n"
                    "  // a note to the author\n"
                    "  ~Jupiter\n"
                    "  ~Saturn\n"
                    "  ####Mars is red because of rust.\n"
                    "}\n\n// the end\n",
                    kMarsQuiz, "", 0},
        ConvertCase{"SeveralRightAnswersInOrder", "Which are prime? {~4 =3 ~9 =7}\n",
                    "Which are prime?\n4\n3\n9\n7\nCorrect: B, D\n", "", 0},
        ConvertCase{"Escapes",
                    "Solve\\: x \\= 1 \\{ or \\} \\# \\~ \\\\ {=a\\=b ~c\\#d ~e\\~f ~g\\:h\\}}\n",
                    "Solve: x = 1 { or } # ~ \\\na=b\nc#d\ne~f\ng:h}\nCorrect: A\n", "", 0},
        ConvertCase{"BackslashesThatEscapeNothingStay", "Path C:\\temp\\dir? {=a\\b ~c ~d ~e}\n",
                    "Path C:\\temp\\dir?\na\\b\nc\nd\ne\nCorrect: A\n", "", 0},
        ConvertCase{"FormatMarkers",
                    "[markdown]Is *this* marked? {=[plain]yes ~no ~maybe ~never}\n",
                    "Is *this* marked?\nyes\nno\nmaybe\nnever\nCorrect: A\n", "", 0},
        ConvertCase{"OneFullWeightNeedsNoEquals",
                    "Pick one {~%100%Mars ~Venus ~%0%Jupiter ~Saturn}\n",
                    "Pick one\nMars\nVenus\nJupiter\nSaturn\nCorrect: A\n", "", 0},
        ConvertCase{"WindowsLineEndsAndByteOrderMark",
                    "\xEF\xBB\xBF// c\r\nWhich planet is red? {\r\n=Mars\r\n~Venus\r\n~Jupiter\r\n"
                    "~Saturn\r\n}\r\n",
                    kMarsQuiz, "", 0}),
    caseName);

// Texts marked [html] read as Moodle shows them: after GIFT's escapes, by the HTML
// rules; an answer in its question's format unless it has a marker of its own; a
// marker only at a text's start and in lower case.
INSTANTIATE_TEST_SUITE_P(
    HtmlMarkers, GiftToQuiz,
    testing::Values(
        ConvertCase{"AsMoodleExportsIt",
                    "::Q1::[html]<p>Базой данных называют\\:</p>{\n\t=<p>набор данных</p>\n"
                    "\t~<p>программу</p>\n\t~<p>таблицу</p>\n\t~<p>файл</p>\n}\n",
                    "Базой данных называют:\nнабор данных\nпрограмму\nтаблицу\nфайл\n"
                    "Correct: A\n",
                    "", 0},
        ConvertCase{"TagsGoEntitiesAreDecodedBlocksAreSpaces",
                    "[html]Which <b>planet</b> is <i>red</i>?<br>Pick&nbsp;one. "
                    "{=Mars &amp; Phobos ~Venus&lt;3 ~<div>Jupiter</div><div>Io</div> ~Saturn}\n",
                    "Which planet is red? Pick one.\nMars & Phobos\nVenus<3\nJupiter Io\n"
                    "Saturn\nCorrect: A\n",
                    "", 0},
        ConvertCase{
            "EscapesAreUndoneFirst",
            "[html]Is 2 \\= 3 \\{ or \\} &lt;b&gt;? {=no\\# ~yes ~\\~maybe ~<b>never</b>}\n",
            "Is 2 = 3 { or } <b>?\nno#\nyes\n~maybe\nnever\nCorrect: A\n", "", 0},
        ConvertCase{"AnAnswersOwnMarkerWins",
                    "[html]<b>Which?</b> {=[plain]<b>kept</b> ~[moodle]<i>as written</i> "
                    "~<i>shown</i> ~[markdown]**as written**}\n",
                    "Which?\n<b>kept</b>\n<i>as written</i>\nshown\n**as written**\nCorrect: A\n",
                    "", 0},
        ConvertCase{"AnAnswerMarkedUnderAPlainQuestion",
                    "Which <b>tag</b>? {=[html]&lt;b&gt; ~<i> ~[html]<i>x</i> ~p}\n",
                    "Which <b>tag</b>?\n<b>\n<i>\nx\np\nCorrect: A\n", "", 0},
        ConvertCase{"OnlyLowerCaseAtTheStartIsAMarker",
                    "[HTML]<b>Which?</b> {=a ~b ~c ~d}\n\nWhich [html]<b>one</b>? {=a ~b ~c ~d}\n",
                    "[HTML]<b>Which?</b>\na\nb\nc\nd\nCorrect: A\n\n"
                    "Which [html]<b>one</b>?\na\nb\nc\nd\nCorrect: A\n",
                    "", 0},
        ConvertCase{"LinesAndLineBreaksAreWhiteSpace",
                    "[html]Which\nplanet\\nis red? {=Mars ~Venus ~Jupiter ~Saturn}\n",
                    "Which planet is red?\nMars\nVenus\nJupiter\nSaturn\nCorrect: A\n", "", 0},
        ConvertCase{"ATextThatShowsNothingIsSkipped",
                    "[html]<p> </p>{=a ~b ~c ~d}\n\n[html]Q? {=<br> ~b ~c ~d}\n\n"
                    "[html]<img src=\"x.png\"> {=a ~b ~c ~d}\n\n" +
                        kMars,
                    kMarsQuiz,
                    "in:1: error: the question text is empty once its HTML is read; the question "
                    "starting at line 1 is skipped\n"
                    "in:3: error: answer A is empty once its HTML is read; the question starting "
                    "at line 3 is skipped\n"
                    "in:5: error: the question text is only a picture, which quiz.txt cannot show; "
                    "the question starting at line 5 is skipped\n" +
                        tally(1, 3, 0),
                    1}),
    caseName);

INSTANTIATE_TEST_SUITE_P(
    Changed, GiftToQuiz,
    testing::Values(
        ConvertCase{"MultiLineTextIsJoined",
                    "Which planet\n   is red?   {\n=Mars\n~Venus ~Jupiter\n~Saturn\n}\n", kMarsQuiz,
                    "in:1: warning: the question text runs over 2 lines; they are joined with "
                    "single spaces\n" +
                        tally(1, 0, 1),
                    0},
        ConvertCase{"MultiLineAnswer", "Q {\n=Mars,\n   the fourth\n~b\n~c\n~d\n}\n",
                    "Q\nMars, the fourth\nb\nc\nd\nCorrect: A\n",
                    "in:2: warning: answer A runs over 2 lines; they are joined with single "
                    "spaces\n" +
                        tally(1, 0, 1),
                    0},
        ConvertCase{"LineBreakEscape", "Line one\\nline two {=a ~b ~c ~d}\n",
                    "Line one line two\na\nb\nc\nd\nCorrect: A\n",
                    "in:1: warning: the question text holds a line break (\\n), which quiz.txt "
                    "cannot; each becomes a space\n" +
                        tally(1, 0, 1),
                    0},
        ConvertCase{"HtmlHasAPictureLeftOut",
                    "[html]<p>Which is red?<img src=\"@@PLUGINFILE@@/mars.png\"></p>\n"
                    "{=Mars ~Venus ~Jupiter ~Saturn}\n",
                    "Which is red?\nMars\nVenus\nJupiter\nSaturn\nCorrect: A\n",
                    "in:1: warning: the question text holds a picture, which is left out\n" +
                        tally(1, 0, 1),
                    0},
        ConvertCase{"PositiveWeightsWithoutEquals",
                    "Which are even? {~%50%2 ~%-100%3 ~%50%4 ~%-100%5}\n",
                    "Which are even?\n2\n3\n4\n5\nCorrect: A, C\n",
                    "in:1: warning: no answer begins with \"=\": the answers with a positive "
                    "weight (A, C) are taken as right, and any one of them now counts as fully "
                    "right\n"
                    "in:1: warning: answer weights are not kept: B (-100%) counts as wrong, D "
                    "(-100%) counts as wrong\n" +
                        tally(1, 0, 2),
                    0},
        ConvertCase{"OnePartialWeightWithoutEquals", "Q {~%50%a ~b ~c ~d}\n",
                    "Q\na\nb\nc\nd\nCorrect: A\n",
                    "in:1: warning: no answer begins with \"=\": answer A (50%), the only one "
                    "with a positive weight, is taken as fully right\n" +
                        tally(1, 0, 1),
                    0},
        ConvertCase{"WeightsBesideEquals", "Q {=%100%a ~%33.3%b ~c =%50%d}\n",
                    "Q\na\nb\nc\nd\nCorrect: A, D\n",
                    "in:1: warning: answer weights are not kept: B (33.3%) counts as wrong, D "
                    "(50%) counts as fully right\n" +
                        tally(1, 0, 1),
                    0},
        ConvertCase{"TextAfterCtrlZIsNotRead", kMars + "\x1a\n" + kMars, kMarsQuiz,
                    "in:2: warning: a Ctrl-Z byte (0x1A) ends the text here; what follows it is "
                    "not read\n" +
                        tally(1, 0, 1),
                    0},
        // A question given again is only looked for once the next record comes or
        // the text ends; its warning still stands in line order among the reader's
        // messages on its own line, on the line after, and on a question skipped
        // after it.
        ConvertCase{"SameQuestionAgainAmongOtherMessages",
                    kMars + "\n" +
                        "Which planet is red? {=Mars ~%50%Venus ~Jupiter ~Saturn\n~}\n\n" +
                        "R? {=a ~b}\n\n" + kMars,
                    kMarsQuiz + "\n" + kMarsQuiz + "\n" + kMarsQuiz,
                    "in:3: warning: answer weights are not kept: B (50%) counts as wrong\n"
                    "in:3: warning: the same question text is at line 1; both are written\n"
                    "in:4: warning: an empty answer (a \"~\" with no text) is dropped, as Moodle "
                    "drops it\n"
                    "in:6: error: a multiple-choice question with 2 answers: only questions "
                    "with four answers can be converted; the question starting at line 6 is "
                    "skipped\n"
                    "in:8: warning: the same question text is at line 1; both are written\n" +
                        tally(3, 1, 4),
                    1}),
    caseName);

INSTANTIATE_TEST_SUITE_P(
    Skipped, GiftToQuiz,
    testing::Values(
        ConvertCase{"TrueFalse", "Mars is red. {T}\n\n" + kMars, kMarsQuiz,
                    skippedOnly(1, "a true/false question cannot be converted"), 1},
        ConvertCase{"TrueFalseWithFeedback", "Mars is red. {TRUE#Yes}\n\n" + kMars, kMarsQuiz,
                    skippedOnly(1, "a true/false question cannot be converted"), 1},
        ConvertCase{"ShortAnswer", "Red planet? {=Mars =mars}\n\n" + kMars, kMarsQuiz,
                    skippedOnly(1, "a short-answer question (no \"~\" answer) cannot be converted"),
                    1},
        ConvertCase{"Numerical", "Moons of Mars? {#2}\n\n" + kMars, kMarsQuiz,
                    skippedOnly(1, "a numerical question cannot be converted"), 1},
        ConvertCase{"Matching", "Match. {=Mars -> red =Venus -> yellow}\n\n" + kMars, kMarsQuiz,
                    skippedOnly(1, "a matching question cannot be converted"), 1},
        ConvertCase{"Essay", "Describe Mars. {}\n\n" + kMars, kMarsQuiz,
                    skippedOnly(1, "an essay question cannot be converted"), 1},
        ConvertCase{"NoBlankLineBeforeTheNextQuestion", kMars + kMars + "\n" + kMars, kMarsQuiz,
                    skippedOnly(2,
                                "text after the answers makes this a missing-word question, which "
                                "cannot be converted (a new question needs a blank line before "
                                "it)"),
                    1},
        ConvertCase{"Description", "Now some questions on planets.\n\n" + kMars, kMarsQuiz,
                    skippedOnly(1, "no answers in braces: a description, not a question"), 1},
        ConvertCase{"ThreeAnswers", "Q {=a ~b ~c}\n\n" + kMars, kMarsQuiz,
                    skippedOnly(1,
                                "a multiple-choice question with 3 answers: only questions with "
                                "four answers can be converted"),
                    1},
        ConvertCase{"FiveAnswers", "Q {=a ~b ~c ~d ~e}\n\n" + kMars, kMarsQuiz,
                    skippedOnly(1,
                                "a multiple-choice question with 5 answers: only questions with "
                                "four answers can be converted"),
                    1},
        ConvertCase{
            "NoRightAnswer", "Q {~a ~b ~%-50%c ~d}\n\n" + kMars, kMarsQuiz,
            skippedOnly(1, "no right answer: none begins with \"=\" or has a positive weight"), 1},
        ConvertCase{"WeightOutOfRange", "Q {~%150%a ~b ~c ~d}\n\n" + kMars, kMarsQuiz,
                    skippedOnly(1, "answer weight %150% is outside -100% to 100%"), 1},
        ConvertCase{"TextBeforeTheFirstAnswer", "Q {a ~b ~c ~d}\n\n" + kMars, kMarsQuiz,
                    skippedOnly(1, "answers must begin with \"=\" (right) or \"~\" (wrong)"), 1},
        ConvertCase{"UnclosedBrace", "Q {=a ~b ~c ~d\n\n" + kMars, kMarsQuiz,
                    skippedOnly(1,
                                "the answers opened with \"{\" have no closing \"}\" (a blank "
                                "line ends a question)"),
                    1},
        ConvertCase{"SecondOpeningBrace", "Q {=a {~b ~c ~d}\n\n" + kMars, kMarsQuiz,
                    skippedOnly(1, "a second \"{\" inside the answers (write \"\\{\" for a brace)"),
                    1},
        ConvertCase{"UnclosedTitle", "::Title Q {=a ~b ~c ~d}\n\n" + kMars, kMarsQuiz,
                    skippedOnly(1, "the title opened with \"::\" has no closing \"::\""), 1},
        ConvertCase{"EmptyQuestionText", "::Title:: {=a ~b ~c ~d}\n\n" + kMars, kMarsQuiz,
                    skippedOnly(1, "the question text is blank"), 1},
        ConvertCase{"EmptyRightAnswer", "Q {=a = ~c ~d}\n\n" + kMars, kMarsQuiz,
                    skippedOnly(1, "option B is blank"), 1}),
    caseName);

const std::string kMissingWord =
    "in:1: warning: text follows the answers, so this is a missing-word question: the blank "
    "\"_____\" stands where the answers were\n";

INSTANTIATE_TEST_SUITE_P(
    MissingWord, GiftToQuiz,
    testing::Values(
        ConvertCase{"BlankAtTheEnd", "The red planet is {=Mars ~Venus ~Jupiter ~Saturn}.\n",
                    "The red planet is _____.\nMars\nVenus\nJupiter\nSaturn\nCorrect: A\n",
                    kMissingWord + tally(1, 0, 1), 0},
        ConvertCase{"BlankInTheMiddle",
                    "Grant is {~buried =entombed ~living ~gone} in Grant's tomb.\n",
                    "Grant is _____ in Grant's tomb.\nburied\nentombed\nliving\ngone\nCorrect: B\n",
                    kMissingWord + tally(1, 0, 1), 0},
        ConvertCase{"BlankAtTheStart", "{~Venus =Mars ~Jupiter ~Saturn} is the red planet.\n",
                    "_____ is the red planet.\nVenus\nMars\nJupiter\nSaturn\nCorrect: B\n",
                    kMissingWord + tally(1, 0, 1), 0},
        ConvertCase{"BlanksAroundTheAnswersAreKeptAsWritten",
                    "Grant is{~buried =entombed ~living ~gone}in his tomb.\n",
                    "Grant is_____in his tomb.\nburied\nentombed\nliving\ngone\nCorrect: B\n",
                    kMissingWord + tally(1, 0, 1), 0},
        ConvertCase{"WithTitleAndWindowsLineEnds",
                    "// a comment\r\n::Grant::Grant is {~buried =entombed ~living ~gone} in "
                    "Grant's tomb.\r\n\r\n" +
                        kMars,
                    "Grant is _____ in Grant's tomb.\nburied\nentombed\nliving\ngone\nCorrect: B\n"
                    "\n" +
                        kMarsQuiz,
                    "in:2: warning: text follows the answers, so this is a missing-word question: "
                    "the blank \"_____\" stands where the answers were\n" +
                        tally(2, 0, 1),
                    0},
        ConvertCase{"WithFeedbackAndWeights",
                    "::Jesus' hometown::Jesus Christ was from {\n"
                    "    ~Jerusalem#This was an important city, but the wrong answer.\n"
                    "    ~%25%Bethlehem#He was born here, but not raised here.\n"
                    "    ~%50%Galilee#You need to be more specific.\n"
                    "    =Nazareth#Yes! That's right!}.\n",
                    "Jesus Christ was from _____.\nJerusalem\nBethlehem\nGalilee\nNazareth\n"
                    "Correct: D\n",
                    "in:1: warning: answer weights are not kept: B (25%) counts as wrong, C (50%) "
                    "counts as wrong\n" +
                        kMissingWord + tally(1, 0, 2),
                    0},
        ConvertCase{
            "TextOverSeveralLinesIsJoined", "Mars is\n{=red ~blue ~green ~white}\nin colour.\n",
            "Mars is _____ in colour.\nred\nblue\ngreen\nwhite\nCorrect: A\n",
            "in:1: warning: the question text runs over 3 lines; they are joined with "
            "single spaces\n" +
                std::string(
                    "in:2: warning: text follows the answers, so this is a "
                    "missing-word question: the blank \"_____\" stands where the answers were\n") +
                tally(1, 0, 2),
            0},
        ConvertCase{"CarriageReturnsAfterTheAnswersAreNoText",
                    "Which planet is red? {=Mars ~Venus ~Jupiter ~Saturn} \r\r\n", kMarsQuiz, "",
                    0},
        ConvertCase{"ThreeAnswersStaySkipped", "Mars is {=red ~blue ~green} in colour.\n\n" + kMars,
                    kMarsQuiz,
                    skippedOnly(1,
                                "a multiple-choice question with 3 answers: only questions "
                                "with four answers can be converted"),
                    1},
        ConvertCase{"ShortAnswerBlankStaysSkipped", "Mars is {=red =rust} in colour.\n\n" + kMars,
                    kMarsQuiz,
                    skippedOnly(1, "a short-answer question (no \"~\" answer) cannot be converted"),
                    1},
        ConvertCase{"TrueFalseBlankStaysSkipped", "Mars is {T} red.\n\n" + kMars, kMarsQuiz,
                    skippedOnly(1, "a true/false question cannot be converted"), 1},
        ConvertCase{
            "NoRightAnswerStaysSkipped", "Mars is {~red ~blue ~green ~white}.\n\n" + kMars,
            kMarsQuiz,
            skippedOnly(1, "no right answer: none begins with \"=\" or has a positive weight"), 1},
        ConvertCase{"StrayClosingBraceAfterTheAnswers",
                    "Mars is {=red ~blue ~green ~white} in } colour.\n\n" + kMars, kMarsQuiz,
                    skippedOnly(1,
                                "a \"}\" after the answers closes no \"{\" (write \"\\}\" for "
                                "a brace)"),
                    1}),
    caseName);

TEST(GiftToQuiz, BlankLineInsideTheAnswersSplitsTheQuestion) {
  const ConvertResult result =
      convertToQuizTxt(QuizFormat::Gift, "Q {\n=a\n~b\n\n~c\n~d\n}\n\n" + kMars);
  EXPECT_EQ(result.text, kMarsQuiz);
  EXPECT_EQ(diagnosticReport("in", result),
            "in:1: error: the answers opened with \"{\" have no closing \"}\" (a blank line ends "
            "a question); the question starting at line 1 is skipped\n"
            "in:5: error: no answers in braces: a description, not a question; the question "
            "starting at line 5 is skipped\n" +
                tally(1, 2, 0));
}

// Moodle reads "~=" as an empty answer and a right one, and drops every empty
// answer before it saves a question: so does the reader, with a warning, and the
// answers are counted without them.
INSTANTIATE_TEST_SUITE_P(
    EmptyAnswers, GiftToQuiz,
    testing::Values(
        ConvertCase{"TildeBeforeTheRightAnswer",
                    "Which planet is red? {~Venus ~Jupiter ~Saturn ~=Mars}\n",
                    "Which planet is red?\nVenus\nJupiter\nSaturn\nMars\nCorrect: D\n",
                    "in:1: warning: the empty answer in \"~=\" is dropped, as Moodle drops it "
                    "(\"=\" alone marks a right answer)\n" +
                        tally(1, 0, 1),
                    0},
        ConvertCase{"TildeBeforeEachRightAnswerInAMissingWord",
                    "Mars is {\n~=red\n~blue\n~=rust-red\n~white\n} in colour.\n",
                    "Mars is _____ in colour.\nred\nblue\nrust-red\nwhite\nCorrect: A, C\n",
                    "in:1: warning: text follows the answers, so this is a missing-word question: "
                    "the blank \"_____\" stands where the answers were\n"
                    "in:2: warning: the empty answer in \"~=\" is dropped, as Moodle drops it "
                    "(\"=\" alone marks a right answer)\n"
                    "in:4: warning: the empty answer in \"~=\" is dropped, as Moodle drops it "
                    "(\"=\" alone marks a right answer)\n" +
                        tally(1, 0, 3),
                    0},
        // A comment line and a CR LF break the lines into runs; the empty answers
        // are still told at their own lines.
        ConvertCase{
            "LineNumbersAcrossCommentsEscapesAndCarriageReturns",
            "Q line one\n continues {\n// a comment\n~a\n~\n=b \\{x\\}\r\n~c\n~\n~d\n}\n",
            "Q line one continues\na\nb {x}\nc\nd\nCorrect: B\n",
            "in:1: warning: the question text runs over 2 lines; they are joined with single "
            "spaces\n"
            "in:5: warning: an empty answer (a \"~\" with no text) is dropped, as Moodle "
            "drops it\n"
            "in:8: warning: an empty answer (a \"~\" with no text) is dropped, as Moodle "
            "drops it\n" +
                tally(1, 0, 3),
            0},
        ConvertCase{"EmptyAnswersAnywhere",
                    "Which planet is red? {\n=Mars\n~\n~Venus\n~Jupiter ~ ~Saturn\n~#no text, only "
                    "feedback\n~%-50%\n~}\n",
                    kMarsQuiz,
                    "in:3: warning: an empty answer (a \"~\" with no text) is dropped, as Moodle "
                    "drops it\n"
                    "in:5: warning: an empty answer (a \"~\" with no text) is dropped, as Moodle "
                    "drops it\n"
                    "in:6: warning: an empty answer (a \"~\" with no text) is dropped, as Moodle "
                    "drops it\n"
                    "in:7: warning: an empty answer (a \"~\" with no text) is dropped, as Moodle "
                    "drops it\n"
                    "in:8: warning: an empty answer (a \"~\" with no text) is dropped, as Moodle "
                    "drops it\n" +
                        tally(1, 0, 5),
                    0},
        ConvertCase{"EmptyAnswerLeavesThree", "Q {=a ~ ~c ~d}\n\n" + kMars, kMarsQuiz,
                    skippedOnly(1,
                                "a multiple-choice question with 3 answers once its empty answer "
                                "is dropped: only questions with four answers can be converted"),
                    1},
        ConvertCase{"TildeEqualsLeavesFive", "Q {~a ~b ~c ~d ~=e}\n\n" + kMars, kMarsQuiz,
                    skippedOnly(1,
                                "a multiple-choice question with 5 answers once its empty answer "
                                "is dropped: only questions with four answers can be converted "
                                "(\"~=\" reads as an empty answer and a right one; \"=\" alone "
                                "marks a right answer)"),
                    1},
        ConvertCase{"TildeEqualsAndAnEmptyAnswerLeaveThree", "Q {~=a ~b ~c ~}\n\n" + kMars,
                    kMarsQuiz,
                    skippedOnly(1,
                                "a multiple-choice question with 3 answers once its 2 empty "
                                "answers are dropped: only questions with four answers can be "
                                "converted (\"~=\" reads as an empty answer and a right one; "
                                "\"=\" alone marks a right answer)"),
                    1},
        // An empty answer that would be right is not dropped: the question would
        // lose its right answer without a word.
        ConvertCase{"EmptyWeightedRightAnswer", "Q {~%100% ~b ~c ~d}\n\n" + kMars, kMarsQuiz,
                    skippedOnly(1, "option A is blank"), 1}),
    caseName);

TEST(GiftToQuiz, ABraceLeftAloneByABlankLineIsAStrayClosingBrace) {
  const ConvertResult result =
      convertToQuizTxt(QuizFormat::Gift, "Q {\n=a\n~b\n~c\n~d\n\n  }  \n\n" + kMars);
  EXPECT_EQ(result.text, kMarsQuiz);
  EXPECT_EQ(diagnosticReport("in", result),
            "in:1: error: the answers opened with \"{\" have no closing \"}\" (a blank line ends "
            "a question); the question starting at line 1 is skipped\n"
            "in:7: error: a stray closing brace \"}\" closes no \"{\" and is skipped (a blank "
            "line ends a question, even inside its answers)\n" +
                tally(1, 2, 0));
}

class QuizToGift : public testing::TestWithParam<ConvertCase> {};

TEST_P(QuizToGift, ConvertsOrReports) {
  expectConversion(GetParam(), convertFromQuizTxt(QuizFormat::Gift, GetParam().input));
}

INSTANTIATE_TEST_SUITE_P(
    All, QuizToGift,
    testing::Values(
        ConvertCase{"OneAnswerALine", kMarsQuiz + "\n" + quizRecord("Second", "B, D"),
                    kMarsGift + "\nSecond {\n~Alpha\n=Bravo\n~Charlie\n=Delta\n}\n", "", 0},
        ConvertCase{
            "SpecialCharactersEscaped",
            "Ratio 1:2 = {x} #1 ~ C:\\new \\ end\\\na=b\nc#d\n~e\n\\\\ two\nCorrect: A\n",
            "Ratio 1\\:2 \\= \\{x\\} \\#1 \\~ C\\:\\\\new \\ end\\ {\n=a\\=b\n~c\\#d\n~\\~e\n"
            "~\\\\\\ two\n}\n",
            "", 0},
        ConvertCase{"RightLettersOutOfOrder", quizRecord("Q", "C, A, c"),
                    "Q {\n=Alpha\n~Bravo\n=Charlie\n~Delta\n}\n",
                    "in:1: warning: right answers C, A, C are written as A, C: GIFT marks each "
                    "right answer once, where it stands\n" +
                        tally(1, 0, 1),
                    0},
        ConvertCase{"BlanksAtTheEnds", " Q \nAlpha\n\tBravo\nCharlie  \nDelta\nCorrect: A\n",
                    "Q {\n=Alpha\n~Bravo\n~Charlie\n~Delta\n}\n",
                    "in:1: warning: blanks at the start or end of the question text, option B, "
                    "option C are not kept in GIFT\n" +
                        tally(1, 0, 1),
                    0},
        ConvertCase{"AllFourRight", quizRecord("Q", "A, B, C, D") + "\n" + kMarsQuiz, kMarsGift,
                    skippedOnly(1,
                                "all four options are right, and GIFT reads answers with no \"~\" "
                                "among them as a short-answer question"),
                    1},
        ConvertCase{
            "QuestionLooksLikeAComment",
            quizRecord("// is a comment in C++?", "A") + "\n" + kMarsQuiz, kMarsGift,
            skippedOnly(1, "the question text begins with \"//\", which GIFT reads as a comment"),
            1},
        ConvertCase{
            "QuestionLooksLikeAFormatMarker",
            quizRecord("[html] is a marker?", "A") + "\n" + kMarsQuiz, kMarsGift,
            skippedOnly(
                1, "the question text begins with \"[html]\", which GIFT reads as a format marker"),
            1},
        ConvertCase{
            "OptionLooksLikeAWeight", "Q\n%50% of it\nb\nc\nd\nCorrect: A\n\n" + kMarsQuiz,
            kMarsGift,
            skippedOnly(
                1,
                "option A begins with \"%50%\", which GIFT reads as part of the answer's syntax"),
            1},
        ConvertCase{"OptionLooksLikeAFormatMarker",
                    "Q\na\nb\n[plain]c\nd\nCorrect: A\n\n" + kMarsQuiz, kMarsGift,
                    skippedOnly(1,
                                "option C begins with \"[plain]\", which GIFT reads as part of the "
                                "answer's syntax"),
                    1},
        ConvertCase{"BlankOption", "Q\na\n\nc\nd\nCorrect: A\n\n" + kMarsQuiz, kMarsGift,
                    skippedOnly(1, "option B is blank"), 1}),
    caseName);

// GIFT keeps no carriage return at the end of a text: one there is dropped with a
// warning, like the blanks, and a text of nothing else is refused, not written in
// a form that would come back blank.
INSTANTIATE_TEST_SUITE_P(
    CarriageReturns, QuizToGift,
    testing::Values(
        ConvertCase{"QuestionOfACarriageReturnAndATab", quizRecord("\r\t", "A") + "\n" + kMarsQuiz,
                    kMarsGift,
                    skippedOnly(1,
                                "the question text is nothing but blanks and carriage returns, "
                                "which GIFT does not keep at the ends of a text"),
                    1},
        ConvertCase{"OptionOfBlanksAndCarriageReturns",
                    "Q\na\n \r\t\r \nc\nd\nCorrect: A\n\n" + kMarsQuiz, kMarsGift,
                    skippedOnly(1,
                                "option B is nothing but blanks and carriage returns, which GIFT "
                                "does not keep at the ends of a text"),
                    1},
        ConvertCase{"QuestionEndingInACarriageReturn", quizRecord("Q\r\r", "A"),
                    "Q {\n=Alpha\n~Bravo\n~Charlie\n~Delta\n}\n",
                    "in:1: warning: the carriage return at the end of the question text is not "
                    "kept in GIFT\n" +
                        tally(1, 0, 1),
                    0},
        ConvertCase{"CarriageReturnsAmongBlanksAtTheEnds", " Q\r \t\na\nb\nc\nd\r\t\nCorrect: A\n",
                    "Q {\n=a\n~b\n~c\n~d\n}\n",
                    "in:1: warning: blanks at the start or end of the question text, option D "
                    "are not kept in GIFT\n"
                    "in:1: warning: the carriage return at the end of the question text, option D "
                    "is not kept in GIFT\n" +
                        tally(1, 0, 2),
                    0},
        ConvertCase{"CarriageReturnsElsewhereAreKept", "\r\tQ\rR\na\n\rb\nc\rc\nd\nCorrect: C\n",
                    "\r\tQ\rR {\n~a\n~\rb\n=c\rc\n~d\n}\n", "", 0}),
    caseName);

// Most records are written without being read back, as what is written of them
// can only read back as they are. Whatever the path, a record written reads back
// as itself with nothing said, and one that would not is left out: texts with the
// bytes GIFT's reading stops at, splits at or takes off, each at the start, inside
// and at the end of every text, with answers in and out of range.
TEST(QuizToGift, EveryRecordWrittenReadsBackAsItself) {
  const std::string kParts[] = {"\n", "\x1a", "\xEF\xBB\xBF", "\r", "\\", "{", "~", "\t", "plain"};
  const std::vector<std::vector<int>> kAnswers = {{0}, {3, 1}, {}, {4}, {-1}};
  std::vector<QuizRecord> records;
  for (const std::string& part : kParts) {
    for (int place = 0; place < 5; ++place) {
      for (const std::string& text : {part + "x y", "x" + part + "y", "x y" + part}) {
        for (const std::vector<int>& answers : kAnswers) {
          QuizRecord record{"Q", {"a", "b", "c", "d"}, answers, 1};
          (place == 0 ? record.text : record.options[place - 1]) = text;
          records.push_back(record);
        }
      }
    }
  }
  for (const QuizRecord& record : records) {
    const Rendered out = writeAs(QuizFormat::Gift, {record});
    if (out.written == 0) continue;
    const Conversion back = readAs(QuizFormat::Gift, out.text);
    EXPECT_TRUE(back.diagnostics.empty()) << testing::PrintToString(record);
    ASSERT_EQ(back.records.size(), 1u) << testing::PrintToString(record);
    // As GIFT keeps it: no blanks at a text's ends, nor a CR at its end, and each
    // right answer once, in order.
    QuizRecord kept = record;
    for (std::string* text :
         {&kept.text, &kept.options[0], &kept.options[1], &kept.options[2], &kept.options[3]}) {
      text->erase(0, text->find_first_not_of(" \t"));
      text->erase(text->find_last_not_of(" \t\r") + 1);
    }
    std::sort(kept.answers.begin(), kept.answers.end());
    EXPECT_EQ(back.records.front(), kept) << testing::PrintToString(record);
  }
}

// `text` with GIFT's special characters escaped.
std::string escapeGift(std::string_view text) {
  std::string out;
  appendEscapedGift(out, text);
  return out;
}

TEST(GiftSyntax, EscapingReadsBackAsTheSameText) {
  for (const std::string text :
       {"plain", "~=#{}:", "\\", "\\\\", "a\\n", "\\n\\", "C:\\new", "end\\", "\\~", "%50%",
        "a text of some length, past sixteen bytes: {~=#}",
        "fifteen bytes..\\n and on past the edge\\"}) {
    const std::string escaped = escapeGift(text);
    std::string chars(escaped.size(), '\0');
    std::string literal(escaped.size(), '\0');
    chars.resize(decodeGlyphs(escaped, chars.data(), literal.data()));
    for (std::size_t i = 0; i < chars.size(); ++i) {
      EXPECT_TRUE(literal[i] != 0 || std::string("~=#{}:").find(chars[i]) == std::string::npos)
          << text;
    }
    EXPECT_EQ(chars, text);
  }
}

TEST(GiftSyntax, EscapingAcrossSixteenByteEdges) {
  const std::string fifteen(15, 'a');
  const std::string sixteen(16, 'b');
  EXPECT_EQ(escapeGift(fifteen + "{" + sixteen + "}"), fifteen + "\\{" + sixteen + "\\}");
  EXPECT_EQ(escapeGift(sixteen + "~"), sixteen + "\\~");
  EXPECT_EQ(escapeGift(sixteen + sixteen + "=" + fifteen), sixteen + sixteen + "\\=" + fifteen);
  EXPECT_EQ(escapeGift(fifteen + "\\n" + fifteen + ":"), fifteen + "\\\\n" + fifteen + "\\:");
  EXPECT_EQ(escapeGift(sixteen + sixteen), sixteen + sixteen);
}

TEST(GiftSyntax, Weights) {
  double percent = 0;
  EXPECT_EQ(weightLength("%50%x", percent), 4u);
  EXPECT_EQ(percent, 50);
  EXPECT_EQ(weightLength("%-33.33%", percent), 8u);
  EXPECT_DOUBLE_EQ(percent, -33.33);
  EXPECT_EQ(weightLength("%100.%", percent), 6u);
  EXPECT_EQ(percent, 100);
  for (const char* text : {"%%", "%50", "%x%", "%-%", "50%", "%5 0%"}) {
    EXPECT_EQ(weightLength(text, percent), 0u) << text;
  }
}

}  // namespace
