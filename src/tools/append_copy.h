// The copy behind the append: the whole of one file added to the end of another, byte for
// byte, beside a mailbox that may append to the same file meanwhile.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/file_operation.h"
#include "platform/append_file.h"
#include "platform/large_buffer.h"
#include "platform/stream_file.h"

namespace dk {

enum class AppendOutcome {
  Appended,
  CutBack,        // a read or write failed; the tool's bytes are out of the target again
  PartlyLeft,     // a write failed after others appended: whole pieces of the file stay
  Damaged,        // a write failed half-way through a piece and others appended after it
  SourceChanged,  // the file to append was written while it was read; nothing was written
};

struct AppendResult {
  AppendOutcome outcome = AppendOutcome::Damaged;
  std::uint64_t left = 0;  // bytes of the file to append that the target holds
};

// The number of bytes in which the target's data comes: the record length of the
// mailbox's record files and lists, matched by the last name component in any case and
// working copies ("2users.qdv") among them; 0 for any other file, whose data comes in lines.
int AppendUnitOf(std::string_view target);

class FileAppend {
 public:
  // Opens the file to append and the target, which is created when missing with no more
  // permission than the file to append has. Nothing is created when the file to append
  // cannot be opened, or when `sourceOpened` (run between the two opens) says no. A file
  // refused gives the notice in `err` (see dos_file.h).
  bool Open(std::string_view target, std::string_view source,
            const std::function<bool()>& sourceOpened = {}, std::string* err = nullptr);
  // Reads the whole file to append, as long as it was when opened, and asks
  // `sourceUnchanged`; then writes it at the target's end in whole records or lines of the
  // target's kind, each in one write, so that the records of another writer appending
  // meanwhile land between them whole.
  [[nodiscard]] AppendResult Copy(const std::function<bool()>& sourceUnchanged = {});
  // The open file to append as it is now (while Copy reads it): looked at through what was
  // opened, so it holds also where the name can no longer be looked up.
  std::optional<FileStamp> SourceStamp() const { return source_.Stamp(); }
  // The target's record length, 0 for lines (AppendUnitOf).
  int unit() const { return unit_; }
  // Where the copy's bytes went in the target, each run with the hash of its bytes as
  // written.
  std::vector<WrittenBytes> Written() const;

 private:
  AppendOutcome TakeSource(const std::function<bool()>& sourceUnchanged);
  std::string_view Ahead(std::uint64_t offset, std::size_t size);
  std::string_view PieceAt(std::uint64_t offset);
  AppendResult Failed();

  std::string target_;
  int unit_ = 0;
  InputFile source_;
  std::uint64_t length_ = 0;
  LargeBuffer memory_;  // the file to append when it is small enough
  ScratchFile copy_;    // or a private copy of it beside the target
  bool inCopy_ = false;
  std::string block_;
  AppendingFile out_;
  std::vector<ContentHash> runHashes_;  // one for each run of out_
};

}  // namespace dk
