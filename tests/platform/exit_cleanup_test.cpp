/*
 * Checks that registered actions run newest first and once each, that a removed one is skipped,
 * and that an exception from one stays inside the run.
 */
#include "platform/exit_cleanup.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace dk {
namespace {

TEST(ExitCleanupTest, RunsWhatIsLeftNewestFirstAndOnce) {
  std::string log;
  AddExitCleanup([&] { log += "a"; });
  ExitCleanupId b = AddExitCleanup([&] { log += "b"; });
  AddExitCleanup([&] { log += "c"; });
  RemoveExitCleanup(b);
  RunExitCleanups();
  EXPECT_EQ(log, "ca");
  RunExitCleanups();
  EXPECT_EQ(log, "ca");
}

TEST(ExitCleanupTest, AThrowingActionDoesNotStopTheOthers) {
  std::string log;
  AddExitCleanup([&] { log += "first"; });
  // Added last so that it throws first, while the other action is still waiting.
  AddExitCleanup([] { throw std::runtime_error("disk gone"); });
  RunExitCleanups();
  EXPECT_EQ(log, "first");
}

}  // namespace
}  // namespace dk
