#include "tools/append_copy.h"

#include <algorithm>

#include "platform/dos_path.h"

namespace dk {

namespace {

// A file this large is read into memory; a larger one is copied first.
constexpr std::uint64_t kInMemory = std::uint64_t{64} << 20;
// About this many bytes go out in one write: each write costs, and cat writes as much.
constexpr std::size_t kPiece = 1 << 20;
// A line longer than a piece goes whole in one write up to this length.
constexpr std::size_t kLongestLine = 64 << 20;

struct KnownRecordFile {
  std::string_view name;
  int recordLength;
};

constexpr KnownRecordFile kKnownRecordFiles[] = {
    {"USERS.QDV", 512},
    {"HADR2.QDV", 256},
    {"BIDS2.QDV", 34},
    {"LIST.QDV", 128},
};

std::string_view LastComponent(std::string_view name) {
  const auto cut = name.find_last_of("\\/:");
  return cut == std::string_view::npos ? name : name.substr(cut + 1);
}

}  // namespace

int AppendUnitOf(std::string_view target) {
  const std::string_view name = LastComponent(target);
  for (const KnownRecordFile& known : kKnownRecordFiles) {
    if (EqualNoCase(name, known.name)) return known.recordLength;
    const bool workingCopy = name.size() == known.name.size() + 1 && name.front() == '2' &&
                             EqualNoCase(name.substr(1), known.name);
    if (workingCopy) return known.recordLength;
  }
  return 0;
}

bool FileAppend::Open(std::string_view target, std::string_view source,
                      const std::function<bool()>& sourceOpened, std::string* err) {
  target_ = target;
  unit_ = AppendUnitOf(target);
  if (!source_.Open(source, err)) return false;
  if (sourceOpened && !sourceOpened()) {
    source_.Close();
    return false;
  }
  length_ = source_.length();
  AppendPlace place;
  place.model = source;
  place.noWiderThanModel = true;
  return out_.Open(target, place, err);
}

// The whole file to append, before a byte goes to the target: Appended when it is taken.
AppendOutcome FileAppend::TakeSource(const std::function<bool()>& sourceUnchanged) {
  inCopy_ = length_ > kInMemory;
  // Beside the target, on its disk; in the current directory when the target's directory
  // takes no new file (an existing file may be appended to all the same).
  const bool made = inCopy_ && (copy_.Create(target_) || copy_.Create());
  const bool taken = inCopy_ ? made && copy_.CopyFrom(source_, length_)
                             : memory_.Allocate(static_cast<std::size_t>(length_)) &&
                                   source_.ReadInto(memory_.data(), memory_.size());
  // A file that grew while it was read is a mix of old and new.
  const bool grown = taken && !source_.AtEnd();
  // Asked while the file is open, which may be looked at where its name cannot.
  const bool changed = grown || (sourceUnchanged && !sourceUnchanged());
  source_.Close();
  // A file cut short while it was read ends before its length: changed, not unreadable.
  if (changed) return AppendOutcome::SourceChanged;
  return taken ? AppendOutcome::Appended : AppendOutcome::CutBack;
}

// `size` bytes of the file to append from `offset` on (fewer at its end).
std::string_view FileAppend::Ahead(std::uint64_t offset, std::size_t size) {
  size = static_cast<std::size_t>(std::min<std::uint64_t>(size, length_ - offset));
  if (!inCopy_) return memory_.view().substr(static_cast<std::size_t>(offset), size);
  block_.resize(size);
  if (!copy_.ReadAt(offset, block_.data(), size)) return {};
  return block_;
}

// What goes out in one write from `offset` on: whole records or whole lines, as many as
// fit in a piece; a line longer than a piece goes whole up to kLongestLine. Empty when the
// copy cannot be read.
std::string_view FileAppend::PieceAt(std::uint64_t offset) {
  const std::uint64_t left = length_ - offset;
  if (left <= kPiece) return Ahead(offset, kPiece);
  if (unit_ > 0) {
    const auto unit = static_cast<std::size_t>(unit_);
    return Ahead(offset, std::max(kPiece / unit, std::size_t{1}) * unit);
  }
  for (std::size_t size = kPiece;; size *= 2) {
    const std::string_view ahead = Ahead(offset, size);
    const auto lineEnd = ahead.rfind('\n');
    if (lineEnd != std::string_view::npos) return ahead.substr(0, lineEnd + 1);
    // A file of no lines (a binary one) goes in pieces of the longest line.
    if (ahead.empty() || ahead.size() == left || size >= kLongestLine) return ahead;
  }
}

AppendResult FileAppend::Failed() {
  const TakeBack back = out_.TakeBackOwnBytes();
  (void)out_.Close();
  if (back.torn) return {AppendOutcome::Damaged, back.left};
  return {back.left == 0 ? AppendOutcome::CutBack : AppendOutcome::PartlyLeft, back.left};
}

std::vector<WrittenBytes> FileAppend::Written() const {
  std::vector<WrittenBytes> written;
  const std::vector<AppendedRun>& runs = out_.runs();
  for (std::size_t i = 0; i < runs.size() && i < runHashes_.size(); ++i)
    written.push_back({runs[i].offset, runs[i].length, runHashes_[i].value()});
  return written;
}

AppendResult FileAppend::Copy(const std::function<bool()>& sourceUnchanged) {
  const AppendOutcome taken = TakeSource(sourceUnchanged);
  if (taken != AppendOutcome::Appended) {
    (void)out_.TakeBackOwnBytes();  // nothing written yet: removes a target the open made
    (void)out_.Close();
    return {taken, 0};
  }
  for (std::uint64_t offset = 0; offset < length_;) {
    const std::string_view piece = PieceAt(offset);
    if (piece.empty() || !out_.Append(piece)) return Failed();
    // A piece that did not follow the last one whole, another writer's between, is a new run.
    if (runHashes_.size() < out_.runs().size()) runHashes_.emplace_back();
    runHashes_.back().Add(piece);
    offset += piece.size();
  }
  if (!out_.Close()) return {AppendOutcome::Damaged, out_.appended()};
  return {AppendOutcome::Appended, out_.appended()};
}

}  // namespace dk
