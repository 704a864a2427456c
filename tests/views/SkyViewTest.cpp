// The sky of every picture size the video options accept, the camera turned through a whole circle:
// no frame shows a sun, so none shows two suns or an oval one.
#include <gtest/gtest.h>
#include "RaceScreen.h"
#include "platform/Files.h"
#include "shell/Form1.h"

namespace torvane::test {
namespace {

struct Size {
  int32_t Width, Height;
};

TEST(SkyView, NoFrameShowsASun) {
  ResetGame();
  SetBaseFolder(TORVANE_DATA_DIR);
  InitSceneStore();
  scene.groundHeader = BITMAP{};  // no ground picture: every pixel of the frame shows the sky
  LoadPicArray2D("data\\images\\sky.bmp", render.skyHeader, render.skyPicture);
  ASSERT_EQ(render.skyHeader.bmWidth, 820);
  render.casterLimit = 2;
  render.TxtFilter = 0;
  const Size sizes[] = {{240, 200}, {320, 240}, {600, 312}, {640, 480}, {800, 600},
                        {1024, 768}, {1200, 900}, {240, 900}, {1200, 200}};
  for (const Size s : sizes) {
    ApplyResolution(s.Width, s.Height);
    double brightest = 0;
    for (int k = 0; k < 63; ++k) {
      camera.camX = 0, camera.camY = 7, camera.camZ = 0, camera.camYaw = float(k) * 0.1f, camera.camPitch = -0.1f;
      RefreshCameraTrig();
      RenderFrame(0, 0, 0);
      for (int32_t y = 0; y < render.frameHeight; ++y)
        for (int32_t x = 0; x < render.frameWidth; ++x) {
          const Rgb8 p = FramePixel(x, y);
          brightest = std::max(brightest, 0.299 * p.R + 0.587 * p.G + 0.114 * p.B);
        }
    }
    EXPECT_LT(brightest, 240) << s.Width << "x" << s.Height;
  }
}

}  // namespace
}  // namespace torvane::test
