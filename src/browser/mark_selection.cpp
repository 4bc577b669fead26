#include "browser/mark_selection.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "browser/list_view.h"
#include "db/mail_date.h"
#include "db/record_fields.h"
#include "db/record_scan.h"
#include "platform/cp437.h"
#include "platform/dos_path.h"
#include "text/plain_name.h"
#include "ui/colour_roles.h"
#include "ui/line_editor.h"
#include "ui/popup_menu.h"
#include "ui/progress_bar.h"
#include "ui/screen_frame.h"

namespace dk {

namespace {

// The pop-ups of the dialog stand at the right of the list, from the status row down, so
// that 17 items fit above the footer.
constexpr int kPopupColumn = 55;
constexpr int kPopupRow = 3;
constexpr int kMostItems = 17;

constexpr std::string_view kMoreFields = "weitere Felder...";
constexpr std::string_view kValuePrompt = "Wert: ";

std::string Padded(std::string_view text, std::size_t width) {
  std::string line(text.substr(0, width));
  line.resize(width, ' ');
  return line;
}

// The labels as the pop-up menu takes them, separated by "|".
std::string MenuText(std::span<const std::string_view> labels) {
  std::string text;
  for (std::string_view label : labels) {
    if (!text.empty()) text += '|';
    text += label;
  }
  return text;
}

// Item 1..N chosen, 0 after Esc.
int Choose(Console& con, std::span<const std::string_view> labels) {
  int selection = 0;
  PopupMenu(con, kPopupColumn, kPopupRow, MenuText(labels), selection);
  return std::max(selection, 0);
}

// The field, from pages of the kind's fields: a page that cannot show the rest ends in
// "weitere Felder...", which turns to the next one.
std::optional<int> ChooseField(Console& con, std::span<const RecordField> fields) {
  const int count = static_cast<int>(fields.size());
  for (int first = 0; first < count;) {
    const bool more = count - first > kMostItems;
    const int shown = more ? kMostItems - 1 : count - first;
    std::vector<std::string_view> labels;
    for (int i = first; i < first + shown; ++i) labels.push_back(fields[i].label);
    if (more) labels.push_back(kMoreFields);
    const int chosen = Choose(con, labels);
    if (chosen == 0) return std::nullopt;
    if (more && chosen == shown + 1) {
      first += shown;
      continue;
    }
    return first + chosen - 1;
  }
  return std::nullopt;
}

std::optional<Comparison> ChooseComparison(Console& con, FieldType type) {
  const std::vector<Comparison> fitting = ComparisonsFor(type);
  std::vector<std::string_view> labels;
  for (Comparison c : fitting) labels.push_back(ComparisonLabel(c));
  const int chosen = Choose(con, labels);
  if (chosen == 0) return std::nullopt;
  return fitting[static_cast<std::size_t>(chosen - 1)];
}

std::optional<MarkAction> ChooseAction(Console& con) {
  constexpr std::string_view kLabels[] = {"neu markieren", "dazu markieren",
                                          "nur unter den markierten", "Markierung entfernen"};
  constexpr MarkAction kActions[] = {MarkAction::kMarkAnew, MarkAction::kMarkMore,
                                     MarkAction::kKeepWithin, MarkAction::kUnmark};
  const int chosen = Choose(con, kLabels);
  if (chosen == 0) return std::nullopt;
  return kActions[chosen - 1];
}

std::string_view ValueHint(FieldType type) {
  switch (type) {
    case FieldType::kNumber:
      return "eine Zahl";
    case FieldType::kDate:
      return "ein Datum TT.MM.JJJJ, oder -N: N Tage vor heute";
    case FieldType::kText:
      break;
  }
  return "ein Text; a bis z gelten groß wie klein"_cp;
}

void ClearStatusRow(Console& con) {
  WriteAt(con, kStatusRow, 1, ColourRole::kFrame, std::string(80, ' '));
}

// The condition as the sysop writes its value; none when he gives no value. A value that
// does not fit the field is named on the status row and asked again.
std::optional<Condition> AskCondition(BrowserSession& state, int field, Comparison comparison) {
  Console& con = state.console;
  const RecordField& f = RecordFieldsOf(state.kind())[static_cast<std::size_t>(field)];
  const std::string head =
      std::string(f.label) + " " + std::string(ComparisonLabel(comparison)) + " ";
  const std::int64_t today = DayOf(state.clock.Now());
  if (comparison == Comparison::kEmpty || comparison == Comparison::kNotEmpty) {
    return MakeCondition(state.kind(), field, comparison, {}, DateStyle::kGerman, today, nullptr);
  }
  WriteAt(con, kStatusRow, 1, ColourRole::kStatus, Padded(ValueHint(f.type), 80));
  std::string value;
  for (;;) {
    WriteAt(con, kPromptRow, 1, ColourRole::kPrompt, Padded(head + std::string(kValuePrompt), 80));
    const int column = static_cast<int>(head.size() + kValuePrompt.size()) + 1;
    LineEditor(con, column, kPromptRow, std::min(30, 80 - column), value);
    if (value.empty()) return std::nullopt;
    std::string why;
    std::optional<Condition> condition =
        MakeCondition(state.kind(), field, comparison, value, DateStyle::kGerman, today, &why);
    if (condition) return condition;
    WriteAt(con, kStatusRow, 1, ColourRole::kStatus, Padded(why, 80));
  }
}

void ShowProgress(BrowserSession& state, std::int64_t n) {
  const double percent = ProgressPercent(n, state.db.recordCount);
  DrawProgress(state.console, kStatusRow, static_cast<std::size_t>(std::floor(percent / 5)),
               percent, ColourRole::kProgressBar, ColourRole::kProgressPercent);
  DrawMarkedLine(state);
}

// The lines the rows of an opened trigger file were made of, and the distributor: the
// file's name after its kind ("U_DB0ABC" goes to DB0ABC).
TriggerSource TriggerSourceOf(const BrowserSession& state) {
  if (state.kind() != DatabaseKind::kTriggers) return {};
  const BoardLevel& level = state.board();
  const std::string& name = level.enteredName();
  const std::size_t underscore = name.find('_');
  TriggerSource source;
  source.distributor = underscore == std::string::npos ? name : name.substr(underscore + 1);
  source.lineOf = [&level](std::int64_t row) -> std::string_view {
    const std::vector<std::size_t>& lineOfRow = level.triggerRowLines();
    if (row < 1 || static_cast<std::size_t>(row) > lineOfRow.size()) return {};
    const std::size_t line = lineOfRow[static_cast<std::size_t>(row - 1)];
    if (line >= level.triggerLines().size()) return {};
    return level.triggerLines()[line];
  };
  return source;
}

// A long loop over every record shown, showing its progress, and Esc ends it. The progress
// is drawn every hundredth of the file (every 100 records at least) and the keyboard looked
// at every 64 records: the sysop sees no difference, and a large file is spared most of the
// drawing and looking.
template <typename Visit>
void ForEachRecord(BrowserSession& state, Visit visit) {
  Console& con = state.console;
  ShowPleaseWait(con);
  WriteAt(con, kStatusRow, 50, ColourRole::kProgressTrack, std::string(20, ' '));
  const RecordFields::MailDateOf mailDate = [&state](std::string_view file) -> std::int64_t {
    const auto known = state.mailDates.find(file);
    if (known != state.mailDates.end()) return known->second;
    // A name from the list opens only a file of this board.
    const std::int64_t date =
        IsPlainName(file) ? MailDate(state.board().scanRoot() + "\\" + std::string(file)) : 0;
    state.mailDates.emplace(std::string(file), date);
    return date;
  };
  RecordScan scan(state);
  RecordFields record(state.kind(), state.listContext(), mailDate, TriggerSourceOf(state));
  SearchValues values;
  // A row of a board's list or of a trigger file weighs its mail's size; a user, address
  // or BID record always weighs the same, so its weight is decoded once.
  const bool sameWeight = IsSystemFile(state.kind());
  std::optional<double> weight;
  auto setMark = [&](std::int64_t n, bool mark) {
    if (!weight || !sameWeight) {
      scan.ReadSearchValues(n, values);
      weight = values.markWeight;
    }
    if (mark) {
      state.Mark(n, *weight);
    } else {
      state.Unmark(n, *weight);
    }
  };
  const std::int64_t progressStep = std::max<std::int64_t>(100, state.db.recordCount / 100);
  for (std::int64_t n = state.db.firstShownRecord; n <= state.db.recordCount; ++n) {
    if (n % progressStep == 0) ShowProgress(state, n);
    const bool stop = n % 64 == 0 && con.PollKey().Is(kEsc);
    record.Read(scan.RecordBytes(n), n);
    if (!record.IsEntryRow()) visit(record, [&](bool mark) { setMark(n, mark); });
    if (stop) break;
  }
  ClearStatusRow(con);
}

// The key a duplicate repeats, as it stands in the record; empty for none.
std::string_view DuplicateKey(const RecordFields& record) {
  std::string_view key;
  switch (record.kind()) {
    case DatabaseKind::kUsers:
      key = record.Value(*FieldIndex(DatabaseKind::kUsers, "call")).text;
      break;
    case DatabaseKind::kBoxes:
      key = record.Value(*FieldIndex(DatabaseKind::kBoxes, "address")).text;
      key = key.substr(0, key.find('.'));
      break;
    case DatabaseKind::kBids:
    case DatabaseKind::kUserMail:
    case DatabaseKind::kInfoMail:
      key = record.Value(*FieldIndex(record.kind(), "bid")).text;
      break;
    case DatabaseKind::kTriggers:
      // A row is its mail's record of the board's list (or a THEBOX line's words): the same
      // mail queued twice has the same BID.
      key = record.decoded().bidText;
      if (key.find_first_not_of(' ') == std::string_view::npos) key = {};
      break;
    default:
      break;
  }
  return key;
}

// The keys seen so far, in upper case, one after another in one piece of memory, found by
// their hash in a table of open slots, which doubles when it is half full: a set of strings
// would cost an allocation for each of a million users, and a key is compared only where
// its hash is met.
class KeySet {
 public:
  KeySet() : slots_(16) {}

