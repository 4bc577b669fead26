/*
 * Checks how ReadMailboxInit turns the key and value lines of INIT.QDV into a MailboxInit. The
 * tests write the file into a temporary directory, point mailboxPath at it and compare the stored
 * fields. The result is input as well as output: a second reading into the same MailboxInit keeps
 * values the new file does not name, while a failed opening empties them. The last two tests
 * therefore depend on the order of their readings.
 */
#include "app/mailbox_init.h"

#include <gtest/gtest.h>

#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace dk {
namespace {

using testing::ScopedEnv;
using testing::TempDir;

// The mailbox directory C:\MBX\ lies in the test's directory.
struct MailboxOnDriveC {
  TempDir dir;
  // Must stay below dir: members are initialised in order of declaration, and this one needs
  // dir.path(). Destruction runs the other way, so the variable is restored before the directory
  // object goes.
  ScopedEnv drive{"DPKR_DRIVE_C", dir.path()};
  ToolConfig config;
  MailboxInit init;
  MailboxOnDriveC() { config.mailboxPath = "C:\\MBX\\"; }
  // Replaces INIT.QDV but reads into the same init, so values from an earlier call on this object
  // can show through.
  bool Read(std::string_view initFile) {
    dir.Write("MBX/INIT.QDV", initFile);
    return ReadMailboxInit(config, init);
  }
};

TEST(ReadMailboxInit, StoresTheSixValuesInTheirForms) {
  MailboxOnDriveC m;
  ASSERT_TRUE(
      m.Read("; Zelkor Mailbox settings\r\n"
             "boxaddress qb0xyz.dl.eu\r\n"
             "boxheader Mailbox Nord\r\n"
             "SysopCall qa1abc\r\n"
             "mycall qb0xyz-8\r\n"
             "userpath user\r\n"
             "infopath d:/mail/info\r\n"
             "MAXUSERS 200\r\n"));
  EXPECT_FALSE(m.init.systemFilesMissing);
  EXPECT_EQ(m.init.boxAddress, "QB0XYZ.DL.EU");
  EXPECT_EQ(m.init.boxHeader, "[Mailbox Nord]");
  EXPECT_EQ(m.init.sysopCall, "QA1ABC");
  // The raw call sign keeps its suffix; myCall is the part before the hyphen, so qb0xyz-8 gives
  // QB0XYZ-8 here and QB0XYZ below.
  EXPECT_EQ(m.init.rawCall, "QB0XYZ-8");
  EXPECT_EQ(m.init.myCall, "QB0XYZ");
  EXPECT_EQ(m.init.userPath, "C:\\MBX\\USER");   // prefixed, no final backslash
  EXPECT_EQ(m.init.infoPath, "D:\\MAIL\\INFO");  // holds a backslash: not prefixed
}

struct InitCase {
  // Becomes part of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  const char* file;
  const char* field;  // which value to look at
  const char* want;
};

// A misspelt field name has to fail by itself: the empty string returned for it would otherwise
// satisfy the cases that want an empty value.
std::string Field(const MailboxInit& init, std::string_view field) {
  if (field == "boxAddress") return init.boxAddress;
  if (field == "boxHeader") return init.boxHeader;
  if (field == "sysopCall") return init.sysopCall;
  if (field == "myCall") return init.myCall;
  if (field == "userPath") return init.userPath;
  if (field == "infoPath") return init.infoPath;
  ADD_FAILURE() << "no field " << field;
  return "";
}

class ReadMailboxInitCases : public ::testing::TestWithParam<InitCase> {};

TEST_P(ReadMailboxInitCases, Value) {
  MailboxOnDriveC m;
  ASSERT_TRUE(m.Read(GetParam().file));
  EXPECT_EQ(Field(m.init, GetParam().field), GetParam().want);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ReadMailboxInitCases,
    ::testing::Values(
        InitCase{"MycallSuffixCut", "mycall abc-8\r\n", "myCall", "ABC"},
        InitCase{"MycallCutAtBlank", "MYCALL qb0xyz 1\r\n", "myCall", "QB0XYZ"},
        InitCase{"HeaderCaseUnchanged", "BOXHEADER Mailbox Nord\r\n", "boxHeader",
                 "[Mailbox Nord]"},
        InitCase{"PathWithFinalSlash", "userpath user/\r\n", "userPath", "USER\\"},
        InitCase{"UmlautsStay", "sysopcall q\x84\x94 \r\n", "sysopCall", "Q\x84\x94 "},
        // A second blank after the key becomes part of the value.
        InitCase{"TwoBlanksKeepALeadingBlank", "BOXADDRESS  qb0xyz\r\n", "boxAddress", " QB0XYZ"},
        InitCase{"TwoBlanksEmptyTheMycall", "MYCALL  qb0xyz\r\n", "myCall", ""},
        InitCase{"TrailingBlanksStay", "SYSOPCALL qa1abc  \r\n", "sysopCall", "QA1ABC  "},
        InitCase{"NoUserpathMeansTheMailboxPath", "BOXADDRESS x\r\n", "userPath", "C:\\MBX\\"},
        InitCase{"NoInfopathMeansTheMailboxPath", "", "infoPath", "C:\\MBX\\"},
        InitCase{"KeyWithoutValue", "SYSOPCALL\r\n", "sysopCall", ""},
        InitCase{"LastLineWins", "sysopcall qa1abc\r\nSYSOPCALL qa2def\r\n", "sysopCall", "QA2DEF"},
        InitCase{"LongerKeyIsAnotherKey", "BOXADDRESSES x\r\nboxaddress y\r\n", "boxAddress", "Y"},
        InitCase{"LastLineWithoutLineEnd", "infopath info", "infoPath", "C:\\MBX\\INFO"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadMailboxInit, FileNameMatchedWithoutRegardToCase) {
  TempDir dir;
  dir.Write("box/init.qdv", "SYSOPCALL qa1abc\r\n");
  ToolConfig config;
  config.mailboxPath = "BOX\\";
  MailboxInit init;
  ASSERT_TRUE(ReadMailboxInit(config, init));
  EXPECT_EQ(init.sysopCall, "QA1ABC");
}

// With no mailbox path the prefix is empty too, so user becomes plain USER.
TEST(ReadMailboxInit, EmptyMailboxPathReadsFromTheCurrentDirectory) {
  TempDir dir;
  dir.Write("init.qdv", "userpath user\r\n");
  ToolConfig config;
  MailboxInit init;
  ASSERT_TRUE(ReadMailboxInit(config, init));
  EXPECT_EQ(init.userPath, "USER");
}

TEST(ReadMailboxInit, MissingKeysKeepThePreviousReading) {
  MailboxOnDriveC m;
  ASSERT_TRUE(m.Read("BOXHEADER Mailbox Nord\r\nMYCALL qb0xyz-8\r\nUSERPATH c:\\mbx\\user\r\n"));
  // Names only SYSOPCALL, so the other values checked below can only come from the first reading.
  m.dir.Write("OTHER/init.qdv", "SYSOPCALL qa1abc\r\n");
  m.config.mailboxPath = "C:\\OTHER\\";
  ASSERT_TRUE(ReadMailboxInit(m.config, m.init));
  EXPECT_EQ(m.init.boxHeader, "[Mailbox Nord]");
  EXPECT_EQ(m.init.myCall, "QB0XYZ");
  EXPECT_EQ(m.init.userPath, "C:\\MBX\\USER");
  EXPECT_EQ(m.init.sysopCall, "QA1ABC");
  EXPECT_EQ(m.init.infoPath, "C:\\MBX\\");  // kept, it is no longer empty
}

TEST(ReadMailboxInit, FileThatCannotBeOpenedEmptiesTheShownValues) {
  MailboxOnDriveC m;
  ASSERT_TRUE(
      m.Read("BOXADDRESS qb0xyz\r\nBOXHEADER Nord\r\nSYSOPCALL qa1abc\r\nMYCALL qb0xyz-8\r\n"
             "USERPATH user\r\nINFOPATH info\r\n"));
  m.config.mailboxPath = "C:\\NOWHERE\\";
  EXPECT_FALSE(ReadMailboxInit(m.config, m.init));
  EXPECT_TRUE(m.init.systemFilesMissing);
  EXPECT_EQ(m.init.boxAddress, "");
  EXPECT_EQ(m.init.boxHeader, "");
  EXPECT_EQ(m.init.sysopCall, "");
  EXPECT_EQ(m.init.userPath, "");
  EXPECT_EQ(m.init.infoPath, "");
  EXPECT_EQ(m.init.rawCall, "");

  // Found again: the flag clears and MYCALL follows the (now empty) raw call sign.
  m.config.mailboxPath = "C:\\MBX\\";
  m.dir.Write("MBX/INIT.QDV", "BOXADDRESS qb0xyz\r\n");
  ASSERT_TRUE(ReadMailboxInit(m.config, m.init));
  EXPECT_FALSE(m.init.systemFilesMissing);
  EXPECT_EQ(m.init.myCall, "");
  EXPECT_EQ(m.init.userPath, "C:\\MBX\\");
}

}  // namespace
}  // namespace dk
