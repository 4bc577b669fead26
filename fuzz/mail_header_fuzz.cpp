// Puts the header and title lines of a mail file of arbitrary bytes in line with a list
// record of arbitrary bytes, as saving a board does. Lines 2 and 3 and every byte after
// the fourth line stay as they were, and the rewritten file still has them after its own
// fourth line; a file with fewer than four lines is not touched.
//
// Input: the list record (cut or NUL-filled to 128 bytes), the separator line, the mail file.
#include "boards/mail_list_save.h"
#include "db/record_view.h"
#include "fuzz_support.h"

namespace {

using namespace dk;
using fuzz::Check;

// The first four lines, each up to and including its LF (the last may end with the file),
// and what follows them. False when the file has fewer than four lines.
bool SplitFourLines(std::string_view file, std::string_view (&lines)[4], std::string_view& rest) {
  std::size_t pos = 0;
  for (std::string_view& line : lines) {
    if (pos >= file.size()) return false;
    const std::size_t lf = file.find('\n', pos);
    const std::size_t end = lf == std::string_view::npos ? file.size() : lf + 1;
    line = file.substr(pos, end - pos);
    pos = end;
  }
  rest = file.substr(pos);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> parts = fuzz::Parts(fuzz::Bytes(data, size), 2);
  std::string record = parts[0];
  record.resize(128, '\0');
  const std::string& mail = parts[1];

  const std::string header = MailHeaderLine(record);
  Check(header.size() <= 7 + 3 + 6 + 2 + 7 + 2 + 25 + 1 + 12 + 2 + 4 + 1 + 6 + 1 + 4 + 1 + 1 + 15,
        "a header line longer than its pieces allow");

  fuzz::FuzzMailbox box;
  box.dir.Write("BOX/USER/BOARD1/1000001", mail);
  RecordView view;
  DecodeRecord(DatabaseKind::kUserMail, record, 1, {}, {}, view);
  // The row counts as a mail with that file, whatever the fuzzed bytes hold there.
  view.fileNameText = "1000001";
  view.isMail = true;
  Check(RewriteMailHeader("BOX\\USER\\BOARD1", record, view), "the mail file could not be written");
  const std::string after = box.dir.Read("BOX/USER/BOARD1/1000001");

  std::string_view before[4], beforeRest;
  if (!SplitFourLines(mail, before, beforeRest)) {
    Check(after == mail, "a mail file of fewer than four lines was changed");
    return 0;
  }
  Check(after.ends_with(beforeRest), "a byte after the fourth line was lost");
  Check(after.starts_with(header + "\r\n"), "the header line was not written");
  std::string_view now[4], nowRest;
  Check(SplitFourLines(after, now, nowRest), "the rewritten file lost its four lines");
  Check(now[1] == before[1] && now[2] == before[2], "lines 2 and 3 changed");
  Check(nowRest == beforeRest, "the body no longer starts after the fourth line");
  return 0;
}
