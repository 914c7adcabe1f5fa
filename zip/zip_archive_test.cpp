// The ZIP reader on well-made archives: what it lists and the bytes it reads, for
// Stored and Deflate, ZIP64, empty archives and archives with comments; and its
// promises on the fuzz target's seeds and on what the fuzzer once failed on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "zip/test_archive.h"
#include "zip/zip_archive.h"
#include "zip/zip_bytes.h"
#include "zip/zip_promises.h"
#include "zip/zip_test_support.h"

namespace {

// Text that Deflate shrinks, long enough to take several of the reader's pieces.
std::string questionText(std::size_t repeats) {
  std::string text;
  for (std::size_t i = 0; i < repeats; ++i) {
    text +=
        "<item ident=\"q" + std::to_string(i) + "\"><mattext>Which is right?</mattext></item>\n";
  }
  return text;
}

// Bytes Deflate cannot shrink (so its output is larger than one piece of input).
std::string noisyBytes(std::size_t count) {
  std::string bytes(count, '\0');
  std::uint32_t state = 12345;
  for (char& byte : bytes) {
    state = state * 1103515245 + 12345;
    byte = static_cast<char>(state >> 24);
  }
  return bytes;
}

std::vector<TestZipEntry> sampleEntries() {
  TestZipEntry utf8 = storedTestEntry("fr\xc3\xa9quent.txt", "accents");
  utf8.flags = kZipFlagUtf8Name;
  return {storedTestEntry("imsmanifest.xml", "<manifest/>"),
          storedTestEntry("media/", ""),
          deflatedTestEntry("quiz/questions.xml", questionText(2000)),
          deflatedTestEntry("noise.bin", noisyBytes(300'000)),
          utf8,
          deflatedTestEntry("empty.txt", "")};
}

// Expects `archive` to hold exactly `entries`, in their order, and read as them.
void expectHolds(std::string_view archive, const std::vector<TestZipEntry>& entries) {
  const std::vector<ZipEntry> listed = listedEntries(archive);
  ASSERT_EQ(listed.size(), entries.size());
  for (std::size_t i = 0; i < listed.size(); ++i) {
    SCOPED_TRACE(entries[i].name);
    EXPECT_EQ(listed[i].name, entries[i].name);
    EXPECT_EQ(listed[i].method, entries[i].method);
    EXPECT_EQ(listed[i].flags, entries[i].flags);
    EXPECT_EQ(listed[i].crc32, entries[i].crc32);
    EXPECT_EQ(listed[i].size, entries[i].size);
    EXPECT_EQ(listed[i].compressedSize, entries[i].data.size());
    const ZipRead read = readZipEntry(archive, listed[i]);
    EXPECT_EQ(read.error.failure, ZipFailure::None) << read.error.message;
    EXPECT_EQ(read.bytes.size(), entries[i].size);
    EXPECT_EQ(testCrc32(read.bytes), entries[i].crc32);
  }
}

TEST(ZipArchive, ListsEntriesInDirectoryOrderAndReadsStoredAndDeflatedOnes) {
  const std::vector<TestZipEntry> entries = sampleEntries();
  const TestZip zip = buildTestZip(entries);
  expectHolds(zip.bytes, entries);
  EXPECT_EQ(readEntryBytes(zip.bytes, 0), "<manifest/>");
  EXPECT_EQ(readEntryBytes(zip.bytes, 2), questionText(2000));
  EXPECT_EQ(readEntryBytes(zip.bytes, 3), noisyBytes(300'000));
  EXPECT_LT(entries[2].data.size(), entries[2].size / 10);  // it was deflated
  // The directory's order, not the data's: the directory lists them the other way.
  std::string reversed = zip.bytes;
  const std::uint64_t first = zip.centralHeaders[0];
  const std::uint64_t second = zip.centralHeaders[1];
  const std::string firstHeader = reversed.substr(first, second - first);
  const std::string secondHeader = reversed.substr(second, zip.centralHeaders[2] - second);
  reversed.replace(first, firstHeader.size() + secondHeader.size(), secondHeader + firstHeader);
  const std::vector<ZipEntry> listed = listedEntries(reversed);
  ASSERT_EQ(listed.size(), entries.size());
  EXPECT_EQ(listed[0].name, "media/");
  EXPECT_EQ(listed[1].name, "imsmanifest.xml");
  EXPECT_EQ(readEntryBytes(reversed, 1), "<manifest/>");
}

TEST(ZipArchive, ReadsZip64Records) {
  std::vector<TestZipEntry> entries = sampleEntries();
  // ZIP64's end record alone, then with every entry's sizes and offset in ZIP64
  // extra fields too.
  expectHolds(buildTestZip(entries, withZip64End()).bytes, entries);
  for (TestZipEntry& entry : entries) {
    entry.zip64 = true;
  }
  const TestZip zip = buildTestZip(entries, withZip64End());
  expectHolds(zip.bytes, entries);
  EXPECT_EQ(readEntryBytes(zip.bytes, 2), questionText(2000));
}

TEST(ZipArchive, TakesFromZip64FieldsOnlyWhatTheHeaderLeavesToThem) {
  // An entry whose central header gives its sizes and leaves only its offset to the
  // ZIP64 field, which then holds the offset alone.
  TestZipEntry entry = deflatedTestEntry("q.xml", questionText(50));
  TestZip zip = buildTestZip({storedTestEntry("first.txt", "first"), entry});
  std::string& bytes = zip.bytes;
  const std::uint64_t header = zip.centralHeaders[1];
  std::string extra;
  putZipField(extra, 0x0001, 2);
  putZipField(extra, 8, 2);
  putZipField(extra, zip.localHeaders[1], 8);
  bytes.insert(header + 46 + entry.name.size(), extra);
  patchZipField(bytes, header + 30, extra.size(), 2);
  patchZipField(bytes, header + 42, 0xffffffff, 4);
  patchZipField(bytes, zip.endRecord + extra.size() + 12,
                zip.endRecord - zip.directoryOffset + extra.size(), 4);
  EXPECT_EQ(readEntryBytes(bytes, 1), questionText(50));
}

TEST(ZipArchive, ReadsAPlainArchiveWhoseLastNameHoldsZip64sLocator) {
  // The last name ends the directory, so it stands where ZIP64's locator would: one
  // that points far outside the archive.
  const std::string locator = std::string("PK\x06\x07", 4) + std::string(8, '\0') +
                              std::string("\xff\xff\xff\xff\x01\0\0\0", 8);
  const std::vector<TestZipEntry> entries = {storedTestEntry("first.xml", "<a/>"),
                                             storedTestEntry(locator, "<b/>")};
  const TestZip zip = buildTestZip(entries);
  ASSERT_EQ(zip.bytes.substr(zip.endRecord - 20, 20), locator);
  expectHolds(zip.bytes, entries);
}

TEST(ZipArchive, ReadsAnEmptyArchive) {
  const TestZip zip = buildTestZip({});
  EXPECT_EQ(zip.bytes.size(), 22u);
  EXPECT_TRUE(listedEntries(zip.bytes).empty());
  EXPECT_TRUE(listedEntries(buildTestZip({}, withZip64End()).bytes).empty());
  EXPECT_TRUE(listedEntries(buildTestZip({}, withComment("nothing here")).bytes).empty());
}

TEST(ZipArchive, ReadsAnArchiveWithACommentAfterItsEndRecord) {
  const std::vector<TestZipEntry> entries = sampleEntries();
  for (std::string comment : {std::string("Exported from a course"), std::string(65535, 'c'),
                              // A comment that holds what looks like an end record.
                              "PK\x05\x06" + std::string(18, '\0') + " and more"}) {
    SCOPED_TRACE(comment.substr(0, 30));
    expectHolds(buildTestZip(entries, withComment(comment)).bytes, entries);
    expectHolds(buildTestZip(entries, withZip64End(comment)).bytes, entries);
  }
}

TEST(ZipArchive, ReadsAnEntryWhoseSizesFollowItsData) {
  // With flag bit 3 the local header's sizes are zero and a data descriptor follows
  // the data; the central directory still has them, and is what is read.
  TestZipEntry entry = deflatedTestEntry("q.xml", questionText(10));
  entry.flags = 1u << 3;
  TestZip zip = buildTestZip({entry});
  for (std::uint64_t field : {14u, 18u, 22u}) {
    patchZipField(zip.bytes, zip.localHeaders[0] + field, 0, 4);
  }
  EXPECT_EQ(readEntryBytes(zip.bytes, 0), questionText(10));
}

TEST(ZipArchive, ReadsAnEntryOfExactlyTheLargestExpansion) {
  // A million zeros deflate to less than a thousand bytes; padded after the end of
  // the Deflate stream to exactly a thousand, they expand exactly 1,000 times.
  TestZipEntry entry = deflatedZerosTestEntry("zeros.bin", 1'000'000);
  ASSERT_LT(entry.data.size(), 1000u);
  entry.data.resize(1000, '\0');
  EXPECT_EQ(readEntryBytes(buildTestZip({entry}).bytes, 0), std::string(1'000'000, '\0'));
  entry = deflatedZerosTestEntry("zeros.bin", 1'000'001);
  entry.data.resize(1000, '\0');
  expectReadFails(buildTestZip({entry}).bytes, 0, ZipFailure::TooCompressed);
}

TEST(ZipArchive, FindsAnEntryByItsExactName) {
  const TestZip zip = buildTestZip({storedTestEntry("content.xml", "first"),
                                    storedTestEntry("Content.xml", "other case"),
                                    storedTestEntry("content.xml", "second of the name")});
  const std::vector<ZipEntry> entries = listedEntries(zip.bytes);
  const ZipEntry* found = findZipEntry(entries, "content.xml");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(readZipEntry(zip.bytes, *found).bytes, "first");
  EXPECT_EQ(findZipEntry(entries, "Content.xml"), &entries[1]);
  EXPECT_EQ(findZipEntry(entries, "content"), nullptr);
  EXPECT_EQ(findZipEntry(entries, "content.xml/"), nullptr);
}

TEST(ZipArchive, TellsAnArchiveByItsFirstBytes) {
  EXPECT_TRUE(looksLikeZipArchive(buildTestZip(sampleEntries()).bytes));
  EXPECT_TRUE(looksLikeZipArchive(buildTestZip({}).bytes));
  for (std::string_view other : {"", "PK", "PK\x03", "<?xml version=\"1.0\"?>", "PK\x05\x06"}) {
    EXPECT_FALSE(looksLikeZipArchive(other)) << other;
  }
}

std::string fileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ZipPromises, HoldOnTheSeedsAndOnEveryInputTheFuzzerOnceFailedOn) {
  int files = 0;
  for (const char* folder : {EXAMORA_ZIP_FUZZ_CORPUS, EXAMORA_ZIP_FUZZ_REGRESSIONS}) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (entry.path().filename() != "README") {
        SCOPED_TRACE(entry.path().string());
        EXPECT_EQ(checkZipPromises(fileBytes(entry.path())), "");
        ++files;
      }
    }
  }
  EXPECT_GT(files, 0);
}

TEST(ZipPromises, HoldOnTheWellMadeArchives) {
  EXPECT_EQ(checkZipPromises(buildTestZip(sampleEntries()).bytes), "");
  EXPECT_EQ(checkZipPromises(buildTestZip(sampleEntries(), withZip64End()).bytes), "");
  EXPECT_EQ(checkZipPromises(buildTestZip({}).bytes), "");
}

// Entries read through one budget: each read takes what it holds, and one larger
// than what is left is refused before it is inflated, naming the entry.
TEST(ZipArchive, ReadsWithinABudgetAndRefusesWhatWouldPassIt) {
  const TestZip zip =
      buildTestZip({storedTestEntry("a.xml", "12345"), deflatedTestEntry("b.xml", "678"),
                    storedTestEntry("c.xml", "9")});
  const ZipListing listing = listZipEntries(zip.bytes);
  ASSERT_EQ(listing.entries.size(), 3u);
  ZipReadBudget budget{"the parts", 8};
  EXPECT_EQ(readZipEntryWithin(zip.bytes, listing.entries[0], budget).bytes, "12345");
  EXPECT_EQ(readZipEntryWithin(zip.bytes, listing.entries[1], budget).bytes, "678");
  EXPECT_EQ(budget.left, 0u);
  const ZipRead refused = readZipEntryWithin(zip.bytes, listing.entries[2], budget);
  EXPECT_EQ(refused.error.failure, ZipFailure::OverBudget);
  EXPECT_EQ(refused.error.entry, "c.xml");
  EXPECT_EQ(refused.error.message,
            "the parts would hold more than 256 MiB together, more than any question bank "
            "needs");
  EXPECT_TRUE(refused.bytes.empty());
}

}  // namespace
