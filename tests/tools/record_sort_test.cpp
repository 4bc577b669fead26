#include "tools/record_sort.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/virtual_console.h"
#include "support/temp_dir.h"

namespace dk {
namespace {

using testing::TempDir;

// The sort as a slow, obvious program would do it: n - 1 passes, each finding the greatest
// record not yet placed (the lowest-numbered of equal ones) and putting it at the highest
// free position.
std::string SortByPasses(const std::string& file, std::size_t size) {
  auto fold = [](std::string s) {
    for (char& c : s)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
  };
  const std::size_t n = file.size() / size;
  if (n == 0) return file;
  auto record = [&](std::size_t number) { return file.substr((number - 1) * size, size); };
  std::vector<std::string> folded(n + 1);
  for (std::size_t r = 1; r <= n; ++r) folded[r] = fold(record(r));
  std::vector<std::string> out(n + 1);
  std::vector<bool> placed(n + 1, false);
  out[1] = record(1);
  for (std::size_t p = n; p >= 2; --p) {
    std::size_t best = 0;
    for (std::size_t r = 2; r <= n; ++r) {
      if (placed[r]) continue;
      if (best == 0 || folded[r] > folded[best]) best = r;
    }
    out[p] = record(best);
    placed[best] = true;
  }
  std::string result;
  for (std::size_t p = 1; p <= n; ++p) result += out[p];
  return result + file.substr(n * size);
}

std::string Sorted(TempDir& dir, std::string_view bytes, std::uint64_t size,
                   std::uint64_t budget = kSortMemoryBudget) {
  dir.Write("data.qdv", bytes);
  VirtualConsole con;
  EXPECT_EQ(SortRecordFile(con, "data.qdv", size, budget), SortOutcome::Sorted);
  return dir.Read("data.qdv");
}

TEST(RecordSort, FirstRecordStaysAndCaseIsIgnored) {
  TempDir dir;
  EXPECT_EQ(Sorted(dir, "EdBac", 1), "EaBcd");
}

TEST(RecordSort, RecordsEqualButForCaseEndReversed) {
  TempDir dir;
  EXPECT_EQ(Sorted(dir, "11abAB", 2), "11ABab");
  EXPECT_EQ(Sorted(dir, "11ABab", 2), "11abAB");
}

TEST(RecordSort, EdgeCasesOfLength) {
  TempDir dir;
  struct Case {
    std::string bytes;
    std::uint64_t size;
    std::string sorted;
  } cases[] = {
      {"", 4, ""},                      // an empty file stays empty
      {"abcd", 4, "abcd"},              // one record
      {"ab", 4, "ab"},                  // shorter than one record
      {"zzzzyyyyxx", 4, "zzzzyyyyxx"},  // one record to sort, and a partial one after it
      {"0zyx123", 1, "0123xyz"},
      {"AAcbBAz", 2, "AABAcbz"},  // "z" is a partial record and stays at the end
      {std::string("#\x81u\0U", 5), 1, std::string("#\0Uu\x81", 5)},  // bytes by value
  };
  for (const Case& c : cases) EXPECT_EQ(Sorted(dir, c.bytes, c.size), c.sorted) << c.bytes;
  EXPECT_TRUE(dir.Exists("data.qdv"));
  EXPECT_FALSE(dir.Exists("sort.tmp"));  // renamed to the file, not copied
}

TEST(RecordSort, MissingFileCreatesNothing) {
  TempDir dir;
  VirtualConsole con;
  EXPECT_EQ(SortRecordFile(con, "none.qdv", 4), SortOutcome::Failed);
  EXPECT_FALSE(dir.Exists("none.qdv"));
  EXPECT_FALSE(dir.Exists("sort.tmp"));
}

TEST(RecordSort, TheSortFileItselfCanBeSorted) {
  TempDir dir;
  dir.Write("sort.tmp", "Hdcba");
  VirtualConsole con;
  EXPECT_EQ(SortRecordFile(con, "SORT.TMP", 1), SortOutcome::Sorted);
  EXPECT_EQ(dir.Read("sort.tmp"), "Habcd");
}

TEST(RecordSort, EscStopsAndLeavesTheFileUnchanged) {
  TempDir dir;
  std::string file;
  for (int i = 300; i > 0; --i) file += static_cast<char>('A' + i % 26);
  dir.Write("data.qdv", file);
  VirtualConsole con;
  con.PressAfterPolls(Key::Char(kEsc), 11);  // positions 300 to 290 go by, 289 sees Esc
  EXPECT_EQ(SortRecordFile(con, "data.qdv", 1), SortOutcome::Stopped);
  EXPECT_EQ(dir.Read("data.qdv"), file);
  EXPECT_EQ(con.polls(), 12);
  // sort.tmp keeps record 1 and the 11 records placed before the Esc.
  EXPECT_EQ(dir.Read("sort.tmp"), SortByPasses(file, 1).substr(0, 12));
  // The last progress shown, at position 290: 10 of 300 records, 3.3 per cent.
  const Screen& s = con.screen();
  EXPECT_EQ(s.Text(23, 50, 20), "\xB2" + std::string(19, ' '));
  EXPECT_EQ(s.At(23, 50), (Cell{0xB2, kLightRed, kBlue}));
  EXPECT_EQ(s.At(23, 51), (Cell{' ', kLightRed, kBlue}));
  EXPECT_EQ(s.Text(23, 70, 9), " 3.3 %   ");
  EXPECT_EQ(s.At(23, 71).fg, kLightCyan);
  EXPECT_EQ(s.At(23, 71).bg, kBlack);
}

TEST(RecordSort, ProgressAtTheLastTenthPosition) {
  TempDir dir;
  std::string file(100, 'x');
  file[1] = 'y';  // out of order: a sorted file is left without a pass
  dir.Write("data.qdv", file);
  VirtualConsole con;
  con.Press('q');  // a key other than Esc is read and does not stop the sort
  EXPECT_EQ(SortRecordFile(con, "data.qdv", 1), SortOutcome::Sorted);
  EXPECT_EQ(con.polls(), 99);  // once per position 100 down to 2
  EXPECT_EQ(con.KeysLeft(), 0u);
  // Last shown at position 10: 90 per cent, 18 cells of the 20.
  EXPECT_EQ(con.screen().Text(23, 50, 20), std::string(18, '\xB2') + "  ");
  EXPECT_EQ(con.screen().Text(23, 70, 8), " 90 %   ");
}

// The fast sort must give the same bytes as the passes, also with many equal records
// and when the records do not fit the memory budget and are merged from runs.
TEST(RecordSort, EqualsThePassesOnRandomFiles) {
  TempDir dir;
  std::mt19937 random(1234);
  const std::string alphabet = std::string("aAbBzZ09 ~\x81\x9A\xE1", 13) + std::string(1, '\0');
  for (int round = 0; round < 40; ++round) {
    const std::size_t size = 1 + random() % 12;
    const std::size_t records = random() % (round < 30 ? 200 : 3000);
    const std::size_t letters = 2 + random() % (alphabet.size() - 1);  // few letters, many ties
    std::string file(records * size + random() % size, ' ');
    for (char& c : file) c = alphabet[random() % letters];
    const std::string expected = SortByPasses(file, size);
    const std::uint64_t budget = round % 2 ? kSortMemoryBudget : (size + 48) * (1 + random() % 50);
    ASSERT_EQ(Sorted(dir, file, size, budget), expected)
        << "round " << round << ", size " << size << ", records " << records;
  }
}

}  // namespace
}  // namespace dk
