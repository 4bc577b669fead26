/*
 * Edits made in a working copy are merged into the mailbox file as it stands now, which may have
 * changed since the copy was taken. PlanRecordMerge compares each written record with the hashes
 * noted for it and sorts out what to carry over and what conflicts. WriteMergedRecords then
 * streams the mailbox file to the sink, swapping in the chosen records and appending the added
 * ones. It does not look at the plan's outcome, so the caller must do that first and supply an
 * answer for each conflict.
 */
#include "db/record_merge.h"

#include <algorithm>

#include "db/record_layout.h"

namespace dk {

namespace {

constexpr std::size_t kShownConflictKeys = 5;
constexpr std::size_t kChunk = 1u << 20;

std::string_view UpToNul(std::string_view bytes) {
  return bytes.substr(0, std::min(bytes.find('\0'), bytes.size()));
}

// Records count from 1, so record 3 of 512 bytes starts at 1024. A number of 0 would wrap around
// to a huge offset.
std::uint64_t Offset(std::int64_t n, int recordLength) {
  return static_cast<std::uint64_t>(n - 1) * static_cast<std::uint64_t>(recordLength);
}

bool ReadRecordAt(const ByteSource& file, std::int64_t n, int length, std::string& record) {
  return file.ReadAt(Offset(n, length), static_cast<std::size_t>(length), record);
}

// Beyond this the patches would cost more memory than a copy of the file costs time.
constexpr std::size_t kMostPatchBytes = 64u << 20;

// Notes the records of a piece of the merged file that the working copy does not hold.
bool NoteDifferences(const RecordMergeInput& in, std::uint64_t offset, std::string_view merged,
                     WorkingCopyPatches& patches) {
  const std::size_t length = static_cast<std::size_t>(in.recordLength);
  std::string ours;
  if (!in.workingCopy->ReadAt(offset, merged.size(), ours)) return false;
  for (std::size_t at = 0; at < merged.size(); at += length) {
    const std::string_view record = merged.substr(at, length);
    // The working copy may end before the merged file does. Clamping the start keeps substr from
    // throwing, and a record it lacks compares as empty and so as different.
    if (std::string_view(ours).substr(std::min(at, ours.size()), length) == record) continue;
    patches.differs = true;
    patches.bytes += record.size();
    // Running over the limit is no failure: `differs` stays true, the collected records are
    // dropped, and the cleared `complete` stops further calls.
    if (patches.bytes > kMostPatchBytes) {
      patches.complete = false;
      patches.records.clear();
      return true;
    }
    // `offset` has to lie on a record boundary. With 512-byte records, offset 1048576 and `at` 512
    // give record 2050.
    const auto n = static_cast<std::int64_t>((offset + at) / length) + 1;
    patches.records.emplace_back(n, std::string(record));
  }
  return true;
}

}  // namespace

std::string_view RecordKey(DatabaseKind kind, std::string_view record) {
  switch (kind) {
    case DatabaseKind::kUsers:
      return FieldBytes(record, user_record::kCall);
    // A box is identified by the part before the first dot, so "ABC.DEF" and "ABC.XYZ" count as
    // the same box and a changed remainder is no move.
    case DatabaseKind::kBoxes: {
      std::string_view address = FieldBytes(record, box_record::kAddress);
      return address.substr(0, std::min(address.find('.'), address.size()));
    }
    case DatabaseKind::kBids:
      return FieldBytes(record, bid_record::kBid);
    default:
      return FieldBytes(record, list_record::kFileName);
  }
}

RecordMergePlan PlanRecordMerge(const RecordMergeInput& in) {
  RecordMergePlan plan;
  if (in.mailboxNow->Length() < in.copiedLength) {
    plan.outcome = MergeOutcome::kShorter;
    return plan;
  }
  const std::int64_t copiedRecords =
      static_cast<std::int64_t>(in.copiedLength / static_cast<std::uint64_t>(in.recordLength));
  std::string ours;
  std::string theirs;
  for (const auto& [n, written] : in.writes->records()) {
    // Records added past the copied length are appended whole; no mailbox record is theirs.
    if (n > copiedRecords) break;
    if (!ReadRecordAt(*in.workingCopy, n, in.recordLength, ours) ||
        !ReadRecordAt(*in.mailboxNow, n, in.recordLength, theirs) ||
        theirs.size() != static_cast<std::size_t>(in.recordLength)) {
      plan.outcome = MergeOutcome::kReadFailed;
      return plan;
    }
    // Nothing to carry over: the edit was taken back, or both sides now hold the same bytes.
    if (HashBytes(ours) == written.oldHash || ours == theirs) continue;
    // Another key means this slot now holds a different record, and writing ours would destroy it.
    // This must come before the conflict test, which assumes both sides changed the same record.
    if (HashBytes(RecordKey(in.kind, theirs)) != written.oldKeyHash) {
      plan.outcome = MergeOutcome::kMoved;
      plan.movedRecord = n;
      return plan;
    }
    plan.sysopRecords.push_back(n);
    // The mailbox left the record alone, so the edit goes in without a question.
    if (HashBytes(theirs) == written.oldHash) continue;
    plan.conflicts.push_back(n);
    if (plan.conflictKeys.size() < kShownConflictKeys) {
      plan.conflictKeys.emplace_back(UpToNul(RecordKey(in.kind, theirs)));
    }
  }
  if (!plan.conflicts.empty()) plan.outcome = MergeOutcome::kConflicts;
  return plan;
}

bool WriteMergedRecords(const RecordMergeInput& in, const RecordMergePlan& plan,
                        const ConflictAnswers& answers, ByteSink& out,
                        WorkingCopyPatches* patches) {
  const std::size_t length = static_cast<std::size_t>(in.recordLength);
  // Chunks hold whole records, so no replacement straddles two of them. For 34 bytes that is 30840
  // records or 1048560 bytes.
  const std::size_t chunk = std::max<std::size_t>(kChunk / length, 1) * length;
  const std::uint64_t total = in.mailboxNow->Length();
  auto next = plan.sysopRecords.begin();
  // Conflicts are a subset of the sysop's records in the same order, so one pass with two
  // iterators matches them.
  auto conflict = plan.conflicts.begin();
  std::string bytes;
  std::string record;
  for (std::uint64_t offset = 0; offset < total; offset += chunk) {
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(chunk, total - offset));
    if (!in.mailboxNow->ReadAt(offset, want, bytes) || bytes.size() != want) return false;
    for (; next != plan.sysopRecords.end() && Offset(*next, in.recordLength) < offset + want;
         ++next) {
      const bool conflicted = conflict != plan.conflicts.end() && *conflict == *next;
      if (conflicted) {
        ++conflict;
        const auto answer = answers.find(*next);
        // An unanswered conflict ends the merge. Earlier chunks may already be in the sink, so its
        // content is unusable after false.
        if (answer == answers.end()) return false;
        if (answer->second == ConflictChoice::kMailbox) continue;
      }
      if (!ReadRecordAt(*in.workingCopy, *next, in.recordLength, record) ||
          record.size() != length) {
        return false;
      }
      bytes.replace(static_cast<std::size_t>(Offset(*next, in.recordLength) - offset), length,
                    record);
    }
    if (!out.Write(bytes)) return false;
    if (patches && patches->complete && !NoteDifferences(in, offset, bytes, *patches)) {
      return false;
    }
  }
  // What the sysop added after the copied length follows what the mailbox appended.
  const std::uint64_t ourLength = in.workingCopy->Length();
  // The differences were noted for the mailbox part alone, so the patches cannot describe the
  // records appended below.
  if (patches && ourLength > in.copiedLength) patches->complete = false;
  // With 100 records copied, 103 in the mailbox now and 102 in the working copy, our records 101
  // and 102 become 104 and 105.
  for (std::uint64_t offset = in.copiedLength; offset < ourLength; offset += chunk) {
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(chunk, ourLength - offset));
    if (!in.workingCopy->ReadAt(offset, want, bytes) || bytes.size() != want) return false;
    if (!out.Write(bytes)) return false;
  }
  return true;
}

}  // namespace dk
