// The quiz folder under Wine: made and filled only when needed, and nothing of a
// player's ever changed; the programs it starts get their folder and arguments.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "launcher/quiz_folder.h"
#include "platform/windows_names.h"

namespace {

namespace fs = std::filesystem;

const std::string kSample = "Sample question?\nA\nB\nC\nD\nCorrect: A\n";
const std::string kEdited = "My own question?\nW\nX\nY\nZ\nCorrect: D\n";

std::string readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeAll(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string utf8(const fs::path& path) {
  return utf8Of(path.wstring());
}

// A scratch folder holding the sample as a program folder would; its name is
// outside the ANSI code page, as a user's may be.
class QuizFolder : public testing::Test {
 protected:
  fs::path root;
  fs::path sample;

  void SetUp() override {
    root = fs::temp_directory_path() /
           (L"quiz-folder-\u03a9-" + std::to_wstring(GetCurrentProcessId()));
    fs::remove_all(root);
    fs::create_directories(root / "programs");
    sample = root / "programs" / "quiz.txt";
    writeAll(sample, kSample);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::permissions(root / "Examora Quiz" / "quiz.txt", fs::perms::owner_write,
                    fs::perm_options::add, ignored);
    fs::remove_all(root, ignored);
  }
};

TEST_F(QuizFolder, AMissingFolderIsMadeAndFilledWithTheSample) {
  const fs::path folder = root / "Examora Quiz";
  const FolderSetup setup = prepareQuizFolder(utf8(folder), utf8(sample));
  EXPECT_TRUE(setup.ready);
  EXPECT_TRUE(setup.filled);
  EXPECT_EQ(setup.failure, "");
  EXPECT_EQ(readAll(folder / "quiz.txt"), kSample);
  EXPECT_EQ(readAll(sample), kSample);
}

// What a player has in the folder stays as it is, byte for byte, and no sample is
// put beside it.
struct KeptCase {
  const char* name;
  void (*place)(const fs::path& folder);
  bool filled;
};

TEST_F(QuizFolder, NothingAlreadyInTheFolderIsChanged) {
  const KeptCase cases[] = {
      {"empty folder", [](const fs::path&) {}, true},
      {"edited quiz", [](const fs::path& f) { writeAll(f / "quiz.txt", kEdited); }, false},
      {"empty quiz", [](const fs::path& f) { writeAll(f / "quiz.txt", ""); }, false},
      {"read-only quiz",
       [](const fs::path& f) {
         writeAll(f / "quiz.txt", kEdited);
         fs::permissions(f / "quiz.txt", fs::perms::owner_write, fs::perm_options::remove);
       },
       false},
      {"folder named quiz.txt", [](const fs::path& f) { fs::create_directory(f / "quiz.txt"); },
       false},
      {"other files only", [](const fs::path& f) { writeAll(f / "notes.txt", kEdited); }, true},
  };
  for (const KeptCase& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = root / "Examora Quiz";
    std::error_code ignored;
    fs::permissions(folder / "quiz.txt", fs::perms::owner_write, fs::perm_options::add, ignored);
    fs::remove_all(folder);
    fs::create_directory(folder);
    c.place(folder);
    std::vector<std::pair<fs::path, std::string>> before;
    for (const auto& entry : fs::directory_iterator(folder)) {
      before.emplace_back(entry.path(), entry.is_regular_file() ? readAll(entry.path()) : "<dir>");
    }
    const FolderSetup setup = prepareQuizFolder(utf8(folder), utf8(sample));
    EXPECT_TRUE(setup.ready);
    EXPECT_EQ(setup.filled, c.filled);
    EXPECT_EQ(setup.failure, "");
    for (const auto& [path, bytes] : before) {
      EXPECT_EQ(fs::is_regular_file(path) ? readAll(path) : "<dir>", bytes) << path;
    }
    if (c.filled) {
      EXPECT_EQ(readAll(folder / "quiz.txt"), kSample);
    }
    const auto count = std::distance(fs::directory_iterator(folder), fs::directory_iterator());
    EXPECT_EQ(static_cast<std::size_t>(count), before.size() + (c.filled ? 1 : 0));
  }
}

TEST_F(QuizFolder, WhatCannotBeMadeIsSaidAndLeftAlone) {
  const fs::path file = root / "Examora Quiz";
  writeAll(file, kEdited);
  FolderSetup setup = prepareQuizFolder(utf8(file), utf8(sample));
  EXPECT_FALSE(setup.ready);
  EXPECT_EQ(setup.failure, "cannot make " + utf8(file) + ": a file of that name is in the way");
  EXPECT_EQ(readAll(file), kEdited);

  // Its parent (Documents) is never made.
  const fs::path orphan = root / "gone" / "Examora Quiz";
  setup = prepareQuizFolder(utf8(orphan), utf8(sample));
  EXPECT_FALSE(setup.ready);
  EXPECT_EQ(setup.failure, "cannot make " + utf8(orphan) + ": No such file or directory");
  EXPECT_FALSE(fs::exists(root / "gone"));
}

TEST_F(QuizFolder, AMissingSampleLeavesTheFolderEmptyAndSaysSo) {
  const fs::path folder = root / "Examora Quiz";
  fs::remove(sample);
  const FolderSetup setup = prepareQuizFolder(utf8(folder), utf8(sample));
  EXPECT_TRUE(setup.ready);
  EXPECT_FALSE(setup.filled);
  EXPECT_EQ(setup.failure, "cannot copy the sample " + utf8(sample) + " to " + utf8(folder) +
                               ": No such file or directory");
  EXPECT_TRUE(fs::is_empty(folder));
}

TEST(QuizFolderPlace, IsInTheDocumentsFolderWindowsKeepsForTheUser) {
  // What Explorer shows as Documents, as the registry keeps it for older programs.
  wchar_t personal[MAX_PATH];
  DWORD size = sizeof personal;
  ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER,
                         L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
                         L"Personal", RRF_RT_REG_SZ, nullptr, personal, &size),
            ERROR_SUCCESS);
  EXPECT_EQ(documentsFolder(), utf8Of(personal));
  EXPECT_EQ(quizFolderIn("C:\\Users\\Ann\\Documents"), "C:\\Users\\Ann\\Documents\\Examora Quiz");
  EXPECT_EQ(quizFolderIn("D:\\"), "D:\\Examora Quiz");
}

TEST_F(QuizFolder, AProgramRunsInTheFolderWithItsArgumentsAndGivesItsStatus) {
  const fs::path folder = root / "Examora Quiz";
  fs::create_directory(folder);
  std::string failure;
  // The checker finds a file by the name given, in the folder given: one name with
  // a blank, not two names.
  writeAll(folder / "my quiz.txt", kSample);
  EXPECT_EQ(runProgram(EXAMORA_CHECK_PROGRAM, {"my quiz.txt"}, utf8(folder), failure), 0u);
  EXPECT_EQ(runProgram(EXAMORA_CHECK_PROGRAM, {"quiz.txt"}, utf8(folder), failure), 2u);
  EXPECT_EQ(failure, "");

  const std::string missing = utf8(root / "programs" / "none.exe");
  EXPECT_EQ(runProgram(missing, {}, utf8(folder), failure), std::nullopt);
  EXPECT_EQ(failure, "cannot start " + missing + ": No such file or directory");
}

}  // namespace
