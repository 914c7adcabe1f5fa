// IMS QTI 1.2, the question format Canvas and Blackboard export (inside a ZIP, or as
// loose files): the multiple-choice items of one or more QTI documents as records,
// and a message for every other item.
//   <questestinterop><assessment><section><item ident="..."><itemmetadata>...
//   <presentation><material><mattext texttype="text/html">...</mattext></material>
//   <response_lid ident="r"><render_choice><response_label ident="a">...</response_label>
//   ...</render_choice></response_lid></presentation><resprocessing>...</resprocessing>
//   </item>...
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "formats/shared/quiz_record.h"

// One QTI document of those read together: its name in messages that point into
// another document ("" for a document read alone) and its bytes.
struct QtiDocument {
  std::string_view name;
  std::string_view bytes;
};

// A message about document `document` (an index into the documents read).
struct QtiDiagnostic {
  std::size_t document = 0;
  Diagnostic diagnostic;
};

// What the documents read together came to, in document order and, within one,
// in line order.
struct QtiConversion {
  std::vector<QuizRecord> records;
  std::vector<std::size_t> documentOf;  // the document records[i] came from
  std::vector<QtiDiagnostic> diagnostics;
};

// Reads `documents` as the QTI documents of one export, in the order given.
// An item comes through when the platform shows it as a multiple-choice question
// (Canvas' question_type, Blackboard's bbmd_questiontype, Common Cartridge's
// cc_profile, or else one response_lid with a render_choice) with exactly four
// choices whose text is not empty and at least one right choice: one whose
// selection earns the item's full score in its resprocessing (for a question
// where every right choice is to be ticked, the choices the full score requires).
// Every other item is an error at its <item line, and skipped; an item whose ident
// came before, or that copies a bank item that came (Canvas' quizzes name the bank
// item in assessment_question_identifierref), comes through once, with a note; a
// quiz section drawing from a question bank that none of the documents holds gets
// one note naming the bank.
// Texts are taken as their texttype says: HTML as a browser shows it, plain text
// with its white space joined. A document that is not well-formed XML is reported
// where it breaks; the items before that point come through.
QtiConversion readQti(const std::vector<QtiDocument>& documents);

// readQti of `bytes` alone.
Conversion readQti(std::string_view bytes);

// Whether `bytes` are an XML document whose root element is <questestinterop>
// (UTF-8, or UTF-16 with a byte order mark).
bool isQtiDocument(std::string_view bytes);
