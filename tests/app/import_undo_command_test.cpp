// `depotkeeper undo` taking back an import the undo store notes, run as the real binary on
// a mailbox in a temporary directory. The note is written out by hand, as an import leaves
// it; the binary writes its texts in UTF-8 to a pipe.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/undo_store.h"
#include "support/list_line.h"
#include "support/run_binary.h"
#include "support/sound_mailbox.h"
#include "support/temp_dir.h"

namespace dk {
namespace {

namespace fs = std::filesystem;
using testing::ListLine;
using testing::RunDepotKeeper;
using testing::TempDir;

constexpr const char* kList = "BOX/USER/QA1ABC/LIST.QDV";
constexpr const char* kImported = "BOX/USER/QA1ABC/1000002";
constexpr const char* kStore = "BOX/.dkundo";

std::string Line(int n) {
  ListLine m = testing::SoundMail(std::to_string(1000000 + n), "QA1ABC");
  m.title = "Titel " + std::to_string(n);
  return m.Bytes();
}

std::string MailBytes(int n) {
  return testing::MailFileBytes("QA1ABC", "QA2DEF", std::to_string(1000000 + n) + "QA0BO");
}

std::string HexOf(const std::string& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char c : bytes) {
    hex += kDigits[c >> 4];
    hex += kDigits[c & 15];
  }
  return hex;
}

// Mail 1 in the board QA1ABC, then mail 2 imported: its line appended, its file written,
// and the import's note in the store.
struct ImportedMailbox {
  TempDir dir;

  ImportedMailbox() {
    dir.Write("DPKR.CFG", testing::kSoundConfig);
    dir.Write("BOX/init.qdv", testing::kSoundInit);
    dir.MakeDir("BOX/temp");
    dir.Write("BOX/USER/QA1ABC/1000001", MailBytes(1));
    dir.Write(kImported, MailBytes(2));
    dir.Write(kList, Line(1) + Line(2));
    UndoStore store;
    EXPECT_TRUE(store.Open("BOX", true, nullptr));
    EXPECT_TRUE(store.Note("U+QA1ABC+LIST.QDV",
                           "operation import\ntime 2026-12-22 14:30:05\nfile U+QA1ABC+LIST.QDV\n"
                           "mail " +
                               HexOf("1000002") + "\nline " + HexOf(Line(2)) + "\nend\n"));
  }

  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.Host(kStore)))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

// The list names the import; taken back, its line leaves the list and its file goes into
// the store, a line the mailbox appended since stays. Taken back in turn, both come back.
TEST(ImportUndoCommand, UndoTakesTheImportBackAndItsUndoPutsItBack) {
  ImportedMailbox box;
  const auto list = RunDepotKeeper({"undo", "--list"});
  EXPECT_EQ(list.status, 0);
  EXPECT_EQ(list.out, "1  22.12.2026 14:30:05  U\\QA1ABC\\LIST.QDV  import: 1000002 (Titel 2)\n");
  box.dir.Write(kList, box.dir.Read(kList) + Line(3));

  const auto undo = RunDepotKeeper({"undo"});
  ASSERT_EQ(undo.status, 0) << undo.err;
  EXPECT_EQ(undo.err, "");
  EXPECT_NE(undo.out.find("Zurückgenommen: 22.12.2026 14:30:05  U\\QA1ABC\\LIST.QDV  import: "
                          "1000002 (Titel 2) (1 Zeile, 1 Maildatei)"),
            std::string::npos)
      << undo.out;
  EXPECT_EQ(box.dir.Read(kList), Line(1) + Line(3));
  EXPECT_FALSE(box.dir.Exists(kImported));
  const std::vector<std::string> entries = box.Entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(box.dir.Read(std::string(kStore) + "/" + entries[1] + "/+1000002"), MailBytes(2));

  const auto again = RunDepotKeeper({"undo"});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(box.dir.Read(kList), Line(1) + Line(2) + Line(3));
  EXPECT_EQ(box.dir.Read(kImported), MailBytes(2));
}

// A line the mailbox changed since is left and named (exit 1); a line and file the mailbox
// took out already leave nothing to do (exit 0).
TEST(ImportUndoCommand, AChangedLineIsLeftAndAGoneOneLeavesNothingToDo) {
  {
    ImportedMailbox box;
    std::string changed = Line(2);
    changed[14] = 'E';
    box.dir.Write(kList, Line(1) + changed);
    const auto undo = RunDepotKeeper({"undo"});
    EXPECT_EQ(undo.status, 1);
    EXPECT_NE(undo.err.find("Zeile von 1000002 seither von der Mailbox geändert"),
              std::string::npos)
        << undo.err;
    EXPECT_EQ(box.dir.Read(kList), Line(1) + changed);
    EXPECT_EQ(box.dir.Read(kImported), MailBytes(2));
  }
  {
    ImportedMailbox box;
    box.dir.Write(kList, Line(1));
    fs::remove(box.dir.Host(kImported));
    const auto undo = RunDepotKeeper({"undo"});
    EXPECT_EQ(undo.status, 0) << undo.err;
    EXPECT_TRUE(undo.out.starts_with("Nichts zu tun: ")) << undo.out;
    EXPECT_EQ(box.dir.Read(kList), Line(1));
  }
}

}  // namespace
}  // namespace dk
