// Moodle XML, Moodle's own export of a question bank, its multiple-choice part,
// both ways:
//   <quiz><question type="multichoice"><questiontext format="html"><text>...</text>
//   </questiontext><answer fraction="100"><text>...</text></answer>...</question></quiz>
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "formats/quiz_txt/quiz_txt.h"
#include "formats/shared/quiz_record.h"

// What reading Moodle XML reuses from one document to the next, the XML parser
// too (moodle_xml_reader.cpp).
struct MoodleXmlReading;
struct MoodleXmlReadingFree {
  void operator()(MoodleXmlReading* reading) const;
};

// A reading to reuse, with an XML parser of its own, for a writer that reads back
// each record it writes.
std::unique_ptr<MoodleXmlReading, MoodleXmlReadingFree> newMoodleXmlReading();

// Reads Moodle XML, handing `sink` each record and message as it comes, with
// `reading` where one is given, else with one of its own.
// A multiple-choice question with exactly four answers that are
// not empty and at least one whose fraction is above 0 becomes a record (options
// in file order, right those above 0); empty answers are dropped, with a warning,
// as Moodle drops them. Every other question is reported at its <question> line
// and skipped; categories are passed over. Texts are taken as their format says:
// HTML as a browser shows it, the other formats with their white space joined,
// each on one line. Where the XML is not well-formed, the questions before that
// point come through and the rest is reported unread.
void readMoodleXmlInto(std::string_view bytes, const RecordSink& sink,
                       MoodleXmlReading* reading = nullptr);

// Starts one long document on `reading` (which must have a parser of its own), read
// a piece at a time by readMoodleXmlPiece: a writer reads back each question it
// writes as the next piece of one document.
void startMoodleXmlPieces(MoodleXmlReading& reading);

// Reads the next piece of that document, handing `sink` the records and messages of
// all it completes. False once the document has failed, which is reported: it is
// over, and another must be started.
bool readMoodleXmlPiece(MoodleXmlReading& reading, std::string_view piece, const RecordSink& sink);

// readMoodleXmlInto, all at once.
Conversion readMoodleXml(std::string_view bytes);

// Moodle XML's writer at work: where it writes, the count written, and what it
// reuses from one record to the next: the reading of each question back.
struct MoodleXmlWriter {
  TextSink out;
  std::int64_t written = 0;
  std::unique_ptr<MoodleXmlReading, MoodleXmlReadingFree> reading = newMoodleXmlReading();
  QuizRecord expected{};
  bool readingOn = false;  // `reading` has a document going, with every question read
  std::string xml{};
  ReadBack back{};
};

// Writes `record` into a UTF-8 Moodle XML document that Moodle imports as it is:
// one multiple-choice question, its texts in HTML that shows them as the game
// does, every right answer worth full marks, the options unshuffled and lettered A
// to D. A record that would not read back the same and go on to quiz.txt the same
// (a text that is not UTF-8, or holds a character XML cannot carry) is reported
// and left out; changes HTML forces (white space at the ends, runs of it inside)
// are warned about. The document starts with the first record written.
void writeRecord(MoodleXmlWriter& writer, const QuizRecord& record);

// Ends the document, if a record was written.
void finishWriting(MoodleXmlWriter& writer);
