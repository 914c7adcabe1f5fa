// The memory stream's functions, written in COM's C form as its table requires.
#include "xml/xml_lite_stream_windows.h"

#include <algorithm>
#include <cstring>

namespace {

// The interfaces' identities, written out: the C form declares them for uuid.lib,
// which is more to link for two constants.
constexpr GUID kUnknownId = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr GUID kSequentialStreamId = {
    0x0c733a30, 0x2a1c, 0x11ce, {0xad, 0xe5, 0x00, 0xaa, 0x00, 0x44, 0x77, 0x3d}};

constexpr std::string_view kEmptyComment = "<!---->";

MemoryStream& streamOf(ISequentialStream* com) {
  return *reinterpret_cast<MemoryStream*>(com);
}

HRESULT STDMETHODCALLTYPE streamQueryInterface(ISequentialStream* com, REFIID iid, void** object) {
  if (IsEqualIID(iid, kUnknownId) || IsEqualIID(iid, kSequentialStreamId)) {
    ++streamOf(com).references;
    *object = com;
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE streamAddRef(ISequentialStream* com) {
  return ++streamOf(com).references;
}

ULONG STDMETHODCALLTYPE streamRelease(ISequentialStream* com) {
  return --streamOf(com).references;
}

// How much of the `wanted` bytes the next piece hands out: up to just after the last
// ">" among them. Wine's XmlLite reads its input a piece at a time and takes a
// comment whose "-->" is cut between "--" and ">" for a broken one (a Moodle export
// has one comment per question), so no piece ends inside a "-->".
std::size_t pieceLength(const MemoryStream& stream, std::size_t wanted) {
  const std::string_view rest = stream.bytes.substr(stream.offset);
  if (wanted >= rest.size()) return rest.size();
  const std::size_t at = rest.substr(0, wanted).rfind('>');
  return at == std::string_view::npos ? wanted : at + 1;
}

// The bytes of the declaration that `out` holds from the document's byte `from`
// written over as a comment.
void writeComment(const MemoryStream& stream, char* out, std::size_t from, std::size_t count) {
  for (std::size_t at = std::max(from, stream.commentFrom);
       at < std::min(from + count, stream.commentTo); ++at) {
    char& c = out[at - from];
    if (at < stream.commentFrom + 4) {
      c = "<!--"[at - stream.commentFrom];
    } else if (at >= stream.commentClose && at < stream.commentClose + 3) {
      c = "-->"[at - stream.commentClose];
    } else if (c != '\r' && c != '\n') {
      c = ' ';
    }
  }
}

// Where the comment that stands for the declaration at [from, to) of `document` can
// close: the first three bytes after its "<!--" that are no line end ("version" holds
// them).
std::size_t commentCloseIn(std::string_view document, std::size_t from, std::size_t to) {
  std::size_t run = 0;
  for (std::size_t at = from + 4; at < to; ++at) {
    run = document[at] == '\r' || document[at] == '\n' ? 0 : run + 1;
    if (run == 3) return at - 2;
  }
  return from + 4;
}

HRESULT STDMETHODCALLTYPE streamRead(ISequentialStream* com, void* into, ULONG size, ULONG* done) {
  MemoryStream& stream = streamOf(com);
  std::size_t count = 0;
  if (stream.prefixHandedOut < stream.prefix.size()) {
    count = std::min<std::size_t>(size, stream.prefix.size() - stream.prefixHandedOut);
    std::memcpy(into, stream.prefix.data() + stream.prefixHandedOut, count);
    stream.prefixHandedOut += count;
  } else {
    count = pieceLength(stream, size);
    std::memcpy(into, stream.bytes.data() + stream.offset, count);
    writeComment(stream, static_cast<char*>(into), stream.offset, count);
    stream.offset += count;
  }
  if (done != nullptr) *done = static_cast<ULONG>(count);
  return count > 0 ? S_OK : S_FALSE;
}

HRESULT STDMETHODCALLTYPE streamWrite(ISequentialStream*, const void*, ULONG, ULONG* done) {
  if (done != nullptr) *done = 0;
  return STG_E_ACCESSDENIED;
}

const ISequentialStreamVtbl kMemoryStreamFunctions = {streamQueryInterface, streamAddRef,
                                                      streamRelease, streamRead, streamWrite};

}  // namespace

MemoryStream memoryStream(std::string_view document, std::size_t end, std::size_t offset,
                          std::size_t declarationStart, std::size_t declarationEnd) {
  MemoryStream stream;
  stream.com.lpVtbl = const_cast<ISequentialStreamVtbl*>(&kMemoryStreamFunctions);
  stream.bytes = document.substr(0, end);
  stream.offset = offset;
  stream.commentFrom = declarationStart;
  stream.commentTo = declarationEnd;
  stream.commentClose = commentCloseIn(document, declarationStart, declarationEnd);
  if (declarationEnd == 0 && offset < stream.bytes.size() &&
      (document[offset] == ' ' || document[offset] == '\t' || document[offset] == '\r' ||
       document[offset] == '\n')) {
    stream.prefix = kEmptyComment;
  }
  return stream;
}
