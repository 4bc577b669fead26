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
  findings_.push_back({OneLine(std::move(file)), OneLine(std::move(problem))});
}

void CheckReport::BoardChecked() {
  ++boards_;
  if (progress_) progress_->BoardChecked(boards_);
}

}  // namespace dk
