// xml_parse_floor FILE: reads FILE with expat and nothing else: no handler, a
// megabyte at a time, as the converter's XML reader gives expat its documents. The
// time it takes is the floor under every conversion to or from Moodle XML, which
// must read the whole document with the same parser. Exits 1 on XML that is not
// well-formed, 2 when the file cannot be read.
#include <expat.h>

#include <cstdio>
#include <memory>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
    return 2;
  }
  std::FILE* file = std::fopen(argv[1], "rb");
  if (file == nullptr) {
    std::perror(argv[1]);
    return 2;
  }
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> closer(file, std::fclose);
  const std::unique_ptr<XML_ParserStruct, void (*)(XML_Parser)> parser(XML_ParserCreate(nullptr),
                                                                       XML_ParserFree);
  std::vector<char> piece(std::size_t{1} << 20);
  for (bool last = false; !last;) {
    const std::size_t size = std::fread(piece.data(), 1, piece.size(), file);
    last = size < piece.size();
    if (std::ferror(file)) {
      std::perror(argv[1]);
      return 2;
    }
    if (XML_Parse(parser.get(), piece.data(), static_cast<int>(size), last) != XML_STATUS_OK) {
      std::fprintf(stderr, "%s:%lu: %s\n", argv[1],
                   static_cast<unsigned long>(XML_GetCurrentLineNumber(parser.get())),
                   XML_ErrorString(XML_GetErrorCode(parser.get())));
      return 1;
    }
  }
  return 0;
}
