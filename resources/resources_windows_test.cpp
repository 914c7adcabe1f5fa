// What the Windows programs carry besides code: every program the manifest and a
// version resource; the release game also the icon (the project's picture, a 32-bit
// image of 256 x 233, and the same picture drawn into squares of 16, 24, 32 and 48
// pixels). Nothing else.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

std::string readFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The program's resources: their bytes by type and id.
using Resources = std::map<std::pair<WORD, WORD>, std::string>;

BOOL CALLBACK addResource(HMODULE module, LPCSTR type, LPSTR name, LONG_PTR found) {
  auto& resources = *reinterpret_cast<Resources*>(found);
  // Named (not numbered) types or ids would be a stranger resource: record them as 0.
  const WORD typeId =
      IS_INTRESOURCE(type) ? static_cast<WORD>(reinterpret_cast<ULONG_PTR>(type)) : 0;
  const WORD nameId =
      IS_INTRESOURCE(name) ? static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name)) : 0;
  const HRSRC info = FindResourceA(module, name, type);
  const HGLOBAL data = info != nullptr ? LoadResource(module, info) : nullptr;
  const char* bytes = data != nullptr ? static_cast<const char*>(LockResource(data)) : nullptr;
  resources[{typeId, nameId}] =
      bytes != nullptr ? std::string(bytes, SizeofResource(module, info)) : "";
  return TRUE;
}

BOOL CALLBACK addType(HMODULE module, LPSTR type, LONG_PTR found) {
  EnumResourceNamesA(module, type, addResource, found);
  return TRUE;
}

Resources resourcesOf(const char* program) {
  Resources found;
  const HMODULE module =
      LoadLibraryExA(program, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  EXPECT_NE(module, nullptr) << program << ": error " << GetLastError();
  if (module == nullptr) return found;
  EnumResourceTypesA(module, addType, reinterpret_cast<LONG_PTR>(&found));
  FreeLibrary(module);
  return found;
}

constexpr WORD kIcon = 3, kGroupIcon = 14, kVersion = 16, kManifest = 24;

// The version resource's string `name`, as Explorer's Properties show it.
std::string versionString(const char* program, const char* name) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeA(program, &ignored);
  std::string info(size, '\0');
  if (size == 0 || !GetFileVersionInfoA(program, 0, size, info.data())) return "(no version)";
  char* value = nullptr;
  UINT length = 0;
  const std::string path = std::string("\\StringFileInfo\\040904B0\\") + name;
  if (!VerQueryValueA(info.data(), path.c_str(), reinterpret_cast<void**>(&value), &length) ||
      value == nullptr) {
    return "(none)";
  }
  return std::string(value, length > 0 ? length - 1 : 0);
}

void expectManifestAndVersion(const Resources& found, const char* program, const char* name,
                              const char* description) {
  EXPECT_EQ(found.at({kManifest, 1}), readFile(EXAMORA_MANIFEST)) << program;
  EXPECT_EQ(found.count({kVersion, 1}), 1u) << program;
  EXPECT_EQ(versionString(program, "ProductName"), "examora-quiz");
  EXPECT_EQ(versionString(program, "FileDescription"), description);
  EXPECT_EQ(versionString(program, "ProductVersion"), EXAMORA_VERSION);
  EXPECT_EQ(versionString(program, "FileVersion"), EXAMORA_VERSION);
  EXPECT_EQ(versionString(program, "OriginalFilename"), std::string(name) + ".exe");
  EXPECT_EQ(versionString(program, "LegalCopyright"),
            "Copyright (c) 2026 The examora-quiz developers; MIT License");
}

TEST(Resources, ManifestAsksForTheInvokersRightsAndNothingElse) {
  const std::string manifest = readFile(EXAMORA_MANIFEST);
  EXPECT_NE(manifest.find("level=\"asInvoker\" uiAccess=\"false\""), std::string::npos);
  EXPECT_EQ(manifest.find("compatibility"), std::string::npos);
  EXPECT_EQ(manifest.find("dpiAware"), std::string::npos);
}

