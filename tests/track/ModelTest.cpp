// The generated models as the game loads them: the cars (meshes, windscreen, collision spheres and
// their links, all alike), the arrow and the cup.
#include <gtest/gtest.h>
#include "TrackData.h"
#include "shell/ShownFaults.h"

namespace torvane::test {
namespace {

// The farthest extent of an object's meshes and spheres from its origin.
double Reach(const Obj& o) {
  // Coordinates are relative to the object's own origin, so the length of each is its distance
  // from there; a sphere adds its radius. A sphere centred 2 out with radius 0.5 reaches 2.5.
  double r = 0;
  for (const Mesh& m : o.Meshes)
    for (const MeshPt& p : m.Points) r = std::max(r, std::hypot(double(p.X), double(p.Y), double(p.Z)));
  for (const Sfere& s : o.Sferes) r = std::max(r, std::hypot(double(s.X), double(s.Y), double(s.Z)) + s.R);
  return r;
}

class ModelTest : public ::testing::Test {
 protected:
  void SetUp() override { LoadTrack(); }
  const Obj& Car(int player) { return scene.objects[size_t(race.players[size_t(player)].CarObj)]; }
};

TEST_F(ModelTest, TheCarHasItsMeshesAndATexturedWindscreen) {
  const Obj& car = Car(0);
  ASSERT_GE(car.MeshCount, 21);
  const Mesh& screen = car.Meshes[20];
  ASSERT_LT(screen.Color, 0) << "mesh 20 is not textured";
  const Texture& glass = scene.textures[size_t(screen.TextureIndex)];
  EXPECT_EQ(glass.Path, "data\\textures\\glass.bmp");
  EXPECT_EQ(glass.Header.bmWidth, 64);
  EXPECT_EQ(glass.Header.bmHeight, 64);
}

TEST_F(ModelTest, SpheresSurroundTheBodyFrontAndCabinFromSixOn) {
  const Obj& car = Car(0);
  ASSERT_GE(car.SfereCount, 8);
  for (int s = 6; s < car.SfereCount; ++s) {
    const Sfere& sp = car.Sferes[size_t(s)];
    EXPECT_TRUE(sp.Z > 1.0f || sp.Y > 0.8f) << "sphere " << s << " is neither at the nose nor at the cabin";
  }
  // Around the body: spheres on both flanks, at the nose and at the tail.
  float minX = 9, maxX = -9, minZ = 9, maxZ = -9;
  // The box starts inside out, minimum 9 and maximum -9, so that a sphere near the origin replaces
  // every bound. Each sphere counts with its radius: one at X 0.8 with R 0.4 carries maxX to 1.2.
  for (const Sfere& sp : car.Sferes)
    minX = std::min(minX, sp.X - sp.R), maxX = std::max(maxX, sp.X + sp.R), minZ = std::min(minZ, sp.Z - sp.R),
    maxZ = std::max(maxZ, sp.Z + sp.R);
  EXPECT_LT(minX, -1.0f);
  EXPECT_GT(maxX, 1.0f);
  EXPECT_LT(minZ, -2.2f);
  EXPECT_GT(maxZ, 2.2f);
}

// Walks every sphere's links, each naming a mesh and a grid position I, J in it. The indices are
// asserted before they are used, because one out of range would read past the arrays before the
// distance could be checked.
TEST_F(ModelTest, LinksNameMeshPointsNearTheirSphere) {
  const Obj& car = Car(0);
  int links = 0;
  for (int s = 0; s < car.SfereCount; ++s) {
    const Sfere& sp = car.Sferes[size_t(s)];
    EXPECT_GT(sp.LinkCount, 0) << "sphere " << s << " dents nothing";
    for (int l = 0; l < sp.LinkCount; ++l) {
      const SfereLink& k = sp.Links[size_t(l)];
      ASSERT_LT(k.Mesh, car.MeshCount);
      const Mesh& m = car.Meshes[size_t(k.Mesh)];
      ASSERT_TRUE(k.I >= 0 && k.I < m.CountI && k.J >= 0 && k.J < m.CountJ);
      const MeshPt& p = MeshPoint(m, k.I, k.J);
      // Half a unit of slack beyond the radius: for a sphere of R 0.6 a linked point must lie less
      // than 1.1 from the centre.
      EXPECT_LT(std::hypot(p.X - sp.X, p.Y - sp.Y, p.Z - sp.Z), sp.R + 0.5f) << "sphere " << s << " link " << l;
      ++links;
    }
  }
  EXPECT_GT(links, 40);
}

TEST_F(ModelTest, BoundRadiusEnclosesEveryModel) {
  for (size_t i = 0; i < scene.objects.size(); ++i) {
    if (scene.objects[i].Free == 0) {
      EXPECT_GE(scene.objects[i].BoundRadius, Reach(scene.objects[i])) << "object " << i;
    }
  }
}

TEST_F(ModelTest, EveryCarIsPlayerZerosModelInItsOwnColour) {
  const Obj& first = Car(0);
  for (int p = 1; p < race.playerCount; ++p) {
    const Obj& car = Car(p);
    // Matching counts are asserted first because the loops below use this car's indices on player
    // 0's arrays; a shorter array there would be read past its end.
    ASSERT_EQ(car.MeshCount, first.MeshCount) << "player " << p;
    ASSERT_EQ(car.SfereCount, first.SfereCount) << "player " << p;
    for (size_t m = 0; m < car.Meshes.size(); ++m) {
      ASSERT_EQ(car.Meshes[m].CountI, first.Meshes[m].CountI);
      ASSERT_EQ(car.Meshes[m].CountJ, first.Meshes[m].CountJ);
      for (size_t k = 0; k < car.Meshes[m].Points.size(); ++k) {
        EXPECT_EQ(car.Meshes[m].Points[k].X, first.Meshes[m].Points[k].X);
        EXPECT_EQ(car.Meshes[m].Points[k].Z, first.Meshes[m].Points[k].Z);
      }
    }
    for (size_t s = 0; s < car.Sferes.size(); ++s) {
      ASSERT_EQ(car.Sferes[s].LinkCount, first.Sferes[s].LinkCount);
      for (int l = 0; l < car.Sferes[s].LinkCount; ++l) {
        EXPECT_EQ(car.Sferes[s].Links[size_t(l)].Mesh, first.Sferes[s].Links[size_t(l)].Mesh);
        EXPECT_EQ(car.Sferes[s].Links[size_t(l)].I, first.Sferes[s].Links[size_t(l)].I);
        EXPECT_EQ(car.Sferes[s].Links[size_t(l)].J, first.Sferes[s].Links[size_t(l)].J);
      }
    }
    EXPECT_NE(car.Meshes[0].Color, first.Meshes[0].Color) << "player " << p << " wears player 0's colour";
  }
}

// The nose (headlights, splitter) lies toward +Z: heading 0 drives along +Z.
TEST_F(ModelTest, TheCarFacesPlusZ) {
  const Obj& car = Car(0);
  // One point stands for each mesh: the first of mesh 14 must lie ahead of +2 and the first of
  // mesh 16 behind -2, so a model turned round fails both.
  EXPECT_GT(car.Meshes[14].Points[0].Z, 2.0f);
  EXPECT_LT(car.Meshes[16].Points[0].Z, -2.0f);
}

TEST_F(ModelTest, TexturedMeshesStayInsideTheirTextures) {
  for (size_t i = 0; i < scene.objects.size(); ++i) {
    if (scene.objects[i].Free != 0) continue;
    for (const Mesh& m : scene.objects[i].Meshes) {
      if (m.Color >= 0) continue;
      const Texture& t = scene.textures[size_t(m.TextureIndex)];
      ASSERT_GT(t.Header.bmWidth, 0) << t.Path;
      for (const MeshPt& p : m.Points) {
        // Texel coordinates count from 0, so the size itself is already outside: in a texture 64
        // wide, a U of 63 passes and 64 fails.
        EXPECT_TRUE(p.U >= 0 && p.U < t.Header.bmWidth && p.V >= 0 && p.V < t.Header.bmHeight)
            << "object " << i << " texel " << p.U << ", " << p.V << " of " << t.Path;
      }
    }
  }
}

// Light scenery tips when a car hits it; heavy scenery barely moves.
TEST_F(ModelTest, SceneryWithSpheresIsLightOrHeavy) {
  int light = 0, heavy = 0;
  for (size_t i = 0; i < scene.objects.size(); ++i) {
    const Obj& o = scene.objects[i];
    // Objects with a mass of exactly 1 are left out. One between 1 and 5 must only be positive and
    // adds to neither total: 0.5 is light, 3 is neither, 5 is heavy.
    if (o.Free != 0 || o.SfereCount == 0 || o.Mass == 1.0f) continue;
    EXPECT_GT(o.Mass, 0);
    if (o.Mass < 1) ++light;
    if (o.Mass >= 5) ++heavy;
  }
  EXPECT_GT(light, 20);
  EXPECT_GT(heavy, 20);
}

TEST(FixedModelTest, TheArrowPointsAlongPlusZAndTheCupHasItsMedalMeshes) {
  SetBaseFolder(TORVANE_DATA_DIR);
  InitSceneStore();
  // Messages left by earlier loads are dropped, so that any found after the next two calls come
  // from loading the arrow or the cup.
  headless::recorded.messages.clear();
  const int16_t arrow = LoadObject("data\\models\\gps.3dm", ShowAfter());
  const int16_t cup = LoadObject("data\\models\\cup.3dm", ShowAfter());
  EXPECT_TRUE(headless::recorded.messages.empty());
  ASSERT_GE(arrow, 0);
  ASSERT_GE(cup, 0);
  float tipZ = -9, tipX = 0, tailZ = 9;
  for (const Mesh& m : scene.objects[size_t(arrow)].Meshes)
    for (const MeshPt& p : m.Points) {
      if (p.Z > tipZ) tipZ = p.Z, tipX = p.X;
      tailZ = std::min(tailZ, p.Z);
    }
  EXPECT_GT(tipZ, 1.5f);
  EXPECT_NEAR(tipX, 0, 0.01f);
  EXPECT_LT(tailZ, -1.0f);
  const Obj& c = scene.objects[size_t(cup)];
  EXPECT_NE(scene.objects[size_t(arrow)].Visible, 0);
  EXPECT_EQ(c.Visible, 0) << "the cup shows only at the finish";
  ASSERT_GE(c.MeshCount, 8);
  // 1.5 tall, hanging below its origin (which the finish holds above the view axis), the rim a little above it.
  float top = -9, bottom = 9;
  for (const Mesh& m : c.Meshes)
    for (const MeshPt& p : m.Points) top = std::max(top, p.Y), bottom = std::min(bottom, p.Y);
  // With the top at 0.4 and a height of 1.5, the lowest point lies near -1.1.
  EXPECT_NEAR(top - bottom, 1.5f, 0.2f);
  EXPECT_NEAR(top, 0.4f, 0.1f);
  EXPECT_GT(c.Meshes[6].Points.size(), 20u);  // the bowl, which takes the medal colour
  EXPECT_GT(c.Meshes[7].Points.size(), 20u);
}

// Seen end on, the arrow must tell ahead from behind: a broad bright yellow head against a narrow
// shaft that ends in a dark red tail block, so the two ends differ in outline and in shade.
TEST(FixedModelTest, TheArrowsHeadAndTailDifferInShapeAndShade) {
  SetBaseFolder(TORVANE_DATA_DIR);
  InitSceneStore();
  const int16_t arrow = LoadObject("data\\models\\gps.3dm", ShowAfter());
  ASSERT_GE(arrow, 0);
  struct End {
    float Width = 0, Height = 0;  // the largest extent across the axis
    int Brightest = 0, Darkest = 765;
    bool Yellow = false, Red = false;
  } head, tail;
  float front = -9, back = 9;
  for (const Mesh& m : scene.objects[size_t(arrow)].Meshes)
    for (const MeshPt& p : m.Points) front = std::max(front, p.Z), back = std::min(back, p.Z);
  for (const Mesh& m : scene.objects[size_t(arrow)].Meshes) {
    float z = 0;
    // The mean Z of its points places the whole mesh, so one that spans a boundary still goes to
    // one end or to neither.
    for (const MeshPt& p : m.Points) z += p.Z / float(m.Points.size());
    // With front at 2 and back at -1.5, a mean above 0 puts the mesh in the head and one below
    // -0.5 in the tail. Anything from -0.5 to 0 counts for neither.
    End* end = z > front - 2 ? &head : z < back + 1.0f ? &tail : nullptr;
    if (!end) continue;
    // Red sits in the low byte, then green, then blue: 0x00C8FF gives r 255, g 200, b 0, which is
    // yellow by the test below and has a brightness of 455.
    const int r = m.Color & 255, g = (m.Color >> 8) & 255, b = (m.Color >> 16) & 255;
    end->Brightest = std::max(end->Brightest, r + g + b), end->Darkest = std::min(end->Darkest, r + g + b);
    end->Yellow |= r > 230 && g > 190 && b < 80;
    end->Red |= r > 100 && g < 40 && b < 40;
    float lo = 9, hi = -9;
    // Width doubles the distance from X = 0, which suits a shape symmetrical about the axis.
    // Height is the span of one mesh, and the largest single span is kept, not the span of all
    // meshes together.
    for (const MeshPt& p : m.Points)
      end->Width = std::max(end->Width, 2 * std::fabs(p.X)), lo = std::min(lo, p.Y), hi = std::max(hi, p.Y);
    end->Height = std::max(end->Height, hi - lo);
  }
  EXPECT_TRUE(head.Yellow);
  EXPECT_FALSE(head.Red);
  EXPECT_TRUE(tail.Red);
  EXPECT_FALSE(tail.Yellow);
  // Compares the brightest mesh at each end: a tail whose highest sum is 200 needs a head above
  // 400.
  EXPECT_GT(head.Brightest, 2 * tail.Brightest) << "the tail is as bright as the head";
  EXPECT_LT(tail.Darkest, 150) << "no dark end cap";
  EXPECT_GT(head.Width, 1.5f * tail.Width);
  EXPECT_GE(head.Height, tail.Height) << "the tail sticks out above or below the head";
}

}  // namespace
}  // namespace torvane::test
