// Windows only: the player's own quiz folder, which the Start menu's entries play,
// open and check. It lies in the user's Documents, is made and filled with a copy
// of the sample bank the first time it is needed, and is never written to again,
// so no upgrade, repair or removal of the programs can touch a player's questions.
// Names are UTF-8, as everywhere in the programs.
#pragma once

#include <optional>
#include <string>
#include <vector>

// The user's Documents folder as Windows knows it (moved, redirected to a server,
// named in the user's language); empty when this user has none.
std::string documentsFolder();

// The quiz folder inside `documents`.
std::string quizFolderIn(const std::string& documents);

// What preparing the quiz folder did.
struct FolderSetup {
  bool ready = false;   // the folder is there (its quiz.txt may still be unusable)
  bool filled = false;  // the sample was copied in as quiz.txt just now
  std::string failure;  // when not ready, or the sample could not be copied: why
};

// Makes `folder` when it is missing (not its parents) and, when it holds nothing
// named quiz.txt, copies `sample` there as quiz.txt. Never replaces, changes or
// removes anything already in the folder.
FolderSetup prepareQuizFolder(const std::string& folder, const std::string& sample);

// The folder this program's own file is in.
std::string programFolder();

// Runs `program` with `arguments` in `folder`, on this program's console and
// standard streams, and waits for it: its exit status, or none when it cannot be
// started (then `failure` says why).
std::optional<unsigned long> runProgram(const std::string& program,
                                        const std::vector<std::string>& arguments,
                                        const std::string& folder, std::string& failure);

// Opens `folder` in Explorer; false when Windows refuses, with the reason in `failure`.
bool openFolder(const std::string& folder, std::string& failure);
