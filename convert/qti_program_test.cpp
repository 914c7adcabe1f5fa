// examora-quiz-convert on Canvas' and Blackboard's exports as a user meets it: a
// QTI file or an archive given with --from qti or dropped on it, every byte of its
// output and its exit status compared; the Windows program gives the same.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testing/converter_session.h"
#include "testing/test_support.h"
#include "zip/test_archive.h"

namespace {

// A choice as Canvas writes one.
std::string choice(const std::string& ident, const std::string& text) {
  return "<response_label ident=\"" + ident + "\"><material><mattext texttype=\"text/plain\">" +
         text + "</mattext></material></response_label>\n";
}

// A Canvas item of `type` on eleven lines, the second of its four choices right.
std::string item(const std::string& ident, const std::string& type, const std::string& question) {
  return "<item ident=\"" + ident +
         "\" title=\"Question\">\n"
         "<itemmetadata><qtimetadata><qtimetadatafield><fieldlabel>question_type</fieldlabel>"
         "<fieldentry>" +
         type +
         "</fieldentry></qtimetadatafield></qtimetadata></itemmetadata>\n"
         "<presentation><material><mattext texttype=\"text/html\">" +
         question +
         "</mattext></material>\n"
         "<response_lid ident=\"response1\" rcardinality=\"Single\"><render_choice>\n" +
         choice("1", "Venus") + choice("2", "Mercury") + choice("3", "Earth") +
         choice("4", "Mars") +
         "</render_choice></response_lid></presentation>\n"
         "<resprocessing><outcomes><decvar maxvalue=\"100\" minvalue=\"0\" varname=\"SCORE\"/>"
         "</outcomes><respcondition continue=\"No\"><conditionvar><varequal "
         "respident=\"response1\">2</varequal></conditionvar><setvar action=\"Set\" "
         "varname=\"SCORE\">100</setvar></respcondition></resprocessing>\n</item>\n";
}

// A QTI document of `items`, which start at line 4.
std::string document(const std::string& items) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<questestinterop "
         "xmlns=\"http://www.imsglobal.org/xsd/ims_qtiasiv1p2\">\n<assessment ident=\"a\" "
         "title=\"Quiz\"><section ident=\"root_section\">\n" +
         items + "</section></assessment>\n</questestinterop>\n";
}

const std::string kCloseQuestion = "Which planet is &lt;b&gt;closest&lt;/b&gt; to the Sun?";
const std::string kClose =
    "Which planet is closest to the Sun?\nVenus\nMercury\nEarth\nMars\n"
    "Correct: B\n";
const std::string kDocument =
    document(item("i1", "multiple_choice_question", kCloseQuestion) +
             item("i2", "true_false_question", "The Sun is a star.") +
             item("i3", "multiple_choice_question", "Which is the &lt;i&gt;smallest&lt;/i&gt;?"));
const std::string kSmallest = "Which is the smallest?\nVenus\nMercury\nEarth\nMars\nCorrect: B\n";

TEST(ConvertQti, AQtiFileWithFromQti) {
  ScratchDir dir;
  dir.write("g1.xml.qti", kDocument);
  const std::string report =
      "g1.xml.qti:15: error: a true/false question (question_type \"true_false_question\") "
      "cannot be converted; the question starting at line 15 is skipped\n"
      "g1.xml.qti: 2 questions converted; 1 error, 0 warnings\n";
  Session s = convertIn(dir, {"--from", "qti", "g1.xml.qti"});
  EXPECT_EQ(s.out, kClose + "\n" + kSmallest);
  EXPECT_EQ(s.err, report);
  EXPECT_EQ(exitStatus(s), 1);

  s = convertIn(dir, {"--from=qti", "-o", "quiz.txt"}, kDocument);
  EXPECT_EQ(s.out, "");
  EXPECT_EQ(s.err,
            "<stdin>:15: error: a true/false question (question_type "
            "\"true_false_question\") cannot be converted; the question starting at line "
            "15 is skipped\n<stdin>: 2 questions converted; 1 error, 0 warnings\n");
  EXPECT_EQ(fileBytes(dir.path + "/quiz.txt"), kClose + "\n" + kSmallest);
}

