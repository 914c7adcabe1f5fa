// QTI exports as archives, built here as the platforms pack them: the documents
// read in the manifest's order, other entries passed over, messages naming the
// entry, and archives that cannot be read refused with one error.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "formats/qti/qti_export.h"
#include "formats/qti/qti_test_support.h"
#include "zip/test_archive.h"

namespace {

// What reading an export came to: each message as "DOCUMENT:LINE: error: ..."
// (the document's name, "" for the input itself), then each record.
std::string shownExport(std::string_view bytes) {
  Conversion read;
  std::vector<std::string> documents;
  readQtiExportInto(bytes, collectInto(read), &documents);
  std::string out;
  for (const Diagnostic& d : read.diagnostics) {
    out += documents.at(documentOfLine(d.line)) + ":" + std::to_string(lineInDocument(d.line)) +
           ": " + severityLabel(d.severity) + " " + d.message + "\n";
  }
  for (QuizRecord& r : read.records) r.line = lineInDocument(r.line);
  read.diagnostics.clear();
  return out + shown(read);
}

std::string corpusFile(const std::string& name) {
  std::ifstream in(std::string(EXAMORA_QTI_FUZZ_CORPUS) + "/" + name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A manifest naming `files` in order, as Common Cartridge's <resource>s do.
std::string manifest(const std::vector<std::string>& files) {
  std::string resources;
  for (const std::string& file : files) {
    resources += "<resource identifier=\"r\" type=\"imsqti_xmlv1p2\" href=\"" + file +
                 "\"><file href=\"" + file + "\"/></resource>\n";
  }
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<manifest identifier=\"m1\" "
         "xmlns=\"http://www.imsglobal.org/xsd/imsccv1p1/imscp_v1p1\">\n<organizations/>\n"
         "<resources>\n" +
         resources + "</resources>\n</manifest>\n";
}

const std::string kMoon =
    "Which moon is the largest in the solar system? | Titan | Europa | "
    "Ganymede | The Moon | C\n";

TEST(QtiArchive, ACanvasQuizExportIsReadInItsManifestsOrder) {
  // Canvas packs the bank after the quiz; its manifest names the bank first here.
  const std::string bank = qtiDocument(canvasMars("b1"));
  const std::string quiz =
      qtiDocument(canvasItem("q1", "multiple_choice_question", "Which planet is blue?",
                             canvasPlanets(), canvasRight("4")));
  const TestZip zip = buildTestZip(
      {storedTestEntry("imsmanifest.xml",
                       manifest({"non_cc_assessments/bank.xml.qti", "quiz/assessment_meta.xml"})),
       deflatedTestEntry(
           "quiz/assessment_meta.xml",
           "<?xml version=\"1.0\"?>\n<quiz identifier=\"q\"><title>T</title></quiz>\n"),
       deflatedTestEntry("non_cc_assessments/quiz.xml.qti", quiz),
       storedTestEntry("web_resources/mars.png", "\x89PNG\r\n"),
       deflatedTestEntry("non_cc_assessments/bank.xml.qti", bank)});
  EXPECT_EQ(shownExport(zip.bytes), kMarsShown +
                                        "Which planet is blue? | Mars | Venus | Jupiter | Saturn "
                                        "| D\n");
}

TEST(QtiArchive, ACourseExportNamesTheEntryOfEachMessage) {
  const TestZip zip = buildTestZip(
      {deflatedTestEntry("non_cc_assessments/g5a1c0de.xml.qti", corpusFile("canvas-quiz.xml.qti")),
       deflatedTestEntry("non_cc_assessments/gbank01.xml.qti", corpusFile("canvas-bank.xml.qti")),
       deflatedTestEntry("g5a1c0de/assessment_qti.xml", corpusFile("cc-assessment.xml"))});
  const std::string got = shownExport(zip.bytes);
  EXPECT_NE(got.find("non_cc_assessments/g5a1c0de.xml.qti:149: error: a true/false question"),
            std::string::npos)
      << got;
  EXPECT_NE(got.find("non_cc_assessments/gbank01.xml.qti:10: note: the item \"ib01\" came "
                     "already, at non_cc_assessments/g5a1c0de.xml.qti:11; it comes through once"),
            std::string::npos)
      << got;
  EXPECT_NE(got.find("g5a1c0de/assessment_qti.xml:15: note: the item \"ia01\" came already"),
            std::string::npos)
      << got;
  EXPECT_EQ(got.find("question bank \"gbank01\""), std::string::npos) << got;
  EXPECT_NE(got.find(kMoon), std::string::npos) << got;
}

TEST(QtiArchive, ABlackboardPoolExportIsReadThroughItsManifestsFiles) {
  const std::string bbManifest =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<manifest identifier=\"man00001\" "
      "xmlns:bb=\"http://www.blackboard.com/content-packaging/\">\n<organization "
      "default=\"toc00001\"/>"
      "\n<resources>\n<resource bb:file=\"res00002.dat\" bb:title=\"Second\" "
      "identifier=\"res00002\" "
      "type=\"assessment/x-bb-qti-pool\" xml:base=\"res00002\"/>\n<resource "
      "bb:file=\"res00001.dat\" "
      "bb:title=\"Planets pool\" identifier=\"res00001\" type=\"assessment/x-bb-qti-pool\" "
      "xml:base=\"res00001\"/>\n</resources>\n</manifest>\n";
  const TestZip zip =
      buildTestZip({storedTestEntry("imsmanifest.xml", bbManifest),
                    deflatedTestEntry("res00001.dat", corpusFile("blackboard-pool.dat")),
                    storedTestEntry("res00002.dat", qtiDocument(canvasMars("x")))});
  const std::string got = shownExport(zip.bytes);
  EXPECT_EQ(got,
            "res00001.dat:137: warning: the learner ticks every right choice here "
            "(bbmd_questiontype \"Multiple Answer\"); in quiz.txt any one right letter counts\n"
            "res00001.dat:233: error: a true/false question (bbmd_questiontype \"True/False\") "
            "cannot be converted; the question starting at line 233 is skipped\n" +
                kMarsShown +
                "What is the largest planet in the solar system? | Saturn | Jupiter | Neptune | "
                "Earth | B\n"
                "Which are inner planets? | Mercury | Neptune | Earth | Uranus | A, C\n");
}

TEST(QtiArchive, WithoutAManifestInTheArchivesOrder) {
  const TestZip zip = buildTestZip({storedTestEntry("b.xml", qtiDocument(canvasMars("b"))),
                                    storedTestEntry("a.xml", corpusFile("canvas-bank.xml.qti"))});
  const std::string got = shownExport(zip.bytes);
  EXPECT_TRUE(got.ends_with(kMarsShown +
                            "Which planet is called the red planet? | Venus | Mars | "
                            "Jupiter | Mercury | B\n" +
                            kMoon))
      << got;
}

TEST(QtiArchive, ALooseDocumentIsReadAsItIs) {
  EXPECT_EQ(shownExport(qtiDocument(canvasMars())), kMarsShown);
}

// Each archive that cannot be read: one error, and no record.
TEST(QtiArchive, AnArchiveThatCannotBeReadIsOneError) {
  TestZip encrypted = buildTestZip({storedTestEntry("quiz.xml", qtiDocument(canvasMars()))});
  patchZipField(encrypted.bytes, encrypted.centralHeaders[0] + 8, kZipFlagEncrypted, 2);
  EXPECT_EQ(shownExport(encrypted.bytes),
            "quiz.xml:0: error: the entry is encrypted (protected by a password); make the "
            "archive again without a password; nothing in the archive is read\n");

  TestZip wrongSum = buildTestZip({storedTestEntry("a.xml", qtiDocument(canvasMars()))});
  wrongSum.bytes[wrongSum.localHeaders[0] + 30 + 5 + 40] ^= 1;
  const std::string got = shownExport(wrongSum.bytes);
  EXPECT_TRUE(got.starts_with("a.xml:0: error: the entry's bytes do not match their checksum"))
      << got;

  const TestZip bomb = buildTestZip({deflatedZerosTestEntry("zeros.xml", 64u << 20)});
  EXPECT_NE(shownExport(bomb.bytes).find("zeros.xml:0: error: the entry would expand from "),
            std::string::npos)
      << shownExport(bomb.bytes);

  std::string cut = buildTestZip({storedTestEntry("a.xml", qtiDocument(canvasMars()))}).bytes;
  cut.resize(cut.size() - 30);
  EXPECT_TRUE(shownExport(cut).starts_with(":0: error: ")) << shownExport(cut);
}

// A hundred thousand entries, each named in the manifest: found by name, not one
// by one, so reading stays linear in the archive.
TEST(QtiArchive, AHundredThousandEntriesNamedInTheManifestAreRead) {
  std::vector<TestZipEntry> entries;
  std::vector<std::string> names;
  for (int i = 0; i < 99'998; ++i) {
    names.push_back("pages/" + std::to_string(i) + ".xml");
    entries.push_back(storedTestEntry(names.back(), "<page/>"));
  }
  names.push_back("quiz.xml");
  std::reverse(names.begin(), names.end());
  entries.push_back(storedTestEntry("quiz.xml", qtiDocument(canvasMars())));
  entries.insert(entries.begin(), storedTestEntry("imsmanifest.xml", manifest(names)));
  EXPECT_EQ(shownExport(buildTestZip(entries).bytes), kMarsShown);
}

// XML entries that are each within the ZIP reader's limits but together hold more
// than a question bank ever does: reading stops at the entry that would pass the
// bound, whether or not those before it were QTI, so time and memory stay bounded.
TEST(QtiArchive, XmlFilesHoldingTooMuchTogetherAreRefused) {
  constexpr std::uint64_t kSize = std::uint64_t{130} << 20;
  std::vector<TestZipEntry> entries;
  for (const char* name : {"pages/a.xml", "pages/b.xml", "quiz.xml"}) {
    entries.push_back(deflatedZerosTestEntry(name, kSize));
    // Padded past the stream's end, so that neither expands more than the reader allows.
    entries.back().data.resize(kSize / 1000 + 1, '\0');
  }
  EXPECT_EQ(shownExport(buildTestZip(entries).bytes),
            "pages/b.xml:0: error: the archive's XML files would hold more than 256 MiB "
            "together, more than any question bank needs; nothing in the archive is read\n");
}

TEST(QtiArchive, AnArchiveWithoutQtiSaysSo) {
  const TestZip zip = buildTestZip(
      {storedTestEntry("imsmanifest.xml", manifest({})), storedTestEntry("page.html", "<html/>")});
  EXPECT_EQ(shownExport(zip.bytes),
            ":0: error: the archive holds no QTI document (an XML file whose root element is "
            "<questestinterop>): it is no Canvas or Blackboard question export\n");
  EXPECT_FALSE(isQtiExport(zip.bytes));
}

TEST(QtiArchive, IsToldByWhatItHolds) {
  EXPECT_TRUE(isQtiExport(buildTestZip({storedTestEntry("x/y.xml.qti", qtiDocument(""))}).bytes));
  EXPECT_TRUE(isQtiExport(qtiDocument("")));
  EXPECT_FALSE(isQtiExport(buildTestZip({storedTestEntry("quiz.xml", "<quiz/>")}).bytes));
  EXPECT_FALSE(isQtiExport("<quiz/>"));
}

}  // namespace