  // Whether the key (in upper case) was not in the set; it is from now on.
  bool Insert(std::string_view upperKey) {
    const std::size_t hash = std::hash<std::string_view>{}(upperKey);
    std::size_t at = hash & (slots_.size() - 1);
    for (; slots_[at].key != 0; at = (at + 1) & (slots_.size() - 1)) {
      if (slots_[at].hash == hash && KeyOf(slots_[at].key) == upperKey) return false;
    }
    keys_.push_back({bytes_.size(), upperKey.size()});
    bytes_ += upperKey;
    slots_[at] = {hash, keys_.size()};
    if (2 * keys_.size() > slots_.size()) Grow();
    return true;
  }

 private:
  struct Slot {
    std::size_t hash = 0;
    std::size_t key = 0;  // 1 + the key's index; 0 for an open slot
  };
  struct Key {
    std::size_t offset;
    std::size_t length;
  };

  std::string_view KeyOf(std::size_t key) const {
    return std::string_view(bytes_).substr(keys_[key - 1].offset, keys_[key - 1].length);
  }
  void Grow() {
    std::vector<Slot> old(2 * slots_.size());
    old.swap(slots_);
    for (const Slot& slot : old) {
      if (slot.key == 0) continue;
      std::size_t at = slot.hash & (slots_.size() - 1);
      while (slots_[at].key != 0) at = (at + 1) & (slots_.size() - 1);
      slots_[at] = slot;
    }
  }

