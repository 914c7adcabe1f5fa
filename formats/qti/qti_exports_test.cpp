// Whole exports as the platforms write them (the fuzz target's seeds): every
// item's fate, and the reader's promises on each seed and on each input the fuzz
// target once failed on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "formats/qti/qti.h"
#include "formats/qti/qti_promises.h"
#include "formats/qti/qti_test_support.h"

namespace {

std::string exportFile(const std::string& name) {
  std::ifstream in(std::filesystem::path(EXAMORA_QTI_FUZZ_CORPUS) / name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

TEST(QtiExports, CanvasQuiz) {
  EXPECT_EQ(shown(readQti(exportFile("canvas-quiz.xml.qti"))),
            "86: warning: the learner ticks every right choice here (question_type "
            "\"multiple_answers_question\"); in quiz.txt any one right letter counts\n"
            "149: error: a true/false question (question_type \"true_false_question\") cannot "
            "be converted; the question starting at line 149 is skipped\n"
            "189: error: an essay question (question_type \"essay_question\") cannot be "
            "converted; the question starting at line 189 is skipped\n"
            "222: note: the quiz draws questions from the question bank \"gbank01\", which "
            "is not in this file: export the course, which holds its banks, to bring them too\n"
            "Which planet is called the red planet? | Venus | Mars | Jupiter | Mercury | B\n"
            "Which of these are gas giants? | Jupiter | Earth | Saturn | Mars | A, C\n");
}

TEST(QtiExports, CanvasBank) {
  EXPECT_EQ(shown(readQti(exportFile("canvas-bank.xml.qti"))),
            "131: error: a fill-in-the-blank question (question_type \"short_answer_question\") "
            "cannot be converted; the question starting at line 131 is skipped\n"
            "Which planet is called the red planet? | Venus | Mars | Jupiter | Mercury | B\n"
            "Which moon is the largest in the solar system? | Titan | Europa | Ganymede | The "
            "Moon | C\n");
}

TEST(QtiExports, CommonCartridgeAssessment) {
  EXPECT_EQ(shown(readQti(exportFile("cc-assessment.xml"))),
            "69: warning: the learner ticks every right choice here (cc_profile "
            "\"cc.multiple_response.v0p1\"); in quiz.txt any one right letter counts\n"
            "80: warning: the question text runs over 2 lines; they are joined with single "
            "spaces\n"
            "129: error: an essay question (cc_profile \"cc.essay.v0p1\") cannot be converted; "
            "the question starting at line 129 is skipped\n"
            "Which planet is called the red planet? | Venus | Mars | Jupiter | Mercury | B\n"
            "Which planets have rings? (Tick all that apply.) | Saturn | Uranus | Mercury | "
            "Venus | A, B\n");
}

TEST(QtiExports, BlackboardPool) {
  EXPECT_EQ(shown(readQti(exportFile("blackboard-pool.dat"))),
            "137: warning: the learner ticks every right choice here (bbmd_questiontype "
            "\"Multiple Answer\"); in quiz.txt any one right letter counts\n"
            "233: error: a true/false question (bbmd_questiontype \"True/False\") cannot be "
            "converted; the question starting at line 233 is skipped\n"
            "What is the largest planet in the solar system? | Saturn | Jupiter | Neptune | "
            "Earth | B\n"
            "Which are inner planets? | Mercury | Neptune | Earth | Uranus | A, C\n");
}

TEST(QtiExports, PlainQtiWithADtdNamed) {
  EXPECT_EQ(shown(readQti(exportFile("plain-qti.xml"))),
            "7: warning: the question text runs over 2 lines; they are joined with single "
            "spaces\n"
            "39: error: an item that asks for a number cannot be converted; the question "
            "starting at line 39 is skipped\n"
            "Which planet is closest to the Sun? | Venus | Mercury | Earth | Mars | B\n");
}

// A course export: the quiz as Canvas writes it, the bank it draws from, and the
// quiz again in Common Cartridge's form.
TEST(QtiExports, ACourseExportBringsEachItemOnce) {
  const std::string quiz = exportFile("canvas-quiz.xml.qti");
  const std::string bank = exportFile("canvas-bank.xml.qti");
  const std::string cc = exportFile("cc-assessment.xml");
  const QtiConversion read = readQti({{"non_cc_assessments/g5a1c0de.xml.qti", quiz},
                                      {"non_cc_assessments/gbank01.xml.qti", bank},
                                      {"g5a1c0de/assessment_qti.xml", cc}});
  // ia01 and ia02; ib03 (ib01 is what ia01 copies); ia05 from the cartridge.
  EXPECT_EQ(read.records.size(), 4u);
  EXPECT_EQ(read.documentOf, (std::vector<std::size_t>{0, 0, 1, 2}));
  std::string messages;
  for (const QtiDiagnostic& d : read.diagnostics) {
    messages += std::to_string(d.document) + ":" + std::to_string(d.diagnostic.line) + " " +
                d.diagnostic.message.substr(0, 40) + "\n";
  }
  EXPECT_EQ(messages,
            "0:86 the learner ticks every right choice her\n"
            "0:149 a true/false question (question_type \"tr\n"
            "0:189 an essay question (question_type \"essay_\n"
            "1:10 the item \"ib01\" came already, at non_cc_\n"
            "1:131 a fill-in-the-blank question (question_t\n"
            "2:15 the item \"ia01\" came already, at non_cc_\n"
            "2:69 the learner ticks every right choice her\n"
            "2:80 the question text runs over 2 lines; the\n"
            "2:129 an essay question (cc_profile \"cc.essay.\n");
  EXPECT_EQ(read.diagnostics[3].diagnostic.message,
            "the item \"ib01\" came already, at non_cc_assessments/g5a1c0de.xml.qti:11; it comes "
            "through once");
  EXPECT_EQ(read.diagnostics[5].diagnostic.message,
            "the item \"ia01\" came already, at non_cc_assessments/g5a1c0de.xml.qti:11; it comes "
            "through once");
}

void expectPromisesKept(const std::filesystem::path& folder) {
  if (!std::filesystem::exists(folder)) return;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (!entry.is_regular_file() || entry.path().filename().string().starts_with(".")) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    EXPECT_EQ(checkQtiPromises(bytes.str()), "") << entry.path();
  }
}

TEST(QtiPromises, HoldOnTheSeedsAndOnceFailingInputs) {
  expectPromisesKept(EXAMORA_QTI_FUZZ_CORPUS);
  expectPromisesKept(EXAMORA_QTI_FUZZ_REGRESSIONS);
}

}  // namespace