// A quiz export as Canvas packs one: a manifest, the quiz's QTI and its settings.
TestZip canvasExport() {
  const std::string manifest =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<manifest identifier=\"m\" "
      "xmlns=\"http://www.imsglobal.org/xsd/imsccv1p1/imscp_v1p1\">\n<resources>\n"
      "<resource identifier=\"g2\" type=\"imsqti_xmlv1p2\"><file href=\"g2/g2.xml\"/>"
      "</resource>\n<resource identifier=\"g1\" type=\"imsqti_xmlv1p2\"><file "
      "href=\"g1/g1.xml\"/></resource>\n</resources>\n</manifest>\n";
  return buildTestZip(
      {storedTestEntry("imsmanifest.xml", manifest), deflatedTestEntry("g1/g1.xml", kDocument),
       deflatedTestEntry("g1/assessment_meta.xml", "<quiz identifier=\"g1\"/>\n"),
       deflatedTestEntry("g2/g2.xml",
                         document(item("i1", "multiple_choice_question", kCloseQuestion) +
                                  item("i9", "multiple_choice_question", "And the largest?")))});
}

const std::string kExportReport =
    "export.zip:g1/g1.xml:4: note: the item \"i1\" came already, at g2/g2.xml:4; it comes "
    "through once\n"
    "export.zip:g1/g1.xml:15: error: a true/false question (question_type "
    "\"true_false_question\") cannot be converted; the question starting at line 15 is skipped\n"
    "export.zip: 3 questions converted; 1 error, 0 warnings\n";
const std::string kExportQuiz =
    kClose + "\nAnd the largest?\nVenus\nMercury\nEarth\nMars\nCorrect: B\n\n" + kSmallest;

TEST(ConvertQti, AnArchiveIsReadInItsManifestsOrderAndNamesEachEntry) {
  ScratchDir dir;
  dir.write("export.zip", canvasExport().bytes);
  const Session s = convertIn(dir, {"--from", "qti", "export.zip"});
  EXPECT_EQ(s.out, kExportQuiz);
  EXPECT_EQ(s.err, kExportReport);
  EXPECT_EQ(exitStatus(s), 1);
}

// What quiz.txt's writer says of a record names the record's entry and line.
TEST(ConvertQti, TheWritersMessagesNameTheEntryToo) {
  ScratchDir dir;
  const std::string same = item("i1", "multiple_choice_question", "Same?");
  const std::string endOfText = item("i3", "multiple_choice_question", "Q&amp;#26;?");
  dir.write("export.zip",
            buildTestZip(
                {storedTestEntry("a.xml", document(same)),
                 storedTestEntry("b.xml", document(item("i2", "multiple_choice_question", "Same?") +
                                                   endOfText))})
                .bytes);
  const Session s = convertIn(dir, {"--from", "qti", "export.zip"});
  EXPECT_EQ(s.err,
            "export.zip:b.xml:4: warning: the same question text is at a.xml:4; both are written\n"
            "export.zip:b.xml:15: error: the question text holds a 0x1A byte, which ends a quiz "
            "file for the game; the question starting at line 15 is skipped\n"
            "export.zip: 2 questions converted; 1 error, 1 warning\n");
  EXPECT_EQ(exitStatus(s), 1);
}

