// The loader's promises, checked on any bytes: shared by the fuzz target and the
// tests that replay its corpus and the inputs it once failed on.
#pragma once

#include <string>
#include <string_view>

#include "question_bank/question_bank.h"

// Empty when every promise holds for `bytes`, else what broke:
// - each question has four options and at least one answer, each in 0..3;
// - problems are reported in line order;
// - a kept record's offset is where its question stands in the bytes, in two
//   pieces as in one, and never before what the parser said it still needed;
// - the same bytes parse the same way twice, in two pieces as in one, and with a
//   sink listening to every event (reading on past a 0x1A byte) as without, which
//   is told each line once, in order, and each kept question's first line; a sink
//   that keeps no questions is shown the same ones (what the checker sees is what
//   the game sees);
// - the text is judged UTF-8 or not as a plain decoder judges it, the first line
//   that is not told once, and a byte order mark in front, read whole or byte by
//   byte, changes nothing else;
// - N well-formed records made from the bytes' own lines load as N questions with
//   no problem and their texts intact.
std::string checkLoaderPromises(std::string_view bytes);

// Every question of `quiz`, made from its places in their order.
QuestionList everyQuestion(const LoadedQuiz& quiz);
