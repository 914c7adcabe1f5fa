// Reading one entry's bytes: Stored copied, Deflate inflated by zlib (raw, with no
// zlib or gzip wrapper), both checked against the entry's CRC-32.
#include <zlib.h>

#include <algorithm>
#include <new>
#include <string>
#include <utility>

#include "zip/zip_archive.h"
#include "zip/zip_bytes.h"

namespace {

// zlib counts in unsigned int: a larger input goes in pieces of this size.
constexpr std::uint64_t kZlibPiece = 1u << 30;

ZipError entryFailed(const ZipEntry& entry, ZipFailure failure, std::string message) {
  return {failure, std::move(message), entry.name};
}

// What the methods that are refused are, for the message.
std::string methodName(std::uint16_t method) {
  switch (method) {
    case 1:
      return "Shrink";
    case 6:
      return "Implode";
    case 9:
      return "Deflate64";
    case 12:
      return "bzip2";
    case 14:
      return "LZMA";
    case 93:
      return "Zstandard";
    case 95:
      return "XZ";
    case 98:
      return "PPMd";
    default:
      return "method " + std::to_string(method);
  }
}

// Refuses what is not read before anything is inflated: encryption, other methods,
// sizes beyond the limits, and a range that `entry` did not get from this archive.
ZipError checkReadable(std::string_view archive, const ZipEntry& entry) {
  // Method 99 is WinZip's AES encryption, which marks its entries this way.
  if ((entry.flags & (kZipFlagEncrypted | kZipFlagStrongEncryption | kZipFlagMaskedHeaders)) ||
      entry.method == 99) {
    return entryFailed(entry, ZipFailure::Encrypted,
                       "the entry is encrypted (protected by a password); make the archive "
                       "again without a password");
  }
  if (entry.method != kZipStored && entry.method != kZipDeflated) {
    return entryFailed(entry, ZipFailure::UnsupportedMethod,
                       "the entry is compressed with " + methodName(entry.method) +
                           ", which is not read: only entries stored or compressed with "
                           "Deflate are");
  }
  if (!zipWithin(entry.dataOffset, entry.compressedSize, archive.size())) {
    return entryFailed(entry, ZipFailure::OutsideArchive,
                       "the entry's data would lie outside the archive");
  }
  if (entry.size > kMaxZipEntrySize) {
    return entryFailed(entry, ZipFailure::TooLarge,
                       "the entry would be " + std::to_string(entry.size) +
                           " bytes once read, more than the " +
                           std::to_string(kMaxZipEntrySize >> 20) + " MiB that are read");
  }
  // The size is within the limit by now, so the sum cannot overflow.
  if (entry.method == kZipDeflated &&
      entry.compressedSize < (entry.size + kMaxZipExpansion - 1) / kMaxZipExpansion) {
    return entryFailed(entry, ZipFailure::TooCompressed,
                       "the entry would expand from " + std::to_string(entry.compressedSize) +
                           " to " + std::to_string(entry.size) + " bytes, more than " +
                           std::to_string(kMaxZipExpansion) +
                           " times: it is a ZIP bomb, or damaged");
  }
  if (entry.method == kZipStored && entry.compressedSize != entry.size) {
    return entryFailed(entry, ZipFailure::Damaged,
                       "the entry is stored uncompressed, but its two sizes differ: the "
                       "archive is damaged");
  }
  return {};
}

ZipError inflateDamaged(const ZipEntry& entry) {
  return entryFailed(entry, ZipFailure::Damaged,
                     "the entry's compressed data is damaged, or ends before it should");
}

ZipError inflateTooLong(const ZipEntry& entry) {
  return entryFailed(entry, ZipFailure::Damaged,
                     "the entry's data is longer than the archive's directory says (" +
                         std::to_string(entry.size) +
                         " bytes): it is damaged, or a ZIP bomb; reading stopped there");
}

// Inflates `data` into `out`, which the entry's declared size bounds: inflating stops
// as soon as more would come out.
ZipError inflateInto(std::string_view data, const ZipEntry& entry, std::string& out) {
  z_stream stream{};
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) {
    return entryFailed(entry, ZipFailure::OutOfMemory, "there is not enough memory to read it");
  }
  char piece[1 << 16];
  ZipError error;
  for (;;) {
    if (stream.avail_in == 0 && !data.empty()) {
      const std::size_t length = std::min<std::uint64_t>(data.size(), kZlibPiece);
      stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
      stream.avail_in = static_cast<uInt>(length);
      data.remove_prefix(length);
    }
    stream.next_out = reinterpret_cast<Bytef*>(piece);
    stream.avail_out = sizeof piece;
    const int status = inflate(&stream, Z_NO_FLUSH);
    const std::size_t produced = sizeof piece - stream.avail_out;
    if (produced > entry.size - out.size()) {
      error = inflateTooLong(entry);
      break;
    }
    out.append(piece, produced);
    if (status == Z_STREAM_END) {
      break;
    }
    if (status == Z_MEM_ERROR) {
      error = entryFailed(entry, ZipFailure::OutOfMemory, "there is not enough memory to read it");
      break;
    }
    // Any other failure, or no progress with all the input given (Z_BUF_ERROR).
    if (status != Z_OK && !(status == Z_BUF_ERROR && stream.avail_in == 0 && !data.empty())) {
      error = inflateDamaged(entry);
      break;
    }
  }
  inflateEnd(&stream);
  return error;
}

