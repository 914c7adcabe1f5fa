// The header row and the rows below it, shared by every spreadsheet format: which
// column holds what, and each row judged as a question.
#include "formats/spreadsheet/table.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "formats/shared/source_text.h"
#include "text/text.h"

namespace {

// What a header names.
enum class Role { None, Question, Option, ExtraOption, Correct };

struct Named {
  Role role = Role::None;
  int option = 0;  // for Role::Option, 0 to 3
};

bool isAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

char lowered(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// An option's place named by what follows "option", "answer" or "choice", or by a
// letter alone: a to d or 1 to 4 are the four, e on or 5 on one more.
Named optionSuffix(std::string_view suffix, bool lettersOnly) {
  if (suffix.size() == 1 && suffix[0] >= 'a' && suffix[0] <= 'd') {
    return {Role::Option, suffix[0] - 'a'};
  }
  if (suffix.size() == 1 && suffix[0] >= 'e' && suffix[0] <= 'h') return {Role::ExtraOption};
  if (lettersOnly || suffix.empty() || suffix.size() > 2) return {};
  if (!std::all_of(suffix.begin(), suffix.end(), isDigit) || suffix[0] == '0') return {};
  const int number =
      suffix.size() == 1 ? suffix[0] - '0' : 10 * (suffix[0] - '0') + suffix[1] - '0';
  if (number <= 4) return {Role::Option, number - 1};
  return {Role::ExtraOption};
}

Named roleOf(std::string_view header) {
  const std::string key = sheetHeaderKey(header);
  static constexpr std::string_view kQuestion[] = {"question", "questiontext", "prompt", "stem"};
  static constexpr std::string_view kCorrect[] = {"correct", "correctanswer", "correctanswers",
                                                  "answer",  "key",           "rightanswer"};
  if (std::ranges::find(kQuestion, key) != std::end(kQuestion)) return {Role::Question};
  if (std::ranges::find(kCorrect, key) != std::end(kCorrect)) return {Role::Correct};
  for (const std::string_view prefix : {"option", "answer", "choice"}) {
    if (key.starts_with(prefix))
      return optionSuffix(std::string_view(key).substr(prefix.size()), false);
  }
  return optionSuffix(key, true);
}

// Where `row`'s headers put each part, if it names the question and four options.
std::optional<SheetColumns> columnsOf(const SheetRow& row) {
  SheetColumns columns;
  bool question = false;
  std::array<bool, 4> options{};
  for (const SheetCell& cell : row.cells) {
    const std::size_t c = cell.column;
    const Named named = roleOf(cell.text);
    if (named.role == Role::Question && !question) {
      question = true;
      columns.question = c;
    } else if (named.role == Role::Option && !options[named.option]) {
      options[named.option] = true;
      columns.options[named.option] = c;
    } else if (named.role == Role::Correct && !columns.correct) {
      columns.correct = c;
    } else if (named.role == Role::ExtraOption) {
      columns.extraOptions.push_back(c);
    } else if (!isBlank(cell.text)) {
      columns.ignored.push_back(c);
    }
  }
  if (!question || !std::ranges::all_of(options, [](bool given) { return given; })) {
    return std::nullopt;
  }
  return columns;
}

// A cell's text on one line: each line's blanks at its ends dropped and the lines
// that are not blank joined with single spaces. `lines` is how many there were.
std::string cellText(const SheetCell& cell, int& lines) {
  std::string text;
  lines = 0;
  forEachLine(cell.text, [&](std::string_view line) {
    line = trimBlanks(line);
    if (line.empty()) return;
    if (!text.empty()) text += ' ';
    text += line;
    ++lines;
  });
  return text;
}

// One question as a row gives it, before it is judged.
struct RowParts {
  std::int64_t row = 0;
  QuizRecord record{};
  std::array<int, 5> lines{};  // of the question text and each option
  SheetCell correct{};
  bool correctColumn = true;
  std::vector<std::size_t> extraFilled;  // extra option columns with text
};

RowParts partsOf(const SheetRow& row, const SheetColumns& columns) {
  RowParts parts;
  parts.row = row.number;
  parts.record.line = row.number;
  parts.record.text = cellText(sheetCellAt(row, columns.question), parts.lines[0]);
  for (int i = 0; i < 4; ++i) {
    parts.record.options[i] = cellText(sheetCellAt(row, columns.options[i]), parts.lines[i + 1]);
  }
  parts.correctColumn = columns.correct.has_value();
  if (columns.correct) {
    const SheetCell& cell = sheetCellAt(row, *columns.correct);
    int lines = 0;
    parts.correct = {cellText(cell, lines), cell.number};
  }
  for (const std::size_t c : columns.extraOptions) {
    if (!isBlank(sheetCellAt(row, c).text)) parts.extraFilled.push_back(c);
  }
  return parts;
}

bool isEmpty(const RowParts& parts) {
  const QuizRecord& r = parts.record;
  return r.text.empty() && parts.correct.text.empty() && parts.extraFilled.empty() &&
         std::ranges::all_of(r.options, [](const std::string& o) { return o.empty(); });
}

constexpr std::string_view kFourOptions = ": only questions with four options can be converted";

// Why the row is no question, or nothing when it is one.
std::optional<std::string> refusal(RowParts& parts, const SheetRow& header) {
  QuizRecord& r = parts.record;
  if (r.text.empty()) return "the question cell is empty";
  std::string empty;
  for (int i = 0; i < 4; ++i) {
    if (r.options[i].empty()) listName(empty, std::string(1, letterOf(i)));
  }
  if (!empty.empty()) {
    return (empty.size() == 1 ? "option " + empty + " is empty"
                              : "options " + empty + " are empty") +
           std::string(kFourOptions);
  }
  if (!parts.extraFilled.empty()) {
    const std::size_t c = parts.extraFilled.front();
    return "the row has a fifth option (" + quoted(trimBlanks(sheetCellAt(header, c).text)) + ")" +
           std::string(kFourOptions);
  }
  if (!parts.correctColumn) {
    return "no column gives the right answer: the header row needs one named Correct";
  }
  if (parts.correct.text.empty()) return "the right answer is not given";
  const std::optional<std::vector<int>> answers = sheetRightAnswers(parts.correct, r.options);
  if (!answers) {
    return "the right answer " + quoted(parts.correct.text) +
           " is neither letters A to D, option numbers 1 to 4 nor the text of an option";
  }
  r.answers = *answers;
  return std::nullopt;
}

void judgeRow(RowParts& parts, const SheetRow& header, Conversion& out) {
  if (isEmpty(parts)) return;
  if (const std::optional<std::string> why = refusal(parts, header)) {
    out.diagnostics.push_back({parts.row, Severity::Error, *why + "; the row is skipped"});
    return;
  }
  for (int part = 0; part < 5; ++part) {
    if (parts.lines[part] > 1) {
      out.diagnostics.push_back({parts.row, Severity::Warning,
                                 partName(part) + " runs over " +
                                     std::to_string(parts.lines[part]) +
                                     " lines; they are joined with single spaces"});
    }
  }
  out.records.push_back(std::move(parts.record));
}

void noteIgnored(const SheetRow& header, const SheetColumns& columns, Conversion& out) {
  if (columns.ignored.empty()) return;
  std::string names;
  for (const std::size_t c : columns.ignored)
    listName(names, quoted(trimBlanks(sheetCellAt(header, c).text)));
  const bool one = columns.ignored.size() == 1;
  out.diagnostics.push_back({header.number, Severity::Note,
                             std::string(one ? "the column " : "the columns ") + names +
                                 (one ? " is" : " are") +
                                 " ignored: a question needs only its text, four options and "
                                 "the right answer"});
}

constexpr const char* kUnderstood =
    "a header row names the question (Question, Question text, Prompt or Stem), the four "
    "options (A to D, or Option, Answer or Choice followed by A to D or 1 to 4) and the "
    "right answer (Correct, Correct answer, Answer, Key or Right answer); without one, "
    "each row is the question, four options and the right answer";

void readWithoutHeader(const std::vector<SheetRow>& rows, Conversion& out) {
  const bool anySix =
      std::ranges::any_of(rows, [](const SheetRow& row) { return filledCells(row) == 6; });
  const bool anyFilled =
      std::ranges::any_of(rows, [](const SheetRow& row) { return filledCells(row) > 0; });
  if (!anySix) {
    if (anyFilled) {
      out.diagnostics.push_back(
          {0, Severity::Error,
           std::string("no header row and no row of six cells: ") + kUnderstood});
    }
    return;
  }
  const SheetColumns columns{0, 0, {1, 2, 3, 4}, 5, {}, {}};
  for (const SheetRow& row : rows) {
    const std::size_t filled = filledCells(row);
    if (filled == 0) continue;
    if (filled != 6) {
      out.diagnostics.push_back(
          {row.number, Severity::Error,
           "the row has " + plural(static_cast<std::int64_t>(filled), "cell") +
               ", not six, and no header row says what they are: without one, a row is the "
               "question, four options and the right answer; the row is skipped"});
      continue;
    }
    RowParts parts = partsOf(row, columns);
    judgeRow(parts, {}, out);
  }
}

// `text` as a whole number from 1 to 4, also written "2.0"; 0 when it is not one.
int optionNumber(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || value < 1 || value > 4) return 0;
  std::string_view rest(end, static_cast<std::size_t>(text.data() + text.size() - end));
  if (rest.starts_with('.')) {
    rest.remove_prefix(1);
    if (rest.find_first_not_of('0') != std::string_view::npos) return 0;
  } else if (!rest.empty()) {
    return 0;
  }
  return value;
}

// The pieces of `text` between commas, semicolons, bars, slashes and blanks,
// each without a parenthesis around it or a full stop after it, and without the
// word "and" between them.
std::vector<std::string_view> answerTokens(std::string_view text) {
  std::vector<std::string_view> tokens;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && std::string_view(",;|/ \t").find(text[i]) == std::string_view::npos)
      continue;
    // A letter may stand as it does before an option: "B)", "(B)", "B.".
    std::string_view token = text.substr(start, i - start);
    if (token.starts_with('(')) token.remove_prefix(1);
    if (token.ends_with(')') || token.ends_with('.')) token.remove_suffix(1);
    if (!token.empty()) tokens.push_back(token);
    start = i + 1;
  }
  if (tokens.size() > 2) {
    std::erase_if(tokens,
                  [](std::string_view t) { return startsCaseless(t, "AND") && t.size() == 3; });
  }
  return tokens;
}

