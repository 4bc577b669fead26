/*
 * Runs ExportMail on a board of mails and checks the files that appear in the current directory,
 * the screen rows and the footer text in state.infoNotice. The title in the list line picks the
 * path through the export: "(BIN)" takes the data behind a #BIN# record, "(7+)" cuts the block
 * between the go_7+ and stop_7+ lines, and another title gives a text file named after board and
 * mail number. Mail files and list must be in place, and the keys for a question queued, before
 * ExportMail is called, because it reads its answers from the scripted console.
 */
#include "mailops/export_mail.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "mailops/export_fixture.h"
#include "mailops/import_mail.h"
#include "platform/cp437.h"
#include "platform/fault_injection.h"

namespace dk {
namespace {

using testing::BinMail;
using testing::ExportFixture;
using testing::Here;
using testing::kHeader;
using testing::ListLine;
using testing::Mail;

// A round trip: ImportMail turns the file into a mail and a list line, and the export must rebuild
// the same bytes from those two. The source lies in in/sub, so A.ZIP is still free in the current
// directory and no question comes up.
TEST(ExportMail, AutoBinImportedWithAPathComesBackByteForByte) {
  ExportFixture f;
  std::string data(3000, '\0');
  // The pattern covers the byte values 0 to 250, so NUL, CR, LF and Ctrl-Z inside the data have to
  // survive.
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i % 251);
  // The pattern would start with a NUL, and NULs at the front of the data are taken for padding of
  // the record. The later ones, such as byte 251, are kept.
  data[0] = 'P';
  f.dir.Write("in/sub/A.ZIP", data);
  f.t.console.Press(kEnter);
  f.t.console.Type("in\\sub\\A.ZIP");
  f.t.console.Press(kEnter);
  ASSERT_EQ(ImportMail(f.state.console, f.state.clock, f.state.config, f.state.init,
                       f.state.remembered, f.state),
            Next::RunMenuChoice);