  std::string bytes_;
  std::vector<Key> keys_;
  std::vector<Slot> slots_;
};

void RunMarkByCondition(BrowserSession& state) {
  Console& con = state.console;
  WriteAt(con, kHeadingRow, 1, ColourRole::kBrowserHeading, "Markieren nach Bedingung");
  const std::span<const RecordField> fields = RecordFieldsOf(state.kind());
  const std::optional<int> field = ChooseField(con, fields);
  if (!field) return;
  const std::optional<Comparison> comparison =
      ChooseComparison(con, fields[static_cast<std::size_t>(*field)].type);
  if (!comparison) return;
  const std::optional<Condition> condition = AskCondition(state, *field, *comparison);
  ClearStatusRow(con);
  if (!condition) return;
  const std::optional<MarkAction> action = ChooseAction(con);
  if (!action) return;
  MarkByCondition(state, *condition, *action);
}

}  // namespace

bool SelectionOffered(DatabaseKind kind) {
  return !RecordFieldsOf(kind).empty();
}

void RunSelection(BrowserSession& state) {
  if (!SelectionOffered(state.kind())) return;
  constexpr std::string_view kLabels[] = {"Markieren nach Bedingung", "Doppelte markieren",
                                          "Leere markieren"};
  switch (Choose(state.console, kLabels)) {
    case 1:
      RunMarkByCondition(state);
      break;
    case 2:
      WriteAt(state.console, kHeadingRow, 1, ColourRole::kBrowserHeading, "Doppelte markieren");
      MarkDuplicates(state);
      break;
    case 3:
      WriteAt(state.console, kHeadingRow, 1, ColourRole::kBrowserHeading, "Leere markieren");
      MarkEmptySlots(state);
      break;
    default:
      break;
  }
}

void MarkByCondition(BrowserSession& state, const Condition& condition, MarkAction action) {
  if (action == MarkAction::kMarkAnew) state.DropMarks();
  ForEachRecord(state, [&](const RecordFields& record, auto setMark) {
    // An empty slot holds no values, so it meets no condition: "Leere markieren" marks them.
    const bool meets = Matches(condition, record) && !record.IsEmptySlot();
    if (action == MarkAction::kKeepWithin) {
      if (!meets && state.IsMarked(record.recordNumber())) setMark(false);
      return;
    }
    if (meets) setMark(action != MarkAction::kUnmark);
  });
}

void MarkDuplicates(BrowserSession& state) {
  KeySet seen;
  std::string key;
  ForEachRecord(state, [&](const RecordFields& record, auto setMark) {
    if (record.IsEmptySlot()) return;
    key = DuplicateKey(record);
    if (key.empty()) return;
    for (char& c : key)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (!seen.Insert(key)) setMark(true);
  });
}

void MarkEmptySlots(BrowserSession& state) {
  ForEachRecord(state, [&](const RecordFields& record, auto setMark) {
    if (record.IsEmptySlot()) setMark(true);
  });
}

}  // namespace dk
