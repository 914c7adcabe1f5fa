// An item of a QTI document as the reader gathers it, and how it is judged: a
// record, or the message that says why it cannot be one.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "formats/qti/qti_scoring.h"
#include "formats/shared/quiz_record.h"

// One <mattext> or <mat_formattedtext> (or a <matimage>) of a text.
struct TextPiece {
  std::string text;
  bool html = false;
  bool picture = false;  // a <matimage>: no text, a picture left out
  std::int64_t line = 0;
};

struct SeenChoice {
  std::string ident;
  std::int64_t line = 0;
  std::deque<TextPiece> pieces;
};

// What an <item> holds, as far as the converter cares. Its lists are deques: the
// reader gathers a text into the last of them while more may be added.
struct SeenItem {
  std::int64_t line = 0;
  std::string ident;
  std::string copyOf;      // assessment_question_identifierref: the bank item it copies
  std::string canvasType;  // question_type
  std::string ccProfile;   // cc_profile
  std::string bbType;      // bbmd_questiontype
  std::deque<TextPiece> question;
  int choiceLists = 0;             // <response_lid>s holding a <render_choice>
  int otherLists = 0;              // <response_lid>s without one
  int typedResponses = 0;          // <response_str>, <response_num>, ...
  std::string firstTyped;          // the first of those: "response_num"
  std::string cardinality;         // of the first choice list: "Single", "Multiple"
  std::deque<SeenChoice> choices;  // of the first choice list
  Scoring scoring;
};

// Judges `item`: adds to `conversion` its record, or the error that skips it, and
// the warnings for what its texts lost.
void judgeItem(const SeenItem& item, Conversion& conversion);
