// The quiz game: the loop of games and its two prompts. Standard input is one
// stream shared by every prompt; what a prompt leaves on the line, the next reads.
#pragma once

#include "question_bank/question_bank.h"

// Plays games on quiz.txt until the user leaves. Returns the exit status: 1 when
// no question could be loaded; the farewell ends the program itself with 0.
int playGames();

// Prompts until a count in 1..max is typed (the debug program: 10, 20 or 30,
// whatever max is) and returns it. 'q' or the end of input ends the program.
int chooseQuestionCount(int max);

// Shows `q` as question `number`, reads answers until one is a letter A-D, says
// whether it was right, and counts it. 'q' or the end of input shows the score so
// far and ends the program. Shows the question's text as it stands in the loaded
// quiz, without a copy.
void askQuestion(const QuestionView& q, int number, int& correctCount, int& totalAnswered);

// Runs `play` (playGames) and returns its exit status. Should memory run out
// anywhere in it, says so on standard error and returns 1, so that the program
// ends through its usual way out, which puts the terminal back.
int playUnlessMemoryRunsOut(int (*play)());
