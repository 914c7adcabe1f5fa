// Listing an archive's entries: the end record (and ZIP64's), the central directory,
// and each entry's local header, every offset and size checked before it is used.
#include <algorithm>
#include <string>
#include <utility>

#include "zip/zip_archive.h"
#include "zip/zip_bytes.h"

namespace {

// Where the central directory is, as the end record (or ZIP64's) says.
struct Directory {
  std::uint64_t entries = 0;
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
  std::uint64_t end = 0;  // where the end records start: the directory lies before it
};

ZipError failed(ZipFailure failure, std::string message, std::string entry = {}) {
  return {failure, std::move(message), std::move(entry)};
}

// The end record's offset, or `bytes.size()` when there is none. It is the last 22
// bytes but for the archive's comment (at most 64 KiB): the record nearest the end
// whose comment ends the archive, else the nearest whose comment fits in it.
std::uint64_t findEndRecord(std::string_view bytes) {
  const std::uint64_t size = bytes.size();
  if (size < kZipEndRecordSize) {
    return size;
  }
  const std::uint64_t last = size - kZipEndRecordSize;
  const std::uint64_t first = last > 0xffff ? last - 0xffff : 0;
  std::uint64_t fitting = size;
  for (std::uint64_t at = last + 1; at-- > first;) {
    if (zip32(bytes, at) != kZipEndRecord) {
      continue;
    }
    const std::uint64_t end = at + kZipEndRecordSize + zip16(bytes, at + 20);
    if (end == size) {
      return at;
    }
    if (end < size && fitting == size) {
      fitting = at;
    }
  }
  return fitting;
}

// Reads ZIP64's end record, found through the locator just before the end record
// at `endRecord`, into `directory`.
ZipError readZip64End(std::string_view bytes, std::uint64_t endRecord, Directory& directory) {
  const std::uint64_t locator = endRecord - kZip64EndLocatorSize;
  if (zip32(bytes, locator + 16) > 1) {
    return failed(ZipFailure::SplitArchive,
                  "the archive is one part of an archive split across several files; "
                  "join the parts into one archive first");
  }
  const std::uint64_t record = zip64(bytes, locator + 8);
  if (!zipWithin(record, kZip64EndRecordSize, locator)) {
    return failed(ZipFailure::OutsideArchive,
                  "the archive's ZIP64 end record would lie outside it: it is cut short or "
                  "damaged");
  }
  if (zip32(bytes, record) != kZip64EndRecord) {
    return failed(ZipFailure::Damaged,
                  "the archive's ZIP64 end record is not where its locator says: the archive "
                  "is damaged");
  }
  if (zip32(bytes, record + 16) != 0 || zip32(bytes, record + 20) != 0 ||
      zip64(bytes, record + 24) != zip64(bytes, record + 32)) {
    return failed(ZipFailure::SplitArchive,
                  "the archive is one part of an archive split across several files; "
                  "join the parts into one archive first");
  }
  directory.entries = zip64(bytes, record + 32);
  directory.size = zip64(bytes, record + 40);
  directory.offset = zip64(bytes, record + 48);
  directory.end = record;
  return {};
}

// Whether the end record at `at` leaves a field to ZIP64's (gives it as all ones).
// Only then are ZIP64's records looked for: the bytes before a plain end record are
// the directory's, and a name there may hold the locator's signature.
bool leftToZip64(std::string_view bytes, std::uint64_t at) {
  for (std::uint64_t field : {4, 6, 8, 10}) {
    if (zip16(bytes, at + field) == 0xffff) {
      return true;
    }
  }
  return zip32(bytes, at + 12) == 0xffffffff || zip32(bytes, at + 16) == 0xffffffff;
}

// Where the central directory is and how many entries it holds.
ZipError findDirectory(std::string_view bytes, Directory& directory) {
  const std::uint64_t at = findEndRecord(bytes);
  if (at == bytes.size()) {
    return failed(ZipFailure::NotAnArchive,
                  "this is not a ZIP archive, or one cut short: it has no end of central "
                  "directory record");
  }
  if (leftToZip64(bytes, at) && at >= kZip64EndLocatorSize &&
      zip32(bytes, at - kZip64EndLocatorSize) == kZip64EndLocator) {
    ZipError error = readZip64End(bytes, at, directory);
    if (error.failure != ZipFailure::None) {
      return error;
    }
  } else if (zip16(bytes, at + 4) != 0 || zip16(bytes, at + 6) != 0 ||
             zip16(bytes, at + 8) != zip16(bytes, at + 10)) {
    return failed(ZipFailure::SplitArchive,
                  "the archive is one part of an archive split across several files; "
                  "join the parts into one archive first");
  } else {
    directory.entries = zip16(bytes, at + 10);
    directory.size = zip32(bytes, at + 12);
    directory.offset = zip32(bytes, at + 16);
    directory.end = at;
  }
  if (directory.entries > kMaxZipEntries) {
    return failed(ZipFailure::TooManyEntries,
                  "the archive holds " + std::to_string(directory.entries) +
                      " entries, more than the " + std::to_string(kMaxZipEntries) +
                      " that are read");
  }
  if (!zipWithin(directory.offset, directory.size, directory.end)) {
    return failed(ZipFailure::OutsideArchive,
                  "the archive's central directory would lie outside it: it is cut short or "
                  "damaged");
  }
  if (directory.size / kZipCentralHeaderSize < directory.entries) {
    return failed(ZipFailure::CutShort,
                  "the archive's central directory is cut short: it is too small for the " +
                      std::to_string(directory.entries) + " entries it should hold");
  }
  return {};
}

// Takes the sizes and the offset that the central header leaves to ZIP64's extra
// field (those it gives as all ones) from `extra`.
ZipError readZip64Extra(std::string_view extra, bool wantSize, bool wantCompressed, bool wantOffset,
                        ZipEntry& entry) {
  while (extra.size() >= 4) {
    const std::uint16_t id = zip16(extra, 0);
    const std::uint16_t length = zip16(extra, 2);
    if (length > extra.size() - 4) {
      break;  // a field cut short ends the walk, as the fields after it cannot be found
    }
    std::string_view data = extra.substr(4, length);
    extra.remove_prefix(4u + length);
    if (id != kZip64ExtraField) {
      continue;
    }
    const std::uint64_t needed = 8u * (wantSize + wantCompressed + wantOffset);
    if (data.size() < needed) {
      break;
    }
    std::uint64_t at = 0;
    for (auto [wanted, field] :
         {std::pair{wantSize, &entry.size}, std::pair{wantCompressed, &entry.compressedSize},
          std::pair{wantOffset, &entry.headerOffset}}) {
      if (wanted) {
        *field = zip64(data, at);
        at += 8;
      }
    }
    return {};
  }
  return failed(ZipFailure::Damaged,
                "its directory entry leaves its sizes to a ZIP64 field that does not hold "
                "them: the archive is damaged",
                entry.name);
}

// Reads the central header at `at`, which must end by `end`, into `entry`, and
// moves `at` past it.
ZipError readCentralHeader(std::string_view bytes, std::uint64_t& at, std::uint64_t end,
                           ZipEntry& entry) {
  if (!zipWithin(at, kZipCentralHeaderSize, end)) {
    return failed(ZipFailure::CutShort, "the archive's central directory is cut short");
  }
  if (zip32(bytes, at) != kZipCentralHeader) {
    return failed(ZipFailure::Damaged,
                  "the archive's central directory holds something other than entries: "
                  "the archive is damaged");
  }
  const std::uint64_t nameLength = zip16(bytes, at + 28);
  const std::uint64_t extraLength = zip16(bytes, at + 30);
  const std::uint64_t commentLength = zip16(bytes, at + 32);
  const std::uint64_t variable = nameLength + extraLength + commentLength;
  if (!zipWithin(at + kZipCentralHeaderSize, variable, end)) {
    return failed(ZipFailure::CutShort, "the archive's central directory is cut short");
  }
  entry.flags = zip16(bytes, at + 8);
  entry.method = zip16(bytes, at + 10);
  entry.crc32 = zip32(bytes, at + 16);
  entry.compressedSize = zip32(bytes, at + 20);
  entry.size = zip32(bytes, at + 24);
  entry.headerOffset = zip32(bytes, at + 42);
  entry.name = bytes.substr(at + kZipCentralHeaderSize, nameLength);
  const std::uint16_t disk = zip16(bytes, at + 34);
  const std::string_view extra = bytes.substr(at + kZipCentralHeaderSize + nameLength, extraLength);
  at += kZipCentralHeaderSize + variable;
  const bool wantSize = entry.size == 0xffffffff;
  const bool wantCompressed = entry.compressedSize == 0xffffffff;
  const bool wantOffset = entry.headerOffset == 0xffffffff;
  if (disk != 0 && disk != 0xffff) {
    return failed(ZipFailure::SplitArchive,
                  "the entry lies in another part of an archive split across several files",
                  entry.name);
  }
  if (wantSize || wantCompressed || wantOffset) {
    return readZip64Extra(extra, wantSize, wantCompressed, wantOffset, entry);
  }
  return {};
}

// Finds where `entry`'s data starts from its local header, which with the data must
// lie before the central directory at `directoryOffset`.
ZipError findData(std::string_view bytes, std::uint64_t directoryOffset, ZipEntry& entry) {
  if (!zipWithin(entry.headerOffset, kZipLocalHeaderSize, directoryOffset)) {
    return failed(ZipFailure::OutsideArchive,
                  "the archive's directory places the entry outside the archive's data: it "
                  "is cut short or damaged",
                  entry.name);
  }
  if (zip32(bytes, entry.headerOffset) != kZipLocalHeader) {
    return failed(ZipFailure::Damaged,
                  "the entry's local header is not where the archive's directory says: the "
                  "archive is damaged",
                  entry.name);
  }
  entry.dataOffset = entry.headerOffset + kZipLocalHeaderSize +
                     zip16(bytes, entry.headerOffset + 26) + zip16(bytes, entry.headerOffset + 28);
  if (!zipWithin(entry.dataOffset, entry.compressedSize, directoryOffset)) {
    return failed(ZipFailure::OutsideArchive,
                  "the entry's data would run past the archive's data: it is cut short or "
                  "damaged",
                  entry.name);
  }
  return {};
}

// Refuses entries that share bytes (a local header or data): an archive whose
// entries all read the same compressed data is a ZIP bomb of its own kind.
ZipError checkNoOverlap(const std::vector<ZipEntry>& entries) {
  std::vector<std::pair<std::uint64_t, std::size_t>> starts;
  starts.reserve(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    starts.emplace_back(entries[i].headerOffset, i);
  }
  std::sort(starts.begin(), starts.end());
  for (std::size_t i = 1; i < starts.size(); ++i) {
    const ZipEntry& before = entries[starts[i - 1].second];
    if (starts[i].first < before.dataOffset + before.compressedSize) {
      return failed(ZipFailure::Overlapping,
                    "the entry shares bytes with another entry of the archive, as only a "
                    "damaged or deceptive archive (a ZIP bomb) does",
                    entries[starts[i].second].name);
    }
  }
  return {};
}

ZipError readDirectory(std::string_view bytes, std::vector<ZipEntry>& entries) {
  Directory directory;
  ZipError error = findDirectory(bytes, directory);
  if (error.failure != ZipFailure::None) {
    return error;
  }
  entries.resize(directory.entries);
  std::uint64_t at = directory.offset;
  for (ZipEntry& entry : entries) {
    error = readCentralHeader(bytes, at, directory.offset + directory.size, entry);
    if (error.failure == ZipFailure::None) {
      error = findData(bytes, directory.offset, entry);
    }
    if (error.failure != ZipFailure::None) {
      return error;
    }
  }
  return checkNoOverlap(entries);
}

}  // namespace

bool looksLikeZipArchive(std::string_view bytes) {
  if (bytes.size() < 4) {
    return false;
  }
  const std::uint32_t signature = zip32(bytes, 0);
  return signature == kZipLocalHeader ||
         (signature == kZipEndRecord && bytes.size() >= kZipEndRecordSize);
}

ZipListing listZipEntries(std::string_view archive) {
  ZipListing listing;
  listing.error = readDirectory(archive, listing.entries);
  if (listing.error.failure != ZipFailure::None) {
    listing.entries.clear();
  }
  return listing;
}

const ZipEntry* findZipEntry(const std::vector<ZipEntry>& entries, std::string_view name) {
  for (const ZipEntry& entry : entries) {
    if (entry.name == name) {
      return &entry;
    }
  }
  return nullptr;
}
