// Writes archives made by the tests' writer into a folder: the fuzz target's seeds
// (`seeds`, each small), or hostile archives to measure the reader on with
// zip_probe (`hostile`, up to a few megabytes each):
//   make_zip_test_archives seeds|hostile FOLDER
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "zip/test_archive.h"
#include "zip/zip_bytes.h"

namespace {

using Archives = std::vector<std::pair<std::string, std::string>>;

TestZip twoEntries() {
  return buildTestZip({deflatedTestEntry("questions.xml", std::string(500, 'q') + "<item/>"),
                       storedTestEntry("answers.txt", "A B C D")});
}

// twoEntries() with one field of its second entry's central header changed.
std::string withCentralField(std::uint64_t field, std::uint64_t value, int width) {
  TestZip zip = twoEntries();
  patchZipField(zip.bytes, zip.centralHeaders[1] + field, value, width);
  return zip.bytes;
}

Archives seeds() {
  TestZipEntry zip64 = deflatedTestEntry("zip64.xml", "<questestinterop/>");
  zip64.zip64 = true;
  TestZipEntry described = deflatedTestEntry("described.xml", "<item/><item/>");
  described.flags = 1u << 3;
  const std::string inner = buildTestZip({storedTestEntry("inner.xml", "<item/>")}).bytes;
  TestZipEntry lying = deflatedZerosTestEntry("lying.bin", 100'000);
  lying.size = 1000;
  std::string cutShort = twoEntries().bytes;
  cutShort.resize(cutShort.size() - 30);
  return {
      {"two.zip", twoEntries().bytes},
      {"zip64.zip", buildTestZip({zip64, storedTestEntry("b", "b")}, withZip64End()).bytes},
      {"empty.zip", buildTestZip({}).bytes},
      {"comment.zip", buildTestZip({storedTestEntry("a", "a")}, withComment("made by hand")).bytes},
      {"nested.zip", buildTestZip({storedTestEntry("inner.zip", inner)}).bytes},
      {"names.zip",
       buildTestZip({storedTestEntry("../../x", "x"), storedTestEntry("/abs", "")}).bytes},
      {"descriptor.zip", buildTestZip({described}).bytes},
      {"ratio-bomb.zip", buildTestZip({deflatedZerosTestEntry("zeros", 2'000'000)}).bytes},
      {"lying-size.zip", buildTestZip({lying}).bytes},
      {"encrypted.zip", withCentralField(8, kZipFlagEncrypted, 2)},
      {"bzip2.zip", withCentralField(10, 12, 2)},
      {"wrong-crc.zip", withCentralField(16, 0xdeadbeef, 4)},
      {"overlapping.zip", withCentralField(42, 0, 4)},
      {"outside.zip", withCentralField(20, 0xfffffff0, 4)},
      {"cut-short.zip", cutShort}};
}

// An archive of `count` small entries.
std::string manyEntries(std::size_t count) {
  std::vector<TestZipEntry> entries;
  for (std::size_t i = 0; i < count; ++i) {
    entries.push_back(storedTestEntry(std::to_string(i) + ".xml", "<item/>"));
  }
  return buildTestZip(entries).bytes;
}

// 60,000 directory entries that all read the data of one entry, 256 MiB of zeros.
std::string overlappingBomb() {
  std::vector<TestZipEntry> entries(60'000, deflatedTestEntry("x", ""));
  entries[0] = deflatedZerosTestEntry("0", 1u << 28);
  entries[0].size = 1u << 20;
  TestZip zip = buildTestZip(entries);
  for (std::size_t i = 1; i < entries.size(); ++i) {
    patchZipField(zip.bytes, zip.centralHeaders[i] + 42, 0, 4);
    patchZipField(zip.bytes, zip.centralHeaders[i] + 20, entries[0].data.size(), 4);
  }
  return zip.bytes;
}

Archives hostile() {
  TestZipEntry bomb = deflatedZerosTestEntry("bomb.xml", 1ull << 30);
  TestZipEntry lying = bomb;
  lying.size = 200u << 20;
  TestZipEntry ratio = deflatedZerosTestEntry("ratio.xml", 255u << 20);
  // The most an entry may cost: 256 MiB, padded after its Deflate stream to expand
  // exactly 1,000 times.
  TestZipEntry largest = deflatedZerosTestEntry("largest.xml", kMaxZipEntrySize);
  largest.data.resize((kMaxZipEntrySize + 999) / 1000, '\0');
  const std::string inner = buildTestZip({storedTestEntry("inner.xml", "<item/>")}).bytes;
  std::string cutShort = twoEntries().bytes;
  cutShort.resize(cutShort.size() - 30);
  return {{"gigabyte-bomb.zip", buildTestZip({bomb}).bytes},
          {"largest-entry.zip", buildTestZip({largest}).bytes},
          {"lying-bomb.zip", buildTestZip({lying}).bytes},
          {"ratio-bomb.zip", buildTestZip({ratio}).bytes},
          {"overlapping-bomb.zip", overlappingBomb()},
          {"nested.zip", buildTestZip({deflatedTestEntry("inner.zip", inner)}).bytes},
          {"100000-entries.zip", manyEntries(100'000)},
          {"100001-entries.zip", manyEntries(100'001)},
          {"dot-dot-name.zip", buildTestZip({storedTestEntry("../../x", "x")}).bytes},
          {"cut-short.zip", cutShort},
          {"wrong-crc.zip", withCentralField(16, 0xdeadbeef, 4)},
          {"encrypted.zip", withCentralField(8, kZipFlagEncrypted, 2)},
          {"overlapping.zip", withCentralField(42, 0, 4)},
          {"outside.zip", withCentralField(42, 0xfffffff0, 4)}};
}

}  // namespace

int main(int argc, char** argv) {
  const std::string kind = argc == 3 ? argv[1] : "";
  if (kind != "seeds" && kind != "hostile") {
    std::fprintf(stderr, "usage: make_zip_test_archives seeds|hostile FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder = argv[2];
  std::filesystem::create_directories(folder);
  for (const auto& [name, bytes] : kind == "seeds" ? seeds() : hostile()) {
    std::ofstream(folder / name, std::ios::binary) << bytes;
  }
  return 0;
}
