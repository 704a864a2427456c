// The generated circuit: what the ground picture shows where the race expects asphalt, grass,
// water and the service box.
#include <gtest/gtest.h>
#include "TrackData.h"

namespace torvane::test {
namespace {

// Loads the track afresh for each test. Most tests then ask GroundAt what lies at a world
// position: it turns the position into a texel of the ground picture and sorts that by colour, so
// they depend on the picture's colours and scale as much as on the map's numbers.
class TrackLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override { LoadTrack(); }
};

TEST_F(TrackLayoutTest, LoadsWithoutAnyMessage) {
  for (const auto& m : headless::recorded.messages) ADD_FAILURE() << m.Title << ": " << m.Text;
  EXPECT_EQ(race.playerCount, 6);
  EXPECT_GE(race.checkpointCount, 20);
  EXPECT_GE(race.altCheckpoints.size(), size_t(race.checkpointCount));
  EXPECT_EQ(race.boxCount, 1);
  EXPECT_GT(race.grassCount, 50);
  EXPECT_GE(race.waterCount, 1);
  EXPECT_GT(scene.groundHeader.bmWidth, 1500);
  EXPECT_GT(scene.groundHeader.bmHeight, 1500);
}

TEST_F(TrackLayoutTest, OnlyPlayerZeroIsTheUsers) {
  ASSERT_EQ(race.playerCount, 6);
  EXPECT_EQ(race.players[0].Control, 0);
  for (int i = 1; i < race.playerCount; ++i) EXPECT_NE(race.players[size_t(i)].Control, 0) << "player " << i;
}

// The checkpoints stand on the asphalt. An alternative circle is the checkpoint's own or lies
// beside it, over the grass or the gravel where a car that cuts the corner or runs wide passes:
// it joins the checkpoint's circle into one wider gate, and its centre is off the tarmac's
// middle, so that a car on the asphalt meets the checkpoint's own circle first.
TEST_F(TrackLayoutTest, CheckpointsLieOnAsphaltAndTheirAlternativesBesideThem) {
  int beside = 0;
  for (int i = 0; i < race.checkpointCount; ++i) {
    const Sfere& c = race.checkpoints[size_t(i)];
    const Sfere& a = race.altCheckpoints[size_t(i)];
    EXPECT_TRUE(Drivable(GroundAt(c.X, c.Z))) << "checkpoint " << i << " at " << c.X << ", " << c.Z;
    EXPECT_GT(c.R, 7);
    EXPECT_LT(c.R, 21);
    const double apart = std::hypot(a.X - c.X, a.Z - c.Z);
    if (apart < 0.01) continue;
    ++beside;
    EXPECT_LT(apart, c.R + a.R - 4) << "alternative " << i << " does not join its checkpoint";
    EXPECT_GT(apart, c.R) << "alternative " << i << " reaches over the middle of the tarmac";
    EXPECT_FALSE(Drivable(GroundAt(a.X, a.Z))) << "alternative " << i << " at " << a.X << ", " << a.Z;
  }
  EXPECT_GE(beside, 25) << "the corners have alternatives";
}

// The computer drives straight from one checkpoint to the next: that line must keep to the asphalt.
TEST_F(TrackLayoutTest, TheLineBetweenConsecutiveCheckpointsKeepsToTheAsphalt) {
  for (int i = 0; i < race.checkpointCount; ++i) {
    const Sfere& a = race.checkpoints[size_t(i)];
    const Sfere& b = race.checkpoints[size_t((i + 1) % race.checkpointCount)];
    const double d = GroundDistance(a, b);
    for (double t = 0; t <= d; t += 0.5) {
      const double x = a.X + (b.X - a.X) * t / d, z = a.Z + (b.Z - a.Z) * t / d;
      const Ground g = GroundAt(x, z);
      ASSERT_NE(g, Ground::Water) << "leg " << i << " at " << x << ", " << z;
      ASSERT_TRUE(Drivable(g)) << "leg " << i << " leaves the asphalt at " << x << ", " << z;
    }
  }
}

TEST_F(TrackLayoutTest, CheckpointsFollowOneAnotherAtSensibleDistances) {
  double lap = 0;
  for (int i = 0; i < race.checkpointCount; ++i) {
    const double d =
        GroundDistance(race.checkpoints[size_t(i)], race.checkpoints[size_t((i + 1) % race.checkpointCount)]);
    EXPECT_GT(d, 8) << "leg " << i;
    EXPECT_LT(d, 360) << "leg " << i;  // the start straight has a single one, at its end
    lap += d;
  }
  EXPECT_GT(lap, 1500);
  EXPECT_LT(lap, 2500);
}

// Nine points of a circle: its centre and eight at nine tenths of its radius.
template <class F>
void ForCirclePoints(const Sfere& c, F f) {
  f(c.X, c.Z);
  // 0.785398 is an eighth of a turn in radians. For R 10 the points lie 9 from the centre, k = 0
  // along +X and k = 2 along +Z.
  for (int k = 0; k < 8; ++k) f(c.X + 0.9 * c.R * std::cos(k * 0.785398), c.Z + 0.9 * c.R * std::sin(k * 0.785398));
}

TEST_F(TrackLayoutTest, GrassCirclesCoverRunOffNeverAsphaltOrWater) {
  for (int i = 0; i < race.grassCount; ++i)
    ForCirclePoints(race.grassAreas[size_t(i)], [&](double x, double z) {
      const Ground g = GroundAt(x, z);
      EXPECT_FALSE(Drivable(g) || g == Ground::Water) << "grass circle " << i << " shows " << int(g) << " at " << x
                                                      << ", " << z;
    });
}

TEST_F(TrackLayoutTest, TheRunOffBesideTheTrackIsCoveredByGrass) {
  // Points just off the edge of every leg between checkpoints: a car there must be slowed.
  int uncovered = 0, tested = 0;
  for (double x = 20; x < 690; x += 7)
    for (double z = 20; z < 690; z += 7) {
      const Ground g = GroundAt(x, z);
      if (g != Ground::Grass && g != Ground::Gravel) continue;
      bool nearTrack = false;
      for (double dx = -6; dx <= 6 && !nearTrack; dx += 3)
        for (double dz = -6; dz <= 6 && !nearTrack; dz += 3) nearTrack = Drivable(GroundAt(x + dx, z + dz));
      if (nearTrack) continue;  // right at the edge a car is still half on the asphalt
      ++tested;
      bool covered = false;
      for (int i = 0; i < race.grassCount && !covered; ++i)
        covered = std::hypot(x - race.grassAreas[size_t(i)].X, z - race.grassAreas[size_t(i)].Z) <
                  race.grassAreas[size_t(i)].R;
      if (!covered) ++uncovered;
    }
  EXPECT_GT(tested, 1000);
  EXPECT_LT(uncovered, tested / 50) << uncovered << " of " << tested << " grass points slow nobody";
}

TEST_F(TrackLayoutTest, WaterCirclesShowThePond) {
  ASSERT_GE(race.waterCount, 1);
  for (int i = 0; i < race.waterCount; ++i)
    ForCirclePoints(race.waterAreas[size_t(i)], [&](double x, double z) {
      EXPECT_EQ(GroundAt(x, z), Ground::Water) << "water circle " << i << " at " << x << ", " << z;
    });
}

TEST_F(TrackLayoutTest, TheServiceBoxIsPaintedInThePitLane) {
  ASSERT_EQ(race.boxCount, 1);
  const Sfere& b = race.boxAreas[0];
  int paint = 0;
  ForCirclePoints(b, [&](double x, double z) {
    const Ground g = GroundAt(x, z);
    EXPECT_TRUE(Drivable(g)) << x << ", " << z;
    if (g == Ground::Paint) ++paint;
  });
  EXPECT_GT(paint, 0) << "the box markings are not where the box is";
  for (int i = 0; i < race.checkpointCount; ++i)
    EXPECT_GT(GroundDistance(b, race.checkpoints[size_t(i)]), race.checkpoints[size_t(i)].R + b.R)
        << "checkpoint " << i;
}

// The world lies in the positive quadrant, inside the picture minus the 15 texels that the
// anisotropic filter never shows.
TEST_F(TrackLayoutTest, EverythingLiesInsideTheShownGround) {
  const double lo = 15 / scene.groundScale + 5, hiX = (scene.groundHeader.bmWidth - 15) / scene.groundScale - 5,
               hiZ = (scene.groundHeader.bmHeight - 15) / scene.groundScale - 5;
  for (size_t i = 0; i < scene.objects.size(); ++i) {
    const Obj& o = scene.objects[i];
    if (o.Free != 0) continue;
    EXPECT_GT(o.X, lo) << "object " << i;
    EXPECT_GT(o.Z, lo) << "object " << i;
    EXPECT_LT(o.X, hiX) << "object " << i;
    EXPECT_LT(o.Z, hiZ) << "object " << i;
  }
  for (double x = 0; x < scene.groundHeader.bmWidth / scene.groundScale; x += 2)
    for (double z : {0.0, 30.0, scene.groundHeader.bmHeight / double(scene.groundScale) - 30, scene.groundHeader.bmHeight / double(scene.groundScale) - 1}) {
      EXPECT_EQ(GroundAt(x, z), Ground::Grass) << x << ", " << z;
      EXPECT_EQ(GroundAt(z, x), Ground::Grass) << z << ", " << x;
    }
}

TEST_F(TrackLayoutTest, TheGridStandsOnAsphaltBehindTheFirstCheckpoint) {
  for (int i = 0; i < race.playerCount; ++i) {
    const Obj& o = scene.objects[size_t(race.players[size_t(i)].CarObj)];
    EXPECT_TRUE(Drivable(GroundAt(o.X, o.Z))) << "player " << i;
    // Facing the first checkpoint within a few degrees.
    const double toX = race.checkpoints[0].X - o.X, toZ = race.checkpoints[0].Z - o.Z, d = std::hypot(toX, toZ);
    EXPECT_GT((-std::sin(o.Yaw) * toX + std::cos(o.Yaw) * toZ) / d, 0.98) << "player " << i;
    EXPECT_GT(d, race.checkpoints[0].R + 5) << "player " << i << " starts inside the first checkpoint";
  }
}

}  // namespace
}  // namespace torvane::test
