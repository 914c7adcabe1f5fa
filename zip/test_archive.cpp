// The test archives' writer: the records as the format lays them out, written in
// one pass: each local header and its data, the central directory, then the end
// records.
#include "zip/test_archive.h"

#include <zlib.h>

#include <algorithm>
#include <span>
#include <utility>

#include "zip/zip_bytes.h"

namespace {

// A deflate stream of raw Deflate at zlib's best compression; `strategy` Z_RLE
// compresses runs of one byte as well, many times faster.
z_stream rawDeflater(int strategy = Z_DEFAULT_STRATEGY) {
  z_stream stream{};
  deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, strategy);
  return stream;
}

// Deflates `input` (all of it, finishing the stream when `finish`) onto `out`.
void deflateOnto(z_stream& stream, std::string_view input, bool finish, std::string& out) {
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
  stream.avail_in = static_cast<uInt>(input.size());
  char piece[1 << 16];
  int status = Z_OK;
  do {
    stream.next_out = reinterpret_cast<Bytef*>(piece);
    stream.avail_out = sizeof piece;
    status = deflate(&stream, finish ? Z_FINISH : Z_NO_FLUSH);
    out.append(piece, sizeof piece - stream.avail_out);
  } while (stream.avail_out == 0 || (finish && status != Z_STREAM_END));
}

// The fields a local and a central header share, from the version needed to the
// length of the extra field, which holds `zip64Values` where the entry is ZIP64.
void putEntryFields(std::string& out, const TestZipEntry& entry,
                    std::span<const std::uint64_t> zip64Values) {
  putZipField(out, entry.zip64 ? 45 : 20, 2);
  putZipField(out, entry.flags, 2);
  putZipField(out, entry.method, 2);
  putZipField(out, 0, 2);     // time: midnight
  putZipField(out, 0x21, 2);  // date: 1 January 1980
  putZipField(out, entry.crc32, 4);
  putZipField(out, entry.zip64 ? 0xffffffff : entry.data.size(), 4);
  putZipField(out, entry.zip64 ? 0xffffffff : entry.size, 4);
  putZipField(out, entry.name.size(), 2);
  putZipField(out, entry.zip64 ? 4 + 8 * zip64Values.size() : 0, 2);
}

// The entry's name, then, where it is ZIP64, its extra field holding `zip64Values`.
void putNameAndExtra(std::string& out, const TestZipEntry& entry,
                     std::span<const std::uint64_t> zip64Values) {
  out += entry.name;
  if (!entry.zip64) return;
  putZipField(out, kZip64ExtraField, 2);
  putZipField(out, 8 * zip64Values.size(), 2);
  for (const std::uint64_t value : zip64Values) putZipField(out, value, 8);
}

void putLocalHeader(std::string& out, const TestZipEntry& entry) {
  const std::uint64_t zip64Values[] = {entry.size, entry.data.size()};
  putZipField(out, kZipLocalHeader, 4);
  putEntryFields(out, entry, zip64Values);
  putNameAndExtra(out, entry, zip64Values);
}

void putCentralHeader(std::string& out, const TestZipEntry& entry, std::uint64_t offset) {
  const std::uint64_t zip64Values[] = {entry.size, entry.data.size(), offset};
  putZipField(out, kZipCentralHeader, 4);
  putZipField(out, 0x0314, 2);  // made on Unix, version 2.0
  putEntryFields(out, entry, zip64Values);
  putZipField(out, 0, 2);  // no comment
  putZipField(out, 0, 2);  // disk 0
  putZipField(out, 0, 2);  // internal attributes
  putZipField(out, 0, 4);  // external attributes
  putZipField(out, entry.zip64 ? 0xffffffff : offset, 4);
  putNameAndExtra(out, entry, zip64Values);
}

void putEndRecords(TestZip& zip, std::uint64_t entries, const TestZipOptions& options) {
  std::string& out = zip.bytes;
  const std::uint64_t directorySize = out.size() - zip.directoryOffset;
  const bool zip64 = options.zip64End || entries > 0xffff;
  if (zip64) {
    const std::uint64_t record = out.size();
    putZipField(out, kZip64EndRecord, 4);
    putZipField(out, kZip64EndRecordSize - 12, 8);
    putZipField(out, 45, 2);
    putZipField(out, 45, 2);
    putZipField(out, 0, 4);
    putZipField(out, 0, 4);
    putZipField(out, entries, 8);
    putZipField(out, entries, 8);
    putZipField(out, directorySize, 8);
    putZipField(out, zip.directoryOffset, 8);
    putZipField(out, kZip64EndLocator, 4);
    putZipField(out, 0, 4);
    putZipField(out, record, 8);
    putZipField(out, 1, 4);
  }
  zip.endRecord = out.size();
  putZipField(out, kZipEndRecord, 4);
  putZipField(out, 0, 2);
  putZipField(out, 0, 2);
  putZipField(out, zip64 ? 0xffff : entries, 2);
  putZipField(out, zip64 ? 0xffff : entries, 2);
  putZipField(out, zip64 ? 0xffffffff : directorySize, 4);
  putZipField(out, zip64 ? 0xffffffff : zip.directoryOffset, 4);
  putZipField(out, options.comment.size(), 2);
  out += options.comment;
}

}  // namespace

std::uint32_t testCrc32(std::string_view bytes) {
  return static_cast<std::uint32_t>(
      crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

TestZipEntry storedTestEntry(std::string name, std::string_view bytes) {
  return {std::move(name), std::string(bytes), kZipStored, 0, testCrc32(bytes), bytes.size()};
}

TestZipEntry deflatedTestEntry(std::string name, std::string_view bytes) {
  TestZipEntry entry{std::move(name), {}, kZipDeflated, 0, testCrc32(bytes), bytes.size()};
  z_stream stream = rawDeflater();
  deflateOnto(stream, bytes, true, entry.data);
  deflateEnd(&stream);
  return entry;
}

TestZipEntry deflatedZerosTestEntry(std::string name, std::uint64_t count) {
  TestZipEntry entry{std::move(name), {}, kZipDeflated, 0, 0, count};
  const std::string zeros(1 << 20, '\0');
  z_stream stream = rawDeflater(Z_RLE);
  uLong crc = crc32(0L, Z_NULL, 0);
  for (std::uint64_t left = count;;) {
    const std::size_t length = std::min<std::uint64_t>(left, zeros.size());
    left -= length;
    crc = crc32(crc, reinterpret_cast<const Bytef*>(zeros.data()), static_cast<uInt>(length));
    deflateOnto(stream, std::string_view(zeros).substr(0, length), left == 0, entry.data);
    if (left == 0) {
      break;
    }
  }
  deflateEnd(&stream);
  entry.crc32 = static_cast<std::uint32_t>(crc);
  return entry;
}

TestZip buildTestZip(const std::vector<TestZipEntry>& entries, const TestZipOptions& options) {
  TestZip zip;
  for (const TestZipEntry& entry : entries) {
    zip.localHeaders.push_back(zip.bytes.size());
    putLocalHeader(zip.bytes, entry);
    zip.bytes += entry.data;
  }
  zip.directoryOffset = zip.bytes.size();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    zip.centralHeaders.push_back(zip.bytes.size());
    putCentralHeader(zip.bytes, entries[i], zip.localHeaders[i]);
  }
  putEndRecords(zip, entries.size(), options);
  return zip;
}

void patchZipField(std::string& bytes, std::uint64_t at, std::uint64_t value, int width) {
  for (int i = 0; i < width; ++i) {
    bytes[static_cast<std::size_t>(at) + i] = static_cast<char>(value >> (8 * i) & 0xff);
  }
}
