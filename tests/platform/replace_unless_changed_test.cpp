/*
 * Checks that a file is replaced or deleted only if nobody wrote it since it was read. The caller
 * passes a callback that takes the last look; when it answers true, the file stays and the outcome
 * is kChanged. The table runs ReplaceOrDeleteUnlessChanged, where empty bytes mean deletion, with
 * and without a write by the mailbox in between. The single tests cover ReplaceUnlessChanged,
 * which keeps an empty file, and the failures that must leave the old entry in place.
 */
#include "platform/replace_unless_changed.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "platform/fault_injection.h"
#include "platform/file_stamp.h"
#include "support/temp_dir.h"

namespace dk {
namespace {

using testing::TempDir;

// The names in the directory of the file: a temporary file beside it shows up here.
int EntriesIn(const TempDir& dir) {
  // The iterator does not go into subdirectories, so this counts just the entries directly in MB.
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Host("MB")))
    ++entries;
  return entries;
}

struct Case {
  const char* name;
  std::optional<std::string> before;  // none: the file is missing
  std::string bytes;
  bool mailboxWrites;  // the mailbox writes the file while the tool puts its bytes in
  ReplaceOutcome outcome;
  std::optional<std::string> after;
};

// GoogleTest finds this overload by the argument's namespace and prints the case's name in a
// failure message instead of its raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

const Case kCases[] = {
    {"Replaced", "old", "new", false, ReplaceOutcome::kDone, "new"},
    {"MadeNew", std::nullopt, "new", false, ReplaceOutcome::kDone, "new"},
    {"EmptiedIsDeleted", "old", "", false, ReplaceOutcome::kDone, std::nullopt},
    {"EmptiedAndMissing", std::nullopt, "", false, ReplaceOutcome::kDone, std::nullopt},
    {"WrittenMeanwhileStays", "old", "new", true, ReplaceOutcome::kChanged, "mailbox's"},
    {"WrittenMeanwhileIsNotDeleted", "old", "", true, ReplaceOutcome::kChanged, "mailbox's"},
    {"MadeMeanwhileIsNotDeleted", std::nullopt, "", true, ReplaceOutcome::kChanged, "mailbox's"},
};

class ReplaceOrDeleteUnlessChangedTest : public ::testing::TestWithParam<Case> {};

TEST_P(ReplaceOrDeleteUnlessChangedTest, PutsInDeletesOrLeavesTheMailboxsWrite) {
  const Case& c = GetParam();
  TempDir dir;
  dir.MakeDir("MB");
  if (c.before) dir.Write("MB/LIST.QDV", *c.before);
  // The stamp is taken before the call, as a tool would when reading. For MadeNew there is no file
  // at either look, and the two results must compare equal for the outcome to be kDone.
  const std::optional<FileStamp> read = SettledStampOf("MB\\LIST.QDV");
  int entriesAtTheLastLook = 0;
  // The order inside matters: count the entries first, then let the mailbox write, then compare.
  // With the write after the comparison, the change would go unseen and be overwritten.
  const ReplaceOutcome outcome = ReplaceOrDeleteUnlessChanged("MB\\LIST.QDV", c.bytes, [&] {
    entriesAtTheLastLook = EntriesIn(dir);
    if (c.mailboxWrites) dir.Write("MB/LIST.QDV", "mailbox's");
    return StampOf("MB\\LIST.QDV") != read;
  });
  EXPECT_EQ(outcome, c.outcome);
  if (c.after) {
    EXPECT_EQ(dir.Read("MB/LIST.QDV"), *c.after);
  } else {
    EXPECT_FALSE(dir.Exists("MB/LIST.QDV"));
  }
  // New bytes lie in a temporary file beside the target when the last look is taken; none
  // is left afterwards.
  if (!c.bytes.empty()) {
    // Replaced gives 1 + 1 = 2 entries at the last look, MadeNew 0 + 1 = 1.
    EXPECT_EQ(entriesAtTheLastLook, (c.before ? 1 : 0) + 1);
  }
  EXPECT_EQ(EntriesIn(dir), c.after ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Table, ReplaceOrDeleteUnlessChangedTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReplaceUnlessChanged, WritesThePartsInOrderAndAnEmptyFileAsEmpty) {
  TempDir dir;
  dir.Write("MB/1000001", "old head\r\nbody");
  EXPECT_EQ(
      ReplaceUnlessChanged(
          "MB\\1000001", {"new head\r\n", "body"}, [] { return false; }, FileRole::kNamedByContent),
      ReplaceOutcome::kDone);
  EXPECT_EQ(dir.Read("MB/1000001"), "new head\r\nbody");
  // One empty part empties the file but keeps it, whereas ReplaceOrDeleteUnlessChanged would
  // delete it.
  EXPECT_EQ(ReplaceUnlessChanged("MB\\1000001", {""}, [] { return false; }), ReplaceOutcome::kDone);
  EXPECT_TRUE(dir.Exists("MB/1000001"));
  EXPECT_EQ(dir.Read("MB/1000001"), "");
}

TEST(ReplaceUnlessChanged, AFailedWriteIsNoChangeAndLeavesTheFile) {
  TempDir dir;
  dir.Write("MB/LIST.QDV", "old");
  // The injected failures are shared state: the count starts afresh after the set-up write, and
  // the second reset keeps the failure from reaching later tests.
  ResetFileChanges();
  FailWritesFromFileChange(1);
  bool asked = false;
  const ReplaceOutcome outcome =
      ReplaceUnlessChanged("MB\\LIST.QDV", {"new"}, [&] { return asked = true; });
  ResetFileChanges();
  EXPECT_EQ(outcome, ReplaceOutcome::kFailed);
  EXPECT_FALSE(asked) << "bytes that could not be written are never put in place";
  EXPECT_EQ(dir.Read("MB/LIST.QDV"), "old");
  EXPECT_EQ(EntriesIn(dir), 1);
}

TEST(ReplaceOrDeleteUnlessChanged, ADirectoryInThePlaceIsNotReplaced) {
  TempDir dir;
  dir.MakeDir("MB/LIST.QDV");
  // The callback reports no change, so the refusal can come only from the directory at the
  // target's name.
  EXPECT_EQ(ReplaceOrDeleteUnlessChanged("MB\\LIST.QDV", "new", [] { return false; }),
            ReplaceOutcome::kFailed);
  EXPECT_TRUE(std::filesystem::is_directory(dir.Host("MB/LIST.QDV")));
}

}  // namespace
}  // namespace dk
