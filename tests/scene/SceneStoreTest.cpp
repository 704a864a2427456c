/*
 * Checks the tables of the global scene: objects, polylines, sprites, textures, labels, label
 * pictures and screen rectangles. Creating an element returns its slot index, editing takes that
 * index back, and releasing marks the slot for reuse rather than removing it, so the indices of
 * other elements stay valid. Each table keeps a count of live elements next to it, which can be
 * smaller than the table. InitSceneStore must run before the first creation, since it lays down
 * the blank slot zero that creation fills. Bad indices and sizes raise numbered errors, which the
 * tests catch by number.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/Window.h"
#include "scene/TestFiles.h"
#include "scene/modPrimitive.h"
#include "shell/ShownFaults.h"

namespace torvane {
namespace {

using namespace testfiles;

class SceneStore : public ::testing::Test {
 protected:
  void SetUp() override {
    Reset(scene);
    Reset(platform);
    UseFreshFolder();
    // Has to follow Reset, which leaves the tables with no slot at all.
    InitSceneStore();
  }
  // Makes an object with fixed position, angles and mass, so that tests can recognise these values
  // later; the mass is 7.
  static int16_t Box(int16_t meshes = 1, int16_t sferes = 1) {
    return MakeObj(1, 2, 3, 0.5f, 0.25f, meshes, sferes, 1, 7);
  }
};

TEST_F(SceneStore, InitLeavesOneZeroedSlotInEveryTable) {
  // Uses slot zero of two tables first, so the second InitSceneStore has something to wipe.
  MakeObj(0, 0, 0, 0, 0, 0, 0, 1, 1);
  MakeLabel({1, 1}, 0, 1, 4, {1, 2, 3}, 1, "x");
  InitSceneStore();
  EXPECT_EQ(scene.objects.size(), 1u);
  EXPECT_EQ(scene.polys.size(), 1u);
  EXPECT_EQ(scene.sprites.size(), 1u);
  EXPECT_EQ(scene.textures.size(), 1u);
  EXPECT_EQ(scene.labels.size(), 1u);
  EXPECT_EQ(scene.labelPics.size(), 1u);
  EXPECT_EQ(scene.screenRects.size(), 1u);
  // The blank slot isn't marked free; the zero count is what tells that nothing lives in it.
  EXPECT_EQ(scene.objects[0].Free, 0);
  EXPECT_EQ(scene.objects[0].Visible, 0);
  EXPECT_EQ(scene.labels[0].Text, "");
  EXPECT_EQ(scene.ObjCount + scene.PolyCount + scene.SpriteCount + scene.TextureCount + scene.LabelCount +
                scene.LabelPicCount + scene.ScreenRectCount,
            0);
}

TEST_F(SceneStore, FirstCreationsFillSlotZeroThenAppend) {
  // The first object goes into the blank slot zero, so the table still has one entry after it and
  // grows only with the second.
  EXPECT_EQ(Box(), 0);
  EXPECT_EQ(Box(), 1);
  EXPECT_EQ(scene.ObjCount, 2);
  EXPECT_EQ(scene.objects.size(), 2u);
  EXPECT_EQ(MakePoly(3, 255, 1), 0);
  EXPECT_EQ(MakePoly(2, 255, 1), 1);
  EXPECT_EQ(scene.PolyCount, 2);
}

TEST_F(SceneStore, MakeObjSetsFieldsAndZeroedTables) {
  int16_t o = MakeObj(1, 2, 3, 0.5f, 0.25f, 3, 2, 1, 7);
  const Obj& obj = scene.objects[size_t(o)];
  EXPECT_EQ(obj.Free, 0);
  EXPECT_EQ(obj.Visible, 1);
  EXPECT_FLOAT_EQ(obj.Mass, 7);
  EXPECT_FLOAT_EQ(obj.Z, 3);
  EXPECT_FLOAT_EQ(obj.Pitch, 0.25f);
  EXPECT_EQ(obj.MeshCount, 3);
  EXPECT_EQ(obj.Meshes.size(), 3u);
  EXPECT_EQ(obj.Sferes.size(), 2u);
  EXPECT_EQ(obj.Meshes[2].Freed, 0);
  EXPECT_EQ(obj.Meshes[2].Color, 0);
  // A sphere count of zero leaves the table empty, without a blank entry.
  EXPECT_TRUE(scene.objects[size_t(MakeObj(0, 0, 0, 0, 0, 1, 0, 1, 1))].Sferes.empty());
}

TEST_F(SceneStore, KilledObjectSlotIsReusedWithFreshFields) {
  for (int k = 0; k < 4; ++k) Box();
  // MakeObj has no argument for the radius, so a leftover 9 would show that the reused slot was
  // not cleared.
  scene.objects[2].BoundRadius = 9;
  KillObj(2);
  EXPECT_EQ(scene.ObjCount, 3);
  // The mark for a released element differs by table: 255 for objects, -1 for sprites and for
  // meshes.
  EXPECT_EQ(scene.objects[2].Free, 255);
  EXPECT_TRUE(scene.objects[2].Meshes.empty());
  EXPECT_TRUE(scene.objects[2].Sferes.empty());
  EXPECT_EQ(Box(), 2);
  EXPECT_FLOAT_EQ(scene.objects[2].BoundRadius, 0);
  EXPECT_EQ(scene.ObjCount, 4);
  // No slot is free any more, so the table of four grows and the new index is 4.
  EXPECT_EQ(Box(), 4);
}

TEST_F(SceneStore, KillObjCountsOnlyLiveMeshesAndLeavesFreeSlotsAlone) {
  int16_t o = Box(3, 0);
  KillObjMesh(o, 1);
  // The count goes from 3 to 2 once; a second release of the same mesh must not lower it again.
  KillObjMesh(o, 1);  // already released
  EXPECT_EQ(scene.objects[size_t(o)].MeshCount, 2);
  EXPECT_EQ(scene.objects[size_t(o)].Meshes[1].Freed, -1);
  // Two of the three meshes are still live. The count must end at 0, not at -1 as it would if mesh
  // 1 were counted again.
  KillObj(o);
  EXPECT_EQ(scene.objects[size_t(o)].MeshCount, 0);
  EXPECT_EQ(scene.ObjCount, 0);
  // Releasing a free slot is quietly ignored, whereas editing or duplicating a released object
  // raises error 9.
  KillObj(o);
  EXPECT_EQ(scene.ObjCount, 0);
  EXPECT_EQ(scene.objects[size_t(o)].Free, 255);
}

TEST_F(SceneStore, SpritesSharePictureStorageAndReleaseOnlyTheirReference) {
  BITMAP header;
  header.bmWidth = 2;
  PicArray2D picture;
  picture.Bits = std::make_shared<std::vector<uint8_t>>(16, 7);
  int16_t a = MakeSprite(header, picture, {1, 2, 3}, 0.5f, 0.8f, 1);
  int16_t b = MakeSprite(header, picture, {4, 5, 6}, 0.5f, 1.0f, 1);
  EXPECT_EQ(scene.sprites[size_t(a)].Image.Bits.get(), picture.Bits.get());
  EXPECT_EQ(scene.sprites[size_t(b)].Header.bmWidth, 2);
  // Three owners share the bytes: the local picture and the two sprites. No copy of the pixels is
  // made.
  EXPECT_EQ(picture.Bits.use_count(), 3);
  KillSprite(a);
  // A second release of the same sprite must change neither the count of sprites nor the number of
  // owners.
  KillSprite(a);
  EXPECT_EQ(scene.SpriteCount, 1);
  EXPECT_EQ(scene.sprites[size_t(a)].Free, -1);
  EXPECT_EQ(picture.Bits.use_count(), 2);
  EXPECT_EQ((*picture.Bits)[0], 7);
  EXPECT_EQ(MakeSprite(header, picture, {0, 0, 0}, 1, 1, 1), a);
  // Runs over each slot, free or not. Afterwards only the local picture holds the pixels, so no
  // released slot keeps them alive.
  for (size_t i = 0; i < scene.sprites.size(); ++i) KillSprite(int16_t(i));
  EXPECT_EQ(scene.SpriteCount, 0);
  EXPECT_EQ(picture.Bits.use_count(), 1);
}

TEST_F(SceneStore, MakeTextureLoadsOncePerExactPath) {
  // The two paths differ only in case and the pictures in width, 2 against 4, so the width tells
  // which one was loaded.
  WritePlainBmp("tex\\a.bmp", 2, 2, 0x0000FF);
  WritePlainBmp("tex\\A.bmp", 4, 2, 0x00FF00);
  int16_t a = MakeTexture("tex\\a.bmp", ShowAfter());
  EXPECT_EQ(scene.textures[size_t(a)].Header.bmWidth, 2);
  EXPECT_EQ(MakeTexture("tex\\a.bmp", ShowAfter()), a);
  EXPECT_EQ(scene.TextureCount, 1);
  int16_t upper = MakeTexture("tex\\A.bmp", ShowAfter());
  EXPECT_NE(upper, a);
  EXPECT_EQ(scene.textures[size_t(upper)].Header.bmWidth, 4);
  EXPECT_EQ(scene.TextureCount, 2);
  EXPECT_EQ(FindTexture("tex\\A.bmp", false, ShowAfter()), upper);
  // With false the search only looks: an unknown path gives -1 and the texture count stays as it
  // was.
  EXPECT_EQ(FindTexture("TEX\\a.bmp", false, ShowAfter()), -1);
  EXPECT_EQ(scene.TextureCount, 2);
  // With true a missing texture would be loaded, but this one is already stored, so its slot comes
  // back.
  int16_t loaded = FindTexture("tex\\a.bmp", true, ShowAfter());
  EXPECT_EQ(loaded, a);
  EXPECT_TRUE(headless::recorded.messages.empty());
}

TEST_F(SceneStore, UnreadableTextureKeepsItsPathAndIsNotTriedAgain) {
  int16_t t = MakeTexture("missing.bmp", ShowAfter());
  EXPECT_EQ(scene.textures[size_t(t)].Path, "missing.bmp");
  EXPECT_EQ(scene.TextureCount, 1);
  // Taken after the first failed load, so the checks below see only messages from later attempts.
  // The failed texture keeps its slot and path, which is what stops a second try.
  size_t shown = headless::recorded.messages.size();
  EXPECT_EQ(MakeTexture("missing.bmp", ShowAfter()), t);
  EXPECT_EQ(FindTexture("missing.bmp", true, ShowAfter()), t);
  EXPECT_EQ(headless::recorded.messages.size(), shown);
}

TEST_F(SceneStore, MakeTextureTakesTheLastFreeSlot) {
  WritePlainBmp("t.bmp");
  // None of these four files exists, but each failed load still takes a slot, so slots 0 to 3 are
  // filled.
  for (const char* p : {"0.bmp", "1.bmp", "2.bmp", "3.bmp"}) MakeTexture(p, ShowAfter());
  scene.textures[1].Free = 1;
  scene.textures[2].Free = 1;
  // The flags were set by hand, so the count has to be lowered by hand as well, from 4 to 2.
  scene.TextureCount = 2;
  // Slots 1 and 2 are both free, and the higher one is taken.
  EXPECT_EQ(MakeTexture("t.bmp", ShowAfter()), 2);
  EXPECT_EQ(FindTexture("t.bmp", false, ShowAfter()), 2);
  EXPECT_EQ(scene.TextureCount, 3);
}

TEST_F(SceneStore, DuplicateObjCopiesDeeplyAndPlacesTheCopy) {
  int16_t src = Box(1, 1);
  EditObjMesh(src, 0, 2, 2, 255, 0);
  EditObjMeshPt(src, 0, 1, 1, 5, 6, 7, 8, 9);
  EditObjSfere(src, 0, 1, 1, 1, 2);
  AddSfereLink(src, 0, 0, 1, 1);
  scene.objects[size_t(src)].BoundRadius = 3;
  // Position, angles and visibility come from the arguments; the remaining fields, such as radius
  // and mass, come from the source.
  int16_t copy = DuplicateObj(src, 10, 20, 30, 1, 2, 0);
  // Changes the source after copying: if the copy shared its points or links, it would now show -1
  // and 0 instead of 5 and 1.
  MeshPoint(scene.objects[size_t(src)].Meshes[0], 1, 1).X = -1;
  scene.objects[size_t(src)].Sferes[0].Links[0].I = 0;
  const Obj& c = scene.objects[size_t(copy)];
  EXPECT_FLOAT_EQ(MeshPoint(c.Meshes[0], 1, 1).X, 5);
  EXPECT_EQ(c.Sferes[0].Links[0].I, 1);
  EXPECT_EQ(c.Sferes[0].LinkCount, 1);
  EXPECT_FLOAT_EQ(c.X, 10);
  EXPECT_FLOAT_EQ(c.Pitch, 2);
  EXPECT_EQ(c.Visible, 0);
  EXPECT_FLOAT_EQ(c.BoundRadius, 3);
  EXPECT_FLOAT_EQ(c.Mass, 7);
  EXPECT_EQ(scene.ObjCount, 2);
}

TEST_F(SceneStore, DuplicateIntoTheSlotOfAKilledObject) {
  int16_t a = Box(), b = Box();
  KillObj(a);
  // The copy goes into the slot released just before, so a lower index than the source is
  // possible.
  EXPECT_EQ(DuplicateObj(b, 0, 0, 0, 0, 0, 1), a);
  EXPECT_EQ(scene.objects[size_t(a)].Meshes.size(), 1u);
}

TEST_F(SceneStore, EditObjMeshColourRules) {
  int16_t o = Box(1, 0);
  // A negative colour means textured, so the last argument is stored as the texture index.
  EditObjMesh(o, 0, 2, 3, -1, 4);
  EXPECT_EQ(scene.objects[size_t(o)].Meshes[0].TextureIndex, 4);
  // 0x030201 splits into red 1, green 2 and blue 3 from the low byte up. The 9 is ignored because
  // the colour isn't negative.
  EditObjMesh(o, 0, 2, 2, 0x030201, 9);
  // The reference is kept through the later edits, so the test relies on the object's mesh table
  // staying in place.
  Mesh& m = scene.objects[size_t(o)].Meshes[0];
  EXPECT_EQ(m.TextureIndex, 4);  // kept with a colour
  EXPECT_EQ(m.Red, 1);
  EXPECT_EQ(m.Green, 2);
  EXPECT_EQ(m.Blue, 3);
  // Negative values other than -1 select the texture too. The new 3 x 2 grid holds 6 points.
  EditObjMesh(o, 0, 3, 2, -5, 6);
  EXPECT_EQ(m.TextureIndex, 6);
  EXPECT_EQ(m.Red, 1);  // kept when textured
  EXPECT_EQ(m.Color, -5);
  EXPECT_EQ(m.CountI, 3);
  EXPECT_EQ(m.Points.size(), 6u);
  // Recolours the mesh without touching its grid or its texture index, unlike EditObjMesh, which
  // sets the size again.
  SetMeshColor(o, 0, 0x0000FF);
  EXPECT_EQ(m.Red, 255);
  EXPECT_EQ(m.Green, 0);
  EXPECT_EQ(m.Points.size(), 6u);
  EXPECT_EQ(m.TextureIndex, 6);
}

TEST_F(SceneStore, MeshPointsAreStoredRowByRow) {
  int16_t o = Box(1, 0);
  EditObjMesh(o, 0, 3, 4, 0, 0);
  EditObjMeshPt(o, 0, 2, 1, 1, 2, 3, 4, 5);
  // The index is i * CountJ + j: for i = 2 and j = 1 in a 3 x 4 grid that is 2 * 4 + 1 = 9.
  const MeshPt& p = scene.objects[size_t(o)].Meshes[0].Points[2 * 4 + 1];
  EXPECT_FLOAT_EQ(p.Y, 2);
  EXPECT_EQ(p.V, 5);
}

TEST_F(SceneStore, SphereLinksStartAfterEachEdit) {
  int16_t o = Box(1, 2);
  EditObjSfere(o, 1, 1, 2, 3, 4);
  AddSfereLink(o, 1, 0, 2, 3);
  Sfere& s = scene.objects[size_t(o)].Sferes[1];
  EXPECT_EQ(s.LinkCount, 1);
  EXPECT_EQ(s.Links[0].J, 3);
  // The first link filled the blank entry of the link table; this one makes it grow to two.
  AddSfereLink(o, 1, 0, 1, 1);
  EXPECT_EQ(s.LinkCount, 2);
  EXPECT_EQ(s.Links.size(), 2u);
  EditObjSfere(o, 1, 0, 0, 0, 1);
  EXPECT_EQ(s.LinkCount, 0);  // the old links went with the old table
  // One blank entry remains with a count of 0, so LinkCount, not the size of Links, says how many
  // links are real.
  EXPECT_EQ(s.Links.size(), 1u);
  EXPECT_FLOAT_EQ(s.R, 1);
}

TEST_F(SceneStore, PolylinePoints) {
  int16_t p = MakePoly(3, 0x00FF00, 1);
  EditPolyPt(p, 2, 1, 2, 3);
  EXPECT_FLOAT_EQ(scene.polys[size_t(p)].Points[2].Z, 3);
  EXPECT_EQ(scene.polys[size_t(p)].Green, 255);
  EXPECT_EQ(scene.polys[size_t(p)].PointCount, 3);
}

TEST_F(SceneStore, OperationsRefuseIndicesOutsideTheirTables) {
  int16_t o = Box(1, 1);
  EditObjMesh(o, 0, 2, 2, 0, 0);
  int16_t p = MakePoly(2, 0, 1);
  // Leaves a slot that lies inside the table but is released, a different case from an index past
  // the end.
  int16_t dead = Box();
  KillObj(dead);
  // Each body is expected to raise the given number: 9 for a bad index or a negative size, 6 for a
  // grid that is too large, as 300 x 300 = 90000 points is.
  struct Case {
    const char* Name;
    std::function<void()> Body;
    int32_t Error;
  } cases[] = {
      {"object past the table", [] { EditObjSfere(5, 0, 0, 0, 0, 1); }, 9},
      {"negative object", [] { SetMeshColor(-1, 0, 0); }, 9},
      {"released object", [&] { EditObjMesh(dead, 0, 2, 2, 0, 0); }, 9},
      {"sphere past the table", [&] { EditObjSfere(o, 1, 0, 0, 0, 1); }, 9},
      {"link of a missing sphere", [&] { AddSfereLink(o, 3, 0, 0, 0); }, 9},
      {"link to a missing mesh", [&] { AddSfereLink(o, 0, 1, 0, 0); }, 9},
      {"link to a negative point", [&] { AddSfereLink(o, 0, 0, -1, 0); }, 9},
      {"mesh past the table", [&] { EditObjMesh(o, 1, 2, 2, 0, 0); }, 9},
      {"point past the grid", [&] { EditObjMeshPt(o, 0, 2, 0, 0, 0, 0, 0, 0); }, 9},
      {"point before the grid", [&] { EditObjMeshPt(o, 0, 0, -1, 0, 0, 0, 0, 0); }, 9},
      {"negative grid", [&] { EditObjMesh(o, 0, -2, 2, 0, 0); }, 9},
      {"grid too large", [&] { EditObjMesh(o, 0, 300, 300, 0, 0); }, 6},
      {"negative mesh count", [] { MakeObj(0, 0, 0, 0, 0, -1, 0, 1, 1); }, 9},
      {"negative sphere count", [] { MakeObj(0, 0, 0, 0, 0, 0, -3, 1, 1); }, 9},
      {"kill mesh past the table", [&] { KillObjMesh(o, 4); }, 9},
      {"kill object past the table", [] { KillObj(99); }, 9},
      {"duplicate of a released object", [&] { DuplicateObj(dead, 0, 0, 0, 0, 0, 1); }, 9},
      {"duplicate past the table", [] { DuplicateObj(40, 0, 0, 0, 0, 0, 1); }, 9},
      {"negative polyline size", [] { MakePoly(-1, 0, 1); }, 9},
      {"polyline point past the end", [&] { EditPolyPt(p, 2, 0, 0, 0); }, 9},
      {"polyline past the table", [] { EditPolyPt(3, 0, 0, 0, 0); }, 9},
      {"sprite past the table", [] { KillSprite(7); }, 9},
      {"label past the table", [] { MoveLabel(3, 0, 0); }, 9},
      {"label colour past the table", [] { SetLabelColor(-2, {0, 0, 0}); }, 9},
      {"label picture past the table", [] { MoveLabelPic(1, 0, 0); }, 9},
      {"rectangle past the table", [] { SetScreenRectColor(2, {0, 0, 0}); }, 9},
      {"negative label picture", [] { MakeLabelPic(0, 0, -4, 2, 1); }, 9},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorNumberOf(c.Body), c.Error) << c.Name;
  // The refused calls must leave no trace. Only object o is live, since the dead one was already
  // taken off the count, and the grid keeps its 2 x 2 points despite two failed resizes.
  EXPECT_EQ(scene.ObjCount, 1);
  EXPECT_EQ(scene.PolyCount, 1);
  EXPECT_EQ(scene.objects[size_t(o)].Meshes[0].Points.size(), 4u);
}

TEST_F(SceneStore, FullTableRaisesOverflowBeforeTouchingIt) {
  // Sets the count to the largest 16-bit value without filling the table. The check must come
  // before the slot is written, so size and count stay as they were.
  scene.ObjCount = 32767;
  EXPECT_EQ(ErrorNumberOf([] { Box(); }), 6);
  EXPECT_EQ(scene.objects.size(), 1u);
  EXPECT_EQ(scene.ObjCount, 32767);
}

TEST_F(SceneStore, ScreenElementsFollowTheSlotRule) {
  EXPECT_EQ(MakeLabel({5, 6}, 1, 2.0f, 4, {1, 2, 3}, 1, "Giro"), 0);
  EXPECT_EQ(MakeLabel({0, 0}, 0, 1, 4, {0, 0, 0}, 0, ""), 1);
  // Only the flag is set and the count stays at 2, so reusing the slot brings it to 3.
  scene.labels[0].Free = 1;
  EXPECT_EQ(MakeLabel({7, 8}, 2, 1, 4, {9, 9, 9}, 1, "x"), 0);
  EXPECT_EQ(scene.LabelCount, 3);
  const Label& l = scene.labels[0];
  // The first label in this slot was given 2 here, so a value of 1 shows that the field was
  // replaced.
  EXPECT_FLOAT_EQ(l.Opacity, 1.0f);
  EXPECT_EQ(l.Free, 0);
  EXPECT_EQ(l.Align, 2);
  MoveLabel(1, -3, 4);
  SetLabelColor(1, {10, 20, 30});
  EXPECT_EQ(scene.labels[1].X, -3);
  EXPECT_EQ(scene.labels[1].Green, 20);

  int16_t r = MakeScreenRect({0, 3, 15, 8}, 0, {1, 2, 3}, 1);
  SetScreenRectColor(r, {4, 5, 6});
  EXPECT_EQ(scene.screenRects[size_t(r)].Width, 15);
  EXPECT_EQ(scene.screenRects[size_t(r)].Blue, 6);
  EXPECT_EQ(scene.ScreenRectCount, 1);
}

TEST_F(SceneStore, LabelPictureIsBlackOfItsSize) {
  int16_t p = MakeLabelPic(10, 20, 5, 3, 1);
  const LabelPic& pic = scene.labelPics[size_t(p)];
  EXPECT_EQ(pic.Header.bmWidth, 5);
  EXPECT_EQ(pic.Header.bmHeight, 3);
  // Five pixels of three bytes make 15, padded to 16 so that rows start on a multiple of four.
  // Three rows give the 48 bytes checked below.
  EXPECT_EQ(pic.Header.bmWidthBytes, 16);
  // The header leaves the depth at 0, so code that reads this picture can't work out the pixel
  // size from it.
  EXPECT_EQ(pic.Header.bmBitsPixel, 0);
  ASSERT_EQ(PicBytes(pic.Image), 48u);
  for (uint8_t b : *pic.Image.Bits) EXPECT_EQ(b, 0);
  MoveLabelPic(p, 7, -2);
  EXPECT_FLOAT_EQ(scene.labelPics[size_t(p)].X, 7);
  EXPECT_FLOAT_EQ(scene.labelPics[size_t(p)].Y, -2);
  EXPECT_EQ(scene.LabelPicCount, 1);
}

TEST_F(SceneStore, ResetEmptiesEveryTableAndForgetsTheFont) {
  MakeObj(0, 0, 0, 0, 0, 1, 1, 1, 1);
  MakePoly(2, 0, 1);
  MakeLabel({1, 1}, 0, 1, 4, {1, 2, 3}, 1, "x");
  MakeLabelPic(0, 0, 4, 4, 1);
  MakeScreenRect({0, 0, 4, 4}, 0, {1, 2, 3}, 1);
  // Sets the flag directly, which spares the test from loading a font.
  scene.glyphs[65].Present = 1;
  Reset(scene);
  // Reset leaves the tables without even the blank slot, so InitSceneStore has to run again before
  // anything is created.
  EXPECT_TRUE(scene.textures.empty() && scene.objects.empty() && scene.polys.empty() && scene.sprites.empty());
  EXPECT_TRUE(scene.labels.empty() && scene.labelPics.empty() && scene.screenRects.empty());
  for (int16_t count : {scene.TextureCount, scene.ObjCount, scene.PolyCount, scene.SpriteCount, scene.LabelCount,
                        scene.LabelPicCount, scene.ScreenRectCount})
    EXPECT_EQ(count, 0);
  // The glyph table keeps its full size, because glyphs are looked up directly by character code;
  // only its contents are cleared.
  ASSERT_EQ(scene.glyphs.size(), size_t(lastGlyph) + 1);
  for (const Glyph& g : scene.glyphs) EXPECT_FALSE(g.Present);
}

}  // namespace
}  // namespace torvane
