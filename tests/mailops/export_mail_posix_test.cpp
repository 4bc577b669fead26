// The export against what POSIX lets stand at a name (links, FIFOs) and against a current
// directory the tool's user may not write.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "mailops/export_fixture.h"
#include "mailops/export_mail.h"
#include "platform/cp437.h"
#include "platform/virtual_console.h"

namespace dk {
namespace {

using testing::BinMail;
using testing::ExportFixture;
using testing::Here;
using testing::kHeader;
using testing::Mail;

// What stands at a name and is no file: never written through, never replaced.
TEST(ExportMail, NeverWritesThroughALinkOrIntoWhatIsNoFile) {
  struct Case {
    const char* name;
    const char* title;    // "(BIN) ..." carries A.ZIP, a text mail goes to TEST.1
    const char* planted;  // what stands at the name: a link's target, or "FIFO"
    const char* written;  // where the mail goes, or nothing
    const char* footer;   // after the line saying where
  };
  const std::string kVictim = "victim/passwd";
  for (const Case& c : {
           Case{"LinkAtCarriedName", "(BIN) A.ZIP", "victim/passwd", "TEST.1.bin",
                "Sicherer Name: TEST.1.bin statt A.ZIP"},
           Case{"LinkToNothingAtCarriedName", "(BIN) A.ZIP", "victim/new", "TEST.1.bin",
                "Sicherer Name: TEST.1.bin statt A.ZIP"},
           Case{"FifoAtCarriedName", "(BIN) A.ZIP", "FIFO", "TEST.1.bin",
                "Sicherer Name: TEST.1.bin statt A.ZIP"},
           Case{"LinkAtTextName", "Text", "victim/passwd", "",
                "Nicht geschrieben: TEST.1 (symbolischer Link)"},
           Case{"FifoAtTextName", "Text", "FIFO", "", "Nicht geschrieben: TEST.1 (keine Datei)"},
       }) {
    ExportFixture f;
    f.dir.Write(kVictim, "root:x:0:0::/root:/bin/sh\n");
    struct stat before;
    ASSERT_EQ(::stat(f.dir.Host(kVictim).c_str(), &before), 0);
    const bool binary = std::string(c.title).starts_with("(BIN)");
    const std::string name = binary ? "A.ZIP" : "TEST.1";
    if (std::string(c.planted) == "FIFO") {
      ASSERT_EQ(::mkfifo(f.dir.Host(name).c_str(), 0600), 0);
    } else {
      std::filesystem::create_symlink(f.dir.Host(c.planted), f.dir.Host(name));
    }
    f.dir.Write(f.Board("6CL0A30"), binary ? BinMail("A.ZIP", "abc") : kHeader + "abc");
    f.Show({Mail("6CL0A30", c.title)});
    ExportMail(f.state.console, f.state);

    struct stat after;
    ASSERT_EQ(::stat(f.dir.Host(kVictim).c_str(), &after), 0) << c.name;
    EXPECT_EQ(after.st_ino, before.st_ino) << c.name;
    EXPECT_EQ(f.dir.Read(kVictim), "root:x:0:0::/root:/bin/sh\n") << c.name;
    EXPECT_FALSE(f.dir.Exists("victim/new")) << c.name;
    struct stat planted;
    ASSERT_EQ(::lstat(f.dir.Host(name).c_str(), &planted), 0) << c.name;
    EXPECT_FALSE(S_ISREG(planted.st_mode)) << c.name;
    const std::string written = c.written;
    if (!written.empty()) {
      EXPECT_EQ(f.dir.Read(written), binary ? "abc" : "abc\r\n") << c.name;
    }
    const std::string where = written.empty() ? "Nichts exportiert nach " + Here()
                                              : "Exportiert nach " + Here() + ": " + written;
    EXPECT_EQ(f.state.infoNotice, where + "\n" + c.footer) << c.name;
    EXPECT_EQ(f.t.console.KeysLeft(), 0u) << c.name;  // nothing was asked
  }
}

// The export writes only where the tool's user may make files; as root the check runs in a
// child that has become the unprivileged user 65534, whom the kernel holds to the bits.
TEST(ExportMail, ACurrentDirectoryTheToolMayNotWriteIsSaid) {
  ExportFixture f;
  f.dir.Write(f.Board("6CL0A30"), kHeader + "abc");
  f.Show({Mail("6CL0A30", "a")});
  ASSERT_EQ(::chmod(f.dir.path().c_str(), 0555), 0);
  const uid_t user = ::geteuid() == 0 ? 65534 : ::geteuid();
  const passwd* entry = ::getpwuid(user);
  const std::string expected = std::string("Export nicht möglich: "_cp) + Here() +
                               std::string(" nicht beschreibbar für "_cp) +
                               (entry ? std::string(entry->pw_name) : std::to_string(user));
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (user != ::geteuid() && (::setgid(65534) != 0 || ::setuid(user) != 0)) ::_exit(3);
    ExportMail(f.state.console, f.state);
    const bool said = f.state.infoNotice == expected;
    ::_exit(said && !f.dir.Exists("TEST.1") ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ::chmod(f.dir.path().c_str(), 0755);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "expected the footer: " << expected;
  EXPECT_FALSE(f.dir.Exists("TEST.1"));
}

// A mail file that is a link (its name comes from the list) is not read: nothing of the file
// it leads to reaches the current directory.
TEST(ExportMail, AMailFileThatIsALinkIsNotRead) {
  ExportFixture f;
  f.dir.Write("secret/shadow", kHeader + "root:$6$geheim");
  std::filesystem::create_symlink(f.dir.Host("secret/shadow"), f.dir.Host(f.Board("6CL0A31")));
  f.dir.Write(f.Board("6CL0A30"), kHeader + "gut");
  f.Show({Mail("6CL0A30", "a"), Mail("6CL0A31", "b")});
  f.MarkRecord(1);
  f.MarkRecord(2);
  ExportMail(f.state.console, f.state);
  EXPECT_EQ(f.dir.Read("TEST.1"), "gut\r\n");
  EXPECT_FALSE(f.dir.Exists("TEST.2"));
  EXPECT_EQ(f.OutputCount(), 1);
  EXPECT_EQ(f.state.infoNotice,
            "Exportiert nach " + Here() + ": TEST.1\nMaildatei ist ein Link, nicht gelesen: 2");
}

// A console on which someone acts once while the sysop thinks about the question.
struct ActingConsole : VirtualConsole {
  std::function<void()> act;
  Key WaitKey() override {
    if (act) std::exchange(act, nullptr)();
    return VirtualConsole::WaitKey();
  }
};

// While "Datei ... ersetzen?" stands open the file is swapped for a link (or removed): the
// answer Ja writes through no link, and into no file that is gone.
TEST(ExportMail, WhatStandsAtTheNameAfterTheQuestionDecides) {
  struct Case {
    const char* name;
    bool link;  // the file swapped for a link to the victim, else only removed
    const char* footer;
  };
  for (const Case& c : {Case{"SwappedForALink", true,
                             "Nichts exportiert nach %\nNicht geschrieben: TEST.1 "
                             "(symbolischer Link)"},
                        Case{"Removed", false, "Exportiert nach %: TEST.1"}}) {
    ExportFixture f;
    f.dir.Write("victim", "geheim");
    f.dir.Write("TEST.1", "alt");
    f.dir.Write(f.Board("6CL0A30"), kHeader + "neu");
    f.Show({Mail("6CL0A30", "a")});
    ActingConsole console;
    console.act = [&] {
      std::filesystem::remove(f.dir.Host("TEST.1"));
      if (c.link) std::filesystem::create_symlink(f.dir.Host("victim"), f.dir.Host("TEST.1"));
    };
    console.PressScan(kScanUp);
    console.Press(kEnter);
    ExportMail(console, f.state);
    EXPECT_EQ(console.KeysLeft(), 0u) << c.name;
    EXPECT_EQ(f.dir.Read("victim"), "geheim") << c.name;
    if (!c.link) {
      EXPECT_EQ(f.dir.Read("TEST.1"), "neu\r\n") << c.name;
    }
    std::string footer = c.footer;
    footer.replace(footer.find('%'), 1, Here());
    EXPECT_EQ(f.state.infoNotice, footer) << c.name;
  }
}

}  // namespace
}  // namespace dk
