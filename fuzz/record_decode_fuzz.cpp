// Decodes arbitrary bytes as a record of every database kind (users, neighbour mailboxes,
// BIDs, and the rows of the board work list: entry rows, mail rows, trigger rows with their
// link records), shows it as the list and the detail view do, and stores edits, erasing and
// restoring back into it. No stored field may reach outside its bytes, no decoded text may
// be wider than its field, and every list row is 80 characters.
//
// Input: four header bytes (kind, entry rows, record number, inside a trigger file), then
// the record, the separator line, the link record, the separator line, an edited text.
#include <array>

#include "app/browse_menu_choice.h"
#include "browser/detail_view.h"
#include "browser/list_view.h"
#include "db/record_edit.h"
#include "db/record_layout.h"
#include "db/record_view.h"
#include "fuzz_support.h"
#include "support/board_steps.h"

namespace {

using namespace dk;
using fuzz::Check;

constexpr std::array kUserFields = {
    EditField::kUserCall,         EditField::kUserName,        EditField::kUserHomeBbs,
    EditField::kUserPrompt,       EditField::kUserLanguage,    EditField::kUserPassword,
    EditField::kUserLoginCommand, EditField::kUserTtyPassword, EditField::kUserLink,
    EditField::kUserUfwdLink,     EditField::kUserPwdType,     EditField::kUserFwdTimeout,
    EditField::kUserNewcall,      EditField::kUserPacLen,      EditField::kUserFlagH,
    EditField::kUserFlagL,        EditField::kUserFlagR,       EditField::kUserFlagS,
    EditField::kUserFlagN,        EditField::kUserFlagF};
constexpr std::array kBoxFields = {EditField::kBoxAddress, EditField::kBoxHeader,
                                   EditField::kBoxBid, EditField::kBoxBoard, EditField::kBoxUser};
constexpr std::array kBidFields = {EditField::kBidBid, EditField::kBidBoard};
constexpr std::array kListFields = {EditField::kListFrom, EditField::kListAtBbs,
                                    EditField::kListTitle, EditField::kListBid};

void CheckWidths(DatabaseKind kind, const RecordView& v) {
  Check(v.fileNameText.size() <= 8, "file name wider than its field");
  Check(v.title23.size() <= 23, "short title too long");
  Check(v.header52.size() <= 52, "short header too long");
  Check(v.flagColumn.size() <= 8, "flag column too long");
  Check(v.bytesShort.size() <= 6, "short size too long");
  Check(v.callText.size() <= 24, "call wider than its field");
  Check(v.titleText.size() <= 48, "title wider than its field");
  Check(v.remainderText.size() <= 20, "remainder wider than its field");
  if (kind == DatabaseKind::kUsers)
    Check(v.flagLine.size() == 11, "user flag line not 11 characters");
  if (IsBoardTree(kind)) Check(v.flagLine.size() <= 15, "flag line wider than the flags");
  if (v.isMail) Check(v.fileNameText.size() <= 7, "mail file name over 7 characters");
  Check(!v.isMail || IsBoardTree(kind), "a mail outside the mail lists");
  Check(ListRowText(kind, v).size() == 80, "a list row not 80 characters");
}

// The bytes outside `keep` are those of `before`.
void CheckOnlyInside(const std::string& before, const std::string& after, FieldRange keep,
                     const char* what) {
  Check(after.size() == before.size(), what);
  for (std::size_t i = 0; i < before.size(); ++i) {
    const bool inside =
        static_cast<int>(i) >= keep.offset && static_cast<int>(i) < keep.offset + keep.width;
    if (!inside) Check(after[i] == before[i], what);
  }
}

template <std::size_t N>
void StoreEdits(DatabaseKind kind, const std::array<EditField, N>& fields,
                const std::string& record, const std::string& text) {
  for (EditField field : fields) {
    std::string edited = record;
    EncodeField(field, text, edited);
    CheckOnlyInside(record, edited, StoredRange(field), "an edit reached outside its field");
    RecordView view;
    DecodeRecord(kind, edited, 1, {}, {}, view);
    CheckWidths(kind, view);
  }
}

void EraseAndRestore(DatabaseKind kind, std::int64_t number, std::int64_t lineCount,
                     const std::string& record) {
  std::string erased = record;
  EraseRecord(kind, number, lineCount, erased);
  Check(erased.size() == record.size(), "erasing changed the record's length");
  if (kind == DatabaseKind::kUsers) {
    CheckOnlyInside(record, erased, {0, user_record::kErasedLength},
                    "erasing a user cleared its tail");
  } else if (kind == DatabaseKind::kBoxes) {
    CheckOnlyInside(record, erased, {0, box_record::kErasedLength},
                    "erasing a box cleared its tail");
  } else if (kind == DatabaseKind::kUserMail || kind == DatabaseKind::kInfoMail) {
    CheckOnlyInside(record, erased, list_record::kState,
                    "erasing a mail changed more than its state");
    std::string restored = erased;
    RestoreRecord(kind, number, lineCount, restored);
    CheckOnlyInside(record, restored, list_record::kState, "restoring changed more than the state");
  }
}

// The first byte picks the kind in this order, which the corpus was made for.
constexpr DatabaseKind kKinds[] = {DatabaseKind::kUsers,    DatabaseKind::kBoxes,
                                   DatabaseKind::kBids,     DatabaseKind::kUserMail,
                                   DatabaseKind::kInfoMail, DatabaseKind::kTriggers};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const DatabaseKind kind = kKinds[data[0] % std::size(kKinds)];
  const std::int64_t lineCount = data[1] % 4;
  const std::int64_t number = 1 + data[2] % 8;
  const bool insideTrigger = kind == DatabaseKind::kTriggers && (data[3] & 1) != 0;
  const std::vector<std::string> parts = fuzz::Parts(fuzz::Bytes(data + 4, size - 4), 3);
  const std::string& record = parts[0];
  const std::string link = insideTrigger ? parts[1] : std::string();

  RecordView view;
  DecodeRecord(kind, record, number, {lineCount, insideTrigger}, link, view);
  CheckWidths(kind, view);
  DecodeDetail(kind, record, view);

  // The detail view draws whatever the record holds.
  testing::TestApp t;
  testing::ChangeFound(
      t.app.board, [&](LevelFound& found) { found.triggerKind = (data[3] & 2) != 0 ? "M" : "U"; });
  BrowserSession state = SessionOf(t.app);
  state.db.kind = kind;
  state.db.record = record;
  state.view = view;
  state.currentRecord() = number;
  state.fieldCursor() = 1 + data[3] / 4 % 5;
  DrawDetailView(state);

  // Edits, erasing and restoring work on whole records as the browser reads them.
  std::string whole = record;
  whole.resize(static_cast<std::size_t>(RecordLength(kind)), '\0');
  const std::string& text = parts[2];
  switch (kind) {
    case DatabaseKind::kUsers:
      StoreEdits(kind, kUserFields, whole, text);
      break;
    case DatabaseKind::kBoxes:
      StoreEdits(kind, kBoxFields, whole, text);
      break;
    case DatabaseKind::kBids:
      StoreEdits(kind, kBidFields, whole, text);
      break;
    default:
      StoreEdits(kind, kListFields, whole, text);
      break;
  }
  EraseAndRestore(kind, number, lineCount, whole);
  return 0;
}