std::optional<std::vector<int>> numbersOrLetters(const std::vector<std::string_view>& tokens) {
  std::vector<int> answers;
  const bool numbers =
      std::ranges::all_of(tokens, [](std::string_view t) { return optionNumber(t) > 0; });
  for (const std::string_view token : tokens) {
    if (numbers) {
      answers.push_back(optionNumber(token) - 1);
      continue;
    }
    for (const char c : token) {
      const char letter = lowered(c);
      if (!isAsciiLetter(c) || letter < 'a' || letter > 'd') return std::nullopt;
      answers.push_back(letter - 'a');
    }
  }
  if (answers.empty()) return std::nullopt;
  return answers;
}

bool sameCaseless(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return lowered(x) == lowered(y);
         });
}

// The one option whose text `text` is, by `same`; none when none or several are.
template <typename Same>
std::optional<std::vector<int>> optionWithText(std::string_view text,
                                               const std::array<std::string, 4>& options,
                                               Same same) {
  std::optional<std::vector<int>> found;
  for (int i = 0; i < 4; ++i) {
    if (!same(options[i], text)) continue;
    if (found) return std::nullopt;
    found = std::vector<int>{i};
  }
  return found;
}

}  // namespace

std::string sheetHeaderKey(std::string_view header) {
  for (const std::string_view cut : {" - ", "(", " \xE2\x80\x93 "}) {  // the last: an en dash
    header = header.substr(0, header.find(cut));
  }
  std::string key;
  for (const char c : header) {
    // "#" stays: "Question #" numbers the questions, it holds none.
    if (isAsciiLetter(c) || isDigit(c) || c == '#' || static_cast<unsigned char>(c) >= 0x80) {
      key += lowered(c);
    }
  }
  return key;
}

