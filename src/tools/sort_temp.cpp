#include "tools/sort_temp.h"

#include "platform/dos_file.h"

namespace dk {

bool PutSortTempInPlace(OutputFile& sortTemp, std::string_view name) {
  if (!sortTemp.Finish(true)) return false;
  CopyFileMode(name, kSortTempName);
  return RenameFile(kSortTempName, name);
}

}  // namespace dk
