// The renderer's tests start from the renderer as the game starts it, whatever ran before them
// in the same process.
#pragma once
#include <gtest/gtest.h>
#include "render/Mod3D.h"

namespace torvane::testscene {

class CleanRenderer : public ::testing::Test {
 protected:
  void SetUp() override { Reset(render); }
};

}  // namespace torvane::testscene
