// Every test of the platform starts from the platform as the program finds it at its start.
#pragma once
#include <gtest/gtest.h>
#include "platform/Window.h"

class CleanPlatform : public ::testing::Test {
 protected:
  void SetUp() override { torvane::Reset(torvane::platform); }
};
