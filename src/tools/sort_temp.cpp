#include "tools/sort_temp.h"

#include "platform/dos_file.h"

namespace dk {

bool PutSortTempInPlace(OutputFile& sortTemp, std::string_view name,
                        const std::optional<FileStamp>& asRead) {
  if (!sortTemp.Finish(true)) return false;
  // Sorting sort.tmp itself rewrites the file it read; any other file must be as it was.
  const std::optional<FileStamp> temp = StampOf(kSortTempName);
  const bool itself =
      asRead && temp && temp->device == asRead->device && temp->inode == asRead->inode;
  if (!itself && StampOf(name) != asRead) return false;
  CopyFileMode(name, kSortTempName);
  return RenameFile(kSortTempName, name);
}

}  // namespace dk
