// Reading a QTI export: the archive's directory, its manifest for the order, and
// each QTI document it holds, read together so that an item given twice comes once.
#include "formats/qti/qti_export.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "formats/qti/qti.h"
#include "text/text.h"
#include "xml/xml_reader.h"
#include "zip/zip_archive.h"

namespace {

// The file extensions QTI documents come under: .xml, .xml.qti (Canvas), .qti,
// .dat (Blackboard). Other entries (pictures, pages) are never read.
bool mayHoldQti(std::string_view name) {
  if (name.size() < 4) return false;
  const std::string_view extension = name.substr(name.size() - 4);
  return startsCaseless(extension, ".XML") || startsCaseless(extension, ".QTI") ||
         startsCaseless(extension, ".DAT");
}

// The files a manifest names, in its order: each <resource>'s and <file>'s href
// (Common Cartridge, Canvas) and Blackboard's bb:file.
struct ManifestNames {
  std::vector<std::string> names;
};

void onManifestElement(void* context, std::string_view name, const XmlAttribute* attributes,
                       std::size_t count, std::int64_t) {
  const std::string_view local = name.substr(name.rfind(':') + 1);
  if (local != "resource" && local != "file") return;
  auto& names = static_cast<ManifestNames*>(context)->names;
  for (std::size_t i = 0; i < count; ++i) {
    const std::string_view attribute = attributes[i].name.substr(attributes[i].name.rfind(':') + 1);
    if (attribute == "href" || attribute == "file") names.emplace_back(attributes[i].value);
  }
}

std::vector<std::string> manifestOrder(std::string_view archive,
                                       const std::vector<ZipEntry>& entries) {
  const ZipEntry* manifest = findZipEntry(entries, "imsmanifest.xml");
  if (manifest == nullptr) return {};
  const ZipRead read = readZipEntry(archive, *manifest);
  ManifestNames found;
  // A manifest that cannot be read says no order; its archive's order stands.
  if (read.error.failure == ZipFailure::None) {
    readXml(read.bytes, XmlEvents{&found, onManifestElement, nullptr, nullptr});
  }
  for (std::string& name : found.names) {
    if (name.starts_with("./")) name.erase(0, 2);
  }
  return std::move(found.names);
}

// The archive's entries that may hold QTI, in the manifest's order, then the
// archive's; each once. An archive may list 100,000 entries and its manifest as
// many names, so entries are found by name through a table, not one by one.
std::vector<const ZipEntry*> entriesInOrder(std::string_view archive,
                                            const std::vector<ZipEntry>& entries) {
  std::unordered_map<std::string_view, const ZipEntry*> byName;
  for (const ZipEntry& entry : entries) byName.try_emplace(entry.name, &entry);
  std::vector<const ZipEntry*> order;
  std::unordered_set<const ZipEntry*> taken;
  const auto add = [&](const ZipEntry* entry) {
    if (mayHoldQti(entry->name) && entry->name != "imsmanifest.xml" && taken.insert(entry).second) {
      order.push_back(entry);
    }
  };
  for (const std::string& name : manifestOrder(archive, entries)) {
    if (const auto found = byName.find(name); found != byName.end()) add(found->second);
  }
  for (const ZipEntry& entry : entries) add(&entry);
  return order;
}

struct ArchiveDocuments {
  std::vector<std::string> names;
  std::vector<std::string> bytes;
  ZipError error;
};

// The QTI documents of `archive`, in entriesInOrder's order, up to the first that
// fails to be read; only the first of them when `firstOnly`.
ArchiveDocuments qtiDocumentsOf(std::string_view archive, bool firstOnly) {
  ArchiveDocuments found;
  const ZipListing listing = listZipEntries(archive);
  if (listing.error.failure != ZipFailure::None) {
    found.error = listing.error;
    return found;
  }
  // Every XML file read counts, QTI or not, so that many of them cannot make the
  // converter inflate more than any question bank needs.
  ZipReadBudget budget{"the archive's XML files"};
  for (const ZipEntry* entry : entriesInOrder(archive, listing.entries)) {
    ZipRead read = readZipEntryWithin(archive, *entry, budget);
    if (read.error.failure != ZipFailure::None) {
      found.error = std::move(read.error);
      if (found.error.entry.empty()) found.error.entry = entry->name;
      return found;
    }
    if (!isQtiDocument(read.bytes)) continue;
    found.names.push_back(entry->name);
    found.bytes.push_back(std::move(read.bytes));
    if (firstOnly) break;
  }
  return found;
}

// Hands `sink` the records and messages of an archive's documents, each line
// telling its document (documentOfLine), the archive itself being document 0.
void sendConversion(QtiConversion& read, const RecordSink& sink) {
  for (std::size_t i = 0; i < read.records.size(); ++i) {
    read.records[i].line += static_cast<std::int64_t>(read.documentOf[i] + 1) << kQtiDocumentShift;
    sendRecord(sink, read.records[i]);
  }
  for (QtiDiagnostic& d : read.diagnostics) {
    d.diagnostic.line += static_cast<std::int64_t>(d.document + 1) << kQtiDocumentShift;
    sendDiagnostic(sink, d.diagnostic);
  }
}

void readArchiveInto(std::string_view archive, const RecordSink& sink,
                     std::vector<std::string>* documents) {
  ArchiveDocuments found = qtiDocumentsOf(archive, false);
  if (found.error.failure != ZipFailure::None) {
    // Nothing of a damaged or hostile archive is read: one error says why, about
    // the entry concerned where there is one.
    std::int64_t line = 0;
    if (!found.error.entry.empty()) {
      if (documents != nullptr) documents->push_back(found.error.entry);
      line = std::int64_t{1} << kQtiDocumentShift;
    }
    sendDiagnostic(sink, line, true, found.error.message + "; nothing in the archive is read");
    return;
  }
  if (found.names.empty()) {
    sendDiagnostic(sink, 0, true,
                   "the archive holds no QTI document (an XML file whose root element is "
                   "<questestinterop>): it is no Canvas or Blackboard question export");
    return;
  }
  std::vector<QtiDocument> list;
  for (std::size_t i = 0; i < found.names.size(); ++i) {
    list.push_back({found.names[i], found.bytes[i]});
  }
  QtiConversion read = readQti(list);
  if (documents != nullptr)
    documents->insert(documents->end(), found.names.begin(), found.names.end());
  sendConversion(read, sink);
}

}  // namespace

bool isQtiExport(std::string_view bytes) {
  if (isQtiDocument(bytes)) return true;
  if (!looksLikeZipArchive(bytes)) return false;
  // One document tells it: the archive is inflated whole only when it is read.
  return !qtiDocumentsOf(bytes, true).names.empty();
}

void readQtiExportInto(std::string_view bytes, const RecordSink& sink,
                       std::vector<std::string>* documents) {
  if (documents != nullptr) documents->assign(1, "");
  if (looksLikeZipArchive(bytes)) return readArchiveInto(bytes, sink, documents);
  Conversion read = readQti(bytes);
  for (QuizRecord& record : read.records) sendRecord(sink, record);
  for (Diagnostic& d : read.diagnostics) sendDiagnostic(sink, d);
}
