// Replacing a file that someone else may write meanwhile (the mailbox writes its lists and
// trigger files while the tool saves them): the new bytes go in only when nobody has
// written the file since the caller read it, else the caller reads it again and tries anew.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/dos_file.h"

namespace dk {

enum class ReplaceOutcome {
  kDone,     // the new file is in place (or, for ReplaceOrDeleteUnlessChanged, gone)
  kChanged,  // written by someone else meanwhile: the file stays as that writer left it
  kFailed,   // could not be written or deleted: the file stays as it was
};

// Puts `parts` (one after the other) in place of the file through ReplacingWriter: a
// temporary file beside it, flushed, with the old file's owner, group, mode and attributes,
// renamed over it. `changed`, asked right before the rename as the last look for the other
// writer, says whether the file has been written since it was read. When the replace is
// refused, `err` gets why (see dos_file.h). The replaced file is kept as `version` where
// one is given (ReplacingWriter::KeepVersion); `changed` then sees the tool's own link.
[[nodiscard]] ReplaceOutcome ReplaceUnlessChanged(std::string_view dosName,
                                                  std::initializer_list<std::string_view> parts,
                                                  const std::function<bool()>& changed,
                                                  FileRole role = FileRole::kMailbox,
                                                  std::string* err = nullptr,
                                                  PendingVersion* version = nullptr);

// As ReplaceUnlessChanged, but a file left without bytes is deleted rather than written
// empty, and only when `changed`, asked right before, says nobody has written it. The
// file replaced or deleted is kept as `version` where one is given.
[[nodiscard]] ReplaceOutcome ReplaceOrDeleteUnlessChanged(std::string_view dosName,
                                                          std::string_view bytes,
                                                          const std::function<bool()>& changed,
                                                          std::string* err = nullptr,
                                                          PendingVersion* version = nullptr);

}  // namespace dk
