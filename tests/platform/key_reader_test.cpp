/*
 * Sends raw terminal bytes through a pipe to a KeyReader and checks which keys come out, and how
 * waiting ends without one. The fixture opens two pipes for each test: one carries the input, the
 * other wakes a waiting reader. Each test puts its bytes, wake-up or end of input in place before
 * asking the reader, so a single thread is enough.
 */
#include "platform/posix/key_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include "platform/console.h"
#include "support/key_print.h"

namespace dk {
namespace {

// A pipe stands in for the terminal's input.
class KeyReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::pipe(input_), 0);
    ASSERT_EQ(::pipe2(wake_, O_NONBLOCK), 0);
  }
  void TearDown() override {
    for (int fd : {input_[0], input_[1], wake_[0], wake_[1]})
      if (fd >= 0) ::close(fd);
  }
  void Send(std::string_view bytes) {
    ASSERT_EQ(::write(input_[1], bytes.data(), bytes.size()), ssize_t(bytes.size()));
  }
  void EndInput() {
    ::close(input_[1]);
    // TearDown skips -1; the old number would be closed a second time, perhaps when it already
    // belongs to another descriptor.
    input_[1] = -1;
  }
  int input_[2] = {-1, -1};
  int wake_[2] = {-1, -1};
};

TEST_F(KeyReaderTest, PollFindsNothingWhenNothingCame) {
  KeyReader reader(input_[0], KeyDecoder(), 5);
  EXPECT_TRUE(reader.Poll().empty());
}

TEST_F(KeyReaderTest, TypeAheadComesKeyByKey) {
  KeyReader reader(input_[0], KeyDecoder(), 5);
  Send("\x1b[Bj\r");
  // Five bytes make three keys: ESC [ B is cursor down, then j, then CR as Enter. The first Poll
  // leaves the other two buffered for Wait and Poll alike.
  EXPECT_EQ(reader.Poll(), Key::Extended(kScanDown));
  EXPECT_TRUE(reader.HasBufferedInput());
  EXPECT_EQ(reader.Wait(wake_[0]), Key::Char('j'));
  EXPECT_EQ(reader.Poll(), Key::Char(kEnter));
  EXPECT_FALSE(reader.HasBufferedInput());
}

TEST_F(KeyReaderTest, LoneEscIsEscOnceTheDelayHasPassed) {
  KeyReader reader(input_[0], KeyDecoder(), 5);
  Send("\x1b");
  EXPECT_EQ(reader.Wait(wake_[0]), Key::Char(kEsc));
  Send("\x1b");
  EXPECT_EQ(reader.Poll(), Key::Char(kEsc));
}

TEST_F(KeyReaderTest, EscAndACursorKeyInOneReadAreTwoKeys) {
  KeyReader reader(input_[0], KeyDecoder(), 5);
  Send("\x1b\x1b[Bj");
  EXPECT_EQ(reader.Poll(), Key::Char(kEsc));
  EXPECT_EQ(reader.Poll(), Key::Extended(kScanDown));
  EXPECT_EQ(reader.Poll(), Key::Char('j'));
}

TEST_F(KeyReaderTest, UnknownSequenceIsSkippedWhileWaiting) {
  KeyReader reader(input_[0], KeyDecoder(), 5);
  // Neither sequence yields a key, so Wait must read past both to x instead of returning empty.
  Send("\x1b[1;5A\x1b[23~x");
  EXPECT_EQ(reader.Wait(wake_[0]), Key::Char('x'));
}

TEST_F(KeyReaderTest, WaitEndsWithoutKeyWhenWoken) {
  KeyReader reader(input_[0], KeyDecoder(), 5);
  ASSERT_EQ(::write(wake_[1], "w", 1), 1);
  EXPECT_TRUE(reader.Wait(wake_[0]).empty());
}

TEST_F(KeyReaderTest, EndOfInputThrowsEveryTime) {
  KeyReader reader(input_[0], KeyDecoder(), 5);
  Send("a");
  EndInput();
  // A closed pipe still delivers what was written before, so the key comes first and the end only
  // shows afterwards.
  EXPECT_EQ(reader.Wait(wake_[0]), Key::Char('a'));
  EXPECT_THROW(reader.Wait(wake_[0]), TerminalGone);
  EXPECT_THROW(reader.Wait(wake_[0]), TerminalGone);
  EXPECT_THROW(reader.Poll(), TerminalGone);
}

TEST(KeyReaderEscapeDelay, HonoursTheUsersSetting) {
  ::unsetenv("ESCDELAY");
  EXPECT_EQ(EscapeDelayFromEnvironment(), 25);
  ::setenv("ESCDELAY", "100", 1);
  EXPECT_EQ(EscapeDelayFromEnvironment(), 100);
  ::setenv("ESCDELAY", "0", 1);
  // Zero is a valid delay, not the same as unset; text that is no number falls back to 25.
  EXPECT_EQ(EscapeDelayFromEnvironment(), 0);
  ::setenv("ESCDELAY", "soon", 1);
  EXPECT_EQ(EscapeDelayFromEnvironment(), 25);
  ::unsetenv("ESCDELAY");
}

}  // namespace
}  // namespace dk
