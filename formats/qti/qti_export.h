// A QTI export as a platform gives it: a ZIP archive (a Canvas quiz or course
// export, .zip or .imscc; a Blackboard pool or test export) holding QTI documents,
// or one QTI document on its own. The archive is read in memory only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/shared/quiz_record.h"

// Where a line of an export's messages points: documentOfLine(line) is the
// document (0: the input itself, k: the archive's k-th QTI document read), and
// lineInDocument(line) the line in it (0: the document as a whole).
inline constexpr int kQtiDocumentShift = 32;
inline std::size_t documentOfLine(std::int64_t line) {
  return static_cast<std::size_t>(line >> kQtiDocumentShift);
}
inline std::int64_t lineInDocument(std::int64_t line) {
  return line & ((std::int64_t{1} << kQtiDocumentShift) - 1);
}

// Whether `bytes` are a QTI export: a QTI document, or a ZIP archive holding one.
bool isQtiExport(std::string_view bytes);

// Reads the export `bytes`, handing `sink` each record and message, their lines as
// documentOfLine and lineInDocument take them apart; `documents`, where given, gets
// each document's name ("" for the input itself, then the archive's entries).
// An archive's QTI documents (entries whose root element is <questestinterop>) are
// read in the order its imsmanifest.xml names them, then those it does not name in
// the archive's order; its other entries are passed over. An archive that cannot be
// read (damaged, encrypted, a ZIP bomb, ...) is one error and gives no record.
void readQtiExportInto(std::string_view bytes, const RecordSink& sink,
                       std::vector<std::string>* documents = nullptr);
