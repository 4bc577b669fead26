#include "mailops/export_mail.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "mailops/board_fixture.h"
#include "mailops/import_mail.h"

namespace dk {
namespace {

using testing::BoardFixture;
using testing::ListLine;
using testing::SizeChars;

// A header block as the mailbox writes it, ended by an empty line.
const std::string kHeader =
    "TEST < DL1ABC @DB0XYZ $6CLDL1ABCA30 #0   %!#!!! =!!! |P!!!!!!!!!!!!!!! \r\n"
    "....\r\n"
    "Titel\r\n"
    "R:261221/1200z @:DB0XYZ [Box]\r\n"
    "\r\n";

std::string BinMail(std::string_view name, std::string_view data) {
  std::string record = "#BIN#" + std::to_string(data.size()) + "#" + std::string(name) + "\n";
  record.resize(80, '\0');
  return kHeader + record + std::string(data);
}

ListLine Mail(std::string file, std::string title, std::uint32_t size = 3) {
  return ListLine{.fileName = file, .size = SizeChars(size), .title = title};
}

struct ExportFixture : BoardFixture {
  // A board of the given mails; the cursor on record n.
  void Show(const std::vector<ListLine>& mails, std::int64_t current = 1) {
    std::vector<std::string> lines;
    for (const ListLine& m : mails) lines.push_back(m.Bytes());
    ShowBoard(lines);
    Select(current);
  }
  int OutputCount() const {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
      n += e.is_regular_file() ? 1 : 0;
    return n;
  }
};

TEST(ExportMail, AutoBinImportedWithAPathComesBackByteForByte) {
  ExportFixture f;
  std::string data(3000, '\0');
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i % 251);
  data[0] = 'P';
  f.dir.Write("in/sub/A.ZIP", data);
  f.t.console.Press(kEnter);
  f.t.console.Type("in\\sub\\A.ZIP");
  f.t.console.Press(kEnter);
  ASSERT_EQ(ImportMail(f.state.console, f.state.clock, f.state.config, f.state.init,
                       f.state.remembered, f.state),
            Next::RunMenuChoice);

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
  for (const Case& c :
       {Case{"../../x", "x"}, Case{"C:\\DATA\\B.ZIP", "B.ZIP"}, Case{"d:x.bin", "x.bin"},
        Case{"sub/..", "TEST.1"}, Case{"dir\\", "TEST.1"}}) {
    ExportFixture f;
    f.dir.Write(f.Board("6CL0A30"), BinMail(c.carried, "abc"));
    f.Show({Mail("6CL0A30", "(BIN) whatever")});
    ExportMail(f.state.console, f.state);
    EXPECT_EQ(f.dir.Read(c.written), "abc") << c.carried;
    EXPECT_EQ(f.OutputCount(), 1) << c.carried;
  }
}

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
  f.Show({Mail("6CL0A30", "(BIN) N.BIN", 4)});
  ExportMail(f.state.console, f.state);
  EXPECT_EQ(f.dir.Read("N.BIN"), "abcd");
}

TEST(ExportMail, SevenPlusPartNames) {
  struct Case {
    const char* numbers;
    const char* written;
  };
  for (const Case& c : {Case{"001 of 003", "TEST.p01"}, Case{"010 of 012", "TEST.p0A"},
                        Case{"001 of 001", "TEST.7pl"}, Case{"300 of 301", "TEST.p12C"}}) {
    ExportFixture f;
    const std::string start = std::string(" go_7+. ") + c.numbers + " TEST.ZIP 0001234 (7PLUS)";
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
  EXPECT_EQ(f.dir.Read("X.p02"), " go_7+. 002 of 002 X.ZIP\r\nabc\r\n");
}

TEST(ExportMail, SevenPlusBaseNameNeverLeavesTheCurrentDirectory) {
  struct Case {
    const char* carried;
    const char* written;
  };
  // The name is cut at its first "." before the path goes.
  for (const Case& c : {Case{"C:\\X.ZIP", "X.p02"}, Case{"a/b/X.ZIP", "X.p02"},
                        Case{"../X.ZIP", "TEST.1"}, Case{".ZIP", "TEST.1"}}) {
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
  for (int n : {1, 2, 3}) f.MarkRecord(n);
  ExportMail(f.state.console, f.state);
  EXPECT_EQ(f.dir.Read("TEST.1"), "Mail 0\r\n");
  EXPECT_EQ(f.dir.Read("TEST.2"), "Mail 1\r\n");
  EXPECT_EQ(f.dir.Read("TEST.3"), "Mail 2\r\n");
  EXPECT_FALSE(f.dir.Exists("TEST.4"));
  EXPECT_EQ(f.state.markedCount, 3);
  EXPECT_EQ(f.state.view.fileNameText, "6CL0A33");  // the current record as before
}

TEST(ExportMail, DetailViewExportsOnlyTheMailShown) {
  ExportFixture f;
  for (int i = 0; i < 3; ++i)
    f.dir.Write(f.Board("6CL0A3" + std::to_string(i)), kHeader + "Mail " + std::to_string(i));
  f.Show({Mail("6CL0A30", "a"), Mail("6CL0A31", "b"), Mail("6CL0A32", "c")}, 3);
  f.MarkRecord(1);
  f.MarkRecord(2);
  f.state.detailMode() = 1;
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
  f.dir.Write(f.Board("6CL0A34"), "kein Kopfende\r\nText\r\n");
  f.dir.Write(f.Board("6CL0A35"), BinMail("B.BIN", "xyz"));
  f.Show({Mail("6CL0A30", "a"), Mail("6CL0A31", "b"), Mail("6CL0A32", "(BIN) c"),
          Mail("6CL0A33", "(BIN) d"), Mail("6CL0A34", "(7+) e"), Mail("6CL0A35", "(BIN) f")});
  for (int n = 1; n <= 6; ++n) f.MarkRecord(n);
  f.t.console.Press('x');  // the sysop has read the footer
  ExportMail(f.state.console, f.state);
  EXPECT_EQ(f.dir.Read("TEST.1"), "gut\r\n");
  EXPECT_EQ(f.dir.Read("B.BIN"), "xyz");
  EXPECT_EQ(f.OutputCount(), 2);
  EXPECT_EQ(f.t.Row(21),
            testing::Padded("Nicht exportiert (Maildatei fehlt oder defekt): 2 3 4 5", 80, ' '));
  EXPECT_EQ(f.t.console.KeysLeft(), 0u);
}

TEST(ExportMail, EntryRowDoesNothing) {
  ExportFixture f;
  std::string entry(126, '\0');
  entry.replace(0, 3, "SUB");
  f.ShowBoard({Mail("6CL0A30", "a").Bytes()}, {entry + "\r\n"});
  f.dir.Write(f.Board("6CL0A30"), kHeader + "x");
  f.Select(1);
  ExportMail(f.state.console, f.state);
  EXPECT_EQ(f.OutputCount(), 0);
  EXPECT_EQ(f.t.console.KeysLeft(), 0u);
}

TEST(ExportMail, ReplacesAnOlderFile) {
  ExportFixture f;
  f.dir.Write("TEST.1", "alt und viel laenger");
  f.dir.Write(f.Board("6CL0A30"), kHeader + "neu");
  f.Show({Mail("6CL0A30", "a")});
  ExportMail(f.state.console, f.state);
  EXPECT_EQ(f.dir.Read("TEST.1"), "neu\r\n");
  EXPECT_EQ(f.OutputCount(), 1);  // no temporary file left behind
}

}  // namespace
}  // namespace dk
