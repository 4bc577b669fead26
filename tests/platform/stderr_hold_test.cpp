/*
 * Checks that text written to stderr during a hold arrives only on release, and that a pause lets
 * new text through without giving up what is held.
 */
#include "platform/posix/stderr_hold.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace dk {
namespace {

// stderr is pointed at a pipe for the test, so what reaches "the real stderr" can be read.
class StderrHoldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without O_NONBLOCK, Arrived would hang on an empty pipe instead of returning an empty
    // string.
    ASSERT_EQ(::pipe2(pipe_, O_NONBLOCK), 0);
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    ::dup2(pipe_[1], STDERR_FILENO);
  }
  void TearDown() override {
    // A hold left open by a failed test ends while the pipe is still in place, before the saved
    // stderr comes back.
    ReleaseStderr();
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
    ::close(pipe_[0]);
    ::close(pipe_[1]);
  }
  std::string Arrived() {
    std::string text;
    char buffer[256];
    ssize_t n;
    while ((n = ::read(pipe_[0], buffer, sizeof buffer)) > 0) text.append(buffer, n);
    return text;
  }
  int pipe_[2] = {-1, -1};
  int saved_ = -1;
};

TEST_F(StderrHoldTest, MessagesWaitUntilReleased) {
  HoldStderr();
  std::fprintf(stderr, "first ");
  EXPECT_EQ(Arrived(), "");
  ReleaseStderr();
  EXPECT_EQ(Arrived(), "first ");
  std::fprintf(stderr, "after");
  EXPECT_EQ(Arrived(), "after");
}

TEST_F(StderrHoldTest, APauseLetsTheOtherProgramWriteAndKeepsTheHeldText) {
  HoldStderr();
  std::fprintf(stderr, "held ");
  PauseStderrHold();
  std::fprintf(stderr, "editor ");
  EXPECT_EQ(Arrived(), "editor ");
  // Holding again after a pause adds to the earlier text, so "held " and "more" arrive together.
  HoldStderr();
  std::fprintf(stderr, "more");
  EXPECT_EQ(Arrived(), "");
  ReleaseStderr();
  EXPECT_EQ(Arrived(), "held more");
}

}  // namespace
}  // namespace dk
