#include "browser/search.h"

#include <array>
#include <cmath>
#include <string>

#include "browser/list_view.h"
#include "db/record_scan.h"
#include "platform/dos_path.h"
#include "text/number_format.h"
#include "ui/colour_roles.h"
#include "ui/line_editor.h"
#include "ui/progress_bar.h"
#include "ui/screen_frame.h"

namespace dk {

namespace {

using enum BrowserFunction;

// Letters a to z in upper case, every other character as it is.
constexpr std::array<char, 256> kUpperLetter = [] {
  std::array<char, 256> table{};
  for (int c = 0; c < 256; ++c) {
    table[static_cast<std::size_t>(c)] = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  }
  return table;
}();

char UpperLetter(char c) {
  return kUpperLetter[static_cast<unsigned char>(c)];
}

bool EqualAt(std::string_view text, std::size_t at, std::string_view term) {
  for (std::size_t k = 0; k < term.size(); ++k) {
    if (UpperLetter(text[at + k]) != UpperLetter(term[k])) return false;
  }
  return true;
}

// Asks for the term and takes its stars off into the search mode. False when the sysop
// gave no term.
bool AskSearchTerm(Console& con, Remembered& remembered) {
  WriteAt(con, kPromptRow, 1, ColourRole::kPrompt, "Begriff: ");
  std::string term = remembered.searchTerm;
  LineEditor(con, 10, kPromptRow, 50, term);
  if (term.empty()) return false;
  term = UpperAscii(term);
  int mode = 0;
  if (term.back() == '*') {
    mode += 1;
    term.pop_back();
  }
  if (!term.empty() && term.front() == '*') {
    mode += 2;
    term.erase(0, 1);
  }
  remembered.searchTerm = term;
  remembered.searchMode = mode;
  return true;
}

// Looks for one term in many texts, as FindNoCase does. The character under the term's
// last place tells how far the term can move on (Boyer-Moore-Horspool), so a search over
// every record compares at few places of each value.
class TermFinder {
 public:
  explicit TermFinder(std::string_view term) : term_(term) {
    const std::size_t length = term.size();
    shift_.fill(length);
    for (std::size_t k = 0; k + 1 < length; ++k) {
      const auto upper = static_cast<unsigned char>(UpperLetter(term[k]));
      shift_[upper] = length - 1 - k;
      if (upper >= 'A' && upper <= 'Z') shift_[upper + 32] = length - 1 - k;
    }
  }

  int Find(std::string_view text) const {
    const std::size_t length = term_.size();
    if (text.size() < length) return 0;
    if (length == 0) return text.empty() ? -1 : 1;
    for (std::size_t at = 0; at + length <= text.size();
         at += shift_[static_cast<unsigned char>(text[at + length - 1])]) {
      if (!EqualAt(text, at, term_)) continue;
      if (text.size() == length) return -1;
      return static_cast<int>(at) + 1;
    }
    return 0;
  }

  std::size_t length() const { return term_.size(); }

