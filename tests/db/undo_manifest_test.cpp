// The manifest of a save and the plan of taking it back, on files held as strings.
#include "db/undo_manifest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dk {
namespace {

constexpr int kLength = 34;  // a BID record

class StringBytes : public ByteSource {
 public:
  explicit StringBytes(std::string bytes) : bytes_(std::move(bytes)) {}
  std::uint64_t Length() const override { return bytes_.size(); }
  // Mimics a file's end: a read across it returns fewer bytes and one past it none, both with
  // true, so a caller must look at the size of out. The test on offset is needed because substr
  // throws when it starts beyond the end.
  bool ReadAt(std::uint64_t offset, std::size_t size, std::string& out) const override {
    out = offset < bytes_.size() ? bytes_.substr(offset, size) : std::string();
    return true;
  }

 private:
  std::string bytes_;
};

// A BID record with its text at the front and NUL bytes up to kLength; a longer text would be cut.
std::string Bid(const std::string& bid) {
  std::string record = bid;
  record.resize(kLength, '\0');
  return record;
}

const std::string kErasedBid(kLength, '\0');

// Records 1 to 4 written: 1 left as it was, 2 changed, 3 erased, 4 past the old file's end.
TEST(UndoManifest, CollectsTheRecordsThatDifferAndTellsErasedFromChanged) {
  const StringBytes old(Bid("AAA") + Bid("BBB") + Bid("CCC"));
  const StringBytes written(Bid("AAA") + Bid("XXX") + kErasedBid + Bid("DDD"));
  std::vector<RecordChange> changes;
  ASSERT_TRUE(
      CollectRecordChanges(DatabaseKind::kBids, kLength, {1, 2, 3, 4}, old, written, changes));
  // Record 1 has the same bytes in both files and record 4 has no old bytes to go back to, so two
  // of the four numbers remain, in the order they were given.
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0].number, 2);
  EXPECT_FALSE(changes[0].erased);
  // The hash is of the bytes the save wrote, not of the old ones. An undo compares it with the
  // file to see whether the record was changed again since.
  EXPECT_EQ(changes[0].writtenHash, HashBytes(Bid("XXX")));
  EXPECT_EQ(changes[1].number, 3);
  EXPECT_TRUE(changes[1].erased);

  RecordManifest m;
  m.when = {2026, 12, 22, 9, 5, 7};
  m.file = "BIDS2.QDV";
  m.recordLength = kLength;
  m.changes = changes;
  // The text is in the DOS code page, where 0x84 is a-umlaut and 0x94 is o-umlaut. Record 2 counts
  // as changed and record 3 as erased.
  EXPECT_EQ(ManifestSummary(m), "F10: 1 Datensatz ge\x84ndert, 1 gel\x94scht");
  EXPECT_EQ(ManifestTime(m), "22.12.2026 09:05:07");
  RecordManifest parsed;
  ASSERT_TRUE(ParseManifest(FormatManifest(m), parsed));
  EXPECT_EQ(parsed.changes.size(), 2u);
  EXPECT_EQ(parsed.changes[1].writtenHash, changes[1].writtenHash);
  EXPECT_TRUE(parsed.changes[1].erased);
}

TEST(UndoManifest, ParsesTheTextAsWrittenAndRefusesDamage) {
  const std::string text =
      "operation undo\ntime 2026-12-22 10:00:00\nfile USERS.QDV\nrecord-length 512\n"
      "record 7 00000000000000ff c\nend\n";
  RecordManifest m;
  ASSERT_TRUE(ParseManifest(text, m));
  EXPECT_EQ(m.operation, RecordOperation::kUndo);
  ASSERT_EQ(m.changes.size(), 1u);
  EXPECT_EQ(m.changes[0].number, 7);
  EXPECT_EQ(m.changes[0].writtenHash, 0xffu);
  // The letter c is written as \x63 because a plain c after \x81 would be read as a further hex
  // digit of the same escape.
  EXPECT_EQ(ManifestSummary(m), "Zur\x81\x63knahme: 1 Datensatz zur\x81\x63kgesetzt");
  // Cutting 4 characters removes the word end and its newline. In the last text the record numbers
  // fall from 9 to 8.
  for (const std::string& damaged :
       {text.substr(0, text.size() - 4),                                 // no end
        std::string("operation F10\nend\n"),                             // no time, no file
        text.substr(0, text.find("record 7")) + "record 0 ff c\nend\n",  // no record 0
        text.substr(0, text.find("record 7")) + "record 9 ff c\nrecord 8 ff c\nend\n"}) {
    EXPECT_FALSE(ParseManifest(damaged, m)) << damaged;
  }
}

// Taking back: a record as the save wrote it goes back, one already old is left, one the
// mailbox changed since is a conflict; records appended since stay at the end.
TEST(UndoManifest, PlansTheUndoAndWritesTheOldRecordsIntoTheFileAsItIs) {
  const StringBytes version(Bid("AAA") + Bid("BBB") + Bid("CCC"));
  RecordManifest m;
  m.recordLength = kLength;
  m.changes = {{1, HashBytes(kErasedBid), true},
               {2, HashBytes(kErasedBid), true},
               {3, HashBytes(kErasedBid), true}};
  // Record 1 still has the hash in the manifest, record 2 equals the old version, and record 3
  // matches neither.
  const StringBytes now(kErasedBid + Bid("BBB") + Bid("MBX") + Bid("NEW"));
  const RecordUndoPlan plan = PlanRecordUndo(m, version, now);
  EXPECT_EQ(plan.outcome, UndoOutcome::kUndo);
  EXPECT_EQ(plan.restore, std::vector<std::int64_t>{1});
  EXPECT_EQ(plan.unchanged, std::vector<std::int64_t>{2});
  EXPECT_EQ(plan.conflicts, std::vector<std::int64_t>{3});

  struct Sink : ByteSink {
    std::string bytes;
    bool Write(std::string_view b) override {
      bytes += b;
      return true;
    }
  } sink;
  std::vector<RecordChange> undone;
  ASSERT_TRUE(WriteUndoneRecords(m, plan, version, now, sink, undone));
  // The whole file is written, not just the restored record: AAA comes from the old version, the
  // other three from the file as it is now.
  EXPECT_EQ(sink.bytes, Bid("AAA") + Bid("BBB") + Bid("MBX") + Bid("NEW"));
  ASSERT_EQ(undone.size(), 1u);
  // The undo reports the hash of what it put back, in the same form in which a save reports its
  // changes.
  EXPECT_EQ(undone[0].writtenHash, HashBytes(Bid("AAA")));

  // Only two records are left here, while the manifest names record 3.
  const StringBytes shorter(kErasedBid + Bid("BBB"));
  EXPECT_EQ(PlanRecordUndo(m, version, shorter).outcome, UndoOutcome::kShorter);
}

}  // namespace
}  // namespace dk
