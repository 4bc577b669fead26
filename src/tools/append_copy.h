// The copy behind the append: the whole of one file added to the end of another, byte for
// byte, or nothing at all.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "platform/stream_file.h"

namespace dk {

enum class AppendOutcome {
  Appended,
  CutBack,        // a read or write failed; the target is as it was before
  Damaged,        // a read or write failed and the target could not be cut back either
  SourceChanged,  // the file to append was written while it was read; the target is as before
};

class FileAppend {
 public:
  // Opens the file to append and the target, which is created when missing. Nothing is
  // created when the file to append cannot be opened, or when `sourceOpened` (run between
  // the two opens) says no.
  bool Open(std::string_view target, std::string_view source,
            const std::function<bool()>& sourceOpened = {});
  // Copies as many bytes as the file to append had when it was opened. When
  // `sourceUnchanged` says no once they are copied, the target is cut back again.
  [[nodiscard]] AppendOutcome Copy(const std::function<bool()>& sourceUnchanged = {});
  // The open file to append as it is now (until Copy is done with it): looked at through
  // what was opened, so it holds also where the name can no longer be looked up.
  std::optional<FileStamp> SourceStamp() const { return source_.Stamp(); }

 private:
  InputFile source_;
  OutputFile target_;
};

}  // namespace dk
