#include "tools/sort_file.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <optional>
#include <string>

#include "platform/cp437.h"
#include "platform/dos_file.h"
#include "platform/file_stamp.h"
#include "platform/lock_file.h"
#include "text/number_format.h"
#include "tools/known_record_files.h"
#include "tools/record_sort.h"
#include "tools/sort_progress.h"
#include "tools/text_sort.h"
#include "ui/colour_roles.h"
#include "ui/footer_notice.h"
#include "ui/line_editor.h"
#include "ui/popup_menu.h"

namespace dk {

namespace {

constexpr std::string_view kNotFound = "Datei nicht gefunden.";
constexpr std::string_view kChanged = "Datei wurde beim Sortieren geändert, nicht sortiert."_cp;

// Below the table of record sizes, above the waiting line.
constexpr int kQuestionRow = 19;

// Record sizes no file can reach: every file is shorter than one such record.
constexpr double kLargestSize = 1e15;

constexpr std::string_view kWarning =
    "ACHTUNG! Offset muß stimmen, sonst wird die Datei zerstört!"_cp;

constexpr std::string_view kSortScreen[] = {
    "Systemdateien sortieren"_cp,
    "",
    kWarning,
    "Die Dateien dannach nicht mehr im System verwenden,",
    "da evtl. der HASH nicht mehr übereinstimmt!"_cp,
    "",
    "Dateiname der zu sortierenden Datei:",
    "Bytes pro Block                    :",
    "",
    "",
    // The record sizes of the mailbox's files, for the sysop's guidance.
    "Datei       Bytes",
    "USER.QDV    512",
    "HADR2.QDV   256",
    "BID2.QDV    34",
    "LIST.QDV    128",
    "CHECK.QDV   128",
    "Textdatei   0",
};

void DrawSortScreen(Console& con) {
  SetColour(con, ColourRole::kPlainScreen);
  con.Clear();
  for (std::string_view line : kSortScreen) con.WriteLine(line);
}

SortOutcome Sort(Console& con, std::string_view name, std::uint64_t recordSize, std::string* err,
                 SortVersion* version) {
  try {
    if (recordSize == 0)
      return SortTextFile(name, err, version) ? SortOutcome::Sorted : SortOutcome::Failed;
    return SortRecordFile(con, name, recordSize, kSortMemoryBudget, err, version);
  } catch (const std::bad_alloc&) {
    return SortOutcome::Failed;  // a file too large for memory is left as it was
  }
}

// A size that does not fit the file is sorted only when the sysop says so, with the
// warning and the reason in view; a text sort of a record file of the mailbox never.
bool SizeAccepted(Console& con, std::string& footerNotice, const std::string& name,
                  std::uint64_t size) {
  const SizeVerdict verdict = CheckSortSize(name, size);
  if (verdict.fit == SizeFit::kFits) return true;
  if (verdict.fit == SizeFit::kRefused) {
    footerNotice = name + ": " + verdict.reason + ", nicht sortiert.";
    return false;
  }
  WriteAt(con, kQuestionRow, 1, ColourRole::kSortWarning, kWarning);
  WriteAt(con, kQuestionRow + 1, 1, ColourRole::kSortReason,
          (name + ": " + verdict.reason).substr(0, 80));
  int choice = 1;
  PopupMenu(con, 40, 10, "Nein, nicht sortieren|Ja, trotzdem sortieren", choice);
  return choice == 2;
}

}  // namespace

void SortSystemFile(Console& con, std::string& footerNotice, const UndoPlace& place) {
  DrawSortScreen(con);
  std::string name;
  std::string sizeText;
  LineEditor(con, 38, 7, 12, name);
  LineEditor(con, 38, 8, 12, sizeText);
  if (name.empty()) return;
  const std::optional<std::uint64_t> size = RecordSizeOf(sizeText);
  if (!size) return;
  // Not while another DepotKeeper works on the file, nor while the question is open.
  FileLock lock;
  std::string refused;
  if (!lock.Take(name, &refused)) {
    footerNotice = name + " " + refused;
    return;
  }
  if (!SizeAccepted(con, footerNotice, name, *size)) return;
  std::string versionNotice;
  SortRecords(con, footerNotice, name, *size, place, &versionNotice);
  if (footerNotice.empty() && !versionNotice.empty()) footerNotice = name + ": " + versionNotice;
}

std::optional<std::uint64_t> RecordSizeOf(std::string_view sizeText) {
  if (sizeText.empty()) return std::nullopt;
  const double size = NumericValue(sizeText);
  // A fraction of a byte is no record size; it is refused like a negative one.
  if (size < 0 || size != std::floor(size)) return std::nullopt;
  return static_cast<std::uint64_t>(std::min(size, kLargestSize));
}

std::string_view SortWarning() {
  return kWarning;
}

std::optional<std::uint64_t> WholeRecordSize(std::string_view sizeText) {
  if (sizeText.empty()) return std::nullopt;
  std::uint64_t size = 0;
  for (char c : sizeText) {
    if (c < '0' || c > '9') return std::nullopt;
    size = size * 10 + static_cast<std::uint64_t>(c - '0');
    if (size > static_cast<std::uint64_t>(kLargestSize)) return std::nullopt;
  }
  return size;
}

SizeVerdict CheckSortSize(std::string_view name, std::uint64_t recordSize) {
  // A missing file is left to the sort, which tells so: nothing is there to destroy.
  const std::optional<std::uint64_t> length = FileLength(name);
  if (!length) return {};
  const std::optional<std::uint64_t> known = KnownRecordSize(name);
  const std::string blocks = known ? std::to_string(*known) + " Bytes pro Block" : "";
  if (known && recordSize == 0) return {SizeFit::kRefused, "keine Textdatei, sondern " + blocks};
  if (known && recordSize != *known) return {SizeFit::kRisky, "die Datei hat " + blocks};
  if (recordSize > 0 && *length % recordSize != 0)
    return {SizeFit::kRisky, std::string("Länge "_cp) + std::to_string(*length) +
                                 " Bytes ist kein Vielfaches von " + std::to_string(recordSize)};
  return {};
}

void SortRecords(Console& con, std::string& footerNotice, std::string_view name,
                 std::uint64_t recordSize, const UndoPlace& place, std::string* versionNotice) {
  WriteAt(con, kSortWaitRow, 1, ColourRole::kSortStatus, "bitte warten...              ");
  // Before the file is looked at: a version a sort killed before its rename left is dropped.
  SortVersion version;
  const bool keeps = version.Prepare(place, name);
  const std::optional<FileStamp> before = SettledStampOf(name);
  std::string fileNotice;
  const SortOutcome outcome = Sort(con, name, recordSize, &fileNotice, keeps ? &version : nullptr);
  // Taken before the version is finished: its link made and dropped again is no write.
  const std::optional<FileStamp> after = version.StampForLastLook(name);
  const std::string kept = version.Finish();
  if (versionNotice) *versionNotice = kept;
  if (outcome == SortOutcome::Failed) {
    // The mailbox wrote the file while it was sorted: the sort left it alone.
    const std::string_view message = before && after != before ? kChanged : kNotFound;
    con.Write(message);
    // The main screen comes at once; its footer keeps the message in view.
    footerNotice = WithReason(message, fileNotice);
  }
}

}  // namespace dk