TEST(ConvertQti, DroppedExportsAreToldByWhatTheyHold) {
  ScratchDir dir;
  dir.write("course.imscc", canvasExport().bytes);
  dir.write("res00001.dat", kDocument);
  dir.write("photos.zip", buildTestZip({storedTestEntry("a.xml", "<quiz/>")}).bytes);
  const Session s = convertIn(dir, {"course.imscc", "res00001.dat", "photos.zip"});
  EXPECT_EQ(s.out, "");
  EXPECT_EQ(s.err,
            "course.imscc" +
                kExportReport.substr(std::string("export.zip").size(),
                                     kExportReport.find("\nexport.zip:g1/g1.xml:15") -
                                         std::string("export.zip").size() + 1) +
                "course.imscc:g1/g1.xml:15: error: a true/false question (question_type "
                "\"true_false_question\") cannot be converted; the question starting at line 15 "
                "is skipped\n"
                "course.imscc: 3 questions converted; 1 error, 0 warnings\n"
                "course.imscc: read as QTI; 3 questions written to 'course.quiz.txt'\n"
                "res00001.dat:15: error: a true/false question (question_type "
                "\"true_false_question\") cannot be converted; the question starting at line 15 "
                "is skipped\n"
                "res00001.dat: 2 questions converted; 1 error, 0 warnings\n"
                "res00001.dat: read as QTI; 2 questions written to 'res00001.quiz.txt'\n"
                "photos.zip: error: this is neither Aiken, GIFT nor Moodle XML (no ANSWER: line, "
                "no answers in braces, no <quiz> element); nothing is written\n");
  EXPECT_EQ(exitStatus(s), 1);
  EXPECT_EQ(fileBytes(dir.path + "/course.quiz.txt"), kExportQuiz);
  EXPECT_EQ(fileBytes(dir.path + "/res00001.quiz.txt"), kClose + "\n" + kSmallest);
}

TEST(ConvertQti, AnArchiveThatCannotBeReadWritesNothing) {
  ScratchDir dir;
  TestZip encrypted = canvasExport();
  patchZipField(encrypted.bytes, encrypted.centralHeaders[1] + 8, kZipFlagEncrypted, 2);
  dir.write("export.zip", encrypted.bytes);
  dir.write("quiz.txt", "kept\n");
  Session s = convertIn(dir, {"--from", "qti", "export.zip", "-o", "quiz.txt"});
  EXPECT_EQ(s.out, "");
  EXPECT_EQ(s.err,
            "export.zip:g1/g1.xml: error: the entry is encrypted (protected by a password); make "
            "the archive again without a password; nothing in the archive is read\n"
            "export.zip: 0 questions converted; 1 error, 0 warnings\n"
            "export.zip: error: no question to convert; nothing is written\n");
  EXPECT_EQ(exitStatus(s), 1);
  EXPECT_EQ(fileBytes(dir.path + "/quiz.txt"), "kept\n");

  std::string cut = canvasExport().bytes;
  cut.resize(cut.size() / 2);
  dir.write("cut.zip", cut);
  s = convertIn(dir, {"--from", "qti", "cut.zip"});
  EXPECT_TRUE(s.err.starts_with("cut.zip: error: ")) << s.err;
  EXPECT_TRUE(
      s.err.ends_with("; nothing in the archive is read\n"
                      "cut.zip: 0 questions converted; 1 error, 0 warnings\n"
                      "cut.zip: error: no question to convert; nothing is written\n"))
      << s.err;
  EXPECT_EQ(exitStatus(s), 1);
}

TEST(ConvertQti, TheCanvasSampleConvertsAndPlays) {
  ScratchDir dir;
  const Session s =
      convertIn(dir, {"--from", "qti", "-o", "quiz.txt", EXAMORA_EXAMPLES "/canvas-sample.zip"});
  const std::string name = EXAMORA_EXAMPLES "/canvas-sample.zip:g0e5a1c7/g0e5a1c7.xml:";
  EXPECT_EQ(s.err, name +
                       "69: warning: the learner ticks every right choice here (question_type "
                       "\"multiple_answers_question\"); in quiz.txt any one right letter counts\n" +
                       name +
                       "252: warning: the learner ticks every right choice here (question_type "
                       "\"multiple_answers_question\"); in quiz.txt any one right letter counts\n" +
                       EXAMORA_EXAMPLES
                       "/canvas-sample.zip: 6 questions converted; 0 errors, 2 "
                       "warnings\n");
  EXPECT_EQ(exitStatus(s), 0);
  const Session game = runWithInput(quizProgram(), dir.path, "q\n");
  EXPECT_EQ(game.err, "");
  const Session check = runWithInput(checkProgram(), dir.path, "");
  EXPECT_EQ(check.out, "quiz.txt: the game will load 6 questions; 0 errors, 0 warnings\n");
}

}  // namespace