std::optional<SheetColumns> findSheetHeader(const std::vector<SheetRow>& rows) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (std::optional<SheetColumns> columns = columnsOf(rows[i])) {
      columns->row = i;
      return columns;
    }
  }
  return std::nullopt;
}

const SheetCell& sheetCellAt(const SheetRow& row, std::size_t column) {
  static const SheetCell kEmpty{};
  const auto found = std::ranges::lower_bound(row.cells, column, {}, &SheetCell::column);
  return found != row.cells.end() && found->column == column ? *found : kEmpty;
}

std::size_t filledCells(const SheetRow& row) {
  const auto last = std::find_if(row.cells.rbegin(), row.cells.rend(),
                                 [](const SheetCell& cell) { return !isBlank(cell.text); });
  return last == row.cells.rend() ? 0 : last->column + 1;
}

std::optional<std::vector<int>> sheetRightAnswers(const SheetCell& cell,
                                                  const std::array<std::string, 4>& options) {
  const std::string_view text = trimBlanks(cell.text);
  if (cell.number) {
    if (const int number = optionNumber(text); number > 0) return std::vector<int>{number - 1};
    return optionWithText(text, options, std::equal_to<std::string_view>());
  }
  const std::vector<std::string_view> tokens = answerTokens(text);
  // A lone letter or number names an option by its place; any other text that is
  // an option's own (an option "Bad") is that option before it is letters.
  const bool lone = tokens.size() == 1 && (tokens[0].size() == 1 || optionNumber(tokens[0]) > 0);
  if (!lone) {
    if (auto found = optionWithText(text, options, std::equal_to<std::string_view>())) return found;
  }
  if (auto answers = numbersOrLetters(tokens)) return answers;
  return optionWithText(text, options, sameCaseless);
}

Conversion readSheetRows(const std::vector<SheetRow>& rows) {
  Conversion out;
  const std::optional<SheetColumns> columns = findSheetHeader(rows);
  if (!columns) {
    readWithoutHeader(rows, out);
    return out;
  }
  const SheetRow& header = rows[columns->row];
  noteIgnored(header, *columns, out);
  for (std::size_t i = columns->row + 1; i < rows.size(); ++i) {
    RowParts parts = partsOf(rows[i], *columns);
    judgeRow(parts, header, out);
  }
  return out;
}
