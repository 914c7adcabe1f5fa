// Reads one file as a ZIP archive through the reader: lists it and reads every
// entry into memory, saying what came of each. For measuring what hostile archives
// cost (time, memory) and for trying an archive by hand:
//   zip_probe ARCHIVE
// Exit status 0 when the archive and all its entries read, 1 when something was
// refused, 2 when the file cannot be read.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "zip/zip_archive.h"

namespace {

// The name's bytes with what a terminal would act on shown as \xHH.
std::string shown(const std::string& name) {
  std::string out;
  for (unsigned char byte : name) {
    if (byte < 0x20 || byte == 0x7f) {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
      out += escaped;
    } else {
      out += static_cast<char>(byte);
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: zip_probe ARCHIVE\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "zip_probe: cannot open %s\n", argv[1]);
    return 2;
  }
  const std::string archive{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const ZipListing listing = listZipEntries(archive);
  if (listing.error.failure != ZipFailure::None) {
    std::printf("%s%s%s: error: %s\n", argv[1], listing.error.entry.empty() ? "" : ":",
                shown(listing.error.entry).c_str(), listing.error.message.c_str());
    return 1;
  }
  int status = 0;
  for (const ZipEntry& entry : listing.entries) {
    const ZipRead read = readZipEntry(archive, entry);
    if (read.error.failure == ZipFailure::None) {
      std::printf("%s:%s: %zu bytes\n", argv[1], shown(entry.name).c_str(), read.bytes.size());
    } else {
      std::printf("%s:%s: error: %s\n", argv[1], shown(entry.name).c_str(),
                  read.error.message.c_str());
      status = 1;
    }
  }
  std::printf("%s: %zu entries\n", argv[1], listing.entries.size());
  return status;
}
