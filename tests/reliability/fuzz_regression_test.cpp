// Inputs the fuzz targets found to break the tool, written out by hand, each with what the
// tool must do with it now.
#include <gtest/gtest.h>

#include <string>

#include "app/tool_config.h"
#include "boards/board_scan.h"
#include "boards/mail_list_save.h"
#include "boards/trigger_file.h"
#include "browser/load_database.h"
#include "db/browser_state.h"
#include "db/database.h"
#include "db/record_view.h"
#include "support/board_tree.h"
#include "text/number_format.h"
#include "text/text_helpers.h"

namespace dk {
namespace {

using testing::BoardTree;
using testing::ListLine;
using testing::TempDir;

// A number of more digits than the old 64-byte buffer held came out as whatever the buffer
// held before: a trigger total of 70 digits, a DPKR.CFG "DOS" value of 70 digits.
TEST(FuzzRegression, NumbersOfManyDigitsKeepTheirDigits) {
  const double big = 1e70;
  const std::string text = DecimalText(big);
  EXPECT_EQ(text, "10000000000000000725314363815292351261583744096465219555182101554790400");
  EXPECT_EQ(NumericValue(text), big);
  EXPECT_EQ(FormatNumber(-big), "-" + text + " ");
  const double huge = 1.7976931348623157e308;  // the largest double: 309 digits
  EXPECT_EQ(DecimalText(huge).size(), 309u);
  EXPECT_EQ(NumericValue(DecimalText(huge)), huge);
  EXPECT_EQ(NumericValue(DecimalText(5e-324)), 5e-324);
}

TEST(FuzzRegression, SettingsWithAHugeNumberComeBackAfterSaving) {
  TempDir dir;
  dir.Write("DPKR.CFG",
            "QDVPATH C:\\MBX\\\r\nEDITOR  edit\r\nDOS " + std::string(70, '9') + "\r\nSAVE 1\r\n");
  ToolConfig config;
  ReadToolConfig(config);
  ASSERT_TRUE(WriteToolConfig(config));
  ToolConfig again;
  ReadToolConfig(again);
  EXPECT_EQ(again.hostOs, config.hostOs);
  EXPECT_EQ(again.mailboxPath, "C:\\MBX\\");
  EXPECT_EQ(again.editorCommand, "edit");
  EXPECT_EQ(again.autosave, 1);
}

TEST(FuzzRegression, TriggerTotalOfSeventyDigitsIsWrittenAsDigits) {
  BoardTree b;
  b.dir.Write("BOX/FWD/U_DL1ABC.QDV", "DL1ABC/1000001 " + std::string(70, '9') + "\r\n");
  b.Level(DatabaseKind::kTriggers);
  BoardScan(b.app.console, b.app.config, b.app.init, b.app.board, ChosenDatabase(b.app));
  const std::string row = b.WorkList();
  ASSERT_EQ(row.size(), 128u);
  // The nearest double to the 70 nines is 10^70 as a double: 10000000000000000725314...
  EXPECT_EQ(row.substr(78, 20), "10000000000000000725");  // the total, cut to 20 characters
  EXPECT_EQ(row.substr(98, 28), std::string(28, '\0'));
}

// A record too short to reach a field gave the field cleaner a view without data, which it
// handed to memchr (undefined, reported by the sanitizer).
TEST(FuzzRegression, FieldsPastTheEndOfAShortRecordDecodeEmpty) {
  EXPECT_EQ(Trimmed(std::string_view()), "");
  RecordView view;
  DecodeRecord(DatabaseKind::kUsers, "DL1ABC", 2, {}, {}, view);
  EXPECT_EQ(view.callText, "DL1ABC");
  EXPECT_EQ(view.nameText, "");
  EXPECT_EQ(view.flagLine, "00000000000");
  DecodeRecord(DatabaseKind::kUserMail, "", 1, {}, {}, view);
  EXPECT_EQ(view.fileNameText, "");
  EXPECT_FALSE(view.isMail);
}

// A damaged list row with CR LF inside its title: the title line written into the mail file
// broke in two, so every later line moved down and the next save overwrote line 3.
TEST(FuzzRegression, LineEndsInsideAListRowBecomeBlanksInTheMailFile) {
  BoardTree b;
  ListLine m;
  m.title = "(BIN) A.ZIP\r\n%xx";
  const std::string record = m.Bytes();
  const std::string body = "#BIN#4#A.ZIP\n" + std::string(67, '\0') + "data";
  const std::string mail = "old header\r\n" + std::string(139, '.') + "\r\n" +
                           std::string(252, '.') + "\r\nA.ZIP\r\n" + body;
  b.dir.Write("BOX/USER/DL2XYZ/1000001", mail);

  RecordView view;
  DecodeRecord(DatabaseKind::kUserMail, record, 1, {}, {}, view);
  ASSERT_TRUE(RewriteMailHeader("BOX\\USER\\DL2XYZ", record, view));

  const std::string expected =
      "DL2XYZ < DL1ABC ~~ @DB0XYZ                   $1000001DB0XY #31  %!#    =!!\x85 |P" +
      std::string(15, '!') + "\r\n" + std::string(139, '.') + "\r\n" + std::string(252, '.') +
      "\r\nA.ZIP  %xx\r\n" + body;
  EXPECT_EQ(b.dir.Read("BOX/USER/DL2XYZ/1000001"), expected);

  // Saved once more, the file is as it was after the first save.
  ASSERT_TRUE(RewriteMailHeader("BOX\\USER\\DL2XYZ", record, view));
  EXPECT_EQ(b.dir.Read("BOX/USER/DL2XYZ/1000001"), expected);
}

// A user-mail trigger line whose mail's list row holds CR LF in its "to" field: saving the
// trigger file wrote that row as two lines.
TEST(FuzzRegression, LineEndsInsideAListRowBecomeBlanksInTheTriggerFile) {
  BoardTree b;
  ListLine m;
  m.to = "DL\r\nX";
  b.dir.Write("BOX/USER/DL1ABC/LIST.QDV", m.Bytes());
  b.dir.Write("BOX/FWD/U_DB0ABC.QDV", "DL1ABC/1000001 100 rest\r\n");
  b.Level(DatabaseKind::kTriggers, "\\U_DB0ABC");
  BoardScan(b.app.console, b.app.config, b.app.init, b.app.board, ChosenDatabase(b.app));

  BrowserSession state = SessionOf(b.app);
  ASSERT_TRUE(LoadDatabase(b.app.console, b.app.config, b.app.board, ChosenDatabase(b.app),
                           b.app.footerNotice, state.db));
  ASSERT_EQ(state.db.recordCount, 1);
  ASSERT_TRUE(state.db.ReadRecord(1));
  state.db.record[59] = '\x86';  // 101 bytes: the line is written anew from the row
  ASSERT_TRUE(state.db.WriteRecord(1));
  ASSERT_TRUE(WriteTriggerFile(state));
  EXPECT_EQ(b.dir.Read("BOX/FWD/U_DB0ABC.QDV"), "DL  X/1000001 101 rest\r\n");
}

}  // namespace
}  // namespace dk
