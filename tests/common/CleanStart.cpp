// Every test starts from a clean game, whatever ran before it in the same process: the records of
// every module go back to their start-up values before the test's fixture is even made, so that
// a fixture may arrange the machine (devices, processors, files) before it starts the game.
#include <gtest/gtest.h>
#include "shell/Form1.h"

namespace torvane::test {
namespace {

struct CleanStart : ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { ResetGame(); }
};

const bool registered = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new CleanStart);
  return true;
}();

}  // namespace
}  // namespace torvane::test
