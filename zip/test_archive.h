// Writing ZIP archives for the tests and for the fuzz target's promises: entries
// stored, or deflated with zlib, ZIP64 records where asked, and where each record
// went, so that a test can spoil one field of a well-made archive.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zip/zip_archive.h"

// An entry as it is written; every field is written as given, so a test can make
// it lie.
struct TestZipEntry {
  std::string name;
  std::string data;  // as it lies in the archive: compressed for Deflate
  std::uint16_t method = kZipStored;
  std::uint16_t flags = 0;
  std::uint32_t crc32 = 0;
  std::uint64_t size = 0;  // the size once read, as declared
  bool zip64 = false;      // its sizes and offset in ZIP64 extra fields
};

TestZipEntry storedTestEntry(std::string name, std::string_view bytes);
// `bytes` deflated by zlib (raw Deflate, at its best compression).
TestZipEntry deflatedTestEntry(std::string name, std::string_view bytes);
// `count` zero bytes deflated, made a piece at a time so that they are never held
// whole: a ZIP bomb's entry (a gigabyte of zeros deflates to about a megabyte).
TestZipEntry deflatedZerosTestEntry(std::string name, std::uint64_t count);

struct TestZipOptions {
  bool zip64End = false;  // ZIP64's end record and locator (always past 65,535 entries)
  std::string comment;    // the archive's comment, after the end record
};

inline TestZipOptions withZip64End(std::string comment = {}) {
  return {true, std::move(comment)};
}
inline TestZipOptions withComment(std::string comment) {
  return {false, std::move(comment)};
}

struct TestZip {
  std::string bytes;
  std::vector<std::uint64_t> localHeaders;    // each entry's local header
  std::vector<std::uint64_t> centralHeaders;  // each entry's central header
  std::uint64_t directoryOffset = 0;
  std::uint64_t endRecord = 0;  // the end of central directory record
};

TestZip buildTestZip(const std::vector<TestZipEntry>& entries, const TestZipOptions& options = {});

// Overwrites the `width`-byte little-endian field at `at` with `value`.
void patchZipField(std::string& bytes, std::uint64_t at, std::uint64_t value, int width);

// The CRC-32 of `bytes`, as a ZIP entry records it.
std::uint32_t testCrc32(std::string_view bytes);
