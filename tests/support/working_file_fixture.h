// A browser state on a real working file in a temporary mailbox directory, for the tests
// of the functions the browser starts. Record bytes are laid out by the tests themselves.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "db/browser_state.h"
#include "support/list_line.h"
#include "support/record_bytes.h"
#include "support/temp_dir.h"
#include "support/test_app.h"

namespace dk::testing {

// The text fields of a user record at their offsets; every other byte NUL.
struct UserFields {
  std::string call = {};
  std::string name = {};
  std::string home = {};
  std::string prompt = {};
  std::string language = {};
  std::string password = {};
  std::string ttyPassword = {};
  std::string link = {};
  std::string ufwdLink = {};
};

inline std::string UserRecordWith(const UserFields& u) {
  std::string r(512, '\0');
  Place(r, 0, Padded(u.call, 7));
  Place(r, 7, Padded(u.name, 15));
  Place(r, 22, Padded(u.home, 25));
  Place(r, 47, Padded(u.prompt, 21));
  Place(r, 68, Padded(u.language, 4));
  Place(r, 72, Padded(u.password, 40));
  Place(r, 287, Padded(u.ttyPassword, 9));
  Place(r, 306, Padded(u.link, 10));
  Place(r, 324, Padded(u.ufwdLink, 40));
  return r;
}

// A mail row of a board's list of a given sender, title and size.
inline std::string MailRowOfSize(std::string_view fileName, std::string_view from,
                                 std::string_view title, std::uint32_t size) {
  return ListLine{.fileName = std::string(fileName),
                  .from = std::string(from),
                  .size = SizeChars(size),
                  .title = std::string(title)}
      .Bytes();
}

inline std::string Joined(const std::vector<std::string>& records) {
  std::string all;
  for (const std::string& r : records) all += r;
  return all;
}

class WorkingFileFixture {
 public:
  WorkingFileFixture() { t.app.config.mailboxPath = ""; }

  // Writes the working file and opens the browser state on it as OpenDatabase leaves it.
  void Open(DatabaseKind kind, const std::vector<std::string>& records) {
    fileName = kind == DatabaseKind::kUsers   ? "2users.qdv"
               : kind == DatabaseKind::kBoxes ? "2hadr2.qdv"
               : kind == DatabaseKind::kBids  ? "2bids2.qdv"
                                              : "dpkr2.tmp";
    dir.Write(fileName, Joined(records));
    t.app.mainMenuChoice = MainItemOf(kind);
    OpenState(state, kind);
  }

  // Another state (on another App) over the same working file.
  void OpenState(BrowserState& s, DatabaseKind kind) const {
    const int length = kind == DatabaseKind::kUsers   ? 512
                       : kind == DatabaseKind::kBoxes ? 256
                       : kind == DatabaseKind::kBids  ? 34
                                                      : 128;
    s.db.kind = kind;
    s.db.fileName = fileName;
    s.db.file.Open(fileName, length);
    s.db.recordCount = s.db.file.Count();
    s.db.firstShownRecord = IsSystemFile(kind) ? 2 : 1;
    s.db.editableFieldCount = kind == DatabaseKind::kUsers   ? 14
                              : kind == DatabaseKind::kBoxes ? 5
                              : kind == DatabaseKind::kBids  ? 2
                                                             : 5;
    s.ResetMarks(s.db.recordCount);
  }

  // The current record read and decoded as the browser cycle leaves it; `detail` adds the
  // detail values as an opening of the detail view does.
  void ShowDetail(std::int64_t record, bool detail = true) {
    t.app.browser.currentRecord = record;
    t.app.browser.detailMode = DetailMode::kDetail;
    state.ReadAndDecode(record);
    if (detail) DecodeDetail(state.kind(), state.db.record, state.view);
  }

  // Record n (from 1) of the working file as it is on disk.
  std::string RecordOnDisk(std::int64_t n) const {
    const std::size_t length = static_cast<std::size_t>(state.db.file.recordLength());
    return dir.Read(fileName).substr(static_cast<std::size_t>(n - 1) * length, length);
  }

  TempDir dir;
  TestApp t;
  BrowserSession state = SessionOf(t.app);
  std::string fileName;
};

}  // namespace dk::testing
