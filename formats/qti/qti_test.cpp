// QTI documents as Canvas, Common Cartridge, Blackboard and plain QTI write them:
// which items come through, with which texts and right letters, and what is said
// about the others.
#include "formats/qti/qti.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "formats/qti/qti_test_support.h"
#include "testing/case_name.h"

namespace {

struct QtiCase {
  const char* name;
  std::string document;
  std::string shown;  // as shown() gives it
};

void PrintTo(const QtiCase& c, std::ostream* out) {
  *out << c.name;
}

class QtiItems : public testing::TestWithParam<QtiCase> {};

TEST_P(QtiItems, ComeThroughAsThePlatformShowsThem) {
  EXPECT_EQ(shown(readQti(GetParam().document)), GetParam().shown);
}

// A Canvas item of `type` whose choices are Mars and the rest, Mars right; then
// the red-planet question, which comes through.
std::string canvasTyped(const std::string& type) {
  return qtiDocument(canvasItem("q0", type, "Mars is red.", canvasPlanets(), canvasRight("1")) +
                     canvasMars());
}

std::string skipped(const std::string& why) {
  return "5: error: " + why + "; the question starting at line 5 is skipped\n" + kMarsShown;
}

// A Canvas item of a `type` that has no quiz.txt form, which the report calls `kind`.
QtiCase notConverted(const char* name, const std::string& type, const std::string& kind) {
  return {name, canvasTyped(type),
          skipped(kind + " (question_type \"" + type + "\") cannot be converted")};
}

// Canvas' multiple-answers scoring: 1 and 3 required, 2 and 4 required absent.
const std::string kCanvasBothRight =
    "<respcondition continue=\"No\"><conditionvar><and><varequal respident=\"response1\">1"
    "</varequal><not><varequal respident=\"response1\">2</varequal></not><varequal "
    "respident=\"response1\">3</varequal><not><varequal respident=\"response1\">4</varequal>"
    "</not></and></conditionvar><setvar action=\"Set\" varname=\"SCORE\">100</setvar>"
    "</respcondition>";

INSTANTIATE_TEST_SUITE_P(
    Canvas, QtiItems,
    testing::Values(
        QtiCase{"MultipleChoice", qtiDocument(canvasMars()), kMarsShown},
        QtiCase{
            "HtmlIsShownAsABrowserShowsIt",
            qtiDocument(canvasItem(
                "q1", "multiple_choice_question",
                "&lt;div&gt;&lt;p&gt;Which&amp;nbsp;&lt;b&gt;planet&lt;/b&gt; is red?&lt;/p&gt;"
                "&lt;/div&gt;",
                canvasChoice("1", "Mars") + canvasChoice("2", "Venus &amp; Earth") +
                    "<response_label ident=\"3\"><material><mattext texttype=\"text/html\">"
                    "&lt;p&gt;Jupiter &amp;lt;3&lt;/p&gt;</mattext></material></response_label>" +
                    canvasChoice("4", "Saturn"),
                canvasRight("3"))),
            "Which planet is red? | Mars | Venus & Earth | Jupiter <3 | Saturn | C\n"},
        QtiCase{"FeedbackConditionsGoOnToTheScoringOne",
                qtiDocument(canvasItem(
                    "q1", "multiple_choice_question", "Which planet is red?", canvasPlanets(),
                    "<respcondition continue=\"Yes\"><conditionvar><other/></conditionvar>"
                    "<displayfeedback feedbacktype=\"Response\" linkrefid=\"general_fb\"/>"
                    "</respcondition><respcondition continue=\"Yes\"><conditionvar><varequal "
                    "respident=\"response1\">2</varequal></conditionvar><displayfeedback "
                    "feedbacktype=\"Response\" linkrefid=\"2_fb\"/></respcondition>" +
                        canvasRight("1"))),
                kMarsShown},
        QtiCase{"MultipleAnswersTheScoringConditionRequires",
                qtiDocument(canvasItem("q1", "multiple_answers_question", "Which are planets?",
                                       canvasPlanets(), kCanvasBothRight)),
                "5: warning: the learner ticks every right choice here (question_type "
                "\"multiple_answers_question\"); in quiz.txt any one right letter counts\n"
                "Which are planets? | Mars | Venus | Jupiter | Saturn | A, C\n"},
        QtiCase{"TwoChoicesScoredFullAreBothRight",
                qtiDocument(canvasItem("q1", "multiple_choice_question", "Which planet is red?",
                                       canvasPlanets(), canvasRight("1") + canvasRight("4"))),
                "Which planet is red? | Mars | Venus | Jupiter | Saturn | A, D\n"},
        QtiCase{
            "PartialCreditIsNotRight",
            qtiDocument(canvasItem(
                "q1", "multiple_choice_question", "Which planet is red?", canvasPlanets(),
                "<respcondition continue=\"No\"><conditionvar><varequal respident=\"response1\">2"
                "</varequal></conditionvar><setvar action=\"Set\" varname=\"SCORE\">50</setvar>"
                "</respcondition>" +
                    canvasRight("1"))),
            kMarsShown},
        notConverted("TrueFalse", "true_false_question", "a true/false question"),
        notConverted("Essay", "essay_question", "an essay question"),
        notConverted("ShortAnswer", "short_answer_question", "a fill-in-the-blank question"),
        notConverted("Matching", "matching_question", "a matching question"),
        notConverted("Numerical", "numerical_question", "a numerical question"),
        notConverted("FillInMultipleBlanks", "fill_in_multiple_blanks_question",
                     "a fill-in-multiple-blanks question"),
        notConverted("MultipleDropdowns", "multiple_dropdowns_question",
                     "a multiple-dropdowns question"),
        notConverted("Calculated", "calculated_question", "a formula question"),
        notConverted("FileUpload", "file_upload_question", "a file-upload question"),
        notConverted("TextOnly", "text_only_question", "a text with no question (text only)"),
        notConverted("ATypeOfANewerCanvas", "hot_spot_question", "an item"),
        QtiCase{"ThreeChoices",
                qtiDocument(canvasItem("q0", "multiple_choice_question", "Mars is red.",
                                       canvasChoice("1", "a") + canvasChoice("2", "b") +
                                           canvasChoice("3", "c"),
                                       canvasRight("1")) +
                            canvasMars()),
                skipped("a multiple-choice question with 3 choices: only questions with four "
                        "choices can be converted")},
        QtiCase{
            "FiveChoices",
            qtiDocument(canvasItem("q0", "multiple_choice_question", "Mars is red.",
                                   canvasPlanets() + canvasChoice("5", "Pluto"), canvasRight("1")) +
                        canvasMars()),
            skipped("a multiple-choice question with 5 choices: only questions with four "
                    "choices can be converted")},
        QtiCase{"AnEmptyChoice",
                qtiDocument(canvasItem("q0", "multiple_choice_question", "Mars is red.",
                                       canvasChoice("1", "a") + canvasChoice("2", " ") +
                                           canvasChoice("3", "c") + canvasChoice("4", "d"),
                                       canvasRight("1")) +
                            canvasMars()),
                skipped("choice B is empty")},
        QtiCase{"NoRightChoice",
                qtiDocument(canvasItem("q0", "multiple_choice_question", "Mars is red.",
                                       canvasPlanets(), "") +
                            canvasMars()),
                skipped("no right choice: no choice earns the item's full score")},
        QtiCase{"AnEmptyQuestionText",
                qtiDocument(canvasItem("q0", "multiple_choice_question", "&lt;p&gt; &lt;/p&gt;",
                                       canvasPlanets(), canvasRight("1")) +
                            canvasMars()),
                skipped("the question text is empty")},
        QtiCase{"AQuestionTextThatIsOnlyAPicture",
                qtiDocument(canvasItem("q0", "multiple_choice_question",
                                       "&lt;p&gt;&lt;img src=\"mars.png\"&gt;&lt;/p&gt;",
                                       canvasPlanets(), canvasRight("1")) +
                            canvasMars()),
                skipped("the question text is only a picture, which quiz.txt cannot show")},
        QtiCase{"APictureIsLeftOut",
                qtiDocument(canvasItem(
                    "q1", "multiple_choice_question",
                    "&lt;p&gt;Which planet is red?&lt;img src=\"%24IMS-CC-FILEBASE%24/mars.png\" "
                    "alt=\"Mars\"&gt;&lt;/p&gt;",
                    canvasPlanets(), canvasRight("1"))),
                "7: warning: the question text holds a picture, which is left out\n" + kMarsShown},
        QtiCase{"PlainTextLinesAreJoined",
                qtiDocument(canvasItem(
                    "q1", "multiple_choice_question", "&lt;p&gt;Which planet is red?&lt;/p&gt;",
                    canvasChoice("1", "Mars,\nthe red\nplanet") + canvasChoice("2", "Venus") +
                        canvasChoice("3", "Jupiter") + canvasChoice("4", "Saturn"),
                    canvasRight("1"))),
                "8: warning: choice A runs over 3 lines; they are joined with single spaces\n"
                "Which planet is red? | Mars, the red planet | Venus | Jupiter | Saturn | A\n"},
        QtiCase{"AnItemMetTwiceComesThroughOnce", qtiDocument(canvasMars("q7") + canvasMars("q7")),
                "11: note: the item \"q7\" came already, at line 5; it comes through once\n" +
                    kMarsShown}),
    CaseName());

// Canvas' Common Cartridge flavour: the type in cc_profile.
std::string commonCartridgeItem(const std::string& profile, const std::string& scoring) {
  return "<item ident=\"i1\" title=\"Question\">\n"
         "<itemmetadata><qtimetadata><qtimetadatafield><fieldlabel>cc_profile</fieldlabel>"
         "<fieldentry>" +
         profile +
         "</fieldentry></qtimetadatafield><qtimetadatafield><fieldlabel>cc_weighting"
         "</fieldlabel><fieldentry>1</fieldentry></qtimetadatafield></qtimetadata>"
         "</itemmetadata>\n"
         "<presentation><material><mattext texttype=\"text/html\">&lt;p&gt;Which planet is "
         "red?&lt;/p&gt;</mattext></material>\n"
         "<response_lid ident=\"response1\" rcardinality=\"" +
         std::string(profile == "cc.multiple_response.v0p1" ? "Multiple" : "Single") +
         "\"><render_choice>" + canvasPlanets() +
         "</render_choice></response_lid></presentation>\n"
         "<resprocessing><outcomes><decvar maxvalue=\"100\" minvalue=\"0\" varname=\"SCORE\" "
         "vartype=\"Decimal\"/></outcomes>" +
         scoring + "</resprocessing>\n</item>\n";
}

INSTANTIATE_TEST_SUITE_P(
    CommonCartridge, QtiItems,
    testing::Values(
        QtiCase{"MultipleChoice",
                qtiDocument(commonCartridgeItem("cc.multiple_choice.v0p1", canvasRight("1"))),
                kMarsShown},
        QtiCase{"MultipleResponse",
                qtiDocument(commonCartridgeItem("cc.multiple_response.v0p1", kCanvasBothRight)),
                "5: warning: the learner ticks every right choice here (cc_profile "
                "\"cc.multiple_response.v0p1\"); in quiz.txt any one right letter counts\n"
                "Which planet is red? | Mars | Venus | Jupiter | Saturn | A, C\n"},
        QtiCase{"TrueFalse",
                qtiDocument(commonCartridgeItem("cc.true_false.v0p1", canvasRight("1"))),
                "5: error: a true/false question (cc_profile \"cc.true_false.v0p1\") cannot be "
                "converted; the question starting at line 5 is skipped\n"},
        QtiCase{"Essay", qtiDocument(commonCartridgeItem("cc.essay.v0p1", "")),
                "5: error: an essay question (cc_profile \"cc.essay.v0p1\") cannot be "
                "converted; the question starting at line 5 is skipped\n"}),
    CaseName());

// A choice as Blackboard writes one: its HTML in a <mat_formattedtext>.
std::string blackboardChoice(const std::string& ident, const std::string& html) {
  return "<flow_label class=\"Block\"><response_label ident=\"" + ident +
         "\" shuffle=\"Yes\" rarea=\"Ellipse\" rrange=\"Exact\"><flow_mat "
         "class=\"FORMATTED_TEXT_BLOCK\"><material><mat_extension><mat_formattedtext "
         "type=\"HTML\">" +
         html +
         "</mat_formattedtext></mat_extension></material></flow_mat></response_label>"
         "</flow_label>";
}

// An item as a Blackboard pool holds one, on seven lines: `type` its
// bbmd_questiontype, choices a1 to a4 (Mars to Saturn), `correct` the test of its
// "correct" condition.
std::string blackboardItem(const std::string& type, const std::string& cardinality,
                           const std::string& correct) {
  return "<item maxattempts=\"0\">\n"
         "<itemmetadata><bbmd_asi_object_id>_1_1</bbmd_asi_object_id><bbmd_asitype>Item"
         "</bbmd_asitype><bbmd_assessmenttype>Pool</bbmd_assessmenttype><bbmd_questiontype>" +
         type +
         "</bbmd_questiontype><qmd_absolutescore_max>0.0</qmd_absolutescore_max>"
         "</itemmetadata>\n"
         "<presentation><flow class=\"Block\"><flow class=\"QUESTION_BLOCK\"><flow "
         "class=\"FORMATTED_TEXT_BLOCK\"><material><mat_extension><mat_formattedtext "
         "type=\"HTML\">&lt;p&gt;Which planet is &lt;i&gt;red&lt;/i&gt;?&lt;/p&gt;"
         "</mat_formattedtext></mat_extension></material></flow><flow class=\"FILE_BLOCK\">"
         "<material/></flow><flow class=\"LINK_BLOCK\"><material><mattext charset=\"us-ascii\" "
         "texttype=\"text/plain\" uri=\"\" xml:space=\"default\"/></material></flow></flow>\n"
         "<flow class=\"RESPONSE_BLOCK\"><response_lid ident=\"response\" rcardinality=\"" +
         cardinality + "\" rtiming=\"No\"><render_choice shuffle=\"Yes\">" +
         blackboardChoice("a1", "&lt;p&gt;Mars&lt;/p&gt;") +
         blackboardChoice("a2", "&lt;p&gt;Venus&lt;/p&gt;") +
         blackboardChoice("a3", "&lt;p&gt;Jupiter&lt;/p&gt;") +
         blackboardChoice("a4", "&lt;p&gt;Saturn&lt;/p&gt;") +
         "</render_choice></response_lid></flow></flow></presentation>\n"
         "<resprocessing scoremodel=\"SumOfScores\"><outcomes><decvar varname=\"SCORE\" "
         "vartype=\"Decimal\" defaultval=\"0\" minvalue=\"0\" maxvalue=\"0.0\"/></outcomes>"
         "<respcondition title=\"correct\"><conditionvar>" +
         correct +
         "</conditionvar><setvar variablename=\"SCORE\" action=\"Set\">SCORE.max</setvar>"
         "<displayfeedback linkrefid=\"correct\" feedbacktype=\"Response\"/></respcondition>"
         "<respcondition title=\"incorrect\"><conditionvar><other/></conditionvar><setvar "
         "variablename=\"SCORE\" action=\"Set\">0.0</setvar><displayfeedback "
         "linkrefid=\"incorrect\" feedbacktype=\"Response\"/></respcondition></resprocessing>\n"
         "<itemfeedback ident=\"correct\" view=\"All\"><flow_mat class=\"Block\"><flow_mat "
         "class=\"FORMATTED_TEXT_BLOCK\"><material><mat_extension><mat_formattedtext "
         "type=\"HTML\">Right!</mat_formattedtext></mat_extension></material></flow_mat>"
         "</flow_mat></itemfeedback></item>\n";
}

std::string blackboardEqual(const std::string& ident) {
  return "<varequal respident=\"response\" case=\"No\">" + ident + "</varequal>";
}

const std::string kBlackboardMars = "Which planet is red? | Mars | Venus | Jupiter | Saturn | A\n";

INSTANTIATE_TEST_SUITE_P(
    Blackboard, QtiItems,
    testing::Values(
        QtiCase{"MultipleChoice",
                qtiDocument(blackboardItem("Multiple Choice", "Single", blackboardEqual("a1"))),
                kBlackboardMars},
        QtiCase{"IdentsAreCaseless",
                qtiDocument(blackboardItem("Multiple Choice", "Single", blackboardEqual("A3"))),
                "Which planet is red? | Mars | Venus | Jupiter | Saturn | C\n"},
        QtiCase{"MultipleAnswer",
                qtiDocument(blackboardItem(
                    "Multiple Answer", "Multiple",
                    "<and>" + blackboardEqual("a2") + "<not>" + blackboardEqual("a1") + "</not>" +
                        blackboardEqual("a4") + "<not>" + blackboardEqual("a3") + "</not></and>")),
                "5: warning: the learner ticks every right choice here (bbmd_questiontype "
                "\"Multiple Answer\"); in quiz.txt any one right letter counts\n"
                "Which planet is red? | Mars | Venus | Jupiter | Saturn | B, D\n"},
        QtiCase{"TrueFalse",
                qtiDocument(blackboardItem("True/False", "Single", blackboardEqual("a1"))),
                "5: error: a true/false question (bbmd_questiontype \"True/False\") cannot be "
                "converted; the question starting at line 5 is skipped\n"},
        QtiCase{"EitherOr",
                qtiDocument(blackboardItem("Either/Or", "Single", blackboardEqual("a1"))),
                "5: error: an either/or question (bbmd_questiontype \"Either/Or\") cannot be "
                "converted; the question starting at line 5 is skipped\n"},
        QtiCase{"OpinionScale",
                qtiDocument(blackboardItem("Opinion Scale", "Single", blackboardEqual("a1"))),
                "5: error: an opinion-scale (Likert) question (bbmd_questiontype \"Opinion "
                "Scale\") cannot be converted; the question starting at line 5 is skipped\n"},
        QtiCase{"Essay", qtiDocument(blackboardItem("Essay", "Single", "")),
                "5: error: an essay question (bbmd_questiontype \"Essay\") cannot be converted; "
                "the question starting at line 5 is skipped\n"},
        QtiCase{"FillInTheBlank", qtiDocument(blackboardItem("Fill in the Blank", "Single", "")),
                "5: error: a fill-in-the-blank question (bbmd_questiontype \"Fill in the "
                "Blank\") cannot be converted; the question starting at line 5 is skipped\n"}),
    CaseName());

// An item with no metadata, on four lines: `responses` its presentation after the
// question, `scoring` its response conditions.
std::string plainItem(const std::string& responses, const std::string& scoring) {
  return "<item ident=\"p1\">\n"
         "<presentation><material><mattext>Which planet\nis red?</mattext></material>" +
         responses +
         "</presentation>\n"
         "<resprocessing><outcomes><decvar/></outcomes>" +
         scoring + "</resprocessing>\n</item>\n";
}

std::string plainChoices(const std::string& cardinality) {
  return "<response_lid ident=\"answer\" rcardinality=\"" + cardinality + "\"><render_choice>" +
         canvasPlanets() + "</render_choice></response_lid>";
}

std::string plainSet(const std::string& test, const std::string& action, const std::string& value) {
  return "<respcondition><conditionvar>" + test + "</conditionvar><setvar action=\"" + action +
         "\">" + value + "</setvar></respcondition>";
}

std::string plainEqual(const std::string& ident) {
  return "<varequal respident=\"answer\">" + ident + "</varequal>";
}

const std::string kPlainJoined =
    "6: warning: the question text runs over 2 lines; they are joined with single spaces\n";

INSTANTIATE_TEST_SUITE_P(
    PlainQti, QtiItems,
    testing::Values(
        QtiCase{
            "OneChoiceListIsMultipleChoice",
            qtiDocument(plainItem(plainChoices("Single"), plainSet(plainEqual("2"), "Set", "1"))),
            kPlainJoined + "Which planet is red? | Mars | Venus | Jupiter | Saturn | B\n"},
        QtiCase{"TheBestScoreIsFullWhenNoMaximumIsDeclared",
                qtiDocument(plainItem(plainChoices("Single"),
                                      plainSet(plainEqual("2"), "Set", "0.5") +
                                          plainSet(plainEqual("3"), "Set", "2"))),
                kPlainJoined + "Which planet is red? | Mars | Venus | Jupiter | Saturn | C\n"},
        QtiCase{
            "ScoresAddedUpChoiceByChoice",
            qtiDocument(
                plainItem(plainChoices("Multiple"),
                          "<respcondition continue=\"Yes\"><conditionvar>" + plainEqual("1") +
                              "</conditionvar><setvar action=\"Add\">1</setvar></respcondition>"
                              "<respcondition continue=\"Yes\"><conditionvar>" +
                              plainEqual("2") +
                              "</conditionvar><setvar action=\"Add\">-1</setvar></respcondition>"
                              "<respcondition continue=\"Yes\"><conditionvar>" +
                              plainEqual("4") +
                              "</conditionvar><setvar action=\"Add\">1</setvar></respcondition>")),
            "5: warning: the learner ticks every right choice here (rcardinality=\"Multiple\"); "
            "in quiz.txt any one right letter counts\n" +
                kPlainJoined + "Which planet is red? | Mars | Venus | Jupiter | Saturn | A, D\n"},
        QtiCase{"AnyOfSeveralChoices",
                qtiDocument(plainItem(plainChoices("Single"),
                                      plainSet("<or>" + plainEqual("1") + plainEqual("4") + "</or>",
                                               "Set", "1"))),
                kPlainJoined + "Which planet is red? | Mars | Venus | Jupiter | Saturn | A, D\n"},
        QtiCase{
            "ATypedAnswer",
            qtiDocument(plainItem("<response_str ident=\"s\"><render_fib/></response_str>", "")),
            "5: error: an item that asks for a typed answer cannot be converted; the question "
            "starting at line 5 is skipped\n"},
        QtiCase{
            "ANumber",
            qtiDocument(plainItem("<response_num ident=\"n\"><render_fib/></response_num>", "")),
            "5: error: an item that asks for a number cannot be converted; the question "
            "starting at line 5 is skipped\n"},
        QtiCase{
            "APointOnAPicture",
            qtiDocument(plainItem("<response_xy ident=\"h\"><render_hotspot/></response_xy>", "")),
            "5: error: an item that asks for a point on a picture cannot be converted; the "
            "question starting at line 5 is skipped\n"},
        QtiCase{"TwoChoiceLists",
                qtiDocument(plainItem(plainChoices("Single") + plainChoices("Single"), "")),
                "5: error: an item with 2 lists of choices (a matching or drop-down item) cannot "
                "be converted; the question starting at line 5 is skipped\n"},
        QtiCase{"NothingToAnswer", qtiDocument(plainItem("", "")),
                "5: error: an item with nothing to answer (text only) cannot be converted; the "
                "question starting at line 5 is skipped\n"},
        QtiCase{"ChoicesThatAreNoList",
                qtiDocument(plainItem("<response_lid ident=\"h\"><render_hotspot/></response_lid>",
                                      "")),
                "5: error: an item whose choices are not a list cannot be converted; the question "
                "starting at line 5 is skipped\n"},
        QtiCase{"APictureElement",
                qtiDocument(plainItem(
                    "<material><matimage imagtype=\"image/png\" uri=\"mars.png\"/></material>" +
                        plainChoices("Single"),
                    plainSet(plainEqual("1"), "Set", "1"))),
                "6: warning: the question text holds a picture, which is left out\n" +
                    kPlainJoined + "Which planet is red? | Mars | Venus | Jupiter | Saturn | A\n"}),
    CaseName());

// Whole documents: what stands around the items.
INSTANTIATE_TEST_SUITE_P(
    Documents, QtiItems,
    testing::Values(
        QtiCase{"ADtdNamedOnlyIsPassedOver",
                "<?xml version=\"1.0\"?>\n<!DOCTYPE questestinterop SYSTEM "
                "\"ims_qtiasiv1p2p1.dtd\">\n<questestinterop>\n<section>\n" +
                    canvasMars() + "</section>\n</questestinterop>\n",
                kMarsShown},
        QtiCase{"ADtdWithDeclarationsIsRefused",
                "<?xml version=\"1.0\"?>\n<!DOCTYPE questestinterop [\n<!ENTITY a \"b\">\n]>\n"
                "<questestinterop/>\n",
                "2: error: a document type declaration with declarations of its own (<!DOCTYPE "
                "... [) is refused: one can make a file read other files or grow without end; "
                "nothing after it is read\n"},
        QtiCase{"ItemsBeforeABreakComeThrough",
                qtiDocument(canvasMars("q1") + "<item ident=\"q2\">\n<presentation></item>\n"),
                "12: error: the XML is not well-formed here: a tag, a reference or a character "
                "stands where none can; the question starting at line 11 is skipped, and nothing "
                "after it is read\n" +
                    kMarsShown},
        QtiCase{"AnotherRoot", "<?xml version=\"1.0\"?>\n<quiz>\n</quiz>\n",
                "2: error: the root element is <quiz>, not <questestinterop>: this is no QTI "
                "document\n"},
        QtiCase{"ABankOfItems",
                "<questestinterop>\n<objectbank ident=\"bank1\">\n<qtimetadata/>\n" + canvasMars() +
                    "</objectbank>\n</questestinterop>\n",
                "Which planet is red? | Mars | Venus | Jupiter | Saturn | A\n"},
        QtiCase{"AQuizDrawingFromABankNotThere",
                qtiDocument(
                    "<section ident=\"group1\" title=\"Group\">\n<selection_ordering><selection>"
                    "<sourcebank_ref>bank7</sourcebank_ref>\n<selection_number>2</selection_number>"
                    "</selection></selection_ordering>\n</section>\n" +
                    canvasMars()),
                "6: note: the quiz draws questions from the question bank \"bank7\", which is "
                "not in this file: export the course, which holds its banks, to bring them too\n" +
                    kMarsShown}),
    CaseName());

TEST(QtiExport, ItemsAndBanksAreSharedAcrossItsDocuments) {
  const std::string quiz = qtiDocument(
      "<section ident=\"g\">\n<selection_ordering><selection><sourcebank_ref>bank1"
      "</sourcebank_ref>\n</selection></selection_ordering>\n</section>\n"
      "<section ident=\"h\">\n<selection_ordering><selection><sourcebank_ref>bank2"
      "</sourcebank_ref>\n</selection></selection_ordering>\n</section>\n" +
      canvasMars("q1"));
  const std::string bank = "<questestinterop>\n<objectbank ident=\"bank1\">\n" + canvasMars("q1") +
                           canvasMars("q2") + "</objectbank>\n</questestinterop>\n";
  const QtiConversion read =
      readQti({{"quiz/assessment.xml.qti", quiz}, {"banks/bank1.xml.qti", bank}});
  ASSERT_EQ(read.records.size(), 2u);
  EXPECT_EQ(read.documentOf, (std::vector<std::size_t>{0, 1}));
  EXPECT_EQ(read.records[1].line, 9);
  ASSERT_EQ(read.diagnostics.size(), 2u);
  EXPECT_EQ(read.diagnostics[0].document, 0u);
  EXPECT_EQ(read.diagnostics[0].diagnostic.line, 10);
  EXPECT_EQ(read.diagnostics[0].diagnostic.message,
            "the quiz draws questions from the question bank \"bank2\", which is not in the "
            "export: export the course, which holds its banks, to bring them too");
  EXPECT_EQ(read.diagnostics[1].document, 1u);
  EXPECT_EQ(read.diagnostics[1].diagnostic.line, 3);
  EXPECT_EQ(read.diagnostics[1].diagnostic.message,
            "the item \"q1\" came already, at quiz/assessment.xml.qti:13; it comes through once");
}

TEST(QtiDocument, IsToldByItsRootElement) {
  EXPECT_TRUE(isQtiDocument("<questestinterop/>"));
  EXPECT_TRUE(
      isQtiDocument("\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- x -->\n<questestinterop "
                    "xmlns=\"http://www.imsglobal.org/xsd/ims_qtiasiv1p2\">"));
  EXPECT_TRUE(isQtiDocument("<!DOCTYPE questestinterop SYSTEM \"q.dtd\"><questestinterop>"));
  EXPECT_TRUE(isQtiDocument(
      std::string("\xFF\xFE<\0q\0u\0e\0s\0t\0e\0s\0t\0i\0n\0t\0e\0r\0o\0p\0>\0", 36)));
  EXPECT_FALSE(isQtiDocument("<quiz/>"));
  EXPECT_FALSE(isQtiDocument("<manifest identifier=\"m\"/>"));
  EXPECT_FALSE(isQtiDocument("questestinterop"));
  EXPECT_FALSE(isQtiDocument("<questestinteropx/>"));
  EXPECT_FALSE(isQtiDocument(""));
}

}  // namespace
