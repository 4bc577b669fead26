/*
 * Builds the flat names the undo store files its entries under, reads a board list's name back
 * into its place in the tree, and carries one replace through its version. Prepare comes first,
 * since it sets the file, the store name and the open store that the later calls rely on. Start
 * then creates the pending version, StampForLastLook takes the stamp through it, and Finish ends
 * it and turns the outcome into a notice.
 */
#include "db/file_version.h"

#include <algorithm>

#include "text/plain_name.h"

namespace dk {

namespace {

std::string Capitals(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

}  // namespace

std::string DirectoryPart(const std::string& dosFile) {
  const std::size_t cut = dosFile.find_last_of("\\/");
  return cut == std::string::npos ? std::string() : dosFile.substr(0, cut);
}

std::string StoreNameOf(const std::string& dosFile) {
  const std::size_t cut = dosFile.find_last_of("\\/");
  return Capitals(cut == std::string::npos ? dosFile : dosFile.substr(cut + 1));
}

std::string BoardListStoreName(DatabaseKind tree, std::string_view boardInTree) {
  std::string name(1, tree == DatabaseKind::kInfoMail ? 'I' : 'U');
  std::string part;
  // An empty part adds nothing, so leading or doubled separators do no harm: "\TEST\\SUB" still
  // gives "U+TEST+SUB+LIST.QDV".
  auto flush = [&] {
    if (!part.empty()) {
      name += '+';
      name += Capitals(part);
    }
    part.clear();
  };
  for (char c : boardInTree) {
    if (c == '\\' || c == '/') {
      flush();
    } else {
      part += c;
    }
  }
  flush();
  name += "+LIST.QDV";
  return name;
}

std::optional<BoardListPlace> BoardOfListStoreName(std::string_view storeName) {
  constexpr std::string_view kTail = "+LIST.QDV";
  // The least length stands for the letter, its '+' and one character of a part, and keeps the
  // subtraction below from wrapping: "U+A+LIST.QDV" leaves the single part "A".
  if (storeName.size() < 3 + kTail.size() || !storeName.ends_with(kTail) || storeName[1] != '+')
    return std::nullopt;
  BoardListPlace board;
  if (storeName[0] == 'I') {
    board.tree = DatabaseKind::kInfoMail;
  } else if (storeName[0] != 'U') {
    return std::nullopt;
  }
  const std::string_view parts = storeName.substr(2, storeName.size() - 2 - kTail.size());
  std::size_t at = 0;
  // With <= a '+' at the very end still yields a last, empty part for IsPlainName to judge.
  while (at <= parts.size()) {
    const std::size_t end = std::min(parts.find('+', at), parts.size());
    const std::string_view part = parts.substr(at, end - at);
    if (!IsPlainName(part)) return std::nullopt;
    board.pathInTree += '\\';
    board.pathInTree += part;
    at = end + 1;
  }
  return board;
}

std::string TriggerStoreName(std::string_view triggerFile) {
  std::string name = "FWD+";
  name += StoreNameOf(std::string(triggerFile));
  return name;
}

std::string StoreDisplayName(std::string_view storeName) {
  std::string out(storeName);
  for (char& c : out) {
    if (c == '+') c = '\\';
  }
  return out;
}

void FileVersion::Prepare(const std::string& storeDirectory, std::string storeName,
                          std::string file) {
  file_ = std::move(file);
  storeName_ = std::move(storeName);
  // Finish reads both, so an object used again must not report the previous replace.
  refusal_.clear();
  pending_.reset();
  if (!store_.Open(storeDirectory, true, &refusal_)) return;
  store_.DropUnfinished(storeName_, file_);
}

PendingVersion* FileVersion::Start(std::string manifest) {
  if (!store_.is_open()) return nullptr;
  pending_ = std::make_unique<PendingVersion>(store_, storeName_, std::move(manifest));
  return pending_.get();
}

std::optional<FileStamp> FileVersion::StampForLastLook() const {
  const std::optional<FileStamp> now = StampOf(file_);
  return pending_ ? pending_->WithoutOwnLink(now) : now;
}

std::string FileVersion::Finish() {
  // No version started: the store refused (with its reason), the changes could not be
  // read, or the system keeps none (no store, no reason).
  if (!pending_) {
    if (!refusal_.empty()) return std::string(kVersionNotKept) + " (" + refusal_ + ")";
    return store_.is_open() ? std::string(kVersionNotKept) : std::string();
  }
  std::string notice = pending_->notice();
  // Read before the reset, which destroys the pending version.
  const bool kept = pending_->kept();
  pending_.reset();
  if (kept) store_.Trim(storeName_, kKeptOperations, kStoreShare);
  return notice;
}

}  // namespace dk
