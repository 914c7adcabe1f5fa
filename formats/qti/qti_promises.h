// What reading QTI promises on any bytes, checked by the fuzz target and by the
// tests that replay its seeds and the inputs it once failed on.
#pragma once

#include <string>
#include <string_view>

// Empty when every promise of reading `bytes` as a QTI document, and as an export,
// holds, else what broke:
// - reading the same bytes twice gives the same records and messages;
// - messages come in line order, each record at a line no message skips;
// - each record has a question text, four options, none holding a line break, and
//   right letters among A to D, each once, in order;
// - the quiz.txt written of the records loads in the game's parser without a
//   single message, with as many questions as were written, and reads back as
//   the records the writer did not skip (with an error each);
// - read as an export, a document alone gives the same, and an archive keeps the
//   promises above, each message about a document it read.
std::string checkQtiPromises(std::string_view bytes);
