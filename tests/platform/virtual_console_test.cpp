/*
 * A key pressed before the hang-up is still delivered; after it, polling and waiting both throw
 * TerminalGone, however often they are called.
 */
#include "platform/virtual_console.h"

#include <gtest/gtest.h>

#include "support/key_print.h"

namespace dk {
namespace {

TEST(VirtualConsoleTest, AfterAHangUpEveryReadThrows) {
  VirtualConsole console;
  console.Press('a');
  console.HangUp();
  EXPECT_EQ(console.WaitKey(), Key::Char('a'));
  EXPECT_THROW(console.PollKey(), TerminalGone);
  EXPECT_THROW(console.WaitKey(), TerminalGone);
  EXPECT_THROW(console.WaitKey(), TerminalGone);
}

}  // namespace
}  // namespace dk
