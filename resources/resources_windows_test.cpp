// What the Windows programs carry besides code: the release game one icon (the
// project's picture, a single 32-bit image of 256 x 233) and the manifest; the
// debug game and the checker the manifest alone. Nothing else.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>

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

constexpr WORD kIcon = 3, kGroupIcon = 14, kManifest = 24;

TEST(Resources, ManifestAsksForTheInvokersRightsAndNothingElse) {
  const std::string manifest = readFile(EXAMORA_MANIFEST);
  EXPECT_NE(manifest.find("level=\"asInvoker\" uiAccess=\"false\""), std::string::npos);
  EXPECT_EQ(manifest.find("compatibility"), std::string::npos);
  EXPECT_EQ(manifest.find("dpiAware"), std::string::npos);
}

TEST(Resources, ReleaseGameHasTheIconAndTheManifest) {
  if (EXAMORA_DEBUG_PROGRAM) GTEST_SKIP() << "the debug game has no icon";
  const Resources found = resourcesOf(EXAMORA_QUIZ_PROGRAM);
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found.at({kManifest, 1}), readFile(EXAMORA_MANIFEST));
  // The group lists one image: 256 (written 0) by 233, no palette, 32 bits.
  const std::string& group = found.at({kGroupIcon, 1});
  ASSERT_EQ(group.size(), 6u + 14u);
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(group[i]); };
  EXPECT_EQ(byte(4) | byte(5) << 8, 1);     // images
  EXPECT_EQ(byte(6), 0);                    // width 256
  EXPECT_EQ(byte(7), 233);                  // height
  EXPECT_EQ(byte(8), 0);                    // colours in a palette: none
  EXPECT_EQ(byte(12) | byte(13) << 8, 32);  // bits a pixel
  const WORD imageId = static_cast<WORD>(byte(18) | byte(19) << 8);
  // The image is the project's picture, unchanged.
  EXPECT_EQ(found.at({kIcon, imageId}), readFile(EXAMORA_ICON));
}

TEST(Resources, DebugGameAndCheckerHaveTheManifestOnly) {
  std::vector<const char*> programs{EXAMORA_CHECK_PROGRAM};
  if (EXAMORA_DEBUG_PROGRAM) programs.push_back(EXAMORA_QUIZ_PROGRAM);
  for (const char* program : programs) {
    const Resources found = resourcesOf(program);
    ASSERT_EQ(found.size(), 1u) << program;
    EXPECT_EQ(found.begin()->first, (std::pair<WORD, WORD>{kManifest, 1})) << program;
    EXPECT_EQ(found.begin()->second, readFile(EXAMORA_MANIFEST)) << program;
  }
}

}  // namespace
