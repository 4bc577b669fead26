// Merging a working copy into the mailbox's file as the mailbox has written it meanwhile:
// the records the sysop wrote come from the working copy, every other byte from the
// mailbox's file as it is now. Pure: the files come in through ByteSource and go out
// through ByteSink.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "db/record_layout.h"
#include "db/record_writes.h"

namespace dk {

// The bytes of a file, read by offset.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::uint64_t Length() const = 0;
  // Up to `size` bytes from `offset` (fewer at the end of the file). False on a read error.
  virtual bool ReadAt(std::uint64_t offset, std::size_t size, std::string& bytes) const = 0;
};

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual bool Write(std::string_view bytes) = 0;
};

// The part of a record that names whom it is about: the user's call, the neighbour's call
// (its address up to the first "."), the BID, a mail's file name. When it differs between
// the copy and the mailbox's file, the mailbox has moved its records.
std::string_view RecordKey(DatabaseKind kind, std::string_view record);

struct RecordMergeInput {
  DatabaseKind kind{};
  int recordLength = 0;
  std::uint64_t copiedLength = 0;  // of the mailbox's file when the working copy was made
  const RecordWrites* writes = nullptr;
  const ByteSource* workingCopy = nullptr;
  const ByteSource* mailboxNow = nullptr;
};

enum class MergeOutcome {
  kMerge,      // no record changed on both sides
  kConflicts,  // records both sides changed: the sysop chooses
  kShorter,    // the mailbox's file is shorter than the copy: no merge is safe
  kMoved,      // a record the sysop wrote is about someone else in the mailbox's file now
  kReadFailed,
};

struct RecordMergePlan {
  MergeOutcome outcome = MergeOutcome::kMerge;
  // Records whose working copy bytes go into the result, ascending; conflicts among them.
  std::vector<std::int64_t> sysopRecords;
  std::vector<std::int64_t> conflicts;
  // The keys (as the mailbox's file holds them) of the first few conflicts.
  std::vector<std::string> conflictKeys;
  std::int64_t movedRecord = 0;
};

// A record the sysop wrote back to what it held counts as not written, and one the
// mailbox's file already holds as the copy does is no conflict.
RecordMergePlan PlanRecordMerge(const RecordMergeInput& in);

enum class ConflictChoice { kSysop, kMailbox };
// The sysop's answer for each conflict he was asked about, by record number.
using ConflictAnswers = std::map<std::int64_t, ConflictChoice>;

// The records (by number; the last may be a partial one) in which the merged file differs
// from the working copy: written into the copy, they make it a copy of the merged file
// without copying it whole. Not complete when there are too many to hold, or the sysop
// added records.
struct WorkingCopyPatches {
  std::vector<std::pair<std::int64_t, std::string>> records;
  std::size_t bytes = 0;
  bool complete = true;
  // The merged file holds something of the mailbox's that the working copy lacks.
  bool differs = false;
};

// Writes the merged file: the mailbox's file as it is now, each record of the plan from the
// working copy (a conflict only when its answer chose the sysop's version), and after all
// of it the records the sysop added past the copied length. `patches`, when given, gets
// what the working copy lacks of it. False when a read or write fails, or a conflict of
// the plan has no answer.
[[nodiscard]] bool WriteMergedRecords(const RecordMergeInput& in, const RecordMergePlan& plan,
                                      const ConflictAnswers& answers, ByteSink& out,
                                      WorkingCopyPatches* patches = nullptr);

}  // namespace dk
