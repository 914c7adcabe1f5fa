// The words for an XML document that could not be read to its end, for the formats
// that are XML (Moodle XML, QTI): the same failure is told the same way in each.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "xml/xml_reader.h"

// The message about `failure`, where reading stopped: the failure in words (a
// document type declaration in `documentType`, which each format words for its own
// files; a document cut short as holding no element when no root was seen), then
// what it costs: the question begun on `openQuestion` (0: none was open) is
// skipped, and whether anything after it is read.
std::string xmlFailureMessage(XmlFailure failure, bool rootSeen, std::int64_t openQuestion,
                              std::string_view documentType);