 private:
  std::string_view term_;
  std::array<std::size_t, 256> shift_;
};

// The first value that holds the term decides, whatever the values after it hold.
int FindInValues(const SearchValues& v, const TermFinder& term) {
  for (const std::string_view* value :
       {&v.callText, &v.nameText, &v.homeText, &v.promptText, &v.languageText, &v.titleText,
        &v.fileNameText, &v.bidText, &v.boardText}) {
    if (value->size() < term.length()) continue;  // most values of most records
    const int found = term.Find(*value);
    if (found != 0) return found;
  }
  return 0;
}

bool Matches(int found, int mode) {
  if (found == -1) return true;
  switch (mode) {
    case 1:
      return found == 1;
    case 2:
      return found > 1;
    case 3:
      return found > 0;
    default:
      return false;
  }
}

void ShowProgress(BrowserSession& state, std::int64_t j) {
  Console& con = state.console;
  const double percent = ProgressPercent(j, state.db.recordCount);
  DrawProgress(con, kStatusRow, static_cast<std::size_t>(std::floor(percent / 5)), percent,
               ColourRole::kProgressBar, ColourRole::kProgressPercent);
  DrawMarkedLine(state);
}

// Functions 1 to 3: look for the term, showing progress, until Esc or a find. False when
// the search went through to the last record without a match.
bool SearchForTerm(BrowserSession& state, BrowserFunction function) {
  const TermFinder term(state.remembered.searchTerm);
  const int mode = state.remembered.searchMode;
  const std::int64_t first =
      function == kFindNext ? state.currentRecord() + 1 : state.db.firstShownRecord;
  RecordScan scan(state);
  SearchValues values;
  bool found = false;
  for (std::int64_t j = first; j <= state.db.recordCount; ++j) {
    if (j % 100 == 0) ShowProgress(state, j);
    const bool lastOne = state.console.PollKey().Is(kEsc);
    // Most records hold the term nowhere; those are passed over undecoded.
    const bool mayHold = term.length() == 0 || term.Find(scan.SearchedBytes(j)) != 0;
    if (mayHold) scan.ReadSearchValues(j, values);
    if (mayHold && Matches(FindInValues(values, term), mode)) {
      if (function == kFindNext) {
        state.currentRecord() = j;
        WriteAt(state.console, kStatusRow, 1, ColourRole::kFrame, std::string(80, ' '));
        return true;
      }
      if (function == kMarkMatches) state.Mark(j, values.markWeight);
      if (function == kUnmarkMatches) state.Unmark(j, values.markWeight);
      found = true;
    }
    if (lastOne) return true;  // stopped: what lies beyond is not known
  }
  return found;
}

// Functions 4 to 6: every record, no term, no progress, no key check.
void ChangeAllMarks(BrowserSession& state, BrowserFunction function) {
  RecordScan scan(state);
  SearchValues values;
  for (std::int64_t j = state.db.firstShownRecord; j <= state.db.recordCount; ++j) {
    scan.ReadSearchValues(j, values);
    const bool marked = state.IsMarked(j);
    if ((function == kMarkAll || function == kInvertMarks) && !marked) {
      state.Mark(j, values.markWeight);
    } else if ((function == kClearMarks || function == kInvertMarks) && marked) {
      state.Unmark(j, values.markWeight);
    }
  }
}

}  // namespace

int FindNoCase(std::string_view text, std::string_view term) {
  return TermFinder(term).Find(text);
}

void RunSearch(BrowserSession& state, BrowserFunction function) {
  Console& con = state.console;
  WriteAt(con, kHeadingRow, 1, ColourRole::kBrowserHeading, "Suchmodus");
  if (function >= kFindNext && function <= kUnmarkMatches) {
    if (!AskSearchTerm(state.console, state.remembered)) return;
    WriteAt(con, kStatusRow, 50, ColourRole::kProgressTrack, std::string(20, ' '));
    ShowPleaseWait(con);
    if (!SearchForTerm(state, function)) state.infoNotice = "Nicht gefunden";
  } else if (function >= kMarkAll && function <= kInvertMarks) {
    ChangeAllMarks(state, function);
  }
}

void GotoLine(BrowserSession& state) {
  Console& con = state.console;
  std::string& text = state.remembered.gotoText;
  double line = 0;
  do {
    WriteAt(con, kHeadingRow, 1, ColourRole::kBrowserHeading, "Gehe zu Zeile");
    WriteAt(con, kPromptRow, 1, ColourRole::kPrompt, "Zeile: ");
    LineEditor(con, 10, kPromptRow, 51, text);
    line = std::trunc(NumericValue(text));
  } while (line < 0 || line > static_cast<double>(state.db.recordCount));
  if (line > 0) state.currentRecord() = static_cast<std::int64_t>(line);
}

}  // namespace dk
