/*
 * Draws one database record as labelled rows and edits the row, or the user flag, under the
 * cursor. A table per database gives the label, text, editor width and encoding of its fields, and
 * drawing and editing share it, so that entry n stands in row 4 + n for both. An edit runs the
 * line editor, checks the text, reads the record into the shared buffer db.record, encodes the one
 * field there and hands back which field it was. Only then is the current record written and the
 * field copied into the marked ones. Mail lists and trigger files go to the list detail view.
 */
#include "browser/detail_view.h"

#include <optional>
#include <span>
#include <string>

#include "browser/list_detail_view.h"
#include "browser/write_check.h"
#include "db/record_edit.h"
#include "platform/cp437.h"
#include "text/callsign.h"
#include "text/number_format.h"
#include "text/text_helpers.h"
#include "ui/colour_roles.h"
#include "ui/line_editor.h"
#include "ui/screen_frame.h"

namespace dk {

namespace {

// The labels are 14 characters long and start in column 1, so values and the editor start in
// column 15. A label of another length would put the editor beside the text it edits.
constexpr int kValueColumn = 15;
constexpr int kFlagColumn = 48;  // flag position p sits at column 48 + p

// What a text must pass before it is stored.
enum class Check { kNone, kCallsign, kCallBeforeDot };

// The member pointer lets one table serve both ways: drawing reads the text of the view through
// it, and editing puts the new text back through it.
struct FieldSpec {
  std::string_view label;
  std::string RecordView::*value;
  int width;  // of the editor
  EditField field;
  Check check = Check::kNone;
  std::string_view notStored = {};  // a text that leaves the field as it is
};

// The order is the order on the screen and of the field cursor: the ninth entry, Link, is drawn in
// row 13 and edited there when the cursor is 9. Entries 11 to 14 share their rows with the login
// times and counters drawn from column 25, so their editors must stay narrow.
constexpr FieldSpec kUserFields[] = {
    {"  Rufzeichen: ", &RecordView::callText, 6, EditField::kUserCall, Check::kCallsign},
    {"  Name      : ", &RecordView::nameText, 14, EditField::kUserName},
    {"  Home-BBS  : ", &RecordView::homeText, 24, EditField::kUserHomeBbs, Check::kCallBeforeDot},
    {"  Prompt    : ", &RecordView::promptText, 21, EditField::kUserPrompt},
    {"  Land      : ", &RecordView::languageText, 3, EditField::kUserLanguage},
    {"  Passwort  : ", &RecordView::passwordText, 39, EditField::kUserPassword},
    {"  LoginCMD  : ", &RecordView::loginCommandText, 20, EditField::kUserLoginCommand},
    {"  TTY-Pwd   : ", &RecordView::ttyPasswordText, 8, EditField::kUserTtyPassword},
    {"  Link      : ", &RecordView::linkText, 9, EditField::kUserLink, Check::kNone, "Console"},
    {"  UFWD-Link : ", &RecordView::ufwdLinkText, 39, EditField::kUserUfwdLink, Check::kNone,
     "disabled"},
    {"  PWD-Type  : ", &RecordView::pwdTypeText, 1, EditField::kUserPwdType},
    {"  Fwdtimeout: ", &RecordView::fwdTimeoutText, 3, EditField::kUserFwdTimeout},
    {"  Newcall   : ", &RecordView::newcallText, 7, EditField::kUserNewcall},
    {"  PacLen    : ", &RecordView::pacLenText, 3, EditField::kUserPacLen},
};

constexpr FieldSpec kBoxFields[] = {
    {"  Mailbox   : ", &RecordView::addressText, 24, EditField::kBoxAddress, Check::kCallBeforeDot},
    {"  Header    : ", &RecordView::headerText, 60, EditField::kBoxHeader},
    {"  BID       : ", &RecordView::bidText, 12, EditField::kBoxBid},
    {"  Rubrik    : ", &RecordView::boardText, 8, EditField::kBoxBoard},
    {"  User      : ", &RecordView::userText, 6, EditField::kBoxUser},
};

constexpr FieldSpec kBidFields[] = {
    {"  BID       : ", &RecordView::bidText, 12, EditField::kBidBid},
    {"  Board     : ", &RecordView::boardText, 20, EditField::kBidBoard},
};

// An empty span for the other kinds means that no row is drawn from a table and no field can be
// marked.
std::span<const FieldSpec> FieldsOf(DatabaseKind kind) {
  switch (kind) {
    case DatabaseKind::kUsers:
      return kUserFields;
    case DatabaseKind::kBoxes:
      return kBoxFields;
    case DatabaseKind::kBids:
      return kBidFields;
    default:
      return {};
  }
}

// The flags the sysop may set, and the value each must stay below.
struct FlagSpec {
  // Counted from 1 along the flag line, so position 3 is character 2 of the text and stands in
  // column 51.
  int position;
  int limit;
  EditField field;
};

// A position missing here can be marked but not edited. The limit is exclusive: flag position 3
// takes 0 to 2, position 8 takes 0 to 8.
constexpr FlagSpec kEditableFlags[] = {
    {3, 3, EditField::kUserFlagH}, {4, 6, EditField::kUserFlagL}, {5, 2, EditField::kUserFlagR},
    {6, 3, EditField::kUserFlagS}, {8, 9, EditField::kUserFlagN}, {9, 2, EditField::kUserFlagF},
};

// The transfer counter shares the options field of flag S, but belongs to each user.
constexpr FieldRange kTransferCounter{user_record::kOptionsB.offset + 4, 4};

// Secrets stay off the screen: only their length shows.
std::string Masked(const std::string& secret) {
  return std::string(secret.size(), '*');
}

// The text the editor starts from: the field's own value, which the screen may show
// differently (masked, with the time beside it, BEL as blank).
std::string EditorText(DatabaseKind kind, const FieldSpec& layout, const RecordView& v) {
  // An empty link is edited as the word "disabled". Left unchanged, that word equals the field's
  // notStored text, so Return alone does not write it into the record.
  if (kind == DatabaseKind::kUsers && layout.field == EditField::kUserUfwdLink &&
      v.ufwdLinkText.empty()) {
    return "disabled";
  }
  return v.*layout.value;
}

std::string ShownValue(DatabaseKind kind, const FieldSpec& layout, const RecordView& v) {
  // Only the part of the address as wide as the call is shown, while the editor still gets the
  // whole address; the rest appears once editing starts.
  if (layout.field == EditField::kBoxAddress) {
    return v.addressText.substr(0, static_cast<std::size_t>(box_record::kAddressCall.width));
  }
  if (kind != DatabaseKind::kUsers) return v.*layout.value;
  switch (layout.field) {
    case EditField::kUserHomeBbs:
      return v.homeText + " (" + v.detail.homeBbsTimeText + ")";
    case EditField::kUserPrompt: {
      std::string prompt = v.promptText;
      for (char& c : prompt) {
        if (c == '\a') c = ' ';
      }
      return prompt;
    }
    case EditField::kUserPassword:
      return Masked(v.passwordText) + " (" + v.passwordLength + ")";
    case EditField::kUserTtyPassword:
      return Masked(v.ttyPasswordText);
    default:
      return EditorText(kind, layout, v);
  }
}

// Writes an extra from a column, never past column 80 (a row never wraps).
void WriteInRow(Console& con, int row, int col, std::string_view text) {
  WriteAt(con, row, col, ColourRole::kDetailExtra,
          text.substr(0, static_cast<std::size_t>(81 - col)));
}

std::string RowOf(std::string text) {
  // Pads short text so that it wipes what stood in the row before, and cuts longer text at column
  // 80.
  text.resize(80, ' ');
  return text;
}

void DrawUserExtras(Console& con, const RecordView& v) {
  WriteAt(con, 5, 49, ColourRole::kDetailField, v.flagLine.substr(0, 32));
  WriteAt(con, 6, 49, ColourRole::kDetailField, std::string(32, ' '));
  const std::string left[] = {
      "Last login: " + v.detail.lastLoginText, "Last check: " + v.detail.lastCheckText,
      "Last quit : " + v.detail.lastQuitText, "Logins    :" + FormatNumber(v.detail.logins)};
  const std::string right[] = {" TX mails  :" + FormatNumber(v.detail.txMails),
                               " RX mails  :" + FormatNumber(v.detail.rxMails),
                               " Read mails:" + FormatNumber(v.detail.readMails),
                               " Bytes     :" + FormatNumber(v.detail.bytesTransferred)};
  // Rows 15 to 18 already hold the last four fields, whose widest editor is 7 characters and ends
  // in column 21. The right text goes second because a long left one may run past column 57.
  for (int i = 0; i < 4; ++i) {
    WriteInRow(con, 15 + i, 25, left[i]);
    WriteInRow(con, 15 + i, 57, right[i]);
  }
}

// Each left text is padded to the full row, so it has to be written before the counter at column
// 43, which it would otherwise blank out.
void DrawBoxExtras(Console& con, const RecordView& v) {
  WriteInRow(con, 11, 1, RowOf("  Last login : " + v.detail.lastLoginText));
  WriteInRow(con, 11, 43, "Bulletins :" + FormatNumber(v.detail.bulletins));
  WriteInRow(con, 12, 1, RowOf("  Last update: " + v.detail.lastUpdateText));
  WriteInRow(con, 12, 43, "Usermails :" + FormatNumber(v.detail.userMails));
}

// The cursor counts from 1. A number outside the table gives null, and then no marker is drawn and
// Return edits nothing.
const FieldSpec* MarkedField(BrowserSession& state) {
  const std::span<const FieldSpec> fields = FieldsOf(state.kind());
  const int n = state.fieldCursor();
  if (n < 1 || n > static_cast<int>(fields.size())) return nullptr;
  return &fields[static_cast<std::size_t>(n - 1)];
}

bool Passes(const FieldSpec& layout, std::string& text) {
  if (!layout.notStored.empty() && text == layout.notStored) return false;
  switch (layout.check) {
    case Check::kCallsign:
      return ClassifyCallsign(text) > 0;
    case Check::kCallBeforeDot: {
      // Only the part before the first dot is checked, on a copy, so that the full address is
      // still there to be stored: of "CALL.REGION.EU" just "CALL" has to pass.
      std::string call = text;
      std::string rest;
      SplitAtFirst(call, rest, '.');
      return ClassifyCallsign(call) > 0;
    }
    case Check::kNone:
      return true;
  }
  return false;
}

// A value the record would not take: the screen goes back to the value the record holds,
// and the footer says why the typed one is not there.
std::nullopt_t Refused(BrowserSession& state, std::string_view why) {
  state.infoNotice = std::string(why) + std::string(", nicht übernommen"_cp);
  state.redrawRequested = true;
  return std::nullopt;
}

// The field of the table under the field cursor. The view keeps what the editor gave back
// until the record is decoded again; a value refused as no call sign is not shown.
std::optional<EditField> EditMarkedField(BrowserSession& state) {
  const FieldSpec* layout = MarkedField(state);
  if (!layout) return std::nullopt;
  std::string text = EditorText(state.kind(), *layout, state.view);
  LineEditor(state.console, kValueColumn, 4 + state.fieldCursor(), layout->width, text);
  const bool stored = Passes(*layout, text);
  // "Console" and "disabled" stand for what the field holds: nothing to refuse.
  const bool standsForTheStoredValue = !layout->notStored.empty() && text == layout->notStored;
  if (!stored && !standsForTheStoredValue) return Refused(state, "Kein gültiges Rufzeichen"_cp);
  state.view.*layout->value = text;
  if (!stored) return std::nullopt;
  // The buffer may hold another record by now, since drawing the list reads its rows into the same
  // one. Without this read the field could be encoded into the wrong record's bytes.
  state.db.ReadRecord(state.currentRecord());
  EncodeField(layout->field, text, state.db.record);
  // After a plain user edit the record is not decoded again, so the length shown beside the masked
  // password has to be brought up to date here.
  if (layout->field == EditField::kUserPassword) {
    state.view.passwordLength = DecimalText(static_cast<double>(text.size()));
  }
  return layout->field;
}

std::optional<EditField> EditMarkedFlag(BrowserSession& state) {
  const int position = state.flagCursor;
  for (const FlagSpec& flag : kEditableFlags) {
    if (flag.position != position) continue;
    std::string& line = state.view.flagLine;
    // The flag line may be shorter than the position asks for; the editor then starts empty, and
    // the digit typed is stored without being put into the line.
    const auto at = static_cast<std::size_t>(position - 1);
    std::string digit = at < line.size() ? line.substr(at, 1) : "";
    LineEditor(state.console, kFlagColumn + position, 5, 1, digit);
    const double value = NumericValue(digit);
    // Zero counts only when typed as "0", so that text which merely evaluates to 0 is refused.
    // With limit 3 a "2" passes and a "3" does not.
    if (!((value > 0 || digit == "0") && value < flag.limit))
      return Refused(state, "Kein gültiger Wert"_cp);
    state.db.ReadRecord(state.currentRecord());
    EncodeField(flag.field, digit, state.db.record);
    if (at < line.size()) line[at] = digit[0];
    return flag.field;
  }
  return std::nullopt;  // P, T, U, D and B follow from other fields or are not the sysop's
}

// Flag S is stored in a field that also holds the four bytes of the transfer counter. Those bytes
// are taken from the target record before the field is written, otherwise every marked user would
// get the current user's counter.
void PutCopiedField(EditField field, std::string_view bytes, std::string& record) {
  std::string copy(bytes);
  if (field == EditField::kUserFlagS) {
    const FieldRange options = StoredRange(field);
    copy.replace(static_cast<std::size_t>(kTransferCounter.offset - options.offset),
                 static_cast<std::size_t>(kTransferCounter.width),
                 FieldBytes(record, kTransferCounter));
  }
  PutField(record, StoredRange(field), copy);
}

// The whole field, as it now stands in the current record, goes into every marked record.
[[nodiscard]] bool CopyFieldIntoMarked(BrowserSession& state, EditField field) {
  // The bytes are kept in a string of their own, so they do not depend on db.record while the
  // marked records are being worked on.
  const std::string bytes(FieldBytes(state.db.record, StoredRange(field)));
  return CopyIntoMarked(state, [&](std::string& record) { PutCopiedField(field, bytes, record); });
}

}  // namespace

void DrawDetailView(BrowserSession& state) {
  const DatabaseKind kind = state.kind();
  if (IsBoardTree(kind)) {
    DrawListDetailView(state);
    return;
  }
  Console& con = state.console;
  const RecordView& v = state.view;
  const std::span<const FieldSpec> fields = FieldsOf(kind);
  int row = 5;
  for (const FieldSpec& layout : fields) {
    WriteAt(con, row++, 1, ColourRole::kDetailField,
            RowOf(std::string(layout.label) + ShownValue(kind, layout, v)));
  }
  // The order counts: the extras are written over rows padded to 80 columns and would be lost if
  // they came before the rows.
  ClearWorkArea(con, row);
  if (kind == DatabaseKind::kUsers) DrawUserExtras(con, v);
  if (kind == DatabaseKind::kBoxes) DrawBoxExtras(con, v);

  // One marker at a time: a marked flag takes precedence over the field cursor, by the same test
  // that EditDetailField uses to choose what to edit. Its X stands in row 6, under the flag line
  // of row 5.
  if (kind == DatabaseKind::kUsers && state.flagCursor > 0) {
    WriteAt(con, 6, kFlagColumn + state.flagCursor, ColourRole::kFieldMarker, "X");
  } else if (MarkedField(state)) {
    WriteAt(con, 4 + state.fieldCursor(), 1, ColourRole::kFieldMarker, "X");
  }
}

void EditDetailField(BrowserSession& state) {
  const DatabaseKind kind = state.kind();
  if (IsBoardTree(kind)) {
    EditListDetailField(state);
    return;
  }
  if (!state.HasCurrentRecord()) return;
  Database& db = state.db;
  const std::int64_t current = state.currentRecord();

  const std::optional<EditField> stored = kind == DatabaseKind::kUsers && state.flagCursor > 0
                                              ? EditMarkedFlag(state)
                                              : EditMarkedField(state);
  if (!stored) return;
  bool written = db.WriteRecord(current);
  // The copy stands left of && so that it runs even when the current record could not be written;
  // one failure is enough to make the result false.
  if (state.markedCount() > 0) written = CopyFieldIntoMarked(state, *stored) && written;
  // Copying into marked records works on other records, so the current one is fetched again for
  // the view. A BID record is decoded anew after every stored edit.
  if (state.markedCount() > 0 || kind == DatabaseKind::kBids) state.ReadAndDecode(current);
  state.redrawRequested = true;
  CheckWrites(state, written);
}

}  // namespace dk
