// Sorts a file of arbitrary bytes as the file utility does: as text lines, or as records of
// a small size, in memory or in runs through a scratch file. The result holds exactly the
// lines or records it held before, in order, with record 1 and the bytes after the last
// whole record where they were, the lines each with the file's line end and an end-of-file
// mark last; the scratch file is gone afterwards.
//
// Input: one byte for the record size (0 text lines, otherwise 1 to 40), one for the memory
// budget (0 the tool's own, otherwise small enough for runs), then the file.
#include <algorithm>

#include "fuzz_support.h"
#include "tools/folded_compare.h"
#include "tools/record_sort.h"
#include "tools/text_sort.h"

namespace {

using namespace dk;
using fuzz::Check;

template <typename Piece>
void CheckSortedPermutation(std::vector<Piece> before, const std::vector<Piece>& after) {
  Check(after.size() == before.size(), "the sort lost or made pieces");
  for (std::size_t i = 1; i < after.size(); ++i) {
    Check(CompareFolded(after[i - 1], after[i]) <= 0, "the result is out of order");
  }
  std::vector<Piece> sorted = after;
  std::sort(before.begin(), before.end());
  std::sort(sorted.begin(), sorted.end());
  Check(sorted == before, "the result holds other pieces than the file");
}

void SortLinesOf(const testing::TempDir& dir, const std::string& file) {
  Check(SortTextFile("DATA.TXT"), "a text file could not be sorted");
  const std::string result = dir.Read("DATA.TXT");
  const std::string_view endMark = std::string_view(file).substr(EndMarkStart(file));
  Check(result.ends_with(endMark), "the end-of-file mark did not stay last");
  const std::string_view body = std::string_view(result).substr(0, result.size() - endMark.size());
  const std::string_view lineEnd = LineEndOf(file);
  std::vector<std::string_view> lines =
      SplitLines(std::string_view(file).substr(0, file.size() - endMark.size()));
  std::vector<std::string_view> written = SplitLines(body);
  std::string rebuilt;
  for (std::string_view line : written) rebuilt.append(line).append(lineEnd);
  Check(rebuilt == body, "lines were not written with the file's line end each");
  CheckSortedPermutation(lines, written);
}

void SortRecordsOf(const testing::TempDir& dir, const std::string& file, std::size_t size,
                   std::uint64_t budget) {
  testing::TestApp t;
  Check(SortRecordFile(t.console, "DATA.QDV", size, budget) == SortOutcome::Sorted,
        "a record file could not be sorted");
  const std::string result = dir.Read("DATA.QDV");
  Check(result.size() == file.size(), "the sort changed the file's length");
  const std::size_t whole = file.size() / size * size;
  Check(result.substr(whole) == file.substr(whole), "the bytes after the last record moved");
  if (whole == 0) return;
  Check(result.substr(0, size) == file.substr(0, size), "record 1 moved");
  std::vector<std::string> before, after;
  for (std::size_t at = size; at < whole; at += size) {
    before.push_back(file.substr(at, size));
    after.push_back(result.substr(at, size));
  }
  CheckSortedPermutation(before, after);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t recordSize = data[0] == 0 ? 0 : 1 + data[0] % 40;
  const std::uint64_t budget = data[1] == 0 ? kSortMemoryBudget : 16 + data[1] % 64 * 8;
  const std::string file(fuzz::Bytes(data + 2, size - 2));
  testing::TempDir dir;
  if (recordSize == 0) {
    dir.Write("DATA.TXT", file);
    SortLinesOf(dir, file);
  } else {
    dir.Write("DATA.QDV", file);
    SortRecordsOf(dir, file, recordSize, budget);
  }
  Check(!dir.Exists("sort.tmp") && !dir.Exists("SORT.TMP"), "the scratch file was left behind");
  return 0;
}
