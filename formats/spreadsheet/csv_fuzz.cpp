// libFuzzer target: bytes read as CSV, and as a quiz.txt written to CSV and back,
// must neither crash nor break a promise (see sheet_promises.h).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "formats/spreadsheet/sheet_promises.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (const std::string& broken : {checkCsvPromises(bytes), checkCsvWritePromises(bytes)}) {
    if (broken.empty()) continue;
    std::fprintf(stderr, "spreadsheet promise broken: %s\n", broken.c_str());
    std::abort();
  }
  return 0;
}
