// libFuzzer target: QTI bytes in must neither crash the reader nor break one of its
// promises (see qti_promises.h).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "formats/qti/qti_promises.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string broken = checkQtiPromises({reinterpret_cast<const char*>(data), size});
  if (!broken.empty()) {
    std::fprintf(stderr, "QTI promise broken: %s\n", broken.c_str());
    std::abort();
  }
  return 0;
}
