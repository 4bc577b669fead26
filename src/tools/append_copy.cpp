#include "tools/append_copy.h"

#include <algorithm>
#include <string>

namespace dk {

namespace {

constexpr std::uint64_t kBlockSize = 1 << 20;

}  // namespace

bool FileAppend::Open(std::string_view target, std::string_view source,
                      const std::function<bool()>& sourceOpened) {
  if (!source_.Open(source)) return false;
  if (sourceOpened && !sourceOpened()) {
    source_.Close();
    return false;
  }
  return target_.OpenForAppend(target);
}

AppendOutcome FileAppend::Copy(const std::function<bool()>& sourceUnchanged) {
  std::string block;
  bool ok = true;
  for (std::uint64_t left = source_.length(); ok && left > 0;) {
    const std::uint64_t size = std::min(left, kBlockSize);
    ok = source_.Read(block, static_cast<std::size_t>(size)) && target_.Write(block);
    left -= size;
  }
  const bool changed = ok && sourceUnchanged && !sourceUnchanged();
  source_.Close();
  if (changed) return target_.CutBack() ? AppendOutcome::SourceChanged : AppendOutcome::Damaged;
  if (ok && target_.Finish(false)) return AppendOutcome::Appended;
  return target_.CutBack() ? AppendOutcome::CutBack : AppendOutcome::Damaged;
}

}  // namespace dk
