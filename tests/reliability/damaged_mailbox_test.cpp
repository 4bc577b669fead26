// Damaged mailboxes opened through the tool itself: the whole program on the virtual console,
// started in a real mailbox tree, driven by the sysop's keys from the main menu on. For every
// damage: what the sysop sees, and the bytes of every file of the tree afterwards, which stay
// as they were unless the sysop saved.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/main_screen.h"
#include "support/board_tree.h"
#include "support/record_bytes.h"
#include "support/temp_dir.h"
#include "support/test_app.h"

namespace dk {
namespace {

using namespace std::string_literals;
using testing::ListLine;
using testing::Padded;
using testing::Place;
using testing::SizeChars;
namespace fs = std::filesystem;

// A key no keyboard sends: where it stands in the script, the screen is kept for the test.
Key SnapKey() {
  return Key::Extended(0xFE);
}

class SnapshotConsole : public VirtualConsole {
 public:
  Key PollKey() override {
    const Key key = VirtualConsole::PollKey();
    if (key != SnapKey()) return key;
    shots.push_back(screen());
    return Key();
  }
  Key WaitKey() override {
    for (;;) {
      const Key key = VirtualConsole::WaitKey();
      if (key != SnapKey()) return key;
      shots.push_back(screen());
    }
  }
  std::vector<Screen> shots;
};

// Every file of the tree with its bytes, by path relative to the tree; the tool's own
// working files in the mailbox's temp directory are not the mailbox's, nor are the
// versions its saves keep in the undo store (tests/boards/record_undo_test.cpp).
using Files = std::map<std::string, std::string>;

Files ReadTree(const std::string& root) {
  Files files;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec);
       it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    const std::string path = fs::relative(it->path(), root).generic_string();
    if (path.starts_with("BOX/temp/") || path.starts_with("BOX/.dkundo/")) continue;
    std::ifstream in(it->path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    files[path] = bytes.str();
  }
  return files;
}

// The whole tool in a mailbox tree: DPKR.CFG in the current directory names the mailbox
// "BOX\", whose init.qdv puts user mail in "BOX\USER" and info mail in "BOX\INFO".
struct Program {
  testing::TempDir dir;
  SnapshotConsole console;
  testing::FixedClock clock;
  testing::RecordingRunner runner;
  App app{console, clock, runner};
  int highlight = 1;       // the main-menu item the menu opens on
  std::string skipReason;  // set when the damage cannot be made here

  Program() {
    dir.Write("DPKR.CFG", "QDVPATH BOX\\\r\nEDITOR  edit\r\nDOS     1 \r\nSAVE    0 \r\n");
    dir.Write("BOX/init.qdv",
              "BOXADDRESS DB0XYZ.#BAY.DEU.EU\r\nBOXHEADER Testbox\r\nSYSOPCALL DL1ABC\r\n"
              "MYCALL DB0XYZ-8\r\nUSERPATH BOX\\USER\r\nINFOPATH BOX\\INFO\r\n");
    for (const char* d : {"BOX/temp", "BOX/USER", "BOX/INFO", "BOX/FWD"}) dir.MakeDir(d);
  }

