// The game's loop on this build's platform: memory that runs out anywhere in a
// game ends it with a message and status 1, returned to main, whose way out puts
// the terminal back; the status of a game that ends normally passes through.
#include <gtest/gtest.h>

#include <new>
#include <string>

#include "game/game.h"

namespace {

TEST(OutOfMemory, EndsTheGameWithAMessageAndStatusOne) {
  testing::internal::CaptureStderr();
  const int status = playUnlessMemoryRunsOut([]() -> int { throw std::bad_alloc(); });
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Error: Not enough memory to go on with the quiz.\n");
  EXPECT_EQ(status, 1);
  EXPECT_EQ(playUnlessMemoryRunsOut([] { return 0; }), 0);
  EXPECT_EQ(playUnlessMemoryRunsOut([] { return 1; }), 1);
}

}  // namespace
