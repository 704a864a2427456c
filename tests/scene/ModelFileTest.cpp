/*
 * Checks the reader of text model files: a magic line, then commands that create objects,
 * polylines and textures in the global scene or edit the latest one created. Load writes a body to
 * disk, runs LoadObject on it and returns the index of the last creation, or -1. Errors are
 * checked through the recorded messages, which carry the path and usually the line. A failing file
 * stops at the bad command but keeps what was built before it, so many tests check both the
 * message and the scene.
 */
#include <gtest/gtest.h>

#include "platform/Window.h"
#include "scene/TestFiles.h"
#include "scene/modPrimitive.h"
#include "shell/ShownFaults.h"

namespace torvane {
namespace {

using namespace testfiles;

const std::string magic = "3DM - VER 1.0.0\r\n";

class ModelFile : public ::testing::Test {
 protected:
  void SetUp() override {
    Reset(scene);
    Reset(platform);
    UseFreshFolder();
    // Reset leaves the tables empty; this call gives each one its blank first slot, so it has to
    // come after.
    InitSceneStore();
  }
  // By the time this returns, faults from the load are in the recorded messages. The scene is not
  // cleared in between, so a second call adds to what the first one made.
  static int16_t Load(const std::string& body, const std::string& path = "models\\m.3dm") {
    WriteFile(path, body);
    return LoadObject(path, ShowAfter());
  }
  // A failed ASSERT leaves only this helper, not the calling test, but it keeps messages[0] from
  // being read when the list is empty.
  static void ExpectOneError(const std::string& title, const std::string& text) {
    ASSERT_EQ(headless::recorded.messages.size(), 1u) << (Shown().empty() ? "" : Shown()[0]);
    EXPECT_EQ(headless::recorded.messages[0].Title, title);
    EXPECT_EQ(headless::recorded.messages[0].Text, text);
    EXPECT_EQ(headless::recorded.messages[0].Icon, iconError);
  }
};

TEST_F(ModelFile, FolderOfKeepsTheLastBackslash) {
  // Both kinds of slash end a folder, and a bare file name gives an empty string, so the result
  // can be put straight in front of another name.
  EXPECT_EQ(FolderOf("data\\models\\car\\car.3dm"), "data\\models\\car\\");
  EXPECT_EQ(FolderOf("car.3dm"), "");
  EXPECT_EQ(FolderOf("data\\"), "data\\");
  EXPECT_EQ(FolderOf("mods/car.3dm"), "mods/");
}

TEST_F(ModelFile, BuildsATypicalModel) {
  // The texture lies beside the model, because "<path>" in a command is replaced by the folder of
  // the model file.
  WritePlainBmp("models\\car\\wheel.bmp", 4, 4, 0x808080);
  // MakeObj takes x, y, z, two angles, mesh count, sphere count, visible and mass: here two
  // meshes, one sphere and a mass of 1200. The links to mesh 0 and mesh 1 come before the grids
  // they point into are sized, which the reader accepts.
  int16_t o = Load(magic +
                       "MakeTexture,\"<path>wheel.bmp\"\r\n"
                       "MakeObj,1.5,2,3,0.25,-0.5,2,1,1,1200\r\n"
                       "SetObjR,4.5\r\n"
                       "EditObjSfere,0,0,0.5,1,1.25\r\n"
                       "AddSfereLink,0,0,1,1\r\n"
                       "AddSfereLink,0,1,0,1\r\n"
                       "EditObjMesh,0,2,2,255\r\n"
                       "EditObjMeshPt,0,1,1,1,2,3,4,5\r\n"
                       "EditObjMesh,1,1,2,-1,\"<path>wheel.bmp\"\r\n"
                       "EditObjMeshPt,1,0,1,-1,-2,-3,3,2\r\n",
                   "models\\car\\car.3dm");
  EXPECT_TRUE(headless::recorded.messages.empty()) << Shown()[0];
  ASSERT_EQ(o, 0);
  const Obj& obj = scene.objects[0];
  EXPECT_FLOAT_EQ(obj.X, 1.5f);
  EXPECT_FLOAT_EQ(obj.Pitch, -0.5f);
  EXPECT_FLOAT_EQ(obj.Mass, 1200);
  EXPECT_FLOAT_EQ(obj.BoundRadius, 4.5f);
  EXPECT_EQ(obj.Visible, 1);
  EXPECT_FLOAT_EQ(obj.Sferes[0].R, 1.25f);
  EXPECT_EQ(obj.Sferes[0].LinkCount, 2);
  EXPECT_EQ(obj.Sferes[0].Links[1].Mesh, 1);
  // Colour 255 is 0x0000FF, with red in the low byte.
  EXPECT_EQ(obj.Meshes[0].Red, 255);
  EXPECT_EQ(obj.Meshes[0].Blue, 0);
  // The fields after the mesh number are i, j, x, y, z, u, v, so 1,1,1,2,3,4,5 puts 3 in Z and 4
  // in U.
  EXPECT_FLOAT_EQ(MeshPoint(obj.Meshes[0], 1, 1).Z, 3);
  EXPECT_EQ(MeshPoint(obj.Meshes[0], 1, 1).U, 4);
  EXPECT_EQ(obj.Meshes[1].Color, -1);
  EXPECT_EQ(obj.Meshes[1].TextureIndex, 0);
  EXPECT_EQ(MeshPoint(obj.Meshes[1], 0, 1).V, 2);
  EXPECT_EQ(scene.textures[0].Path, "models\\car\\wheel.bmp");
  EXPECT_EQ(scene.textures[0].Header.bmWidth, 4);
  // The file names wheel.bmp twice, in MakeTexture and in EditObjMesh, yet it is stored once.
  EXPECT_EQ(scene.TextureCount, 1);
}

TEST_F(ModelFile, SameCommandsOnOneLineOrManyLines) {
  // Commas and line ends both separate fields, so the layout of the commands is free. Colour 65280
  // is 0x00FF00, pure green. This body also ends without a line end, and its last field still
  // counts.
  int16_t a = Load(magic + "MakeObj,1,2,3,0,0,1,0,1,5,EditObjMesh,0,1,2,65280,EditObjMeshPt,0,0,1,7,8,9,0,0");
  int16_t b = Load(magic +
                   "MakeObj\n1\n2\n3\n0\n0\n1\n0\n1\n5\nEditObjMesh\n0\n1\n2\n65280\n"
                   "EditObjMeshPt\n0\n0\n1\n7\n8\n9\n0\n0\n");
  ASSERT_EQ(a, 0);
  ASSERT_EQ(b, 1);
  EXPECT_EQ(scene.objects[0].Meshes[0].Green, 255);
  EXPECT_EQ(scene.objects[1].Meshes[0].Green, 255);
  EXPECT_FLOAT_EQ(MeshPoint(scene.objects[1].Meshes[0], 0, 1).Y, 8);
  EXPECT_TRUE(headless::recorded.messages.empty());
}

TEST_F(ModelFile, TwoObjectsReturnTheSecondAndEditIt) {
  // Edit commands carry no object number: they act on the latest MakeObj, so the radius goes to
  // object 1 and object 0 keeps 0.
  int16_t o = Load(magic + "MakeObj,0,0,0,0,0,1,0,1,1\r\nMakeObj,0,0,0,0,0,1,0,1,1\r\nSetObjR,3\r\n");
  EXPECT_EQ(o, 1);
  EXPECT_FLOAT_EQ(scene.objects[0].BoundRadius, 0);
  EXPECT_FLOAT_EQ(scene.objects[1].BoundRadius, 3);
}

TEST_F(ModelFile, PolylineCommands) {
  // Colour 16711680 is 0xFF0000, which is blue because red sits in the low byte. Point 2 is the
  // last of the three.
  int16_t p = Load(magic + "MakePoly,3,16711680,1\r\nEditPolyPt,2,1,2,3\r\n");
  EXPECT_EQ(p, 0);
  EXPECT_EQ(scene.PolyCount, 1);
  EXPECT_EQ(scene.polys[0].Blue, 255);
  EXPECT_FLOAT_EQ(scene.polys[0].Points[2].Y, 2);
  EXPECT_EQ(scene.ObjCount, 0);
}

TEST_F(ModelFile, LastCreationMayBeAPolyline) {
  WriteFile("m.3dm", magic + "MakeObj,0,0,0,0,0,1,0,1,1\r\nMakeObj,0,0,0,0,0,1,0,1,1\r\nMakePoly,2,0,1\r\n");
  // Starts as true so that the check for false proves the call wrote to it.
  bool failed = true;
  // The 0 is an index into the polyline table, not the object table, so a caller wanting an object
  // can't use it.
  EXPECT_EQ(LoadObject("m.3dm", ShowAfter()), 0);  // the polyline
  // The file is loaded a second time, adding objects 2 and 3 to the 0 and 1 already there.
  // LoadModelObject returns the last object even though a polyline was created after it.
  EXPECT_EQ(LoadModelObject("m.3dm", failed, ShowAfter()), 3);
  EXPECT_FALSE(failed);
  EXPECT_EQ(LoadModelObject("none.3dm", failed, ShowAfter()), -1);
  EXPECT_TRUE(failed);
}

TEST_F(ModelFile, TwoModelsShareATexture) {
  WritePlainBmp("shared\\paint.bmp");
  // The path has no "<path>" mark, so it stays the same for models in different folders and can
  // match.
  std::string body = magic + "MakeObj,0,0,0,0,0,1,0,1,1\r\nEditObjMesh,0,2,2,-1,\"shared\\paint.bmp\"\r\n";
  Load(body, "a\\a.3dm");
  // Cuts the magic off the shared body so that MakeTexture can go before it; the path is written
  // without quotes here and with quotes in the body.
  Load(magic + "MakeTexture,shared\\paint.bmp\r\n" + body.substr(magic.size()), "b\\b.3dm");
  EXPECT_EQ(scene.TextureCount, 1);
  EXPECT_EQ(scene.objects[0].Meshes[0].TextureIndex, scene.objects[1].Meshes[0].TextureIndex);
}

TEST_F(ModelFile, OnlyTheMagicCreatesNothing) {
  EXPECT_EQ(Load(magic), -1);
  // The magic is accepted without a line end too.
  EXPECT_EQ(Load("3DM - VER 1.0.0"), -1);
  EXPECT_EQ(scene.ObjCount, 0);
  EXPECT_TRUE(headless::recorded.messages.empty());
}

TEST_F(ModelFile, RefusesAnyOtherMagic) {
  // The variants differ in case, version and spacing, and the last one lacks the magic altogether;
  // the comparison is exact.
  for (const char* first : {"3dm - VER 1.0.0", "3DM - VER 1.0.1", "3DM-VER 1.0.0", "MakeObj"}) {
    headless::recorded.messages.clear();
    EXPECT_EQ(Load(std::string(first) + "\r\nMakeObj,0,0,0,0,0,1,0,1,1\r\n"), -1) << first;
    ExpectOneError("Errore 514", "Formato file non supportato (models\\m.3dm, riga 1) in LoadObject");
  }
  EXPECT_EQ(scene.ObjCount, 0);
}

TEST_F(ModelFile, UnknownCommandStopsTheFileAndKeepsWhatWasMade) {
  int16_t o = Load(magic + "MakeObj,0,0,0,0,0,1,0,1,1\r\nmakeobj,0,0,0,0,0,1,0,1,1\r\nSetObjR,5\r\n");
  EXPECT_EQ(o, 0);
  ExpectOneError("Errore 514", "'makeobj' non è un'istruzione non valida (models\\m.3dm, riga 3) in LoadObject");
  EXPECT_EQ(scene.ObjCount, 1);
  EXPECT_FLOAT_EQ(scene.objects[0].BoundRadius, 0);
}

TEST_F(ModelFile, MissingFile) {
  EXPECT_EQ(LoadObject("models\\none.3dm", ShowAfter()), -1);
  ExpectOneError("Errore 53", "Impossibile trovare il file: models\\none.3dm in LoadObject");
}

TEST_F(ModelFile, FileEndingInsideACommand) {
  // The last command stops after four of its eight fields. Mesh 0 already has its 2 x 2 = 4
  // points, while mesh 1 was never sized and stays empty.
  int16_t o = Load(magic + "MakeObj,0,0,0,0,0,2,0,1,1\r\nEditObjMesh,0,2,2,255\r\nEditObjMeshPt,1,0,0,5");
  EXPECT_EQ(o, 0);
  ExpectOneError("Errore 62", "Input oltre la fine del file (models\\m.3dm, riga 4) in LoadObject");
  EXPECT_EQ(scene.objects[0].Meshes[0].Points.size(), 4u);
  EXPECT_TRUE(scene.objects[0].Meshes[1].Points.empty());
}

TEST_F(ModelFile, DecimalCommaShiftsTheArguments) {
  // "1,5" is two fields: x = 1, y = 5, and every later argument moves one place on.
  int16_t o = Load(magic + "MakeObj,1,5,0,0,0,0,1,0,1,1\r\n");
  EXPECT_EQ(o, 0);
  EXPECT_FLOAT_EQ(scene.objects[0].Y, 5);
  // The shifted fields read as mesh count 0, sphere count 1, visible 0 and mass 1. One field is
  // left over, and that "1" is taken for the next command.
  EXPECT_EQ(scene.objects[0].MeshCount, 0);
  EXPECT_EQ(scene.objects[0].SfereCount, 1);
  ExpectOneError("Errore 514", "'1' non è un'istruzione non valida (models\\m.3dm, riga 2) in LoadObject");
}

TEST_F(ModelFile, TextureWithColourReadsNoPath) {
  // Only a negative colour is followed by a texture path. If 255 asked for one as well, SetObjR
  // would be swallowed as the path and the radius would stay 0.
  int16_t o = Load(magic + "MakeObj,0,0,0,0,0,1,0,1,1\r\nEditObjMesh,0,2,2,255\r\nSetObjR,2\r\n");
  EXPECT_EQ(o, 0);
  EXPECT_TRUE(headless::recorded.messages.empty());
  EXPECT_EQ(scene.TextureCount, 0);
  EXPECT_FLOAT_EQ(scene.objects[0].BoundRadius, 2);
}

TEST_F(ModelFile, BadIndicesStopTheFileWithAClearMessage) {
  // Error 514 stands for an edit without its creation, 9 for an index outside its table or a
  // negative count, and 6 for a value that doesn't fit, such as a 1000 x 1000 grid against a limit
  // of 65535 points. In the last case the link comes before the grid, so it can only be checked
  // once reading is over, and its message has no line number.
  struct Case {
    const char* Body;
    const char* Title;
    const char* Text;
  } cases[] = {
      {"SetObjR,1", "Errore 514", "'SetObjR' senza un oggetto creato prima da 'MakeObj' (models\\m.3dm, riga 2) in LoadObject"},
      {"EditObjMesh,0,2,2,255", "Errore 514", "'EditObjMesh' senza un oggetto creato prima da 'MakeObj' (models\\m.3dm, riga 2) in LoadObject"},
      {"EditPolyPt,0,1,1,1", "Errore 514", "'EditPolyPt' senza una polilinea creata prima da 'MakePoly' (models\\m.3dm, riga 2) in LoadObject"},
      {"MakePoly,2,0,1\r\nEditObjSfere,0,0,0,0,1", "Errore 514",
       "'EditObjSfere' senza un oggetto creato prima da 'MakeObj' (models\\m.3dm, riga 3) in LoadObject"},
      {"MakeObj,0,0,0,0,0,1,1,1,1\r\nEditObjSfere,1,0,0,0,1", "Errore 9",
       "Indice non compreso nell'intervallo: sfera 1 (l'oggetto ne ha 1) (models\\m.3dm, riga 3) in LoadObject"},
      {"MakeObj,0,0,0,0,0,1,1,1,1\r\nEditObjMesh,3,2,2,0", "Errore 9",
       "Indice non compreso nell'intervallo: mesh 3 (l'oggetto ne ha 1) (models\\m.3dm, riga 3) in LoadObject"},
      {"MakeObj,0,0,0,0,0,1,1,1,1\r\nEditObjMesh,0,2,2,0\r\nEditObjMeshPt,0,2,0,0,0,0,0,0", "Errore 9",
       "Indice non compreso nell'intervallo: punto (2, 0) fuori dalla griglia 2 x 2 (models\\m.3dm, riga 4) in LoadObject"},
      {"MakeObj,0,0,0,0,0,1,1,1,1\r\nAddSfereLink,0,4,0,0", "Errore 9",
       "Indice non compreso nell'intervallo: mesh 4 (l'oggetto ne ha 1) (models\\m.3dm, riga 3) in LoadObject"},
      {"MakeObj,0,0,0,0,0,1,1,1,1\r\nEditObjMesh,0,-1,2,0", "Errore 9",
       "Indice non compreso nell'intervallo: punti della griglia lungo i -1 (models\\m.3dm, riga 3) in LoadObject"},
      {"MakeObj,0,0,0,0,0,1,1,1,1\r\nEditObjMesh,0,1000,1000,0", "Errore 6",
       "Overflow: punti della griglia 1000000 (al massimo 65535) (models\\m.3dm, riga 3) in LoadObject"},
      {"MakeObj,0,0,0,0,0,-5,1,1,1", "Errore 9",
       "Indice non compreso nell'intervallo: numero di mesh -5 (models\\m.3dm, riga 2) in LoadObject"},
      {"MakeObj,0,0,0,0,0,40000,1,1,1", "Errore 6",
       "Overflow: numero di mesh 40000 (da -32768 a 32767) (models\\m.3dm, riga 2) in LoadObject"},
      {"MakeObj,0,0,0,0,0,1,1,300,1", "Errore 6",
       "Overflow: visibile 300 (da 0 a 255) (models\\m.3dm, riga 2) in LoadObject"},
      {"MakeObj,1e39,0,0,0,0,1,1,1,1", "Errore 6",
       "Overflow: x 1e39 (oltre il limite di un numero a 32 bit) (models\\m.3dm, riga 2) in LoadObject"},
      {"MakeObj,0,0,0,0,0,1,1,1,1\r\nEditObjMeshPt,0,0,0,0,-1e400,0,0,0", "Errore 6",
       "Overflow: y -1e400 (oltre il limite di un numero a 32 bit) (models\\m.3dm, riga 3) in LoadObject"},
      {"MakeObj,0,0,0,0,0,1,1,1,1\r\nEditObjMesh,0,2,2,3000000000", "Errore 6",
       "Overflow: colore 3000000000 (da -2147483648 a 2147483647) (models\\m.3dm, riga 3) in LoadObject"},
      {"MakePoly,70000,0,1", "Errore 6",
       "Overflow: numero di punti 70000 (da -32768 a 32767) (models\\m.3dm, riga 2) in LoadObject"},
      {"MakePoly,-2,0,1", "Errore 9", "Indice non compreso nell'intervallo: numero di punti -2 (models\\m.3dm, riga 2) in LoadObject"},
      {"MakePoly,2,0,1\r\nEditPolyPt,2,0,0,0", "Errore 9",
       "Indice non compreso nell'intervallo: punto 2 (la polilinea ne ha 2) (models\\m.3dm, riga 3) in LoadObject"},
      {"MakeObj,0,0,0,0,0,1,1,1,1\r\nEditObjSfere,0,0,0,0,1\r\nAddSfereLink,0,0,2,0\r\nEditObjMesh,0,2,2,0", "Errore 9",
       "Indice non compreso nell'intervallo: la sfera 0 dell'oggetto 0 è collegata al punto (2, 0) della mesh 0 che "
       "non esiste (models\\m.3dm) in LoadObject"},
  };
  for (const Case& c : cases) {
    headless::recorded.messages.clear();
    // Starts the tables afresh for each case, so that object numbers begin at 0 again, as the last
    // message expects.
    InitSceneStore();
    Load(magic + c.Body);
    // Stops here when nothing was recorded, since messages[0] is read next.
    ASSERT_EQ(headless::recorded.messages.size(), 1u) << c.Body;
    EXPECT_EQ(headless::recorded.messages[0].Title, c.Title) << c.Body;
    EXPECT_EQ(headless::recorded.messages[0].Text, c.Text) << c.Body;
  }
}

TEST_F(ModelFile, LinksOutsideTheirGridAreDroppedEvenWhenTheFileFailsLater) {
  // The links are added before the mesh has a grid. Against the later 2 x 2 grid, (1, 1) and (0,
  // 1) fit and (5, 5) doesn't. The bad command at the end must not skip this clean-up.
  int16_t o = Load(magic +
                   "MakeObj,0,0,0,0,0,1,1,1,1\r\nEditObjSfere,0,0,0,0,1\r\n"
                   "AddSfereLink,0,0,1,1\r\nAddSfereLink,0,0,5,5\r\nAddSfereLink,0,0,0,1\r\n"
                   "EditObjMesh,0,2,2,0\r\nbroken\r\n");
  EXPECT_EQ(o, 0);
  ASSERT_EQ(headless::recorded.messages.size(), 1u);
  const Sfere& s = scene.objects[0].Sferes[0];
  // The kept links close the gap and hold their order: (1, 1) stays first and (0, 1) moves from
  // place 2 to place 1.
  ASSERT_EQ(s.LinkCount, 2);
  EXPECT_EQ(s.Links[0].I, 1);
  EXPECT_EQ(s.Links[1].J, 1);
}

}  // namespace
}  // namespace torvane
