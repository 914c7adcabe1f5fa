// libFuzzer target: any bytes read as a ZIP archive, listed and every entry read,
// must neither crash the reader nor break one of its promises (see zip_promises.h).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "zip/zip_promises.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string broken = checkZipPromises({reinterpret_cast<const char*>(data), size});
  if (!broken.empty()) {
    std::fprintf(stderr, "ZIP reader promise broken: %s\n", broken.c_str());
    std::abort();
  }
  return 0;
}
