// examora-quiz-start: the Start menu's way into the player's quiz folder. With no
// argument it starts the game there, as a program started from the Start menu
// would otherwise play in a folder that holds no quiz.txt; --check checks that
// folder's quiz.txt, --folder opens the folder to edit it. Each first makes the
// folder, filled with the sample bank, when it is missing.
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "launcher/quiz_folder.h"

namespace {

enum class Task { Play, Check, OpenFolder, Unknown };

Task taskFor(int argc, char** argv) {
  if (argc == 1) return Task::Play;
  if (argc > 2) return Task::Unknown;
  const std::string_view argument = argv[1];
  if (argument == "--check") return Task::Check;
  if (argument == "--folder") return Task::OpenFolder;
  return Task::Unknown;
}

// Started from the Start menu the window closes as soon as the programs end, so
// what they said stays until a key is pressed. Started from a command prompt or a
// script, nothing waits.
void keepWindowOpen() {
  if (!aloneInConsoleWindow()) return;
  std::cout << "\nPress any key to close this window.";
  waitForKeyPress();
}

int fail(const std::string& failure) {
  std::cout.flush();
  writeUtf8Text(OutputStream::Error, "examora-quiz: " + failure + "\n");
  keepWindowOpen();
  return 1;
}

// The quiz folder, made and filled when needed; empty after saying why it cannot be.
std::string readyQuizFolder(const std::string& programs) {
  const std::string documents = documentsFolder();
  if (documents.empty()) {
    fail("Windows names no Documents folder for this user, where the quiz folder goes");
    return {};
  }
  const std::string folder = quizFolderIn(documents);
  const FolderSetup setup = prepareQuizFolder(folder, programs + "\\quiz.txt");
  if (!setup.ready) {
    fail(setup.failure);
    return {};
  }
  // The game then says it has no questions, and where they are read from.
  if (!setup.failure.empty())
    writeUtf8Text(OutputStream::Error, "examora-quiz: " + setup.failure + "\n");
  return folder;
}

int play(const std::string& programs, const std::string& folder) {
  std::string failure;
  const auto status = runProgram(programs + "\\examora-quiz.exe", {}, folder, failure);
  if (!status) return fail(failure);
  // 1 to 127: the game could not start (no questions); above, it was ended from
  // outside, as by closing the window.
  if (*status > 0 && *status < 128) {
    std::cout.flush();
    writeUtf8Text(OutputStream::Output,
                  "\nThe questions are read from " + folder + "\\quiz.txt.\n");
    keepWindowOpen();
  }
  return static_cast<int>(*status);
}

int check(const std::string& programs, const std::string& folder) {
  std::string failure;
  const auto status =
      runProgram(programs + "\\examora-quiz-check.exe", {"quiz.txt"}, folder, failure);
  if (!status) return fail(failure);
  keepWindowOpen();
  return static_cast<int>(*status);
}

}  // namespace

int main(int argc, char** argv) {
  const Task task = taskFor(argc, argv);
  if (task == Task::Unknown) {
    std::cerr << "usage: examora-quiz-start [--check | --folder]\n";
    return 2;
  }
  const std::string programs = programFolder();
  const std::string folder = readyQuizFolder(programs);
  if (folder.empty()) return 1;
  if (task == Task::Check) return check(programs, folder);
  if (task == Task::OpenFolder) {
    std::string failure;
    return openFolder(folder, failure) ? 0 : fail(failure);
  }
  return play(programs, folder);
}
