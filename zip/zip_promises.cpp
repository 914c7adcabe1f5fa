#include "zip/zip_promises.h"

#include <algorithm>
#include <vector>

#include "zip/test_archive.h"
#include "zip/zip_archive.h"

namespace {

bool sameEntries(const std::vector<ZipEntry>& a, const std::vector<ZipEntry>& b) {
  return std::equal(
      a.begin(), a.end(), b.begin(), b.end(), [](const ZipEntry& x, const ZipEntry& y) {
        return x.name == y.name && x.method == y.method && x.flags == y.flags &&
               x.crc32 == y.crc32 && x.compressedSize == y.compressedSize && x.size == y.size &&
               x.headerOffset == y.headerOffset && x.dataOffset == y.dataOffset;
      });
}

// What is wrong with the listing itself, or empty.
std::string checkListing(std::string_view bytes, const ZipListing& listing) {
  const ZipListing again = listZipEntries(bytes);
  if (again.error.failure != listing.error.failure ||
      again.error.message != listing.error.message ||
      !sameEntries(again.entries, listing.entries)) {
    return "listing the same bytes twice gave two results";
  }
  if (listing.error.failure != ZipFailure::None) {
    return listing.error.message.empty() || !listing.entries.empty()
               ? "a listing failed without a message, or with entries"
               : "";
  }
  if (listing.entries.size() > kMaxZipEntries) {
    return "more entries listed than the limit";
  }
  std::vector<std::pair<std::uint64_t, std::uint64_t>> ranges;
  for (const ZipEntry& entry : listing.entries) {
    if (entry.dataOffset < entry.headerOffset || entry.dataOffset > bytes.size() ||
        entry.compressedSize > bytes.size() - entry.dataOffset) {
      return "an entry listed lies outside the archive";
    }
    ranges.emplace_back(entry.headerOffset, entry.dataOffset + entry.compressedSize);
  }
  std::sort(ranges.begin(), ranges.end());
  for (std::size_t i = 1; i < ranges.size(); ++i) {
    if (ranges[i].first < ranges[i - 1].second) {
      return "two entries listed share bytes";
    }
  }
  return "";
}

// What is wrong with reading `entry`, or empty; the bytes read go to `read`.
std::string checkRead(std::string_view bytes, const ZipEntry& entry, ZipRead& read) {
  read = readZipEntry(bytes, entry);
  if (read.error.failure != ZipFailure::None) {
    return read.error.message.empty() || !read.bytes.empty() || read.error.entry != entry.name
               ? "a read failed without a message or the entry's name, or with bytes"
               : "";
  }
  if (read.bytes.size() != entry.size || read.bytes.size() > kMaxZipEntrySize) {
    return "an entry read is not its declared size, or beyond the limit";
  }
  if (testCrc32(read.bytes) != entry.crc32) {
    return "an entry read does not match its CRC-32";
  }
  return "";
}

// Whether `entries` written again as an archive (deflated, or stored) read back as
// themselves.
bool readsBack(const std::vector<TestZipEntry>& entries, bool deflated) {
  std::vector<TestZipEntry> written;
  for (const TestZipEntry& entry : entries) {
    written.push_back(deflated ? deflatedTestEntry(entry.name, entry.data)
                               : storedTestEntry(entry.name, entry.data));
  }
  const TestZip zip = buildTestZip(written);
  const ZipListing listing = listZipEntries(zip.bytes);
  if (listing.error.failure != ZipFailure::None || listing.entries.size() != entries.size()) {
    return false;
  }
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const ZipRead read = readZipEntry(zip.bytes, listing.entries[i]);
    if (listing.entries[i].name != entries[i].name || read.error.failure != ZipFailure::None ||
        read.bytes != entries[i].data) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::string checkZipPromises(std::string_view bytes) {
  const ZipListing listing = listZipEntries(bytes);
  std::string broken = checkListing(bytes, listing);
  std::vector<TestZipEntry> read;
  std::uint64_t total = 0;
  for (std::size_t i = 0; broken.empty() && i < listing.entries.size(); ++i) {
    ZipRead entry;
    broken = checkRead(bytes, listing.entries[i], entry);
    if (entry.error.failure == ZipFailure::None) {
      total += entry.bytes.size();
      read.push_back(storedTestEntry(listing.entries[i].name, entry.bytes));
    }
  }
  if (broken.empty() && total > kMaxZipExpansion * bytes.size()) {
    broken = "the entries read come to more than the limit allows for the archive's size";
  }
  if (broken.empty() && (!readsBack(read, false) || !readsBack(read, true))) {
    broken = "the entries read, written again, do not read back as themselves";
  }
  return broken;
}
