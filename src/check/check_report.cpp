#include "check/check_report.h"

#include <utility>

namespace dk {

void CheckReport::Add(std::string file, std::string problem) {
  findings_.push_back({std::move(file), std::move(problem)});
}

void CheckReport::BoardChecked() {
  ++boards_;
  if (progress_) progress_->BoardChecked(boards_);
}

}  // namespace dk
