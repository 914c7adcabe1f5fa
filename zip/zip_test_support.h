// What the ZIP reader's test files share: listing and reading an archive with the
// outcome checked.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "zip/test_archive.h"
#include "zip/zip_archive.h"

// The entries of `archive`, expected to list without a failure.
inline std::vector<ZipEntry> listedEntries(std::string_view archive) {
  ZipListing listing = listZipEntries(archive);
  EXPECT_EQ(listing.error.failure, ZipFailure::None) << listing.error.message;
  EXPECT_TRUE(listing.error.message.empty());
  return std::move(listing.entries);
}

// The bytes of entry `index` of `archive`, expected to read without a failure.
inline std::string readEntryBytes(std::string_view archive, std::size_t index) {
  const std::vector<ZipEntry> entries = listedEntries(archive);
  if (index >= entries.size()) {
    ADD_FAILURE() << "no entry " << index;
    return {};
  }
  const ZipRead read = readZipEntry(archive, entries[index]);
  EXPECT_EQ(read.error.failure, ZipFailure::None) << read.error.message;
  return read.bytes;
}

// Expects listing `archive` to fail with `failure`, a message, no entries, and the
// name of the entry concerned (empty: the whole archive).
inline void expectListingFails(std::string_view archive, ZipFailure failure,
                               std::string_view entry = {}) {
  const ZipListing listing = listZipEntries(archive);
  EXPECT_EQ(listing.error.failure, failure) << listing.error.message;
  EXPECT_FALSE(listing.error.message.empty());
  EXPECT_EQ(listing.error.entry, entry);
  EXPECT_TRUE(listing.entries.empty());
}

// Expects `archive` to list, and reading its entry `index` to fail with `failure`,
// a message naming no archive, the entry's name, and no bytes.
inline void expectReadFails(std::string_view archive, std::size_t index, ZipFailure failure) {
  const std::vector<ZipEntry> entries = listedEntries(archive);
  ASSERT_LT(index, entries.size());
  const ZipRead read = readZipEntry(archive, entries[index]);
  EXPECT_EQ(read.error.failure, failure) << read.error.message;
  EXPECT_FALSE(read.error.message.empty());
  EXPECT_EQ(read.error.entry, entries[index].name);
  EXPECT_TRUE(read.bytes.empty());
}
