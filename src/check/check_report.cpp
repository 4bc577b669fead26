#include "check/check_report.h"

#include <utility>

namespace dk {

namespace {

// Each finding is one line of text: a control character that came from a file name or a
// file's contents (a line end inside a list field, say) must not break it.
std::string OneLine(std::string text) {
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return text;
}

}  // namespace

void CheckReport::Add(std::string file, std::string problem) {
  ++count_;
  file = OneLine(std::move(file));
  OfFile& of = ofFile_[file];
  if (++of.count > kKeptPerFile) {
    ++findings_[of.last].more;
    return;
  }
  of.last = findings_.size();
  findings_.push_back({std::move(file), OneLine(std::move(problem))});
}

void CheckReport::BoardChecked() {
  ++boards_;
  if (progress_) progress_->BoardChecked(boards_);
}

}  // namespace dk
