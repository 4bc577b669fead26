// The tool's own working files (the working copy of a database, the board work list, the
// trigger link list), known while they exist so that every way out of the program deletes
// them: the exit cleanups when the program ends in order (after a stop signal too), and the
// signal handlers when it must end at once.
#pragma once

#include <string_view>

namespace dk {

// The file's directory is found now and held open, so that deleting it later needs nothing
// but unlinkat and happens where the file is even when a directory on the way is swapped
// meanwhile. Registering a file twice keeps one entry.
void RegisterWorkingFile(std::string_view dosName);
// The file is no longer the tool's to delete: deleted already, or kept for the sysop.
void UnregisterWorkingFile(std::string_view dosName);
// The same for a file in a directory the caller holds open (POSIX: a descriptor, which is
// duplicated), such as the temporary file of a replace: deleted where it lies whatever
// becomes of the directory's path.
void RegisterWorkingFileAt(int directory, std::string_view name);
void UnregisterWorkingFileAt(int directory, std::string_view name);

// Whether the file is registered: the tool's own, to be deleted on the way out.
bool IsWorkingFile(std::string_view dosName);
// Deletes every registered file and forgets them. Safe in a signal handler.
void DeleteWorkingFiles();

}  // namespace dk
