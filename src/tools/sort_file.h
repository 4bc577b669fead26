// The main menu's sort item: sorts a file of fixed-size records or of text lines.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "tools/undo_place.h"

namespace dk {

// The dialog: the file name and the record size, then the sort. The main screen follows.
// A failure is kept in `footerNotice` for the main screen, as is a version of a file of the
// mailbox directory `place` that could not be kept.
void SortSystemFile(Console& console, std::string& footerNotice, const UndoPlace& place = {});

// The record size of the typed size text, read as a decimal number (0, a text file, when
// it does not begin with one); none for an empty text, a negative size or a fraction.
std::optional<std::uint64_t> RecordSizeOf(std::string_view sizeText);

// The dialog's warning, which the command line repeats when it refuses a size.
std::string_view SortWarning();

// The size text of the command line: a whole decimal number, digits only. None for any
// other text (x, 0.0, 1e3, 1,5, -1), and for a number no file could hold.
std::optional<std::uint64_t> WholeRecordSize(std::string_view sizeText);

// What a record size would do to a file. kRisky: the size does not divide the file's
// length, or differs from the record size of a file the mailbox keeps in records; the
// sysop may insist. kRefused: a text sort of such a file, which no one can want.
enum class SizeFit { kFits, kRisky, kRefused };
struct SizeVerdict {
  SizeFit fit = SizeFit::kFits;
  std::string reason;  // why not, for the sysop
};
SizeVerdict CheckSortSize(std::string_view name, std::uint64_t recordSize);

// Sorts the file as records of `recordSize` bytes, or as text lines for size 0. The name
// is relative to the current directory. A failure is told to the sysop. A file that lies in
// the mailbox directory `place` is kept in its undo store as it was; `versionNotice` gets
// what the version says when the sort replaced the file (empty when kept as a link).
void SortRecords(Console& console, std::string& footerNotice, std::string_view name,
                 std::uint64_t recordSize, const UndoPlace& place = {},
                 std::string* versionNotice = nullptr);

}  // namespace dk
