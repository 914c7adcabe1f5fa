// libFuzzer target: Moodle XML bytes in must neither crash the converter nor break one of
// its promises for what it reads (see convert_promises.h).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "convert/convert_promises.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string broken =
      checkReadPromises(QuizFormat::MoodleXml, {reinterpret_cast<const char*>(data), size});
  if (!broken.empty()) {
    std::fprintf(stderr, "converter promise broken: %s\n", broken.c_str());
    std::abort();
  }
  return 0;
}
