// What the POSIX and the Windows locks have alike.
#include "platform/lock_file.h"

#include "platform/dos_path.h"

namespace dk {

namespace {

constexpr std::string_view kLockEnd = ".dklock";

}  // namespace

// Only the last component is put in capitals, the directory keeps its spelling: "C:\box\news.dat"
// gives "C:\box\.NEWS.DAT.dklock". Without a separator the directory part is empty.
std::string LockFileName(std::string_view dosName) {
  const std::size_t slash = dosName.find_last_of("\\/");
  const std::size_t start = slash == std::string_view::npos ? 0 : slash + 1;
  return std::string(dosName.substr(0, start)) + "." + UpperAscii(dosName.substr(start)) +
         std::string(kLockEnd);
}

bool IsLockFileName(std::string_view name) {
  // The length asks for at least one character between the leading dot and the ending: ".A.dklock"
  // (9) passes, "..dklock" (8) does not. Capitals are not checked.
  return name.size() > 1 + kLockEnd.size() && name[0] == '.' && name.ends_with(kLockEnd) &&
         name.find_first_of("\\/") == std::string_view::npos;
}

std::string HeldLockText(std::int64_t pid) {
  return "in Arbeit bei einem anderen DepotKeeper (Prozess " + std::to_string(pid) + ")";
}

std::string ForeignLockText(std::string_view lockDosName) {
  const std::size_t slash = lockDosName.find_last_of("\\/");
  const std::string_view bare =
      slash == std::string_view::npos ? lockDosName : lockDosName.substr(slash + 1);
  return std::string(bare) + " ist keine Sperrdatei von DepotKeeper";
}

}  // namespace dk
