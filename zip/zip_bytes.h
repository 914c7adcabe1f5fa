// The little-endian fields of ZIP's records, and range checks that cannot overflow:
// shared by the directory's reader and the entries' (and the test archives' writer).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The unsigned little-endian number of `width` bytes at `at`; the caller has
// checked that they lie inside `bytes`.
inline std::uint64_t zipField(std::string_view bytes, std::uint64_t at, int width) {
  std::uint64_t value = 0;
  for (int i = width - 1; i >= 0; --i) {
    value = value << 8 | static_cast<unsigned char>(bytes[static_cast<std::size_t>(at) + i]);
  }
  return value;
}

inline std::uint16_t zip16(std::string_view bytes, std::uint64_t at) {
  return static_cast<std::uint16_t>(zipField(bytes, at, 2));
}
inline std::uint32_t zip32(std::string_view bytes, std::uint64_t at) {
  return static_cast<std::uint32_t>(zipField(bytes, at, 4));
}
inline std::uint64_t zip64(std::string_view bytes, std::uint64_t at) {
  return zipField(bytes, at, 8);
}

// Whether `length` bytes from `offset` lie inside the first `size` bytes.
inline bool zipWithin(std::uint64_t offset, std::uint64_t length, std::uint64_t size) {
  return offset <= size && length <= size - offset;
}

// Appends `value` as `width` little-endian bytes.
inline void putZipField(std::string& out, std::uint64_t value, int width) {
  for (int i = 0; i < width; ++i) {
    out.push_back(static_cast<char>(value >> (8 * i) & 0xff));
  }
}

// The records' signatures.
inline constexpr std::uint32_t kZipLocalHeader = 0x04034b50;
inline constexpr std::uint32_t kZipCentralHeader = 0x02014b50;
inline constexpr std::uint32_t kZipEndRecord = 0x06054b50;
inline constexpr std::uint32_t kZip64EndRecord = 0x06064b50;
inline constexpr std::uint32_t kZip64EndLocator = 0x07064b50;

// The records' fixed sizes, and the extra field that holds ZIP64's sizes.
inline constexpr std::uint64_t kZipLocalHeaderSize = 30;
inline constexpr std::uint64_t kZipCentralHeaderSize = 46;
inline constexpr std::uint64_t kZipEndRecordSize = 22;
inline constexpr std::uint64_t kZip64EndRecordSize = 56;
inline constexpr std::uint64_t kZip64EndLocatorSize = 20;
inline constexpr std::uint16_t kZip64ExtraField = 0x0001;
