// The manifests of a sort, an append and their taking back, and the hash they give of the
// bytes written, against texts and values worked out here.
#include "db/file_operation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace dk {
namespace {

using namespace std::string_literals;

// FNV-1a over words of eight bytes, least significant byte first, then the bytes of a last
// short word one by one.
std::uint64_t WordHash(const std::string& bytes) {
  // Starts from the FNV offset basis, which is also the hash of no bytes. Ten bytes take one step
  // for the word of the first eight and two single steps for the rest. The products wrap modulo
  // 2^64, which the hash relies on.
  std::uint64_t hash = 14695981039346656037ull;
  std::size_t at = 0;
  for (; at + 8 <= bytes.size(); at += 8) {
    std::uint64_t word = 0;
    for (int b = 0; b < 8; ++b)
      word |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[at + b])) << (8 * b);
    hash = (hash ^ word) * 1099511628211ull;
  }
  for (; at < bytes.size(); ++at) {
    hash ^= static_cast<unsigned char>(bytes[at]);
    hash *= 1099511628211ull;
  }
  return hash;
}

// Every split of the bytes into three calls gives the hash of the bytes.
TEST(FileOperation, TheHashIsTheSameHoweverTheBytesAreSplit) {
  // The s suffix keeps the bytes behind the first NUL, where a plain literal would end.
  const std::string bytes =
      "QA100\0\0aaaaaaaa\r\nQB200 bbbbbbbbbbbbbbbbb\x1A"
      "\xFF\x80 end"s;
  const std::uint64_t expected = WordHash(bytes);
  EXPECT_EQ(ContentHash().value(), WordHash(""));
  // The splits include empty pieces and pieces that end inside a word, so ContentHash has to carry
  // an unfinished word from one call to the next, and value() has to take in what is left over.
  for (std::size_t first = 0; first <= bytes.size(); ++first) {
    for (std::size_t second = first; second <= bytes.size(); ++second) {
      ContentHash hash;
      hash.Add(std::string_view(bytes).substr(0, first));
      hash.Add(std::string_view(bytes).substr(first, second - first));
      hash.Add(std::string_view(bytes).substr(second));
      ASSERT_EQ(hash.value(), expected) << "split at " << first << " and " << second;
    }
  }
  // 15 bytes are one word and seven single bytes. The texts differ in the very last one, so the
  // short end must go into the hash too.
  ContentHash other;
  other.Add("QA100\0\0aaaaaaab"s);
  EXPECT_NE(other.value(), WordHash("QA100\0\0aaaaaaaa"s));
}

TEST(FileOperation, ManifestsAreWrittenAndReadAsTheseTexts) {
  struct Case {
    FileManifest manifest;
    std::string text;
    std::string summary;
  };
  // Hour, minute and second have one digit each to show the filling zeros; the manifest writes the
  // year first, the summary time further down the day first.
  const LocalTime when{2026, 12, 22, 9, 5, 7};
  // A record size of 0 makes a sort one of text lines. The second operation is written only for a
  // taking back, as the undid line, which in turn has no record-size line; elsewhere it is a mere
  // filler. The two ranges of the append add up to 1024 + 512 = 1536 bytes. Some literals are
  // split behind a hex escape because it would swallow the c that follows.
  const Case cases[] = {
      {{FileOperation::kSort,
        when,
        "USERS.QDV",
        512,
        FileOperation::kSort,
        {{0, 2048, 0x0123456789abcdefull}}},
       "operation sort\ntime 2026-12-22 09:05:07\nfile USERS.QDV\nrecord-size 512\n"
       "written 0 2048 0123456789abcdef\nend\n",
       "sort: Bl\x94"
       "cke zu 512 Bytes sortiert"},
      {{FileOperation::kSort, when, "LOG.TXT", 0, FileOperation::kSort, {{0, 9, 0xff}}},
       "operation sort\ntime 2026-12-22 09:05:07\nfile LOG.TXT\nrecord-size 0\n"
       "written 0 9 00000000000000ff\nend\n",
       "sort: Textzeilen sortiert"},
      {{FileOperation::kAppend,
        when,
        "USERS.QDV",
        512,
        FileOperation::kSort,
        {{2048, 1024, 1}, {3584, 512, 2}}},
       "operation append\ntime 2026-12-22 09:05:07\nfile USERS.QDV\nrecord-size 512\n"
       "written 2048 1024 0000000000000001\nwritten 3584 512 0000000000000002\nend\n",
       "append: 1.536 Bytes angeh\x84ngt"},
      {{FileOperation::kTakenBack, when, "USERS.QDV", 0, FileOperation::kAppend, {{0, 2048, 3}}},
       "operation file-undo\ntime 2026-12-22 09:05:07\nfile USERS.QDV\nundid append\n"
       "written 0 2048 0000000000000003\nend\n",
       "Zur\x81"
       "cknahme von append"},
      {{FileOperation::kTakenBack, when, "USERS.QDV", 0, FileOperation::kTakenBack, {{0, 2048, 4}}},
       "operation file-undo\ntime 2026-12-22 09:05:07\nfile USERS.QDV\nundid file-undo\n"
       "written 0 2048 0000000000000004\nend\n",
       "Zur\x81"
       "cknahme einer Zur\x81"
       "cknahme"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FormatFileManifest(c.manifest), c.text);
    FileManifest read;
    // Reading the expected text, not the one just formatted, keeps the two directions apart: an
    // error made alike in both would not cancel out. The operation taken back is checked through
    // the summary.
    ASSERT_TRUE(ParseFileManifest(c.text, read));
    EXPECT_EQ(read.operation, c.manifest.operation);
    EXPECT_EQ(read.file, c.manifest.file);
    EXPECT_EQ(read.recordSize, c.manifest.recordSize);
    EXPECT_EQ(read.written, c.manifest.written);
    EXPECT_EQ(FileManifestSummary(read), c.summary);
    EXPECT_EQ(FileManifestTime(read), "22.12.2026 09:05:07");
  }
}

// Another kind's manifest, and one that cannot say what to take back, are none.
TEST(FileOperation, OtherAndBrokenManifestsAreRefused) {
  const std::string head = "time 2026-12-22 09:05:07\nfile USERS.QDV\nrecord-size 512\n";
  // In turn: an operation of another kind, a sort whose range does not start at 0, a sort and an
  // append without a range, a text without its end line, and one without the time. The last needs
  // its s suffix, since the elements of the list must all be of one type.
  for (const std::string& text : {
           "operation F10\n" + head + "written 0 10 00000000000000ff\nend\n",
           "operation sort\n" + head + "written 512 10 00000000000000ff\nend\n",
           "operation sort\n" + head + "end\n",
           "operation append\n" + head + "end\n",
           "operation append\n" + head + "written 0 10 00000000000000ff\n",
           "operation append\nfile USERS.QDV\nwritten 0 10 00000000000000ff\nend\n"s,
       }) {
    FileManifest read;
    EXPECT_FALSE(ParseFileManifest(text, read)) << text;
  }
}

}  // namespace
}  // namespace dk
