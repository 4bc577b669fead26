#include "tools/append_files.h"

#include <optional>

#include "platform/cp437.h"
#include "platform/file_stamp.h"
#include "tools/append_copy.h"

namespace dk {

namespace {

constexpr std::string_view kNotFound = "Datei nicht gefunden.";
constexpr std::string_view kCutBack = "Lese- oder Schreibfehler, Zieldatei unverändert."_cp;
constexpr std::string_view kDamaged = "Lese- oder Schreibfehler, Zieldatei beschädigt!"_cp;
constexpr std::string_view kSourceChanged =
    "Datei wurde beim Lesen geändert, Zieldatei unverändert."_cp;

}  // namespace

std::string AppendingText(std::string_view source, std::string_view target) {
  return "Datei " + std::string(source) + " wird an " + std::string(target) +
         std::string(" angehängt..."_cp);
}

std::string_view AppendFiles(std::string_view target, std::string_view source,
                             const std::function<void()>& opened,
                             const std::function<bool()>& sourceOpened) {
  // The mailbox may write the file while it is read: a mix of old and new is not appended.
  const std::optional<FileStamp> asOpened = SettledStampOf(source);
  FileAppend append;
  if (!append.Open(target, source, sourceOpened)) return kNotFound;
  opened();
  // Through the open file: started as root, the append may run as another user by now, who
  // cannot look up the source by its name.
  switch (append.Copy([&] { return append.SourceStamp() == asOpened; })) {
    case AppendOutcome::Appended:
      return {};
    case AppendOutcome::CutBack:
      return kCutBack;
    case AppendOutcome::Damaged:
      return kDamaged;
    case AppendOutcome::SourceChanged:
      return kSourceChanged;
  }
  return kDamaged;
}

}  // namespace dk