  void Choose(int item) {
    for (int k = 0; k < (item - highlight + 13) % 13; ++k) console.PressScan(kScanDown);
    console.Press(kEnter);
    highlight = item;
  }
  void Press(char c) { console.Press(c); }
  void Scan(std::uint8_t scan) { console.PressScan(scan); }
  void Snap() { console.Press(SnapKey()); }
  const Screen& Shot(std::size_t n) const {
    static const Screen none;
    return n < console.shots.size() ? console.shots[n] : none;
  }
};

// A user record: the call at 0 (7 bytes), the name at 7 (15).
std::string UserRecord(std::string_view call, std::string_view name) {
  std::string r(512, '\0');
  Place(r, 0, Padded(call, 7));
  Place(r, 7, Padded(name, 15));
  return r;
}

std::string UserFile() {
  return UserRecord("ZELKOR", "") + UserRecord("DL1ABC", "Hans") + UserRecord("DL2XYZ", "Erna");
}

// A BID record: the BID at 0 (13 bytes), the board at 13 (21).
std::string BidRecord(std::string_view bid, std::string_view board) {
  return Padded(bid, 13) + Padded(board, 21);
}

ListLine MailNo(int n, std::uint32_t size = 100) {
  ListLine m;
  m.fileName = "100000" + std::to_string(n);
  m.to = "DL1ABC";
  m.bid = m.fileName + "DB0XY";
  m.size = SizeChars(size);
  m.title = "Mail " + std::to_string(n);
  return m;
}

std::string Lines(const std::vector<ListLine>& mails) {
  std::string out;
  for (const ListLine& m : mails) out += m.Bytes();
  return out;
}

// The header line the save writes for a mail of plain fields (no NUL, no blanks inside).
std::string HeaderLine(const ListLine& m) {
  return m.to + " < " + m.from + " ~" + m.tilde + " @" + Padded(m.atBbs, 25, ' ') + "$" + m.bid +
         " #" + Padded("31", 4, ' ') + "%" + Padded(m.afterPercent, 6, ' ') + "=" +
         Padded(m.size, 4, ' ') + "|" + m.mailType + m.flags;
}

// A mail file as the mailbox keeps it, its header already in line with its list row.
std::string MailFile(const ListLine& m, std::string_view body = "Hallo Welt\r\n") {
  return HeaderLine(m) + "\r\n" + std::string(139, '.') + "\r\n" + std::string(252, '.') + "\r\n" +
         m.title + "\r\nR:261221/1200z @:DB0XYZ.#BAY.DEU.EU [Testbox]\r\n" +
         "From: DL1ABC @ DB0XYZ.#BAY.DEU.EU\r\nTo:   DL1ABC @ DB0XYZ.#BAY.DEU.EU\r\n\r\n" +
         std::string(body);
}

// A user's board with these mails, each with its mail file.
void UserBoard(Program& p, const std::vector<ListLine>& mails) {
  p.dir.Write("BOX/USER/DL1ABC/LIST.QDV", Lines(mails));
  for (const ListLine& m : mails) p.dir.Write("BOX/USER/DL1ABC/" + m.fileName, MailFile(m));
}

// Into the user's board DL1ABC from the main menu, the board's being the only entry row.
void EnterUserBoard(Program& p) {
  p.Choose(4);
  p.Press(kEnter);
}

// Out of a board (autosave off), out of the browser, out of the program.
void LeaveBoardAndProgram(Program& p) {
  p.Press(kEsc);
  p.Press(kEsc);
  p.Press(kEsc);
}

// F10 with nothing written since the last save.
const std::string kNothingToSave = "Nichts zu speichern" + std::string(61, ' ');

std::string Row(const Screen& s, int row) {
  return s.RowText(row);
}
std::string Counter(const Screen& s) {
  return s.Text(20, 1, 12);
}
bool Blank(const Screen& s, int row) {
  return s.RowText(row) == std::string(80, ' ');
}

void ChmodReadOnly(Program& p, const std::string& relative) {
  fs::permissions(p.dir.Host(relative),
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  // Root writes wherever it likes: the damage cannot be made, the row says so.
  const std::string probe = p.dir.Host(relative + "/probe");
  if (std::ofstream(probe).good()) {
    fs::remove(probe);
    p.skipReason = "running as root: a read-only directory does not stop writes here";
  }
}

struct DamagedMailbox {
  const char* name;
  std::function<void(Program&)> damage;
  std::function<void(Program&)> keys;
  std::function<void(const Program&)> sees;
  // The files the sysop's save replaces, with their new bytes; every other file must stay.
  std::function<Files(const Program&)> saved = [](const Program&) { return Files{}; };
};

const std::vector<DamagedMailbox>& Table() {
  static const std::vector<DamagedMailbox> table = {
      {"TruncatedUserFile",
       [](Program& p) { p.dir.Write("BOX/users.qdv", UserFile().substr(0, 512 * 2 + 300)); },
       [](Program& p) {
         p.Choose(1);
         p.Snap();
         p.Scan(kScanDown);
         p.Press(kEnter);
         p.Snap();
         p.Press(kEsc);
         p.Press(kEsc);
         p.Press(kEsc);
       },
       [](const Program& p) {
         // Only the whole record after the first is shown; the partial one is not there.
         EXPECT_EQ(Row(p.Shot(0), 5).substr(0, 16), "DL1ABC   Hans   ");
         EXPECT_TRUE(Blank(p.Shot(0), 6));
         EXPECT_EQ(Counter(p.Shot(0)), "\xC4 1 / 2 \xC4\xC4\xC4\xC4");
         EXPECT_EQ(Counter(p.Shot(1)), "\xC4 1 / 2 \xC4\xC4\xC4\xC4");
       }},

      {"UserFileShorterThanOneRecord",
       [](Program& p) { p.dir.Write("BOX/users.qdv", UserFile().substr(0, 100)); },
       [](Program& p) {
         p.Choose(1);
         p.Scan(kScanEnd);
         p.Press(kEnter);
         p.Snap();
         p.Scan(kScanF10);
         p.Snap();
         p.Press(kEsc);
         p.Press(kEsc);
       },
       [](const Program& p) {
         for (int row = 5; row <= 19; ++row) EXPECT_TRUE(Blank(p.Shot(0), row)) << row;
         EXPECT_EQ(Counter(p.Shot(0)), "\xC4 0 / 0 \xC4\xC4\xC4\xC4");
         EXPECT_EQ(Counter(p.Shot(1)), "\xC4 0 / 0 \xC4\xC4\xC4\xC4");
       }},

      {"PartialLastBidRecordSaved",
       [](Program& p) {
         p.dir.Write("BOX/bids2.qdv", BidRecord("", "") + BidRecord("BID2", "ALLE") +
                                          BidRecord("BID3", "TECH") + "BID4 PARTIAL");
       },
       [](Program& p) {
         p.Choose(3);
         p.Scan(kScanF10);
         p.Snap();
         p.Press(kEsc);
         p.Press(kEsc);
       },
       [](const Program& p) {
         EXPECT_EQ(Row(p.Shot(0), 5).substr(0, 18), "BID2         ALLE ");
         EXPECT_EQ(Row(p.Shot(0), 6).substr(0, 18), "BID3         TECH ");
         EXPECT_TRUE(Blank(p.Shot(0), 7));
         EXPECT_EQ(Counter(p.Shot(0)), "\xC4 1 / 3 \xC4\xC4\xC4\xC4");
         EXPECT_EQ(Row(p.Shot(0), 24), kNothingToSave);  // no failure notice
       }},  // nothing written: the file stays as it is, the partial record with it

      {"ListLineWithoutLineEnd",
       [](Program& p) {
         UserBoard(p, {MailNo(1), MailNo(2), MailNo(3)});
         const std::string list = Lines({MailNo(1), MailNo(2), MailNo(3)});
         p.dir.Write("BOX/USER/DL1ABC/LIST.QDV", list.substr(0, 126) + list.substr(128));
       },
       [](Program& p) {
         p.Choose(4);
         p.Snap();
         p.Press(kEnter);
         p.Snap();
         p.Scan(kScanEnd);
         p.Press(kEnter);  // the detail view of the shifted row
         p.Snap();
         p.Press(kEsc);
         LeaveBoardAndProgram(p);
       },
       [](const Program& p) {
         // The scan reads the list as text: the first line runs on into the second.
         const std::string entry = Row(p.Shot(0), 5);
         EXPECT_EQ(entry.substr(0, 12), "     2      ") << entry;
         EXPECT_EQ(entry.substr(65, 15), "DL1ABC   382   ") << entry;
         // The browser reads it as 128-byte records: two of the 382 bytes.
         EXPECT_EQ(Row(p.Shot(1), 5).substr(0, 12), "1    DL1ABC ");
         EXPECT_EQ(Counter(p.Shot(1)), "\xC4 1 / 2 \xC4\xC4\xC4\xC4");
         EXPECT_FALSE(Blank(p.Shot(1), 6));
         EXPECT_TRUE(Blank(p.Shot(1), 7));
         EXPECT_EQ(Row(p.Shot(2), 9).substr(0, 14), "  BID       : ");
       }},

      {"ListFileOfOddLengthSaved",
       [](Program& p) {
         UserBoard(p, {MailNo(1), MailNo(2)});
         p.dir.Write("BOX/USER/DL1ABC/LIST.QDV",
                     Lines({MailNo(1), MailNo(2)}) + MailNo(3).Bytes().substr(0, 61));
       },
       [](Program& p) {
         EnterUserBoard(p);
         p.Snap();
         p.Scan(kScanDelete);
         p.Scan(kScanF10);
         p.Snap();
         LeaveBoardAndProgram(p);
       },
       [](const Program& p) {
         EXPECT_EQ(Row(p.Shot(0), 5).substr(0, 12), "1    DL1ABC ");
         EXPECT_EQ(Row(p.Shot(0), 6).substr(0, 12), "2    DL1ABC ");
         EXPECT_TRUE(Blank(p.Shot(0), 7));
         EXPECT_EQ(Counter(p.Shot(0)), "\xC4 1 / 2 \xC4\xC4\xC4\xC4");
         const std::string saved = "Gespeichert: 0 ge\x84ndert, 1 gel\x94scht";
         EXPECT_EQ(Row(p.Shot(1), 24), saved + std::string(80 - saved.size(), ' '));
       },
       [](const Program&) {
         // The list is written from its whole rows; the 61 bytes of the partial row, the
         // mailbox's line being written, stay after them.
         ListLine erased = MailNo(1);
         erased.state = 'E';
         return Files{{"BOX/USER/DL1ABC/LIST.QDV",
                       Lines({erased, MailNo(2)}) + MailNo(3).Bytes().substr(0, 61)}};
       }},

      {"MailFileOfZeroBytesExportedAndSaved",
       [](Program& p) {
         UserBoard(p, {MailNo(1)});
         p.dir.Write("BOX/USER/DL1ABC/1000001", "");
       },
       [](Program& p) {
         EnterUserBoard(p);
         p.Scan(kScanF6);
         p.Snap();
         p.Press(kEnter);  // the message waits for a key
         p.Scan(kScanF10);
         p.Snap();
         LeaveBoardAndProgram(p);
       },
       [](const Program& p) {
         EXPECT_EQ(Row(p.Shot(0), 21).substr(0, 50),
                   "Nicht exportiert (Maildatei fehlt oder defekt): 1 ");
         EXPECT_EQ(Row(p.Shot(1), 5).substr(0, 12), "1    DL1ABC ");
         EXPECT_EQ(Row(p.Shot(1), 24), kNothingToSave);
       }},  // the export writes nothing, and F10 has nothing to save

      {"MailFileWithoutHeaderEndExportedAndSaved",
       [](Program& p) {
         UserBoard(p, {MailNo(1), MailNo(2)});
         const ListLine m = MailNo(1);
         // Four lines and a body, but no empty line after the header.
         p.dir.Write("BOX/USER/DL1ABC/1000001",
                     HeaderLine(m) + "\r\n..\r\n...\r\n" + m.title + "\r\nFrom: DL1ABC\r\nbody");
         p.dir.Write("BOX/USER/DL1ABC/1000002", "one line, no line end");
       },
       [](Program& p) {
         EnterUserBoard(p);
         p.Scan(kScanF6);
         p.Snap();
         p.Press(kEnter);
         p.Scan(kScanDown);
         p.Scan(kScanF6);
         p.Snap();
         p.Press(kEnter);
         p.Scan(kScanF10);
         LeaveBoardAndProgram(p);
       },
       [](const Program& p) {
         EXPECT_EQ(Row(p.Shot(0), 21).substr(0, 50),
                   "Nicht exportiert (Maildatei fehlt oder defekt): 1 ");
         EXPECT_EQ(Row(p.Shot(1), 21).substr(0, 50),
                   "Nicht exportiert (Maildatei fehlt oder defekt): 2 ");
       }},  // the headers already match and the short file has no four lines: nothing changes

      {"TriggerLineOfAThousandCharacters",
       [](Program& p) {
         UserBoard(p, {MailNo(1), MailNo(2)});
         p.dir.Write("BOX/FWD/U_DB0ABC.QDV",
                     "DL1ABC/1000001 100 " + std::string(981, 'x') + "\r\nDL1ABC/1000002 100\r\n");
       },
       [](Program& p) {
         p.Choose(6);
         p.Snap();
         p.Press(kEnter);
         p.Snap();
         p.Press(kEnter);
         p.Snap();
         p.Press(kEsc);
         LeaveBoardAndProgram(p);
       },
       [](const Program& p) {
         const std::string entry = Row(p.Shot(0), 5);
         EXPECT_EQ(entry.substr(0, 12), "     2      ") << entry;
         EXPECT_EQ(entry.substr(28, 4), "200 ") << entry;
         EXPECT_EQ(entry.substr(52, 9), "Usermails") << entry;
         EXPECT_EQ(entry.substr(65, 15), "U_DB0ABC 1022  ") << entry;
         EXPECT_EQ(Row(p.Shot(1), 5).substr(0, 12), "1    DL1ABC ");
         EXPECT_EQ(Row(p.Shot(1), 6).substr(0, 12), "2    DL1ABC ");
         EXPECT_EQ(Counter(p.Shot(1)), "\xC4 1 / 2 \xC4\xC4\xC4\xC4");
         EXPECT_EQ(Row(p.Shot(2), 5).substr(1, 15), " Mail      : 1 ");
       }},

      {"LongLinesInTheSettingsAndTheInitFile",
       [](Program& p) {
         p.dir.Write("DPKR.CFG",
                     "QDVPATH BOX\\\r\nEDITOR  " + std::string(1000, 'e') + "\r\nDOS 1\r\n");
         p.dir.Write("BOX/init.qdv", "BOXHEADER " + std::string(1000, 'h') +
                                         "\r\nSYSOPCALL DL1ABC\r\nMYCALL DB0XYZ\r\n");
       },
       [](Program& p) {
         p.Snap();
         p.Press(kEsc);
       },
       [](const Program& p) {
         // Every value keeps to its own row; nothing scrolls the screen.
         EXPECT_EQ(Row(p.Shot(0), 1).substr(0, 28), "Zelkor-Mailbox DepotKeeper V");
         EXPECT_EQ(Row(p.Shot(0), 11).substr(0, 20), "Header    : [hhhhhhh");
         EXPECT_EQ(Row(p.Shot(0), 12).substr(0, 18), "Sysop     : DL1ABC");
         EXPECT_EQ(Row(p.Shot(0), 17).substr(0, 20), "Editor    : eeeeeeee");
         EXPECT_EQ(Row(p.Shot(0), 18).substr(0, 18), "DOS       : MS-DOS");
         EXPECT_EQ(Row(p.Shot(0), 19).substr(0, 15), "Autosave  : AUS");
       }},

      {"NulAndHighBytesInTheSettingsAndTheInitFile",
       [](Program& p) {
         p.dir.Write("DPKR.CFG", "QDVPATH BOX\\\r\nEDITOR  e\0d\x81t\r\nDOS 1\r\n"s);
         p.dir.Write("BOX/init.qdv",
                     "BOXADDRESS db0\x84\0x\r\nBOXHEADER Gr\x81\xe1"
                     "e\0!\r\n"
                     "SYSOPCALL \xff\r\nMYCALL db0\x84-1\r\n"s);
       },
       [](Program& p) {
         p.Snap();
         p.Press(kEsc);
       },
       [](const Program& p) {
         // Lines are read without their NULs; upper case turns only a to z.
         EXPECT_EQ(Row(p.Shot(0), 10).substr(0, 18), "Mailbox   : DB0\x84X ");
         EXPECT_EQ(Row(p.Shot(0), 11).substr(0, 21),
                   "Header    : [Gr\x81\xe1"
                   "e!] ");
         EXPECT_EQ(Row(p.Shot(0), 12).substr(0, 14), "Sysop     : \xff ");
         EXPECT_EQ(Row(p.Shot(0), 13).substr(0, 17), "Mycall    : DB0\x84 ");
         EXPECT_EQ(Row(p.Shot(0), 17).substr(0, 17), "Editor    : ed\x81t ");
       }},

      {"NulAndHighBytesInEveryUserFieldSaved",
       [](Program& p) {
         std::string r(512, '\0');
         Place(r, 0, "\x8eL1\0AB"s);      // call
         Place(r, 7, "M\x81ller\0xyz"s);  // name
         Place(r, 22,
               "\xe1"
               "B0\0XYZ"s);                        // home BBS
         Place(r, 47, "\x07\xff"s);                // prompt
         Place(r, 68, "\x84\0\xff"s);              // language
         Place(r, 72, "\0secret"s);                // password: nothing before the NUL
         Place(r, 192, "\xc4\xc4"s);               // login command
         Place(r, 287, "\xff\xfe"s);               // TTY password
         Place(r, 306, "\x80\0x"s);                // link
         Place(r, 324, "\x99\0"s);                 // forward link
         Place(r, 366, "\xdb\0\xdb"s);             // newcall
         Place(r, 375, std::string(137, '\xa5'));  // never read or written
         p.dir.Write("BOX/users.qdv", UserRecord("ZELKOR", "") + r);
       },
       [](Program& p) {
         p.Choose(1);
         p.Snap();
         p.Press(kEnter);
         p.Snap();
         p.Press(kEsc);
         p.Scan(kScanF10);
         p.Press(kEsc);
         p.Press(kEsc);
       },
       [](const Program& p) {
         const std::string row = Row(p.Shot(0), 5);
         EXPECT_EQ(row.substr(0, 9), "\x8eL1      ");
         EXPECT_EQ(row.substr(9, 10), "M\x81ller    ");
         EXPECT_EQ(row.substr(34, 4),
                   "\xe1"
                   "B0 ");
         EXPECT_EQ(row.substr(42, 2), "\x84 ");
         EXPECT_EQ(row.substr(48, 11), "01000010000");  // P T H L R S U N F D B
         EXPECT_EQ(Counter(p.Shot(0)), "\xC4 1 / 2 \xC4\xC4\xC4\xC4");
       }},  // saved: every byte as it was

      {"NulAndHighBytesInTheNeighbourAndBidFiles",
       [](Program& p) {
         std::string box(256, '\0');
         Place(box, 0, "DB0\x84\0ZZ"s);
         Place(box, 147,
               "[Gr\x81\xe1"
               "e]\0x"s);
         Place(box, 208, "\xff\0"s);
         p.dir.Write("BOX/hadr2.qdv", std::string(256, '\0') + box);
         p.dir.Write("BOX/bids2.qdv", BidRecord("", "") + BidRecord("\xff\0Z"s, "\x81\x84\0x"s));
       },
       [](Program& p) {
         p.Choose(2);
         p.Snap();
         p.Press(kEnter);
         p.Press(kEsc);
         p.Scan(kScanF10);
         p.Press(kEsc);
         p.Choose(3);
         p.Snap();
         p.Scan(kScanF10);
         p.Press(kEsc);
         p.Press(kEsc);
       },
       [](const Program& p) {
         const std::string box = Row(p.Shot(0), 5);
         EXPECT_EQ(box.substr(0, 5), "DB0\x84 ");
         EXPECT_EQ(box.substr(26, 11),
                   "[Gr\x81\xe1"
                   "e]    ");
         EXPECT_EQ(Row(p.Shot(1), 5).substr(0, 16), "\xff            \x81\x84 ");
       }},

      {"NulAndHighBytesInEveryMailFieldExportedAndSaved",
       [](Program& p) {
         ListLine m = MailNo(1);
         m.from = "D\x84\0X"s;
         m.to = "\x8e\0"s;
         m.atBbs = "\x99\0"s;
         m.bid = "\xff\xfe\0"s;
         m.title =
             "Gr\x81\xe1"
             "e\0 aus"s;
         p.dir.Write("BOX/USER/DL1ABC/LIST.QDV", m.Bytes());
         p.dir.Write("BOX/USER/DL1ABC/1000001",
                     "old header\r\n.\r\n..\r\nold title\r\n\r\nGr\x81\xe1"
                     "e\r\n\x84\0\xff\r\n"s);
       },
       [](Program& p) {
         EnterUserBoard(p);
         p.Snap();
         p.Scan(kScanF6);
         // Erased, the row is changed: the save writes its mail file's header and title.
         p.Scan(kScanDelete);
         p.Scan(kScanF10);
         LeaveBoardAndProgram(p);
       },
       [](const Program& p) {
         const std::string row = Row(p.Shot(0), 5);
         EXPECT_EQ(row.substr(0, 19), "1    D\x84     \x99      ");
         EXPECT_EQ(row.substr(18, 8),
                   " Gr\x81\xe1"
                   "e  ");
         EXPECT_EQ(row.substr(42, 4), " \xff\xfe ");
       },
       [](const Program& p) {
         const std::string line = "\x8e < D\x84 ~~ @\x99" + std::string(24, ' ') +
                                  "$\xff\xfe #31  %!#    =" + SizeChars(100) + " |P" +
                                  std::string(15, '!');
         return Files{
             // The list is written back with the erasure; the mail file gets its header and
             // title.
             {"BOX/USER/DL1ABC/LIST.QDV", p.dir.Read("BOX/USER/DL1ABC/LIST.QDV")},
             {"BOX/USER/DL1ABC/1000001", line + "\r\n.\r\n..\r\nGr\x81\xe1"
                                                "e\r\n\r\nGr\x81\xe1"
                                                "e\r\n\x84\0\xff\r\n"s},
             // The export of a text mail: the lines after the header, NULs dropped.
             {"DL1ABC.1",
              "Gr\x81\xe1"
              "e\r\n\x84\xff\r\n"},
         };
       }},

      {"NulAndHighBytesInATriggerFileSaved",
       [](Program& p) {
         p.dir.Write("BOX/FWD/M_DB0XYZ.QDV",
                     "M @ THEBOX < D\x84\0L1 $B\xff\0ID WEITER\x81 rest\x84\r\n"s);
       },
       [](Program& p) {
         p.Choose(6);
         p.Press(kEnter);
         p.Snap();
         p.Scan(kScanF10);
         p.Snap();
         LeaveBoardAndProgram(p);
       },
       [](const Program& p) {
         EXPECT_EQ(Row(p.Shot(0), 5).substr(5, 6), "D\x84L1  ");
         EXPECT_EQ(Counter(p.Shot(1)), "\xC4 1 / 1 \xC4\xC4\xC4\xC4");
       },
       [](const Program&) {
         // Nothing changed: the line stays byte for byte, its NULs with it.
         return Files{};
       }},

      {"MissingTempDirectory",
       [](Program& p) {
         UserBoard(p, {MailNo(1)});
         fs::remove_all(p.dir.Host("BOX/temp"));
       },
       [](Program& p) {
         p.Choose(4);
         p.Snap();
         p.Press(kEsc);
         p.Choose(6);
         p.Snap();
         p.Press(kEsc);
         p.Press(kEsc);
       },
       [](const Program& p) {
         EXPECT_EQ(Row(p.Shot(0), 5).substr(65, 9), "DL1ABC   ");
         EXPECT_EQ(Counter(p.Shot(0)), "\xC4 1 / 1 \xC4\xC4\xC4\xC4");
         EXPECT_EQ(Counter(p.Shot(1)), "\xC4 0 / 0 \xC4\xC4\xC4\xC4");
         EXPECT_TRUE(fs::is_directory(p.dir.Host("BOX/temp")));
       }},

      {"ReadOnlyMailboxDirectory",
       [](Program& p) {
         p.dir.Write("BOX/users.qdv", UserFile());
         p.dir.Write("BOX/bids2.qdv", BidRecord("", "") + BidRecord("BID2", "ALLE"));
         ChmodReadOnly(p, "BOX");
       },
       [](Program& p) {
         p.Choose(1);
         p.Snap();
         p.Choose(3);
         p.Snap();
         p.Press(kEsc);
       },
       [](const Program& p) {
         EXPECT_EQ(Row(p.Shot(0), 22).substr(0, 43), "Arbeitskopie konnte nicht angelegt werden. ");
         EXPECT_EQ(Row(p.Shot(1), 22).substr(0, 43), "Arbeitskopie konnte nicht angelegt werden. ");
       }},

      {"ReadOnlyBoardDirectorySaved",
       [](Program& p) {
         UserBoard(p, {MailNo(1)});
         ChmodReadOnly(p, "BOX/USER/DL1ABC");
       },
       [](Program& p) {
         EnterUserBoard(p);
         p.Scan(kScanF10);
         p.Snap();
         p.Press(kEnter);  // the message waits for a key
         LeaveBoardAndProgram(p);
       },
       [](const Program& p) {
         EXPECT_EQ(Row(p.Shot(0), 24).substr(0, 26), "Speichern fehlgeschlagen: ");
       }},

      {"FileNamedTempWhereTheDirectoryShouldBe",
       [](Program& p) {
         UserBoard(p, {MailNo(1)});
         fs::remove_all(p.dir.Host("BOX/temp"));
         p.dir.Write("BOX/temp", "not a directory");
       },
       [](Program& p) {
         p.Choose(4);
         p.Snap();
         p.Choose(6);
         p.Snap();
         p.Press(kEsc);
       },
       [](const Program& p) {
         for (const Screen& s : {p.Shot(0), p.Shot(1)}) {
           EXPECT_EQ(Row(s, 22).substr(0, 43), "Arbeitsliste konnte nicht angelegt werden. ");
           EXPECT_EQ(Row(s, 1).substr(0, 28), "Zelkor-Mailbox DepotKeeper V");  // the main screen
         }
       }},

      {"BoardNameThatIsAFile",
       [](Program& p) { p.dir.Write("BOX/USER/NOTIZEN", "a text file among the boards\r\n"); },
       [](Program& p) {
         p.Choose(4);
         p.Snap();
         p.Press(kEnter);
         p.Snap();
         p.Press(kEnter);
         p.Scan(kScanF10);
         LeaveBoardAndProgram(p);
       },
       [](const Program& p) {
         // Listed like a board with empty values; inside it, a level without a mail list.
         EXPECT_EQ(Row(p.Shot(0), 5).substr(65, 9), "NOTIZEN  ");
         EXPECT_EQ(Row(p.Shot(1), 5).substr(65, 9), "n/a      ");
         EXPECT_EQ(Counter(p.Shot(1)), "\xC4 1 / 1 \xC4\xC4\xC4\xC4");
       }},

      {"ListFileThatIsADirectorySaved",
       [](Program& p) {
         p.dir.MakeDir("BOX/USER/DL1ABC/LIST.QDV");
         p.dir.Write("BOX/USER/DL1ABC/1000001", MailFile(MailNo(1)));
       },
       [](Program& p) {
         p.Choose(4);
         p.Snap();
         p.Press(kEnter);
         p.Snap();
         p.Scan(kScanF10);
         p.Snap();
         p.Press(kEnter);  // on the "n/a" row: nothing
         LeaveBoardAndProgram(p);
       },
       [](const Program& p) {
         EXPECT_EQ(Row(p.Shot(0), 5).substr(0, 12), "            ");
         EXPECT_EQ(Row(p.Shot(0), 5).substr(65, 9), "DL1ABC   ");
         // A list that cannot be read shows as a board without a list, which a save leaves
         // alone; the footer says why it was not read, and no save failed.
         EXPECT_EQ(Counter(p.Shot(1)), "\xC4 1 / 1 \xC4\xC4\xC4\xC4");
         EXPECT_EQ(Row(p.Shot(1), 5).substr(65, 3), "n/a");
         const std::string notice = "LIST.QDV bleibt unber\x81hrt: keine Datei";
         EXPECT_EQ(Row(p.Shot(1), 24), notice + std::string(80 - notice.size(), ' '));
         // F10 has nothing to save, and says why below.
         EXPECT_EQ(Row(p.Shot(2), 24), kNothingToSave);
         EXPECT_EQ(Row(p.Shot(2), 25), Row(p.Shot(1), 24));
       }},

      {"MailFileThatIsADirectoryExportedAndSaved",
       [](Program& p) {
         p.dir.Write("BOX/USER/DL1ABC/LIST.QDV", MailNo(1).Bytes());
         p.dir.MakeDir("BOX/USER/DL1ABC/1000001");
       },
       [](Program& p) {
         EnterUserBoard(p);
         p.Scan(kScanF6);
         p.Snap();
         p.Press(kEnter);
         p.Scan(kScanF10);
         p.Snap();
         LeaveBoardAndProgram(p);
       },
       [](const Program& p) {
         EXPECT_EQ(Row(p.Shot(0), 21).substr(0, 50),
                   "Nicht exportiert (Maildatei fehlt oder defekt): 1 ");
         // The export says why the mail file was left alone.
         const std::string notice = "1000001 bleibt unber\x81hrt: keine Datei";
         EXPECT_EQ(Row(p.Shot(0), 22).substr(0, notice.size()), notice);
         EXPECT_EQ(Row(p.Shot(1), 5).substr(0, 12), "1    DL1ABC ");
         EXPECT_EQ(Row(p.Shot(1), 24), kNothingToSave);
       }},

      {"UserPathThatIsAFile",
       [](Program& p) {
         fs::remove_all(p.dir.Host("BOX/USER"));
         p.dir.Write("BOX/USER", "not a directory");
       },
       [](Program& p) {
         p.Choose(4);
         p.Snap();
         p.Press(kEsc);
         p.Press(kEsc);
       },
       [](const Program& p) {
         EXPECT_EQ(Row(p.Shot(0), 2).substr(0, 9), "BOX\\USER ");
         EXPECT_EQ(Counter(p.Shot(0)), "\xC4 0 / 0 \xC4\xC4\xC4\xC4");
       }},
  };
  return table;
}

void PrintTo(const DamagedMailbox& row, std::ostream* out) {
  *out << row.name;
}

class DamagedMailboxTest : public ::testing::TestWithParam<DamagedMailbox> {};

TEST_P(DamagedMailboxTest, SysopSeesAnOutcomeAndNothingChangesUnlessSaved) {
  const DamagedMailbox& row = GetParam();
  Program p;
  row.damage(p);
  if (!p.skipReason.empty()) GTEST_SKIP() << p.skipReason;
  const Files before = ReadTree(p.dir.path());
  row.keys(p);

  try {
    RunProgram(p.app);
  } catch (const ScriptUsedUp&) {
    ADD_FAILURE() << "the program was still waiting for a key at the end of the script";
  }
  EXPECT_EQ(p.console.KeysLeft(), 0u) << "the program ended before the script did";
  row.sees(p);

  const Files saved = row.saved(p);
  const Files after = ReadTree(p.dir.path());
  for (const auto& [path, bytes] : before) {
    const auto now = after.find(path);
    if (now == after.end()) {
      ADD_FAILURE() << path << " is gone";
    } else if (!saved.contains(path)) {
      EXPECT_EQ(now->second, bytes) << path << " changed";
    }
  }
  for (const auto& [path, bytes] : after) {
    if (saved.contains(path)) {
      EXPECT_EQ(bytes, saved.at(path)) << path << " is not what the save writes";
    } else if (!before.contains(path)) {
      ADD_FAILURE() << path << " is new";
    }
  }
  for (const auto& [path, bytes] : saved) EXPECT_TRUE(after.contains(path)) << path << " missing";
  // Leaving the browser deletes the tool's own working files.
  for (const char* work :
       {"BOX/temp/dpkr1.tmp", "BOX/temp/dpkr2.tmp", "BOX/temp/dpkr3.tmp", "BOX/temp/dpkr4.tmp"}) {
    EXPECT_FALSE(fs::is_regular_file(p.dir.Host(work))) << work << " left behind";
  }
}

INSTANTIATE_TEST_SUITE_P(Table, DamagedMailboxTest, ::testing::ValuesIn(Table()),
                         [](const ::testing::TestParamInfo<DamagedMailbox>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace dk
