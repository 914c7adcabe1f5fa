// Reading a ZIP archive that is wholly in memory: listing its entries and reading
// one entry's bytes, also into memory. The container (the end of central directory
// record, the central directory, the local headers; ZIP64 where an archive needs
// it) is read here; zlib inflates Deflate's data. Nothing is written anywhere, and
// an entry's name stays bytes: it never becomes a path.
//
// No size or offset read from the archive is trusted: each is checked against the
// archive's own bytes before use, and what would cost more than a question bank
// ever needs is refused with a message (an encrypted entry, a method other than
// Stored and Deflate, a checksum that does not match, a directory that points
// outside the archive, entries sharing bytes, an entry of more than 256 MiB or
// expanding more than 1,000 times, more than 100,000 entries). Reading an entry
// therefore costs at most its declared size in memory and time, and the entries of
// one archive together at most 1,000 times the archive's size.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Limits on what an archive may ask for.
inline constexpr std::uint64_t kMaxZipEntries = 100'000;
inline constexpr std::uint64_t kMaxZipEntrySize = 256ull << 20;  // bytes, once read
inline constexpr std::uint64_t kMaxZipExpansion = 1'000;         // read size / stored size
// All the entries read from one archive together, once read (readZipEntryWithin): a
// course's questions or a workbook's sheets take a few megabytes, and many entries
// each within the limits above must not make one conversion inflate gigabytes.
inline constexpr std::uint64_t kMaxZipBytesRead = 256ull << 20;

// The compression methods read (others are refused when the entry is read).
inline constexpr std::uint16_t kZipStored = 0;
inline constexpr std::uint16_t kZipDeflated = 8;

// General purpose flag bits an entry may carry.
inline constexpr std::uint16_t kZipFlagEncrypted = 1u << 0;
inline constexpr std::uint16_t kZipFlagStrongEncryption = 1u << 6;
inline constexpr std::uint16_t kZipFlagUtf8Name = 1u << 11;       // the name is UTF-8
inline constexpr std::uint16_t kZipFlagMaskedHeaders = 1u << 13;  // encrypted directory

// One entry as the central directory gives it, its sizes and offset checked.
struct ZipEntry {
  std::string name;  // the name's bytes as stored (UTF-8 with kZipFlagUtf8Name)
  std::uint16_t method = 0;
  std::uint16_t flags = 0;
  std::uint32_t crc32 = 0;
  std::uint64_t compressedSize = 0;  // bytes in the archive
  std::uint64_t size = 0;            // bytes once read
  std::uint64_t headerOffset = 0;    // the entry's local header in the archive
  std::uint64_t dataOffset = 0;      // its data, just after the local header
};

// Why an archive or an entry could not be read.
enum class ZipFailure {
  None,
  NotAnArchive,       // no end of central directory record
  CutShort,           // the central directory ends before its entries do
  OutsideArchive,     // a record or an entry's data would lie outside the archive
  Damaged,            // a record or the compressed data is not as the format says
  SplitArchive,       // one part of an archive split across several files
  TooManyEntries,     // more than kMaxZipEntries
  Overlapping,        // two entries share bytes of the archive
  Encrypted,          // the entry needs a password
  UnsupportedMethod,  // compressed with another method than Stored or Deflate
  TooLarge,           // more than kMaxZipEntrySize once read
  OverBudget,         // more than a ZipReadBudget has left
  TooCompressed,      // expands more than kMaxZipExpansion times: a ZIP bomb
  WrongChecksum,      // the bytes read do not match the entry's CRC-32
  OutOfMemory,
};

struct ZipError {
  ZipFailure failure = ZipFailure::None;
  // What is wrong, in words for the user, starting in lower case and without the
  // archive's name, which the caller puts before it (with the entry's, if any).
  std::string message;
  // The name of the entry concerned (as stored), or empty for the whole archive.
  std::string entry;
};

struct ZipListing {
  std::vector<ZipEntry> entries;  // in central-directory order; empty on a failure
  ZipError error;
};

struct ZipRead {
  std::string bytes;  // the entry's bytes; empty on a failure
  ZipError error;
};

// Whether `bytes` start as a ZIP archive does (a local header, or the end record of
// an empty archive): for telling an archive from other files by content.
bool looksLikeZipArchive(std::string_view bytes);

// The entries of the archive `archive`, or why it cannot be read. Checks the whole
// directory: every entry's local header and data lie inside the archive, before
// the directory, and no two entries share a byte. Each entry's own content
// (method, encryption, size, checksum) is checked when it is read.
ZipListing listZipEntries(std::string_view archive);

// The first of `entries` named `name` exactly (byte for byte), or null. An archive
// may hold two entries of one name; the directory's first is the one found.
const ZipEntry* findZipEntry(const std::vector<ZipEntry>& entries, std::string_view name);

// The bytes of `entry`, one of listZipEntries(archive)'s entries, checked against
// its CRC-32, or why they cannot be read. Inflating stops as soon as more comes
// out than the entry declares, so neither time nor memory exceed its declared size,
// which the limits bound.
ZipRead readZipEntry(std::string_view archive, const ZipEntry& entry);

// What may still be read from one archive, and what its entries are called in the
// message that refuses one more ("the archive's XML files").
struct ZipReadBudget {
  std::string_view entriesAre;
  std::uint64_t left = kMaxZipBytesRead;
};

// readZipEntry for one of the entries read from an archive: one larger than `budget`
// has left is refused (OverBudget) before anything is inflated; what is read is
// taken from it.
ZipRead readZipEntryWithin(std::string_view archive, const ZipEntry& entry, ZipReadBudget& budget);
