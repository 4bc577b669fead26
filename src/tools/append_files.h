// The append once both names are known, as the dialog runs it and the command line: the
// file opened, the copy, and what the sysop is told.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "tools/undo_place.h"

namespace dk {

inline constexpr std::string_view kAppendDone = "fertig.";

// "Datei <source> wird an <target> angehängt...", told once both files are open.
std::string AppendingText(std::string_view source, std::string_view target);

// Appends the whole of `source` to `target` (created when missing); both names relative to
// the current directory. `opened` runs once both files are open, before the copy. Gives
// the message of a failure ("Datei nicht gefunden." and the like), which says what the
// target holds of `source`; empty when appended. `sourceOpened` runs between the two opens
// (the command line takes the target's owner's identity there); when it says no, nothing is
// created and the caller tells why. A file refused gives the notice in `err` (see
// dos_file.h). A target that lies in the mailbox directory `place` gets a note of the bytes
// appended in its undo store; `noteNotice` says when that note could not be kept.
std::string AppendFiles(std::string_view target, std::string_view source,
                        const std::function<void()>& opened,
                        const std::function<bool()>& sourceOpened = {}, std::string* err = nullptr,
                        const UndoPlace& place = {}, std::string* noteNotice = nullptr);

}  // namespace dk
