#include "formats/spreadsheet/workbook_archive.h"

#include <cstdint>
#include <string>

#include "formats/spreadsheet/csv.h"
#include "zip/zip_archive.h"

namespace {

// A workbook's archive, the listing of its entries and what may still be read of
// them: every part read counts, so that many sheets cannot make the converter
// inflate more than any question bank needs.
struct Archive {
  std::string_view bytes;
  ZipListing listing;
  ZipReadBudget budget{"the workbook's parts"};
};

bool readEntry(void* context, std::string_view name, std::string& bytes, std::string& why) {
  Archive& archive = *static_cast<Archive*>(context);
  const ZipEntry* entry = findZipEntry(archive.listing.entries, name);
  if (entry == nullptr) return false;
  ZipRead read = readZipEntryWithin(archive.bytes, *entry, archive.budget);
  if (read.error.failure != ZipFailure::None) {
    why = read.error.message;
    return false;
  }
  bytes = std::move(read.bytes);
  return true;
}

constexpr std::string_view kOdsMimetype = "application/vnd.oasis.opendocument.spreadsheet";

}  // namespace

WorkbookConversion readWorkbookFile(QuizFormat format, std::string_view bytes) {
  Archive archive{bytes, listZipEntries(bytes)};
  if (archive.listing.error.failure != ZipFailure::None) {
    WorkbookConversion failed;
    failed.conversion.diagnostics.push_back({0, Severity::Error,
                                             "not an " + std::string(formatName(format)) +
                                                 " workbook: " + archive.listing.error.message});
    return failed;
  }
  const WorkbookParts parts{&archive, readEntry};
  return readWorkbookQuestions(format == QuizFormat::Ods ? readOdsSheets(parts)
                                                         : readXlsxSheets(parts));
}

std::optional<QuizFormat> spreadsheetFormatOf(std::string_view bytes) {
  if (looksLikeZipArchive(bytes)) {
    Archive archive{bytes, listZipEntries(bytes)};
    const std::vector<ZipEntry>& entries = archive.listing.entries;
    if (findZipEntry(entries, "xl/workbook.xml") != nullptr) return QuizFormat::Xlsx;
    std::string mimetype;
    std::string why;
    if (findZipEntry(entries, "content.xml") != nullptr &&
        readEntry(&archive, "mimetype", mimetype, why) && mimetype.starts_with(kOdsMimetype)) {
      return QuizFormat::Ods;
    }
    return std::nullopt;
  }
  if (csvHasHeader(bytes)) return QuizFormat::Csv;
  return std::nullopt;
}
