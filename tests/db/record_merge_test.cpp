/*
 * Checks how a sysop's edits in a working copy are merged with a mailbox file that went on
 * changing meanwhile. The tests change ours and theirs, then call Plan, which finds the sysop's
 * records, the conflicts and reasons to refuse, and then write the merged file into a string. Plan
 * has to come before the writing, because it fills the input both steps read. Records are numbered
 * from 1, so BID record n starts at byte (n - 1) * 34.
 */
#include "db/record_merge.h"

#include <gtest/gtest.h>

#include "db/record_layout.h"
#include "support/record_bytes.h"
#include "support/string_bytes.h"

namespace dk {
namespace {

using testing::Padded;
using testing::StringSink;
using testing::StringSource;

// A BID record: the BID in its 13 bytes, the board in the 21 after it.
std::string Bid(std::string_view bid, std::string_view board) {
  return Padded(bid, 13) + Padded(board, 21);
}

// The working copy as the sysop left it, the file the copy was made of, and the mailbox's
// file now; each record the sysop wrote is noted with what the copy held before.
struct Merge {
  // Only the size of this string reaches the merge; what a record held before comes from writes.
  std::string copied;
  std::string ours;
  std::string theirs;
  RecordWrites writes;
  DatabaseKind kind = DatabaseKind::kBids;
  int length = bid_record::kLength;