std::uint32_t crcOf(std::string_view bytes) {
  uLong crc = crc32(0L, Z_NULL, 0);
  while (!bytes.empty()) {
    const std::size_t length = std::min<std::uint64_t>(bytes.size(), kZlibPiece);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(length));
    bytes.remove_prefix(length);
  }
  return static_cast<std::uint32_t>(crc);
}

// Reads the entry's bytes into `out`, checked against its declared size and CRC-32.
ZipError readChecked(std::string_view archive, const ZipEntry& entry, std::string& out) {
  const std::string_view data = archive.substr(entry.dataOffset, entry.compressedSize);
  // The one allocation: the declared size, which the limits bound. For Deflate it
  // takes address space only at first, memory being used as the bytes come.
  try {
    out.reserve(entry.size);
  } catch (const std::bad_alloc&) {
    return entryFailed(entry, ZipFailure::OutOfMemory, "there is not enough memory to read it");
  }
  if (entry.method == kZipStored || (entry.size == 0 && data.empty())) {
    out.assign(data);  // also an empty entry marked deflated with no data at all
  } else {
    ZipError error = inflateInto(data, entry, out);
    if (error.failure != ZipFailure::None) {
      return error;
    }
    if (out.size() != entry.size) {
      return entryFailed(entry, ZipFailure::Damaged,
                         "the entry's data is shorter than the archive's directory says: the "
                         "archive is damaged");
    }
  }
  if (crcOf(out) != entry.crc32) {
    return entryFailed(entry, ZipFailure::WrongChecksum,
                       "the entry's bytes do not match their checksum (CRC-32): the archive "
                       "is damaged");
  }
  return {};
}

}  // namespace

ZipRead readZipEntry(std::string_view archive, const ZipEntry& entry) {
  ZipRead read;
  read.error = checkReadable(archive, entry);
  if (read.error.failure == ZipFailure::None) {
    read.error = readChecked(archive, entry, read.bytes);
  }
  if (read.error.failure != ZipFailure::None) {
    read.bytes = std::string();
  }
  return read;
}

ZipRead readZipEntryWithin(std::string_view archive, const ZipEntry& entry, ZipReadBudget& budget) {
  if (entry.size > budget.left) {
    ZipRead refused;
    refused.error = {ZipFailure::OverBudget,
                     std::string(budget.entriesAre) + " would hold more than " +
                         std::to_string(kMaxZipBytesRead >> 20) +
                         " MiB together, more than any question bank needs",
                     entry.name};
    return refused;
  }
  ZipRead read = readZipEntry(archive, entry);
  budget.left -= read.bytes.size();
  return read;
}
