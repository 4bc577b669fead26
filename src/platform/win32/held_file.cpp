// Windows has no identity to take (process_identity.h): DPKR.CFG is read and saved by name,
// and nothing is held.
#include "platform/held_file.h"

namespace dk {

HeldFile::~HeldFile() = default;

void HeldFile::Close() {}

bool HeldFile::Open(std::string_view, std::string* err) {
  err->clear();
  return false;
}

std::optional<Ownership> HeldFile::ownership() const {
  return std::nullopt;
}

bool HeldFile::Read(std::string& bytes) const {
  bytes.clear();
  return false;
}

bool HeldFile::Rewrite(std::string_view) {
  return false;
}

}  // namespace dk
