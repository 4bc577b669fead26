#include "tools/append_files.h"

#include "platform/cp437.h"
#include "tools/append_copy.h"

namespace dk {

namespace {

constexpr std::string_view kNotFound = "Datei nicht gefunden.";
constexpr std::string_view kCutBack = "Lese- oder Schreibfehler, Zieldatei unverändert."_cp;
constexpr std::string_view kDamaged = "Lese- oder Schreibfehler, Zieldatei beschädigt!"_cp;

}  // namespace

std::string AppendingText(std::string_view source, std::string_view target) {
  return "Datei " + std::string(source) + " wird an " + std::string(target) +
         std::string(" angehängt..."_cp);
}

std::string_view AppendFiles(std::string_view target, std::string_view source,
                             const std::function<void()>& opened) {
  FileAppend append;
  if (!append.Open(target, source)) return kNotFound;
  opened();
  switch (append.Copy()) {
    case AppendOutcome::Appended:
      return {};
    case AppendOutcome::CutBack:
      return kCutBack;
    case AppendOutcome::Damaged:
      return kDamaged;
  }
  return kDamaged;
}

}  // namespace dk
