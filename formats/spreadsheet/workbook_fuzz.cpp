// libFuzzer target: bytes read as a workbook's XML, the one sheet of an XLSX
// workbook and an ODS workbook's content.xml, must neither crash nor break a
// promise (see sheet_promises.h).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "formats/spreadsheet/sheet_promises.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string broken = checkWorkbookPromises({reinterpret_cast<const char*>(data), size});
  if (!broken.empty()) {
    std::fprintf(stderr, "spreadsheet promise broken: %s\n", broken.c_str());
    std::abort();
  }
  return 0;
}
