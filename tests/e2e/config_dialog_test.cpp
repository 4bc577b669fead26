// The configuration dialog in a real terminal: a mailbox path typed into its field, and the
// mailbox's init file read again from that path when the dialog is left.
#include <gtest/gtest.h>

#include <string>

#include "support/temp_dir.h"
#include "support/tmux_session.h"

namespace dk::testing {
namespace {

constexpr int kTermCyan = 6;
constexpr int kTermBlack = 0;
constexpr const char* kNotFound = "Systemdateien der Mailbox nicht gefunden";

// Row 21 holds the path field; its cursor cell starts on column 1.
bool WaitForPathField(TmuxSession& tmux) {
  return tmux.WaitUntil([&] { return tmux.Cell(21, 1).bg == kTermCyan; });
}

// Empties the path field and types `path`; Enter leaves the field showing the text as typed
// in grey on black, then Esc leaves the dialog.
bool TypePathAndLeave(TmuxSession& tmux, std::string_view path) {
  for (int i = 0; i < 10; ++i) tmux.SendKeys({"DC"});
  tmux.SendText(path);
  tmux.SendKeys({"Enter"});
  const bool fieldLeft = tmux.WaitUntil([&] {
    return tmux.Text(21, 1, static_cast<int>(path.size())) == path &&
           tmux.Cell(21, 1).bg == kTermBlack;
  });
  tmux.SendKeys({"Escape"});
  return fieldLeft;
}

std::string Dump(TmuxSession& tmux) {
  std::string text;
  for (const std::string& row : tmux.Screen()) text += row + "\n";
  return text;
}

TEST(ConfigDialogEndToEnd, TypedPathIsUsedForTheInitFileWhenTheDialogIsLeft) {
  if (!TmuxSession::Available())
    GTEST_SKIP() << "tmux is not installed; the end-to-end tests need it";
  TempDir dir;
  ASSERT_TRUE(MakeDemoMailbox(dir.path()));
  const std::string settings = dir.Read("DPKR.CFG");
  TmuxSession tmux;
  ASSERT_TRUE(tmux.Start(dir.path()));
  ASSERT_TRUE(tmux.WaitFor("Systempfad: MAILBOX\\")) << Dump(tmux);

  // Item 11, then "Mailboxpfad": a path without an init file below it.
  for (int i = 1; i < 11; ++i) tmux.SendKeys({"Down"});
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitFor("Mailboxpfad")) << Dump(tmux);
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(WaitForPathField(tmux)) << Dump(tmux);
  ASSERT_TRUE(TypePathAndLeave(tmux, "nobox")) << Dump(tmux);
  ASSERT_TRUE(tmux.WaitFor(kNotFound)) << Dump(tmux);
  EXPECT_EQ(Dump(tmux).find("Systempfad"), std::string::npos) << Dump(tmux);

  // The highlight is still on item 11 and the dialog's on item 1: the demo's directory,
  // typed in lower case, is upper-cased and given its final backslash.
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitFor("Mailboxpfad")) << Dump(tmux);
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(WaitForPathField(tmux)) << Dump(tmux);
  EXPECT_EQ(tmux.Text(21, 1, 7), "NOBOX\\ ");
  ASSERT_TRUE(TypePathAndLeave(tmux, "mailbox")) << Dump(tmux);
  ASSERT_TRUE(tmux.WaitFor("Systempfad: MAILBOX\\")) << Dump(tmux);
  EXPECT_TRUE(tmux.WaitFor("Mycall    : QA0BOX", 0)) << Dump(tmux);
  EXPECT_FALSE(tmux.WaitFor(kNotFound, 0)) << Dump(tmux);

  tmux.SendKeys({"Escape"});
  EXPECT_EQ(tmux.WaitForExit(), 0);
  EXPECT_EQ(dir.Read("DPKR.CFG"), settings) << "nothing is saved without \"Speichern\"";
}

}  // namespace
}  // namespace dk::testing
