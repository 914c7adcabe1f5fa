// A test program that reads one XML file through the seam and says what came of it:
// how many elements started, how many bytes of text came, and the failure with its
// line. The planted-DLL check runs it on Windows; the hostile-input measurements on
// POSIX.
#include <cstdio>
#include <fstream>
#include <string>

#include "xml/xml_reader.h"

namespace {

struct Counts {
  long long elements = 0;
  long long textBytes = 0;
  bool trace = false;
};

const char* failureName(XmlFailure failure) {
  switch (failure) {
    case XmlFailure::None:
      return "none";
    case XmlFailure::Malformed:
      return "malformed";
    case XmlFailure::Truncated:
      return "truncated";
    case XmlFailure::DocumentType:
      return "document type";
    case XmlFailure::TooDeep:
      return "too deep";
    case XmlFailure::Encoding:
      return "encoding";
    case XmlFailure::OutOfMemory:
      return "out of memory";
    case XmlFailure::ParserMissing:
      return "parser missing";
  }
  return "?";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: xml_probe FILE [--trace]\n");
    return 2;
  }
  // Read in one piece of the file's size, so that the memory a measurement sees is
  // the document's and the reader's, nothing more.
  std::ifstream file(argv[1], std::ios::binary | std::ios::ate);
  if (!file) {
    std::fprintf(stderr, "xml_probe: cannot open %s\n", argv[1]);
    return 2;
  }
  std::string bytes(static_cast<std::size_t>(file.tellg()), '\0');
  file.seekg(0);
  file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  Counts counts;
  counts.trace = argc > 2;
  XmlEvents events;
  events.context = &counts;
  events.elementStart = [](void* context, std::string_view name, const XmlAttribute*, std::size_t,
                           std::int64_t line) {
    auto& counts = *static_cast<Counts*>(context);
    ++counts.elements;
    if (counts.trace) std::printf("<%.*s @%lld>\n", int(name.size()), name.data(), (long long)line);
  };
  events.text = [](void* context, std::string_view text) {
    auto& counts = *static_cast<Counts*>(context);
    counts.textBytes += static_cast<long long>(text.size());
    if (counts.trace) std::printf("\"%.*s\"\n", int(text.size()), text.data());
  };
  const XmlResult result = readXml(bytes, events);
  std::printf("elements %lld, text bytes %lld, failure %s, line %lld\n", counts.elements,
              counts.textBytes, failureName(result.failure), static_cast<long long>(result.line));
  return result.failure == XmlFailure::None ? 0 : 1;
}