// The committed picture at `size` (0: the picture itself).
std::string picture(int size) {
  std::string path = EXAMORA_ICON;
  if (size > 0) {
    path.resize(path.size() - 4);  // ".png"
    path += '-';
    path += std::to_string(size);
    path += ".png";
  }
  return readFile(path.c_str());
}

// The release game, and the Start menu's way to it, whose icon the menu shows.
TEST(Resources, ReleaseGameAndItsStarterHaveTheIconTheManifestAndTheVersion) {
  if (EXAMORA_DEBUG_PROGRAM) GTEST_SKIP() << "the debug game has no icon";
  const struct {
    const char* path;
    const char* name;
    const char* description;
  } programs[] = {
      {EXAMORA_QUIZ_PROGRAM, "examora-quiz", "examora-quiz: multiple-choice practice quiz"},
      {EXAMORA_START_PROGRAM, "examora-quiz-start",
       "examora-quiz: plays the quiz in your Documents"},
  };
  for (const auto& program : programs) {
    SCOPED_TRACE(program.name);
    const Resources found = resourcesOf(program.path);
    ASSERT_EQ(found.size(), 1u + 5u + 2u);
    expectManifestAndVersion(found, program.path, program.name, program.description);
    // The group lists five images, each 32 bits and without a palette: the picture,
    // 256 (written 0) by 233, then the squares.
    const std::string& group = found.at({kGroupIcon, 1});
    ASSERT_EQ(group.size(), 6u + 5 * 14u);
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(group[i]); };
    EXPECT_EQ(byte(4) | byte(5) << 8, 5);  // images
    const int sizes[][2] = {{0, 233}, {16, 16}, {24, 24}, {32, 32}, {48, 48}};
    for (std::size_t i = 0; i < 5; ++i) {
      const std::size_t entry = 6 + 14 * i;
      EXPECT_EQ(byte(entry), sizes[i][0]);                    // width
      EXPECT_EQ(byte(entry + 1), sizes[i][1]);                // height
      EXPECT_EQ(byte(entry + 2), 0);                          // colours in a palette: none
      EXPECT_EQ(byte(entry + 6) | byte(entry + 7) << 8, 32);  // bits a pixel
      const WORD imageId = static_cast<WORD>(byte(entry + 12) | byte(entry + 13) << 8);
      // Each image is the committed picture at its size, unchanged.
      EXPECT_TRUE(found.at({kIcon, imageId}) == picture(sizes[i][0])) << "image " << i;
    }
  }
}

TEST(Resources, DebugGameAndStarterCheckerAndConverterHaveTheManifestAndTheVersionOnly) {
  struct Program {
    const char* path;
    const char* name;
    const char* description;
  };
  std::vector<Program> programs{
      {EXAMORA_CHECK_PROGRAM, "examora-quiz-check",
       "examora-quiz-check: checks examora-quiz question files"},
      {EXAMORA_CONVERT_PROGRAM, "examora-quiz-convert",
       "examora-quiz-convert: Aiken, GIFT, Moodle XML, Canvas and Blackboard QTI, CSV, XLSX and "
       "ODS to quiz.txt, and quiz.txt to Aiken, GIFT, Moodle XML and CSV"}};
  if (EXAMORA_DEBUG_PROGRAM) {
    programs.push_back(
        {EXAMORA_QUIZ_PROGRAM, "examora-quiz", "examora-quiz: multiple-choice practice quiz"});
    programs.push_back({EXAMORA_START_PROGRAM, "examora-quiz-start",
                        "examora-quiz: plays the quiz in your Documents"});
  }
  for (const Program& program : programs) {
    const Resources found = resourcesOf(program.path);
    ASSERT_EQ(found.size(), 2u) << program.path;
    expectManifestAndVersion(found, program.path, program.name, program.description);
  }
}

}  // namespace
