/*
 * Turns a file type into a German noun phrase with its article, ready to stand in a finding such
 * as "ist eine FIFO, keine Datei".
 */
#include "check/file_kind.h"

#include "platform/cp437.h"

namespace dk {

std::string KindName(FileType type) {
  switch (type) {
    case FileType::kMissing:
      return "nichts";
    case FileType::kRegular:
      return "eine Datei";
    case FileType::kDirectory:
      return "ein Verzeichnis";
    case FileType::kSymbolicLink:
      return "ein symbolischer Link";
    case FileType::kFifo:
      return "eine FIFO";
    case FileType::kDevice:
      return std::string("ein Gerät"_cp);
    case FileType::kOther:
      break;
  }
  // Also covers a value outside the enumerators.
  return "eine Sonderdatei";
}

}  // namespace dk
