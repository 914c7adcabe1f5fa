// The ZIP reader on hostile and damaged archives, each made here from a well-made
// one: every one is refused with its failure and a message (or, where nothing is
// wrong with it, read as the bytes it holds), having cost no more time and memory
// than its limits allow.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/case_name.h"
#include "zip/test_archive.h"
#include "zip/zip_archive.h"
#include "zip/zip_test_support.h"

namespace {

// A deflated and a stored entry; with `zip64`, the second's sizes and offset in
// ZIP64 extra fields, and ZIP64's end records.
TestZip twoEntries(bool zip64 = false) {
  std::vector<TestZipEntry> entries = {deflatedTestEntry("questions.xml", std::string(5000, 'q')),
                                       storedTestEntry("answers.txt", "A B C D")};
  entries[1].zip64 = zip64;
  return buildTestZip(entries, zip64 ? withZip64End() : TestZipOptions{});
}

// Where the ZIP64 end record lies: before its locator and the end record.
std::uint64_t zip64Record(const TestZip& z) {
  return z.endRecord - 20 - 56;
}

TEST(ZipBomb, AGigabyteOfZerosIsRefused) {
  TestZipEntry bomb = deflatedZerosTestEntry("bomb.xml", 1ull << 30);
  EXPECT_LT(bomb.data.size(), 1'100'000u);
  // As it is, before anything is inflated.
  expectReadFails(buildTestZip({bomb}).bytes, 0, ZipFailure::TooLarge);
  expectReadFails(buildTestZip({bomb}, withZip64End()).bytes, 0, ZipFailure::TooLarge);
  // Declared as a mebibyte (within the limit on expansion), reading stops just past
  // it.
  bomb.size = 1u << 20;
  expectReadFails(buildTestZip({bomb}).bytes, 0, ZipFailure::Damaged);
}

TEST(ZipBomb, AnEntryExpandingMoreThanAThousandTimesIsRefused) {
  // Ten mebibytes of zeros: within the size limit, but about 1,030 times their
  // compressed size.
  expectReadFails(buildTestZip({deflatedZerosTestEntry("zeros.xml", 10u << 20)}).bytes, 0,
                  ZipFailure::TooCompressed);
}

TEST(ZipBomb, EntriesThatAllReadTheSameDataAreRefused) {
  // The bomb that needs no recursion: many directory entries on one local entry.
  TestZip zip = buildTestZip({deflatedTestEntry("a.xml", std::string(100'000, 'a')),
                              deflatedTestEntry("b.xml", std::string(100'000, 'b')),
                              deflatedTestEntry("c.xml", std::string(100'000, 'c'))});
  for (std::size_t i = 1; i < 3; ++i) {
    patchZipField(zip.bytes, zip.centralHeaders[i] + 42, zip.localHeaders[0], 4);
  }
  expectListingFails(zip.bytes, ZipFailure::Overlapping, "b.xml");
}

TEST(ZipHostile, ANestedArchiveIsAnEntryLikeAnyOther) {
  const TestZip inner = buildTestZip({storedTestEntry("inner.xml", "<questestinterop/>")});
  const TestZip outer = buildTestZip(
      {storedTestEntry("inner.zip", inner.bytes), deflatedTestEntry("deflated.zip", inner.bytes)});
  const std::vector<ZipEntry> entries = listedEntries(outer.bytes);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(readEntryBytes(outer.bytes, 0), inner.bytes);
  EXPECT_EQ(readEntryBytes(outer.bytes, 1), inner.bytes);
}

TEST(ZipHostile, AHundredThousandEntriesAreReadAndOneMoreIsRefused) {
  std::vector<TestZipEntry> entries;
  for (std::size_t i = 0; i < kMaxZipEntries; ++i) {
    entries.push_back(storedTestEntry(std::to_string(i), ""));
  }
  const std::vector<ZipEntry> listed = listedEntries(buildTestZip(entries).bytes);
  ASSERT_EQ(listed.size(), kMaxZipEntries);
  EXPECT_EQ(listed.back().name, "99999");
  entries.push_back(storedTestEntry("one more", ""));
  expectListingFails(buildTestZip(entries).bytes, ZipFailure::TooManyEntries);
}

TEST(ZipHostile, AnEndRecordPromisingManyEntriesIsRefusedBeforeTheyAreLookedFor) {
  for (std::uint64_t count : {kMaxZipEntries + 1, std::uint64_t{1} << 62}) {
    TestZip zip = buildTestZip({storedTestEntry("a", "a")}, withZip64End());
    patchZipField(zip.bytes, zip64Record(zip) + 24, count, 8);
    patchZipField(zip.bytes, zip64Record(zip) + 32, count, 8);
    expectListingFails(zip.bytes, ZipFailure::TooManyEntries);
  }
  // Within the limit, but more than the directory has room for.
  TestZip zip = buildTestZip({storedTestEntry("a", "a")});
  patchZipField(zip.bytes, zip.endRecord + 8, 60'000, 2);
  patchZipField(zip.bytes, zip.endRecord + 10, 60'000, 2);
  expectListingFails(zip.bytes, ZipFailure::CutShort);
}

TEST(ZipHostile, NamesAreListedAsTheirBytesNeverAsPaths) {
  const std::vector<std::string> names = {
      "../../x", "/etc/passwd", "C:\\Windows\\x.dll", std::string("a\0b", 3), "\x1b[31mred", ""};
  std::vector<TestZipEntry> entries;
  for (const std::string& name : names) {
    entries.push_back(storedTestEntry(name, "bytes of " + name));
  }
  const TestZip zip = buildTestZip(entries);
  const std::vector<ZipEntry> listed = listedEntries(zip.bytes);
  ASSERT_EQ(listed.size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(listed[i].name, names[i]);
    EXPECT_EQ(readEntryBytes(zip.bytes, i), "bytes of " + names[i]);
  }
}

TEST(ZipHostile, AnArchiveCutShortAnywhereIsRefused) {
  const TestZip zip = twoEntries();
  for (std::size_t length = 0; length < zip.bytes.size(); ++length) {
    SCOPED_TRACE(length);
    const ZipListing listing = listZipEntries(std::string_view(zip.bytes).substr(0, length));
    EXPECT_EQ(listing.error.failure, ZipFailure::NotAnArchive);
  }
}

// One field of a well-made archive spoilt, and the failure listing it gives.
struct SpoiltField {
  const char* name;
  ZipFailure failure;
  const char* entry;  // the entry the failure names
  void (*spoil)(TestZip& zip);
};

class ZipSpoiltDirectory : public testing::TestWithParam<SpoiltField> {};

TEST_P(ZipSpoiltDirectory, IsRefusedWhenListed) {
  TestZip zip = twoEntries();
  GetParam().spoil(zip);
  expectListingFails(zip.bytes, GetParam().failure, GetParam().entry);
}

void patch(TestZip& zip, std::uint64_t at, std::uint64_t value, int width) {
  patchZipField(zip.bytes, at, value, width);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ZipSpoiltDirectory,
    testing::Values(
        SpoiltField{"DirectorySizeTooSmall", ZipFailure::CutShort, "",
                    [](TestZip& z) { patch(z, z.endRecord + 12, 60, 4); }},
        SpoiltField{
            "DirectoryCutShortInsideAName", ZipFailure::CutShort, "",
            [](TestZip& z) { patch(z, z.endRecord + 12, z.endRecord - z.directoryOffset - 3, 4); }},
        SpoiltField{"DirectoryPastTheEnd", ZipFailure::OutsideArchive, "",
                    [](TestZip& z) { patch(z, z.endRecord + 12, 0xfffffff0, 4); }},
        SpoiltField{"DirectoryOffsetPastTheEnd", ZipFailure::OutsideArchive, "",
                    [](TestZip& z) { patch(z, z.endRecord + 16, 0xffffff00, 4); }},
        SpoiltField{"DirectoryOffsetOffItsHeaders", ZipFailure::Damaged, "",
                    [](TestZip& z) { patch(z, z.endRecord + 16, z.directoryOffset - 1, 4); }},
        SpoiltField{"NameRunsPastTheDirectory", ZipFailure::CutShort, "",
                    [](TestZip& z) { patch(z, z.centralHeaders[1] + 28, 0xffff, 2); }},
        SpoiltField{"LocalHeaderPastTheData", ZipFailure::OutsideArchive, "answers.txt",
                    [](TestZip& z) { patch(z, z.centralHeaders[1] + 42, z.directoryOffset, 4); }},
        SpoiltField{"LocalHeaderFarOutside", ZipFailure::OutsideArchive, "answers.txt",
                    [](TestZip& z) { patch(z, z.centralHeaders[1] + 42, 0xfffffffe, 4); }},
        SpoiltField{"LocalHeaderNotThere", ZipFailure::Damaged, "answers.txt",
                    [](TestZip& z) { patch(z, z.centralHeaders[1] + 42, 1, 4); }},
        SpoiltField{"DataPastTheDirectory", ZipFailure::OutsideArchive, "answers.txt",
                    [](TestZip& z) { patch(z, z.centralHeaders[1] + 20, 0xfffffff0, 4); }},
        SpoiltField{"LocalNameRunsIntoTheDirectory", ZipFailure::OutsideArchive, "answers.txt",
                    [](TestZip& z) { patch(z, z.localHeaders[1] + 26, 0xffff, 2); }},
        SpoiltField{"DataRunsIntoTheNextEntry", ZipFailure::Overlapping, "answers.txt",
                    [](TestZip& z) {
                      const std::uint64_t data = z.localHeaders[0] + 30 + 13;
                      patch(z, z.centralHeaders[0] + 20, z.localHeaders[1] - data + 1, 4);
                    }},
        SpoiltField{"TwoEntriesOnOneHeader", ZipFailure::Overlapping, "answers.txt",
                    [](TestZip& z) { patch(z, z.centralHeaders[1] + 42, 0, 4); }},
        SpoiltField{"OnAnotherDisk", ZipFailure::SplitArchive, "",
                    [](TestZip& z) { patch(z, z.endRecord + 4, 1, 2); }},
        SpoiltField{"EntryOnAnotherDisk", ZipFailure::SplitArchive, "answers.txt",
                    [](TestZip& z) { patch(z, z.centralHeaders[1] + 34, 2, 2); }},
        SpoiltField{"Zip64SizesMissing", ZipFailure::Damaged, "answers.txt",
                    [](TestZip& z) { patch(z, z.centralHeaders[1] + 24, 0xffffffff, 4); }},
        SpoiltField{"NoEndRecord", ZipFailure::NotAnArchive, "",
                    [](TestZip& z) { patch(z, z.endRecord, 0, 4); }}),
    CaseName());

// The same for an archive with ZIP64's records and fields, whose 64-bit sizes and
// offsets are the largest numbers a hostile archive can give.
class ZipSpoiltZip64 : public testing::TestWithParam<SpoiltField> {};

TEST_P(ZipSpoiltZip64, IsRefusedWhenListed) {
  TestZip zip = twoEntries(true);
  GetParam().spoil(zip);
  expectListingFails(zip.bytes, GetParam().failure, GetParam().entry);
}

// Fields of the second entry's ZIP64 extra field (after its name).
std::uint64_t zip64Extra(const TestZip& z) {
  return z.centralHeaders[1] + 46 + 11 + 4;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ZipSpoiltZip64,
    testing::Values(SpoiltField{"RecordOffsetHuge", ZipFailure::OutsideArchive, "",
                                [](TestZip& z) { patch(z, z.endRecord - 12, ~0ull, 8); }},
                    SpoiltField{"RecordOffsetOffTheRecord", ZipFailure::Damaged, "",
                                [](TestZip& z) { patch(z, z.endRecord - 12, 0, 8); }},
                    SpoiltField{"OfManyDisks", ZipFailure::SplitArchive, "",
                                [](TestZip& z) { patch(z, z.endRecord - 4, 3, 4); }},
                    SpoiltField{"DirectorySizeHuge", ZipFailure::OutsideArchive, "",
                                [](TestZip& z) { patch(z, zip64Record(z) + 40, ~0ull - 10, 8); }},
                    SpoiltField{"DirectoryOffsetHuge", ZipFailure::OutsideArchive, "",
                                [](TestZip& z) { patch(z, zip64Record(z) + 48, ~0ull - 10, 8); }},
                    SpoiltField{"SizeHuge", ZipFailure::OutsideArchive, "answers.txt",
                                [](TestZip& z) { patch(z, zip64Extra(z) + 8, ~0ull - 10, 8); }},
                    SpoiltField{"OffsetHuge", ZipFailure::OutsideArchive, "answers.txt",
                                [](TestZip& z) { patch(z, zip64Extra(z) + 16, ~0ull - 40, 8); }},
                    SpoiltField{"FieldCutShort", ZipFailure::Damaged, "answers.txt",
                                [](TestZip& z) { patch(z, zip64Extra(z) - 2, 16, 2); }}),
    CaseName());

// One field of a well-made archive spoilt so that it lists, and the failure
// reading its entry gives.
struct SpoiltEntry {
  const char* name;
  ZipFailure failure;
  std::size_t entry;
  void (*spoil)(TestZip& zip);
};

class ZipSpoiltEntry : public testing::TestWithParam<SpoiltEntry> {};

TEST_P(ZipSpoiltEntry, IsRefusedWhenRead) {
  TestZip zip = twoEntries();
  GetParam().spoil(zip);
  expectReadFails(zip.bytes, GetParam().entry, GetParam().failure);
}

// Fields of the entries' central headers.
void central(TestZip& z, std::size_t entry, std::uint64_t field, std::uint64_t value, int width) {
  patchZipField(z.bytes, z.centralHeaders[entry] + field, value, width);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ZipSpoiltEntry,
    testing::Values(SpoiltEntry{"WrongCrcDeflated", ZipFailure::WrongChecksum, 0,
                                [](TestZip& z) { central(z, 0, 16, 0x12345678, 4); }},
                    SpoiltEntry{"WrongCrcStored", ZipFailure::WrongChecksum, 1,
                                [](TestZip& z) { central(z, 1, 16, 0x12345678, 4); }},
                    SpoiltEntry{"DataChanged", ZipFailure::WrongChecksum, 1,
                                [](TestZip& z) { z.bytes[z.localHeaders[1] + 30 + 11] = 'X'; }},
                    SpoiltEntry{"Encrypted", ZipFailure::Encrypted, 1,
                                [](TestZip& z) { central(z, 1, 8, kZipFlagEncrypted, 2); }},
                    SpoiltEntry{"StronglyEncrypted", ZipFailure::Encrypted, 0,
                                [](TestZip& z) {
                                  central(z, 0, 8, kZipFlagEncrypted | kZipFlagStrongEncryption, 2);
                                }},
                    SpoiltEntry{"EncryptedWithAes", ZipFailure::Encrypted, 0,
                                [](TestZip& z) { central(z, 0, 10, 99, 2); }},
                    SpoiltEntry{"Bzip2", ZipFailure::UnsupportedMethod, 0,
                                [](TestZip& z) { central(z, 0, 10, 12, 2); }},
                    SpoiltEntry{"Lzma", ZipFailure::UnsupportedMethod, 0,
                                [](TestZip& z) { central(z, 0, 10, 14, 2); }},
                    SpoiltEntry{"Deflate64", ZipFailure::UnsupportedMethod, 0,
                                [](TestZip& z) { central(z, 0, 10, 9, 2); }},
                    SpoiltEntry{"UnknownMethod", ZipFailure::UnsupportedMethod, 1,
                                [](TestZip& z) { central(z, 1, 10, 0x7777, 2); }},
                    SpoiltEntry{"StoredSizesDiffer", ZipFailure::Damaged, 1,
                                [](TestZip& z) { central(z, 1, 24, 6, 4); }},
                    SpoiltEntry{"DeclaredLarger", ZipFailure::Damaged, 0,
                                [](TestZip& z) { central(z, 0, 24, 5001, 4); }},
                    SpoiltEntry{"DeclaredSmaller", ZipFailure::Damaged, 0,
                                [](TestZip& z) { central(z, 0, 24, 4999, 4); }},
                    SpoiltEntry{"DeflateDataCutShort", ZipFailure::Damaged, 0,
                                [](TestZip& z) { central(z, 0, 20, 6, 4); }},
                    SpoiltEntry{"DeflateDataGarbled", ZipFailure::Damaged, 0,
                                [](TestZip& z) { z.bytes[z.localHeaders[0] + 30 + 13] = '\xff'; }},
                    SpoiltEntry{"DeclaredBeyondTheLimit", ZipFailure::TooLarge, 1,
                                [](TestZip& z) {
                                  central(z, 1, 20, 7, 4);
                                  central(z, 1, 24, kMaxZipEntrySize + 1, 4);
                                }}),
    CaseName());

}  // namespace