  // The board is shown from the line the import wrote, so the size used by the export is the
  // import's own.
  f.ShowBoard({f.dir.Read(f.Board("list.qdv"))});
  f.Select(1);
  ExportMail(f.state.console, f.state);
  EXPECT_EQ(f.dir.Read("A.ZIP"), data);
  EXPECT_EQ(f.t.Row(2).substr(0, 12), "Datei-Export");
}

TEST(ExportMail, BinaryNameNeverLeavesTheCurrentDirectory) {
  struct Case {
    const char* carried;
    const char* written;
  };
  // Only what follows the last slash, backslash or drive colon counts. "sub/.." leaves ".." and
  // "dir\" leaves nothing; neither can name a file, so the mail goes to board, number and .bin.
  for (const Case& c :
       {Case{"../../x", "x"}, Case{"C:\\DATA\\B.ZIP", "B.ZIP"}, Case{"d:x.bin", "x.bin"},
        Case{"sub/..", "TEST.1.bin"}, Case{"dir\\", "TEST.1.bin"}}) {
    ExportFixture f;
    f.dir.Write(f.Board("6CL0A30"), BinMail(c.carried, "abc"));
    f.Show({Mail("6CL0A30", "(BIN) whatever")});
    ExportMail(f.state.console, f.state);
    EXPECT_EQ(f.dir.Read(c.written), "abc") << c.carried;
    EXPECT_EQ(f.OutputCount(), 1) << c.carried;
  }
}

// The record is padded with NULs and the data starts at the first other byte, so two NULs at the
// front of the data look like more padding. The list says 5 bytes, but only the 3 that remain are
// written.
TEST(ExportMail, LeadingNulBytesOfTheDataAreLost) {
  ExportFixture f;
  f.dir.Write(f.Board("6CL0A30"), BinMail("N.BIN", std::string("\0\0abc", 5)));
  f.Show({Mail("6CL0A30", "(BIN) N.BIN", 5)});
  ExportMail(f.state.console, f.state);
  EXPECT_EQ(f.dir.Read("N.BIN"), "abc");
}

TEST(ExportMail, BinaryWritesTheSizeFromTheList) {
  ExportFixture f;
  f.dir.Write(f.Board("6CL0A30"), BinMail("N.BIN", "abcdef"));
  // The record says 6 bytes and the list says 4. The list wins, and the file ends after "abcd".
  f.Show({Mail("6CL0A30", "(BIN) N.BIN", 4)});
  ExportMail(f.state.console, f.state);
  EXPECT_EQ(f.dir.Read("N.BIN"), "abcd");
}

TEST(ExportMail, SevenPlusPartNames) {
  struct Case {
    const char* numbers;
    const char* written;
  };
  // The part number becomes the extension in hex with at least two digits: 10 gives p0A, and 300 =
  // 1 * 256 + 2 * 16 + 12 gives p12C. A file of a single part gets .7pl instead.
  for (const Case& c : {Case{"001 of 003", "TEST.p01"}, Case{"010 of 012", "TEST.p0A"},
                        Case{"001 of 001", "TEST.7pl"}, Case{"300 of 301", "TEST.p12C"}}) {
    ExportFixture f;
    const std::string start = std::string(" go_7+. ") + c.numbers + " TEST.ZIP 0001234 (7PLUS)";
    // "Vorspann" and "nachher" lie outside the block and must not reach the file, while the start
    // and stop lines themselves belong to it.
    f.dir.Write(f.Board("6CL0A30"), kHeader + "Vorspann\r\n" + start +
                                        "\r\nabc\r\ndef\r\n stop_7+. (TEST.p01/03)\r\nnachher\r\n");
    f.Show({Mail("6CL0A30", "(7+) TEST.ZIP")});
    ExportMail(f.state.console, f.state);
    EXPECT_EQ(f.dir.Read(c.written), start + "\r\nabc\r\ndef\r\n stop_7+. (TEST.p01/03)\r\n")
        << c.numbers;
    EXPECT_EQ(f.OutputCount(), 1) << c.numbers;
  }
}

TEST(ExportMail, SevenPlusWithoutStopLineRunsToTheEnd) {
  ExportFixture f;
  f.dir.Write(f.Board("6CL0A30"), kHeader + " go_7+. 002 of 002 X.ZIP\r\nabc");
  f.Show({Mail("6CL0A30", "(7+) X.ZIP")});
  ExportMail(f.state.console, f.state);
  // Without a stop line the rest of the mail is taken, and the last line gets the CR LF it lacked.
  EXPECT_EQ(f.dir.Read("X.p02"), " go_7+. 002 of 002 X.ZIP\r\nabc\r\n");
}

TEST(ExportMail, SevenPlusBaseNameNeverLeavesTheCurrentDirectory) {
  struct Case {
    const char* carried;
    const char* written;
  };
  // The name is cut at its first "." before the path goes.
  for (const Case& c : {Case{"C:\\X.ZIP", "X.p02"}, Case{"a/b/X.ZIP", "X.p02"},
                        Case{"../X.ZIP", "TEST.1.7pl"}, Case{".ZIP", "TEST.1.7pl"}}) {
    // "../X.ZIP" and ".ZIP" have nothing before their first dot, so no base name is left. The safe
    // name then ends in .7pl even though this is part 2 of 2.
    ExportFixture f;
    const std::string start = std::string(" go_7+. 002 of 002 ") + c.carried;
    f.dir.Write(f.Board("6CL0A30"), kHeader + start + "\r\n");
    f.Show({Mail("6CL0A30", "(7+) X.ZIP")});
    ExportMail(f.state.console, f.state);
    EXPECT_EQ(f.dir.Read(c.written), start + "\r\n") << c.carried;
    EXPECT_EQ(f.OutputCount(), 1) << c.carried;
  }
}

TEST(ExportMail, TextMailUnderBoardAndNumber) {
  ExportFixture f;
  f.dir.Write(f.Board("6CL0A32"), kHeader + "Zeile 1\r\n\r\nZeile 3");
  ListLine third = Mail("6CL0A32", "Text");
  // The mark becomes part of the number text, "3R", and so of the file name. Without it this mail
  // would go to TEST.3.
  third.rMark = 'R';
  f.Show({Mail("6CL0A30", "a"), Mail("6CL0A31", "b"), third}, 3);
  ASSERT_EQ(f.state.view.mailNumberText, "3R");
  ExportMail(f.state.console, f.state);
  EXPECT_EQ(f.dir.Read("TEST.3R"), "Zeile 1\r\n\r\nZeile 3\r\n");
}

TEST(ExportMail, EveryMarkedMailButNotTheCurrentOne) {
  ExportFixture f;
  for (int i = 0; i < 4; ++i)
    f.dir.Write(f.Board("6CL0A3" + std::to_string(i)), kHeader + "Mail " + std::to_string(i));
  f.Show({Mail("6CL0A30", "a"), Mail("6CL0A31", "b"), Mail("6CL0A32", "c"), Mail("6CL0A33", "d")},
         4);
  // The cursor stands on record 4, which is not marked. Once there are marks they alone decide, so
  // TEST.4 must not appear.
  for (int n : {1, 2, 3}) f.MarkRecord(n);
  ExportMail(f.state.console, f.state);
  EXPECT_EQ(f.dir.Read("TEST.1"), "Mail 0\r\n");
  EXPECT_EQ(f.dir.Read("TEST.2"), "Mail 1\r\n");
  EXPECT_EQ(f.dir.Read("TEST.3"), "Mail 2\r\n");
  EXPECT_FALSE(f.dir.Exists("TEST.4"));
  // The export leaves the marks set, and although it went through other records the view again
  // holds the one under the cursor.
  EXPECT_EQ(f.state.markedCount(), 3);
  EXPECT_EQ(f.state.view.fileNameText, "6CL0A33");  // the current record as before
}

TEST(ExportMail, DetailViewExportsOnlyTheMailShown) {
  ExportFixture f;
  for (int i = 0; i < 3; ++i)
    f.dir.Write(f.Board("6CL0A3" + std::to_string(i)), kHeader + "Mail " + std::to_string(i));
  f.Show({Mail("6CL0A30", "a"), Mail("6CL0A31", "b"), Mail("6CL0A32", "c")}, 3);
  f.MarkRecord(1);
  f.MarkRecord(2);
  // In the detail view the marks on 1 and 2 do not count; the mail under the cursor is exported.
  f.state.detailMode() = DetailMode::kDetail;
  ExportMail(f.state.console, f.state);
  EXPECT_EQ(f.dir.Read("TEST.3"), "Mail 2\r\n");
  EXPECT_EQ(f.OutputCount(), 1);
}

TEST(ExportMail, DamagedMailsAreSkippedAndNamed) {
  ExportFixture f;
  f.dir.Write(f.Board("6CL0A30"), kHeader + "gut");
  // 6CL0A31 is missing.
  f.dir.Write(f.Board("6CL0A32"), kHeader + "kein BIN-Kopf");
  f.dir.Write(f.Board("6CL0A33"), kHeader + "#BIN#3#A.BIN\nabc");  // no NUL after the line
  // No empty line ends a header block here, so there is no place where the text could start.
  f.dir.Write(f.Board("6CL0A34"), "kein Kopfende\r\nText\r\n");
  f.dir.Write(f.Board("6CL0A35"), BinMail("B.BIN", "xyz"));
  f.Show({Mail("6CL0A30", "a"), Mail("6CL0A31", "b"), Mail("6CL0A32", "(BIN) c"),
          Mail("6CL0A33", "(BIN) d"), Mail("6CL0A34", "(7+) e"), Mail("6CL0A35", "(BIN) f")});
  // Records 2 to 5 each fail in their own way between two good ones. This shows that a bad mail
  // does not stop the run and that its number is reported.
  for (int n = 1; n <= 6; ++n) f.MarkRecord(n);
  f.t.console.Press('x');  // the sysop has read the footer
  ExportMail(f.state.console, f.state);
  EXPECT_EQ(f.dir.Read("TEST.1"), "gut\r\n");
  EXPECT_EQ(f.dir.Read("B.BIN"), "xyz");
  EXPECT_EQ(f.OutputCount(), 2);
  // The damaged numbers are shown on the screen and wait for a key, which uses up the 'x'. The
  // footer text afterwards names just the files that were written.
  EXPECT_EQ(f.t.Row(21),
            testing::Padded("Nicht exportiert (Maildatei fehlt oder defekt): 2 3 4 5", 80, ' '));
  EXPECT_EQ(f.t.console.KeysLeft(), 0u);
  EXPECT_EQ(f.state.infoNotice, "Exportiert nach " + Here() + ": TEST.1 B.BIN");
}

TEST(ExportMail, EntryRowDoesNothing) {
  ExportFixture f;
  // 126 bytes and CR LF make one 128-byte record. It is counted as an entry row, so record 1 is
  // the entry and the mail is record 2. Its file exists, so an export of the wrong record would
  // show up in the output count.
  std::string entry(126, '\0');
  entry.replace(0, 3, "SUB");
  f.ShowBoard({Mail("6CL0A30", "a").Bytes()}, {entry + "\r\n"});
  f.dir.Write(f.Board("6CL0A30"), kHeader + "x");
  f.Select(1);
  ExportMail(f.state.console, f.state);
  EXPECT_EQ(f.OutputCount(), 0);
  EXPECT_EQ(f.t.console.KeysLeft(), 0u);
}

// Names a mail may carry that reach the tool's or the mailbox's files: the mail goes to its
// safe name, and the file of that name in the current directory stays as it was.
TEST(ExportMail, ReservedNamesGiveWayToTheSafeName) {
  struct Case {
    const char* carried;
    const char* written;
  };
  for (const Case& c : {Case{"DPKR.CFG", "TEST.1.bin"}, Case{"dpkr.cfg", "TEST.1.bin"},
                        Case{"users.qdv", "TEST.1.bin"}, Case{"HADR2.QDV", "TEST.1.bin"},
                        Case{"Bids2.qdv", "TEST.1.bin"}, Case{"INIT.QDV", "TEST.1.bin"},
                        Case{"LIST.QDV", "TEST.1.bin"}, Case{"U_QB0BOX.QDV", "TEST.1.bin"},
                        Case{"2users.qdv", "TEST.1.bin"}, Case{"2users.dkn", "TEST.1.bin"},
                        Case{"2BIDS2.DKN", "TEST.1.bin"}, Case{"dpkr2.tmp", "TEST.1.bin"},
                        Case{"import.tmp", "TEST.1.bin"}, Case{"SORT.TMP", "TEST.1.bin"},
                        Case{".profile", "TEST.1.bin"}, Case{".x.dkAb12Cd.tmp", "TEST.1.bin"},
                        Case{"CON", "TEST.1.bin"}, Case{"nul.txt", "TEST.1.bin"},
                        Case{"COM1", "TEST.1.bin"}, Case{"depotkeeper", "TEST.1.bin"},
                        // Names near them are the mail's to take.
                        Case{"qdv.zip", "qdv.zip"}, Case{"DPKR.CFG.ZIP", "DPKR.CFG.ZIP"},
                        Case{"COM10", "COM10"}, Case{"a.profile", "a.profile"}}) {
    ExportFixture f;
    // A name is refused when the table expects another one. The comparison in the export ignores
    // case, as dpkr.cfg and Bids2.qdv show.
    const bool refused = std::string(c.written) != c.carried;
    // A file of a device's name is not planted: on Windows the name opens the device.
    const bool device = std::string_view(c.carried).starts_with("CON") ||
                        std::string_view(c.carried).starts_with("nul") ||
                        std::string_view(c.carried).starts_with("COM");
    // COM10 also counts as a device here, which does no harm: it is not refused, so nothing would
    // be planted for it anyway.
    if (refused && !device) f.dir.Write(c.carried, "eigen");
    // The path in front makes sure that the name is checked after the path has been cut off.
    f.dir.Write(f.Board("6CL0A30"), BinMail(std::string("C:\\IN\\") + c.carried, "abc"));
    f.Show({Mail("6CL0A30", "(BIN) x")});
    ExportMail(f.state.console, f.state);
    EXPECT_EQ(f.dir.Read(c.written), "abc") << c.carried;
    if (refused && !device) {
      EXPECT_EQ(f.dir.Read(c.carried), "eigen") << c.carried;
    }
    if (refused) {
      EXPECT_EQ(f.state.infoNotice, "Exportiert nach " + Here() +
                                        ": TEST.1.bin\nSicherer Name: TEST.1.bin statt " +
                                        c.carried);
    }
    // Two files where one was planted under the refused name, otherwise just the exported one.
    EXPECT_EQ(f.OutputCount(), refused && !device ? 2 : 1) << c.carried;
  }
  // Windows drops a name's dots and blanks at the end: "DPKR.CFG." would be DPKR.CFG there.
  ExportFixture f;
  f.dir.Write(f.Board("6CL0A30"), BinMail("DPKR.CFG. ", "abc"));
  f.Show({Mail("6CL0A30", "(BIN) x")});
  ExportMail(f.state.console, f.state);
  EXPECT_EQ(f.dir.Read("TEST.1.bin"), "abc");
}

// The check applies to the finished name. CON.ZIP as a single part becomes CON.7pl, which is still
// a device's name whatever its extension, and the footer therefore names CON.7pl and not CON.ZIP.
TEST(ExportMail, ReservedSevenPlusNameGivesWayToTheSafeName) {
  ExportFixture f;
  const std::string start = " go_7+. 001 of 001 CON.ZIP";
  f.dir.Write(f.Board("6CL0A30"), kHeader + start + "\r\n stop_7+.\r\n");
  f.Show({Mail("6CL0A30", "(7+) CON.ZIP")});
  ExportMail(f.state.console, f.state);
  EXPECT_EQ(f.dir.Read("TEST.1.7pl"), start + "\r\n stop_7+.\r\n");
  EXPECT_EQ(f.state.infoNotice,
            "Exportiert nach " + Here() + ": TEST.1.7pl\nSicherer Name: TEST.1.7pl statt CON.7pl");
}

// The question before a file of the current directory is replaced; Nein is offered first.
TEST(ExportMail, AnExistingFileIsReplacedOnlyWhenTheSysopSaysJa) {
  struct Case {
    const char* name;
    std::vector<Key> keys;
    bool replaced;
  };
  // Nein is selected at first, so Enter alone keeps the file. The up key moves to Ja and the down
  // key back to Nein; Esc counts as Nein.
  for (const Case& c : {Case{"Ja", {Key::Extended(kScanUp), Key::Char(kEnter)}, true},
                        Case{"EnterTakesNein", {Key::Char(kEnter)}, false},
                        Case{"JaThenNein",
                             {Key::Extended(kScanUp), Key::Extended(kScanDown), Key::Char(kEnter)},
                             false},
                        Case{"Esc", {Key::Char(kEsc)}, false}}) {
    ExportFixture f;
    // The old text is longer than the new one, so writing over it without cutting it off would
    // leave a visible tail.
    f.dir.Write("TEST.1", "alt und viel laenger");
    f.dir.Write(f.Board("6CL0A30"), kHeader + "neu");
    f.Show({Mail("6CL0A30", "a")});
    for (const Key& key : c.keys) f.t.console.Press(key);
    ExportMail(f.state.console, f.state);
    EXPECT_EQ(f.t.Row(21), testing::Padded("Datei TEST.1 ersetzen?", 80, ' ')) << c.name;
    EXPECT_EQ(f.t.console.KeysLeft(), 0u) << c.name;
    EXPECT_TRUE(f.state.redrawRequested) << c.name;
    EXPECT_EQ(f.dir.Read("TEST.1"), c.replaced ? "neu\r\n" : "alt und viel laenger") << c.name;
    EXPECT_EQ(f.OutputCount(), 1) << c.name;  // no temporary file left behind
    EXPECT_EQ(f.state.infoNotice,
              c.replaced ? "Exportiert nach " + Here() + ": TEST.1"
                         : "Nichts exportiert nach " + Here() + "\nNicht ersetzt: TEST.1")
        << c.name;
  }
}

// A binary mail whose name is refused asks before its safe name is replaced as well.
TEST(ExportMail, TheSafeNameIsAskedForToo) {
  ExportFixture f;
  f.dir.Write("DPKR.CFG", "QDVPATH box\\\r\n");
  f.dir.Write("TEST.1.bin", "alt");
  f.dir.Write(f.Board("6CL0A30"), BinMail("DPKR.CFG", "abc"));
  f.Show({Mail("6CL0A30", "(BIN) x")});
  // Esc answers the question about TEST.1.bin. DPKR.CFG is refused by its name and stays as it is,
  // and the footer has no "Sicherer Name" line because nothing was written.
  f.t.console.Press(kEsc);
  ExportMail(f.state.console, f.state);
  EXPECT_EQ(f.t.Row(21), testing::Padded("Datei TEST.1.bin ersetzen?", 80, ' '));
  EXPECT_EQ(f.dir.Read("TEST.1.bin"), "alt");
  EXPECT_EQ(f.dir.Read("DPKR.CFG"), "QDVPATH box\\\r\n");
  EXPECT_EQ(f.state.infoNotice, "Nichts exportiert nach " + Here() + "\nNicht ersetzt: TEST.1.bin");
}

TEST(ExportMail, ManyFilesAreCountedWhenTheirNamesDoNotFit) {
  ExportFixture f;
  std::vector<ListLine> mails;
  // TEST.1 to TEST.12 take 9 * 6 + 3 * 7 = 75 characters and 11 blanks, 86 in all. That is wider
  // than an 80-column row even before the directory is named, so the footer gives the count.
  for (int i = 0; i < 12; ++i) {
    const std::string file = "6CL0A" + std::to_string(40 + i);
    f.dir.Write(f.Board(file), kHeader + "Mail");
    mails.push_back(Mail(file, "t"));
  }
  f.Show(mails);
  for (int n = 1; n <= 12; ++n) f.MarkRecord(n);
  ExportMail(f.state.console, f.state);
  EXPECT_EQ(f.dir.Read("TEST.12"), "Mail\r\n");
  EXPECT_EQ(f.state.infoNotice, "Exportiert nach " + Here() + ": 12 Dateien");
}

// The disk fills up at each step of the export in turn: a new file is there whole or not at
// all, a replaced one is the old or the new, and the footer says what was not written.
TEST(ExportMail, AFullDiskLeavesNoHalfFile) {
  for (const bool existing : {false, true}) {
    // Each round builds a fresh fixture and lets the writes fail one file change later than the
    // round before. The loop has no upper bound; it ends at the check at the bottom.
    for (std::int64_t failing = 1;; ++failing) {
      ExportFixture f;
      if (existing) f.dir.Write("TEST.1", "alt");
      f.dir.Write(f.Board("6CL0A30"), kHeader + "neu");
      f.Show({Mail("6CL0A30", "a")});
      // The question about the old file comes up only if there is one; Ja is needed here, or the
      // replacement would never be tried.
      if (existing) {
        f.t.console.PressScan(kScanUp);
        f.t.console.Press(kEnter);
      }
      // Setting up the fixture changes files too. Counting must start after it, so that number 1
      // is the first change of the export itself.
      ResetFileChanges();
      FailWritesFromFileChange(failing);
      ExportMail(f.state.console, f.state);
      // The count has to be read before the reset, since the end of the loop depends on it.
      const std::int64_t changes = FileChangesCounted();
      ResetFileChanges();
      // Only the complete new text counts as done. Anything else must be the state from before the
      // export: no file, or the old one with "alt".
      const bool done = f.dir.Exists("TEST.1") && f.dir.Read("TEST.1") == "neu\r\n";
      if (!done) {
        EXPECT_EQ(f.dir.Exists("TEST.1"), existing) << failing;
        if (existing) {
          EXPECT_EQ(f.dir.Read("TEST.1"), "alt") << failing;
        }
        EXPECT_NE(f.state.infoNotice.find("Nicht geschrieben: TEST.1 (Schreibfehler)"),
                  std::string::npos)
            << failing;
      }
      // No file remains only when the export failed and there was none before. In the other cases
      // it is exactly one, which also rules out a temporary file left behind.
      EXPECT_EQ(f.OutputCount(), 1 - (!done && !existing ? 1 : 0)) << failing;
      // The failure was set for a change the export never reached, so it ran undisturbed and must
      // have succeeded. With 3 changes, for example, rounds 1 to 3 fail at some step and round 4
      // ends the loop.
      if (failing > changes) {
        EXPECT_TRUE(done) << "a disk that never filled up";
        break;
      }
    }
  }
}

}  // namespace
}  // namespace dk
