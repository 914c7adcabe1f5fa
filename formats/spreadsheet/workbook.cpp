// Which sheet of a workbook holds the questions, and numbers as a sheet shows them.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "formats/spreadsheet/workbook.h"

WorkbookConversion readWorkbookQuestions(const WorkbookReading& reading) {
  WorkbookConversion out;
  const WorkbookSheet* chosen = nullptr;
  for (const WorkbookSheet& sheet : reading.sheets) {
    if (findSheetHeader(sheet.rows)) {
      chosen = &sheet;
      break;
    }
  }
  if (chosen == nullptr && !reading.sheets.empty()) chosen = &reading.sheets.front();
  if (chosen != nullptr) {
    out.sheet = chosen->name;
    out.conversion = readSheetRows(chosen->rows);
  }
  if (!reading.failure.empty()) {
    out.conversion.diagnostics.push_back(
        {0, Severity::Error, reading.failure + "; what stands after that is not read"});
  } else if (reading.sheets.empty()) {
    out.conversion.diagnostics.push_back({0, Severity::Error, "the workbook holds no sheet"});
  }
  return out;
}

namespace {

// The number `number` in General format.
std::string inGeneral(double number) {
  char text[64];
  const auto written =
      std::to_chars(text, text + sizeof text, number, std::chars_format::general, 15);
  std::string shown(text, written.ptr);
  return shown == "-0" ? "0" : shown;
}

// What a format of digits asks for: its decimals, thousands' commas, a percent.
struct DigitFormat {
  int decimals = 0;
  bool thousands = false;
  bool percent = false;
};

// `code` as a format of digits ("0", "0.00", "#,##0", "0.0%"), its first section
// (for positive numbers) alone; none when it is another kind of format.
std::optional<DigitFormat> digitFormatOf(std::string_view code) {
  code = code.substr(0, code.find(';'));
  DigitFormat format;
  format.percent = code.ends_with('%');
  if (format.percent) code.remove_suffix(1);
  const std::size_t point = code.find('.');
  const std::string_view whole = code.substr(0, point);
  const std::string_view decimals = point == std::string_view::npos ? "" : code.substr(point + 1);
  if (whole.empty() || whole.find_first_not_of("#0,") != std::string_view::npos ||
      decimals.find_first_not_of("0#") != std::string_view::npos || decimals.size() > 15) {
    return std::nullopt;
  }
  format.thousands = whole.find(',') != std::string_view::npos;
  format.decimals = static_cast<int>(decimals.size());
  return format;
}

std::string inDigits(double number, const DigitFormat& format) {
  if (format.percent) number *= 100;
  char text[400];
  const auto written =
      std::to_chars(text, text + sizeof text, number, std::chars_format::fixed, format.decimals);
  if (written.ec != std::errc()) return inGeneral(number);
  std::string shown(text, written.ptr);
  if (format.thousands) {
    const std::size_t sign = shown.starts_with('-') ? 1 : 0;
    for (std::size_t at = std::min(shown.find('.'), shown.size()); at > sign + 3; at -= 3) {
      shown.insert(at - 3, ",");
    }
  }
  if (shown.find_first_not_of("-0.,") == std::string::npos && shown.starts_with('-')) {
    shown.erase(0, 1);  // no minus before a number shown as zero
  }
  return format.percent ? shown + "%" : shown;
}

}  // namespace

std::string shownNumber(std::string_view value, std::string_view code) {
  double number = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
  if (error != std::errc() || end != value.data() + value.size() || !std::isfinite(number)) {
    return std::string(value);
  }
  if (const std::optional<DigitFormat> format = digitFormatOf(code))
    return inDigits(number, *format);
  return inGeneral(number);
}
