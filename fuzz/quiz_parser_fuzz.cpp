// libFuzzer target: the quiz parser on arbitrary bytes must neither crash nor
// break one of its promises (see loader_promises.h).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "testing/loader_promises.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string broken = checkLoaderPromises({reinterpret_cast<const char*>(data), size});
  if (!broken.empty()) {
    std::fprintf(stderr, "loader promise broken: %s\n", broken.c_str());
    std::abort();
  }
  return 0;
}