  void Write(std::int64_t n, const std::string& record) {
    const std::size_t at = static_cast<std::size_t>(n - 1) * length;
    // Has to be read before the replace below, since the merge needs the old contents and the old
    // key. The new record must be length bytes long, or the records after it move.
    const std::string old = ours.substr(at, length);
    writes.Note(n, old, RecordKey(kind, old));
    ours.replace(at, length, record);
  }
  RecordMergePlan Plan() {
    // The sources are members because input holds plain pointers to them and Result reads them
    // later. input also points at writes, so the Merge must not be moved after this call.
    working = std::make_unique<StringSource>(ours);
    mailbox = std::make_unique<StringSource>(theirs);
    input = {kind, length, copied.size(), &writes, working.get(), mailbox.get()};
    return PlanRecordMerge(input);
  }
  std::string Result(const RecordMergePlan& plan, ConflictChoice choice = ConflictChoice::kSysop) {
    ConflictAnswers answers;
    for (std::int64_t n : plan.conflicts) answers[n] = choice;
    StringSink sink;
    EXPECT_TRUE(WriteMergedRecords(input, plan, answers, sink));
    return sink.written;
  }
  std::unique_ptr<StringSource> working;
  std::unique_ptr<StringSource> mailbox;
  RecordMergeInput input;
};

Merge ThreeBids() {
  Merge m;
  // Four records: HEAD is record 1 and B1 to B3 are records 2 to 4, so offset 34 is B1 and 3 * 34
  // is B3.
  m.copied = Bid("HEAD", "") + Bid("B1", "ALL") + Bid("B2", "ALL") + Bid("B3", "ALL");
  m.ours = m.copied;
  m.theirs = m.copied;
  return m;
}

TEST(RecordMerge, KeepsTheMailboxsAppendsAndInPlaceUpdatesBesideTheSysopsRecords) {
  Merge m = ThreeBids();
  m.Write(2, Bid("B1", "SYSOP"));
  m.theirs.replace(3 * 34, 34, Bid("B3", "LOGIN"));
  m.theirs += Bid("B4", "NEW");
  const RecordMergePlan plan = m.Plan();
  EXPECT_EQ(plan.outcome, MergeOutcome::kMerge);
  EXPECT_EQ(plan.sysopRecords, std::vector<std::int64_t>{2});
  EXPECT_EQ(m.Result(plan), Bid("HEAD", "") + Bid("B1", "SYSOP") + Bid("B2", "ALL") +
                                Bid("B3", "LOGIN") + Bid("B4", "NEW"));
}

TEST(RecordMerge, ARecordBothSidesChangedIsAConflictEitherSideCanWin) {
  Merge m = ThreeBids();
  m.Write(2, Bid("B1", "SYSOP"));
  m.Write(3, Bid("B2", "SYSOP"));
  m.theirs.replace(34, 34, Bid("B1", "MAILBOX"));
  const RecordMergePlan plan = m.Plan();
  ASSERT_EQ(plan.outcome, MergeOutcome::kConflicts);
  EXPECT_EQ(plan.conflicts, std::vector<std::int64_t>{2});
  EXPECT_EQ(plan.conflictKeys, std::vector<std::string>{"B1"});
  const std::string tail = Bid("B2", "SYSOP") + Bid("B3", "ALL");
  EXPECT_EQ(m.Result(plan, ConflictChoice::kSysop), Bid("HEAD", "") + Bid("B1", "SYSOP") + tail);
  EXPECT_EQ(m.Result(plan, ConflictChoice::kMailbox),
            Bid("HEAD", "") + Bid("B1", "MAILBOX") + tail);
}

TEST(RecordMerge, EachConflictTakesItsOwnAnswerAndOneWithoutAnswerIsNotWritten) {
  Merge m = ThreeBids();
  m.Write(2, Bid("B1", "SYSOP"));
  m.Write(3, Bid("B2", "SYSOP"));
  m.theirs.replace(34, 34, Bid("B1", "MAILBOX"));
  m.theirs.replace(2 * 34, 34, Bid("B2", "MAILBOX"));
  const RecordMergePlan plan = m.Plan();
  ASSERT_EQ(plan.conflicts, (std::vector<std::int64_t>{2, 3}));
  StringSink sink;
  ASSERT_TRUE(WriteMergedRecords(
      m.input, plan, {{2, ConflictChoice::kMailbox}, {3, ConflictChoice::kSysop}}, sink));
  EXPECT_EQ(sink.written,
            Bid("HEAD", "") + Bid("B1", "MAILBOX") + Bid("B2", "SYSOP") + Bid("B3", "ALL"));
  StringSink unanswered;
  // Record 3 has no answer, so the call must fail rather than pick a side.
  EXPECT_FALSE(WriteMergedRecords(m.input, plan, {{2, ConflictChoice::kSysop}}, unanswered));
}

TEST(RecordMerge, ARecordTheMailboxHoldsAsTheCopyDoesIsNoConflict) {
  // A save that renamed its file into place and was stopped before its copy was renewed:
  // the mailbox's file holds the sysop's record already.
  Merge m = ThreeBids();
  m.Write(2, Bid("B1", "SYSOP"));
  m.theirs.replace(34, 34, Bid("B1", "SYSOP"));
  const RecordMergePlan plan = m.Plan();
  EXPECT_EQ(plan.outcome, MergeOutcome::kMerge);
  EXPECT_TRUE(plan.conflicts.empty());
  EXPECT_EQ(m.Result(plan), m.ours);
}

TEST(RecordMerge, PatchesTellWhetherTheMergedFileTookAnythingOfTheMailboxs) {
  for (bool mailboxWrote : {false, true}) {
    Merge m = ThreeBids();
    m.Write(2, Bid("B1", "SYSOP"));
    if (mailboxWrote) m.theirs.replace(3 * 34, 34, Bid("B3", "LOGIN"));
    const RecordMergePlan plan = m.Plan();
    StringSink sink;
    WorkingCopyPatches patches;
    ASSERT_TRUE(WriteMergedRecords(m.input, plan, {}, sink, &patches));
    // With the sysop's record as the only change, the merged file equals the working copy and
    // needs no patch.
    EXPECT_EQ(patches.differs, mailboxWrote);
    EXPECT_EQ(patches.records.size(), mailboxWrote ? 1u : 0u);
  }
}

TEST(RecordMerge, RefusesAFileMadeShorterOrWhoseRecordsMoved) {
  Merge shorter = ThreeBids();
  shorter.Write(2, Bid("B1", "SYSOP"));
  shorter.theirs.resize(shorter.theirs.size() - 1);
  EXPECT_EQ(shorter.Plan().outcome, MergeOutcome::kShorter);

  // The mailbox reorganised: record 3 now holds the BID record 2 held.
  Merge moved = ThreeBids();
  moved.Write(2, Bid("B1", "SYSOP"));
  moved.Write(3, Bid("B2", "SYSOP"));
  // The size stays at 136 bytes, so only the keys tell: record 2 was noted as B1 and now holds B2.
  // Record 3 changed its key too, and the lower number is the one reported.
  moved.theirs = Bid("HEAD", "") + Bid("B2", "ALL") + Bid("B3", "ALL") + Bid("B9", "ALL");
  const RecordMergePlan plan = moved.Plan();
  EXPECT_EQ(plan.outcome, MergeOutcome::kMoved);
  EXPECT_EQ(plan.movedRecord, 2);
}

TEST(RecordMerge, TheSysopsOwnChangeOfTheKeyIsNoMove) {
  Merge m = ThreeBids();
  // Write notes the key of the old record, B1, and the mailbox's record 2 still has it. Comparing
  // with the new key NEWBID would look like a move.
  m.Write(2, Bid("NEWBID", "ALL"));
  m.theirs += Bid("B4", "NEW");
  const RecordMergePlan plan = m.Plan();
  EXPECT_EQ(plan.outcome, MergeOutcome::kMerge);
  EXPECT_EQ(m.Result(plan).substr(34, 34), Bid("NEWBID", "ALL"));
}

TEST(RecordMerge, ARecordWrittenBackToWhatItHeldIsTheMailboxs) {
  Merge m = ThreeBids();
  m.Write(2, Bid("B1", "SYSOP"));
  // This second Write passes SYSOP as the old contents, yet the first note, ALL, has to count: the
  // record is back at that, so the mailbox's change is taken without a conflict.
  m.Write(2, Bid("B1", "ALL"));
  m.theirs.replace(34, 34, Bid("B1", "MAILBOX"));
  const RecordMergePlan plan = m.Plan();
  EXPECT_EQ(plan.outcome, MergeOutcome::kMerge);
  EXPECT_TRUE(plan.sysopRecords.empty());
  EXPECT_EQ(m.Result(plan), m.theirs);
}

TEST(RecordMerge, RecordsTheSysopAddedFollowTheMailboxsAppendsAndAPartialTailStays) {
  Merge m = ThreeBids();
  // Appended without a note in writes; it counts as added because it lies past the size of the
  // copy. It ends up at byte 174, after 170 bytes of records and the 4 of the partial tail.
  m.ours += Bid("OURS", "ADDED");
  m.theirs += Bid("B4", "NEW") + "half";
  const RecordMergePlan plan = m.Plan();
  EXPECT_EQ(m.Result(plan), m.copied + Bid("B4", "NEW") + "half" + Bid("OURS", "ADDED"));
}

TEST(RecordMerge, RecordsInEveryPieceOfALargeFileAreTakenFromTheWorkingCopy) {
  // 40,000 BID records: more than one piece of the streamed merge, with records written on
  // both sides of the boundary.
  Merge m;
  for (int i = 1; i <= 40000; ++i) m.copied += Bid("B" + std::to_string(i), "ALL");
  m.ours = m.copied;
  m.theirs = m.copied + Bid("B40001", "NEW");
  // 30840 * 34 = 1,048,560 bytes, the last whole record within 1 MiB, so 30840 and 30841 lie on
  // either side of that mark. The order is ascending because the plan's list is compared with this
  // one as it stands.
  const std::vector<std::int64_t> written{2, 30840, 30841, 40000};
  std::string expected = m.theirs;
  for (std::int64_t n : written) {
    m.Write(n, Bid("B" + std::to_string(n), "SYSOP"));
    expected.replace(static_cast<std::size_t>(n - 1) * 34, 34,
                     Bid("B" + std::to_string(n), "SYSOP"));
  }
  const RecordMergePlan plan = m.Plan();
  ASSERT_EQ(plan.outcome, MergeOutcome::kMerge);
  EXPECT_EQ(plan.sysopRecords, written);
  EXPECT_EQ(m.Result(plan), expected);
}

TEST(RecordMerge, UserRecordsAreKeyedByCallAndNeighboursByTheCallOfTheirAddress) {
  std::string user(512, '\0');
  user.replace(0, 6, "QA1BCD");
  // The user key is the seven raw bytes with their NUL, while the address key below ends before
  // the first dot and has no padding.
  EXPECT_EQ(RecordKey(DatabaseKind::kUsers, user), Padded("QA1BCD", 7));
  std::string box(256, '\0');
  box.replace(0, 17, "QB0BOX.#NRW.DEU.EU");
  EXPECT_EQ(RecordKey(DatabaseKind::kBoxes, box), "QB0BOX");
}

TEST(RecordMerge, PatchesMakeTheWorkingCopyACopyOfTheMergedFile) {
  Merge m = ThreeBids();
  m.Write(2, Bid("B1", "SYSOP"));
  m.theirs.replace(3 * 34, 34, Bid("B3", "LOGIN"));
  m.theirs += Bid("B4", "NEW") + "half";
  const RecordMergePlan plan = m.Plan();
  StringSink sink;
  WorkingCopyPatches patches;
  ASSERT_TRUE(WriteMergedRecords(m.input, plan, {}, sink, &patches));
  ASSERT_TRUE(patches.complete);
  // Record 2 is not among them, since the working copy holds the sysop's version already.
  ASSERT_EQ(patches.records.size(), 3u);  // the login, the new user, the partial tail
  std::string patched = m.ours;
  for (const auto& [n, record] : patches.records) {
    const std::size_t at = static_cast<std::size_t>(n - 1) * 34;
    // The copy has 136 bytes and the merged file 174, so the string has to grow; replace throws
    // for a position past the end. The tail counts as record 6 and is only 4 bytes long.
    if (patched.size() < at + record.size()) patched.resize(at + record.size());
    patched.replace(at, record.size(), record);
  }
  EXPECT_EQ(patched, sink.written);
}

}  // namespace
}  // namespace dk
