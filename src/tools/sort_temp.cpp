#include "tools/sort_temp.h"

#include "platform/dos_file.h"

namespace dk {

bool PutSortTempInPlace(OutputFile& sortTemp, std::string_view name,
                        const std::optional<FileStamp>& asRead, std::string* err,
                        SortVersion* version, std::uint64_t recordSize) {
  // The replace puts sort.tmp on disk itself, with the sorted file's owner and bits. Sorting
  // sort.tmp itself rewrites the file it read; any other file must be as it was, right
  // before the rename.
  auto unchanged = [&] {
    const std::optional<FileStamp> temp = StampOf(kSortTempName);
    const std::optional<FileStamp> now = StampOf(name);
    const bool itself = temp && now && temp->device == now->device && temp->inode == now->inode;
    return itself || (version ? version->StampForLastLook(name) : now) == asRead;
  };
  if (!sortTemp.Finish(false)) return false;
  PendingVersion* pending = version ? version->Start(kSortTempName, recordSize) : nullptr;
  return ReplaceFromWorkingCopy(kSortTempName, name, unchanged, err, pending);
}

}  // namespace dk
