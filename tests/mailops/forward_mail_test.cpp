#include "mailops/forward_mail.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <optional>

#include "mailops/board_fixture.h"
#include "platform/fault_injection.h"
#include "support/mailbox_writes.h"
#ifndef _WIN32
#include "support/file_size_limit.h"
#endif

namespace dk {
namespace {

using testing::BoardFixture;
using testing::ListLine;
using testing::PlaceLevel;
using testing::SizeChars;

struct ForwardFixture : BoardFixture {
  // The current record: a mail of `size` bytes in file 6CL0A30.
  void ShowMail(std::uint32_t size = 1234) {
    ShowBoard({ListLine{.fileName = "6CL0A30", .size = SizeChars(size)}.Bytes()});
    Select(1);
  }
  // Types the name and, for the message that follows a refusal, one more key.
  void Forward(std::string_view name, bool refused = false) {
    t.console.Type(name);
    t.console.Press(kEnter);
    if (refused) t.console.Press('x');
    ForwardMail(state.console, state.config, state.remembered, state);
    EXPECT_EQ(t.console.KeysLeft(), 0u) << name;
  }
  std::string Trigger(std::string_view file) const {
    return dir.Read("box/fwd/" + std::string(file));
  }
  bool Refused() const { return t.Row(21).starts_with("Kein g\x81ltiger Verteiler"); }
};

TEST(ForwardMail, SingleCallBlockLineInLowerCase) {
  ForwardFixture f;
  f.dir.Write("box/fwd.qdv", "DB0ABC\r\nDL1XYZ EU\r\n");
  f.ShowMail();
  f.Forward("db0abc");
  EXPECT_EQ(f.Trigger("u_DB0ABC.qdv"), "TEST/6CL0A30 1234\r\n");
  EXPECT_EQ(f.app.remembered.forwardName, "DB0ABC");
  EXPECT_EQ(f.t.Row(2).substr(0, 9), "Forwarden");
  EXPECT_EQ(f.t.Row(21).substr(0, 11), "Verteiler: ");
  EXPECT_FALSE(f.Refused());
  EXPECT_EQ(f.state.infoNotice, "Triggerdatei u_DB0ABC.qdv geschrieben: TEST/6CL0A30 1234");
}

TEST(ForwardMail, BoardNameIsWrittenInUpperCase) {
  ForwardFixture f;
  PlaceLevel(f.app.board, "box\\USER", "\\qb2xyz");
  f.dir.Write("box/fwd.qdv", "DB0ABC\r\n");
  f.ShowMail();
  f.Forward("DB0ABC");
  EXPECT_EQ(f.Trigger("u_DB0ABC.qdv"), "QB2XYZ/6CL0A30 1234\r\n");
}

TEST(ForwardMail, InfoMailGoesToTheIFile) {
  ForwardFixture f;
  f.state.db.kind = DatabaseKind::kInfoMail;
  f.dir.Write("box/fwd.qdv", "DB0ABC\r\n");
  f.ShowMail(2097152);
  f.Forward("DB0ABC");
  EXPECT_EQ(f.Trigger("i_DB0ABC.qdv"), "TEST/6CL0A30 2097k\r\n");
}

#ifndef _WIN32  // owners, groups and permission bits are the POSIX hosts'
// A new trigger file must be as writable for the mailbox as the trigger files beside it.
TEST(ForwardMail, NewTriggerFileTakesTheGroupAndBitsOfAnotherOne) {
  ForwardFixture f;
  f.dir.Write("box/fwd.qdv", "DB0ABC\r\n");
  f.dir.Write("box/fwd/U_DB0XYZ.QDV", "OTHER/5AB1230 12k\r\n");
  ::chmod(f.dir.Host("box/fwd/U_DB0XYZ.QDV").c_str(), 0660);
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(f.dir.Host("box/fwd/U_DB0XYZ.QDV").c_str(), 0, 65534), 0);
  }
  f.ShowMail();
  f.Forward("DB0ABC");
  struct stat st {};
  ASSERT_EQ(::stat(f.dir.Host("box/fwd/u_DB0ABC.qdv").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0660u);
  if (root) {
    EXPECT_EQ(st.st_gid, 65534u);
  }
}
#endif

TEST(ForwardMail, AppendsToAnExistingTriggerFile) {
  ForwardFixture f;
  f.dir.Write("box/fwd.qdv", "DB0ABC\r\n");
  f.dir.Write("box/fwd/u_DB0ABC.qdv", "OTHER/5AB1230 12k\r\n");
  f.ShowMail(999);
  f.Forward("DB0ABC");
  EXPECT_EQ(f.Trigger("u_DB0ABC.qdv"), "OTHER/5AB1230 12k\r\nTEST/6CL0A30 999\r\n");
  EXPECT_EQ(f.state.infoNotice, "Triggerdatei u_DB0ABC.qdv geschrieben: TEST/6CL0A30 999");
}

#ifndef _WIN32  // a file-size limit and links are the POSIX hosts'
// The forwarder appends its line while the tool appends one and the disk fills up half-way
// through the tool's: the tool's half line goes again, the forwarder's line stays; when the
// forwarder wrote after the half line, both stay and the sysop is told.
TEST(ForwardMail, AFailedLineLeavesTheForwardersLineAppendedMeanwhile) {
  const std::string old = "OTHER/5AB1230 12k\r\n";
  const std::string forwarders = "MAIL/7XY1230 3k\r\n";
  const std::string line = "TEST/6CL0A30 999\r\n";
  for (const bool forwarderFirst : {true, false}) {
    ForwardFixture f;
    f.dir.Write("box/fwd.qdv", "DB0ABC\r\n");
    f.dir.Write("box/fwd/u_DB0ABC.qdv", old);
    f.ShowMail(999);
    // Room for 5 bytes of the tool's line.
    testing::FileSizeLimit full(old.size() + (forwarderFirst ? forwarders.size() : 0) + 5);
    bool played = false;
    ResetFileChanges();
    RunBeforeFileChanges([&](std::int64_t n) {
      // 2: the trigger file open, the tool's line not yet written; 3: the take-back.
      if (n != (forwarderFirst ? 2 : 3) || played) return;
      played = full.Unlimited(
          [&] { return testing::AppendBytes(f.dir.Host("box/fwd/u_DB0ABC.qdv"), forwarders); });
    });
    f.Forward("DB0ABC", true);
    ResetFileChanges();
    EXPECT_TRUE(played) << forwarderFirst;
    EXPECT_EQ(f.Trigger("u_DB0ABC.qdv"),
              forwarderFirst ? old + forwarders : old + line.substr(0, 5) + forwarders);
    EXPECT_EQ(f.t.Row(21).starts_with("Triggerzeile nur zum Teil geschrieben"), !forwarderFirst)
        << f.t.Row(21);
  }
}

// The trigger file's name comes from the forward definitions: a link in its place leads
// the line nowhere.
TEST(ForwardMail, ATriggerFileThatIsALinkIsNotWritten) {
  ForwardFixture f;
  f.dir.Write("box/fwd.qdv", "DB0ABC\r\n");
  f.dir.Write("victim", "root:x:0:0\n");
  ASSERT_EQ(::symlink(f.dir.Host("victim").c_str(), f.dir.Host("box/fwd/u_DB0ABC.qdv").c_str()), 0);
  f.ShowMail();
  f.Forward("DB0ABC", true);
  EXPECT_EQ(f.dir.Read("victim"), "root:x:0:0\n");
  EXPECT_EQ(f.state.infoNotice, "");  // nothing written, nothing claimed
}
#endif

TEST(ForwardMail, TheBlockTest) {
  struct Case {
    const char* definitions;
    const char* name;
    bool valid;
  };
  const Case cases[] = {
      // A block line with further words is not the call alone ...
      {"DB0ABC DB0XYZ\r\n", "DB0ABC", false},
      // ... but the call is valid as a word of a member line.
      {"DB0ABC DB0XYZ\r\nDB0XYZ\r\nEU DB0ABC\r\n", "DB0ABC", true},
      {"DB0ABC\r\nEU  WW ALLE\r\n", "WW", true},
      {"DB0ABC\r\nEU  WW ALLE\r\n", "ALLE", true},
      // Lines before the first block count for nothing.
      {"EU WW\r\nDB0ABC\r\nDL\r\n", "WW", false},
      {"EU WW\r\nDB0ABC\r\nDL\r\n", "DL", true},
      // Exact: the file's own spelling counts.
      {"DB0ABC\r\neu\r\n", "EU", false},
      {"DB0ABC\r\nEUROPA\r\n", "EU", false},
      {"", "DB0ABC", false},
  };
  for (const Case& c : cases) {
    ForwardFixture f;
    f.dir.Write("box/fwd.qdv", c.definitions);
    f.ShowMail();
    f.Forward(c.name, !c.valid);
    EXPECT_EQ(f.dir.Exists("box/fwd/u_" + std::string(c.name) + ".qdv"), c.valid)
        << c.definitions << " / " << c.name;
    EXPECT_EQ(f.Refused(), !c.valid) << c.definitions << " / " << c.name;
  }
}

TEST(ForwardMail, OneTriggerLineHoweverOftenTheNameOccurs) {
  ForwardFixture f;
  f.dir.Write("box/fwd.qdv", "DB0ABC\r\nEU\r\nDB0XYZ\r\nEU EU\r\nDB0EU\r\nEU\r\n");
  f.ShowMail();
  f.Forward("EU");
  EXPECT_EQ(f.Trigger("u_EU.qdv"), "TEST/6CL0A30 1234\r\n");
}

TEST(ForwardMail, MissingDefinitionFileDefinesNoDistributor) {
  ForwardFixture f;
  f.ShowMail();
  f.Forward("DB0ABC", true);
  EXPECT_TRUE(f.Refused());
  EXPECT_FALSE(f.dir.Exists("box/fwd/u_DB0ABC.qdv"));
}

TEST(ForwardMail, NameThatIsNoFileNameWordIsRefused) {
  for (const char* name : {"..\\..\\X", "A.B", "EU/X", "C:EU", "EU WW"}) {
    ForwardFixture f;
    // Even listed as a member word, such a name names no trigger file.
    f.dir.Write("box/fwd.qdv", std::string("DB0ABC\r\n") + name + "\r\n");
    f.ShowMail();
    f.Forward(name, true);
    EXPECT_TRUE(f.Refused()) << name;
    EXPECT_FALSE(f.dir.Exists("X.qdv")) << name;
  }
}

TEST(ForwardMail, RemembersTheName) {
  ForwardFixture f;
  f.dir.Write("box/fwd.qdv", "DB0ABC\r\n");
  f.ShowMail();
  f.Forward("db0abc");
  // Esc in the field takes the name offered.
  f.t.console.Press(kEsc);
  ForwardMail(f.state.console, f.state.config, f.state.remembered, f.state);
  EXPECT_EQ(f.Trigger("u_DB0ABC.qdv"), "TEST/6CL0A30 1234\r\nTEST/6CL0A30 1234\r\n");
  // An empty field ends it without a trigger line.
  f.t.console.PressScan(kScanDelete);
  for (int i = 0; i < 6; ++i) f.t.console.PressScan(kScanDelete);
  f.t.console.Press(kEnter);
  ForwardMail(f.state.console, f.state.config, f.state.remembered, f.state);
  EXPECT_EQ(f.app.remembered.forwardName, "");
  EXPECT_EQ(f.Trigger("u_DB0ABC.qdv").size(), 38u);
}

TEST(ForwardMail, EntryRowDoesNothing) {
  ForwardFixture f;
  f.dir.Write("box/fwd.qdv", "DB0ABC\r\n");
  std::string entry(126, '\0');
  entry.replace(0, 3, "SUB");
  f.ShowBoard({}, {entry + "\r\n"});
  f.Select(1);
  f.t.console.Type("DB0ABC");
  f.t.console.Press(kEnter);
  ForwardMail(f.state.console, f.state.config, f.state.remembered, f.state);
  EXPECT_EQ(f.t.console.KeysLeft(), 7u);
  EXPECT_FALSE(f.dir.Exists("box/fwd/u_DB0ABC.qdv"));
}

}  // namespace
}  // namespace dk
