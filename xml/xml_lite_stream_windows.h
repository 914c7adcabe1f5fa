// The document's bytes as the stream XmlLite reads its input through, for the
// Windows side of the XML reader, without ole32 or shlwapi: it hands out the bytes
// the caller already holds, the XML declaration written over as a comment.
#pragma once

#ifndef CINTERFACE
#define CINTERFACE
#endif
#include <windows.h>

#include <cstddef>
#include <string_view>

// XmlLite reads its input through ISequentialStream; this one hands out the bytes
// the caller already holds. It lives on the stack of readWith, which takes it back
// from the reader before it returns, so its count of references is kept only for
// COM's sake.
struct MemoryStream {
  ISequentialStream com;  // first, so that a pointer to it is one to the whole
  std::string_view bytes;
  std::size_t offset = 0;
  ULONG references = 1;
  // Wine's XmlLite takes white space at the very start of its input for the end of
  // the document. So the XML declaration, which the seam has judged, is handed out
  // as a comment of its size (its line ends kept), and a document without one that
  // starts with white space gets an empty comment first, `prefix`. A UTF-8 byte
  // order mark is not handed out: the reader is told the encoding.
  std::size_t commentFrom = 0;
  std::size_t commentClose = 0;  // where its "-->" goes: three bytes that are no line end
  std::size_t commentTo = 0;
  std::string_view prefix;
  std::size_t prefixHandedOut = 0;
};

// A stream over `document` up to `end` (where the parser is to stop), handed out
// from `offset`, the declaration at [declarationStart, declarationEnd) as a comment,
// and an empty comment first where there is no declaration and the bytes from
// `offset` start with white space.
MemoryStream memoryStream(std::string_view document, std::size_t end, std::size_t offset,
                          std::size_t declarationStart, std::size_t declarationEnd);
