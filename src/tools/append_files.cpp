#include "tools/append_files.h"

#include <optional>
#include <string>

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

std::string AppendFiles(std::string_view target, std::string_view source,
                        const std::function<void()>& opened,
                        const std::function<bool()>& sourceOpened, std::string* err,
                        const UndoPlace& place, std::string* noteNotice) {
  // The mailbox may write the file while it is read: a mix of old and new is not appended.
  const std::optional<FileStamp> asOpened = SettledStampOf(source);
  FileAppend append;
  if (!append.Open(target, source, sourceOpened, err)) return std::string(kNotFound);
  opened();
  // Through the open file: started as root, the append may run as another user by now, who
  // cannot look up the source by its name.
  const AppendResult result = append.Copy([&] { return append.SourceStamp() == asOpened; });
  switch (result.outcome) {
    case AppendOutcome::Appended: {
      const std::string note =
          NoteAppend(place, target, static_cast<std::uint64_t>(append.unit()), append.Written());
      if (noteNotice) *noteNotice = note;
      return {};
    }
    case AppendOutcome::CutBack:
      return std::string(kCutBack);
    case AppendOutcome::PartlyLeft:
      // Others appended after the part written: it stays, in whole records or lines.
      return "Lese- oder Schreibfehler, nur " + std::to_string(result.left) +
             std::string(" Bytes angehängt."_cp);
    case AppendOutcome::Damaged:
      return std::string(kDamaged);
    case AppendOutcome::SourceChanged:
      return std::string(kSourceChanged);
  }
  return std::string(kDamaged);
}

}  // namespace dk
