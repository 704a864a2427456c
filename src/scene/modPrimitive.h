// The scene store: textures, objects (meshes and collision spheres), polylines, sprites, the
// ground picture, and the 2D screen elements (bitmap font, labels, label pictures, rectangles).
// Plain records in the tables of `scene`; other modules read and write the fields in place.
#pragma once
#include <cstdint>
#include <limits>
#include <string>
#include <vector>
#include "scene/ModBitmap.h"
#include "core/Core.h"
#include "core/Maths.h"
#include "core/Values.h"

namespace torvane {

struct Texture {
  uint8_t Free = 0;
  std::string Path;
  BITMAP Header;
  PicArray2D Image;
};

struct SfereLink {
  int16_t Mesh = 0, I = 0, J = 0;
};

struct Sfere {
  float X = 0, Y = 0, Z = 0, R = 0;
  std::vector<SfereLink> Links;
  int16_t LinkCount = 0;
};

struct MeshPt {
  float X = 0, Y = 0, Z = 0;
  int32_t U = 0, V = 0;
};

struct Mesh {
  int16_t Freed = 0;
  int32_t Color = 0;
  uint8_t Red = 0, Green = 0, Blue = 0;
  int16_t CountI = 0, CountJ = 0;
  std::vector<MeshPt> Points;  // point (i, j) at i * CountJ + j
  int16_t TextureIndex = 0;
};

inline MeshPt& MeshPoint(Mesh& m, int i, int j) { return m.Points[size_t(i) * m.CountJ + j]; }
inline const MeshPt& MeshPoint(const Mesh& m, int i, int j) { return m.Points[size_t(i) * m.CountJ + j]; }

struct Obj {
  uint8_t Visible = 0;
  uint8_t Free = 0;  // 0 in use, 255 free
  float Mass = 0;
  float X = 0, Y = 0, Z = 0;
  float Yaw = 0, Pitch = 0;
  float BoundRadius = 0;
  int16_t SfereCount = 0;
  int16_t MeshCount = 0;
  std::vector<Sfere> Sferes;
  std::vector<Mesh> Meshes;
};

struct Poly {
  uint8_t Visible = 0;
  int16_t Free = 0;
  int32_t Color = 0;
  uint8_t Red = 0, Green = 0, Blue = 0;
  int16_t PointCount = 0;
  std::vector<MeshPt> Points;
};

struct Sprite {
  uint8_t Visible = 0;
  int16_t Free = 0;  // 0 in use, -1 free
  float X = 0, Y = 0, Z = 0;
  float TexelSize = 0;
  float Opacity = 0;
  BITMAP Header;
  PicArray2D Image;  // shares the source picture's storage
};

// Screen elements.
struct Glyph {
  uint8_t Present = 0;
  int32_t Width = 0, Height = 0;
  std::vector<uint8_t> Mask;  // (column k, row j from the bottom) at j * Width + k; 255 = ink
};
constexpr int firstGlyph = 32, lastGlyph = 249;

struct Label {
  uint8_t Visible = 0;
  uint8_t Free = 0;
  int16_t X = 0, Y = 0;
  int32_t Align = 0;
  std::string Text;  // UTF-8; drawn with the single-byte codes of its characters
  float Scale = 1;
  int16_t TabWidth = 0;
  uint8_t Red = 0, Green = 0, Blue = 0;
  float Opacity = 1;
};

struct LabelPic {
  uint8_t Visible = 0;
  int16_t Free = 0;
  float X = 0, Y = 0;
  BITMAP Header;
  PicArray2D Image;
};

struct ScreenRect {
  uint8_t Visible = 0;
  uint8_t Free = 0;
  int16_t X = 0, Y = 0;
  int16_t Width = 0, Height = 0;
  int32_t Kind = 0;
  uint8_t Red = 0, Green = 0, Blue = 0;
};

// The scene's tables, each with the count of its slots in use, and the font.
struct SceneState {
  std::vector<Texture> textures;
  std::vector<Obj> objects;
  std::vector<Poly> polys;
  std::vector<Sprite> sprites;
  std::vector<Label> labels;
  std::vector<LabelPic> labelPics;
  std::vector<ScreenRect> screenRects;
  int16_t TextureCount = 0, ObjCount = 0, PolyCount = 0, SpriteCount = 0;
  int16_t LabelCount = 0, LabelPicCount = 0, ScreenRectCount = 0;
  std::vector<Glyph> glyphs = std::vector<Glyph>(lastGlyph + 1);  // indices 32..249 used
  // The ground of the world: loaded by the map, darkened by the tyre marks, cast by the renderer
  // (the smoothed copy serves its linear filter). One header describes both pictures.
  BITMAP groundHeader;
  PicArray2D groundImage, groundImageSmooth;
  float groundScale = 1.0f;  // texels per world unit
};
inline SceneState scene;
void Reset(SceneState& state);  // empty tables, no font and no ground, as before InitSceneStore

void InitSceneStore();
// A texture file that cannot be loaded is added to faults; the texture stays, empty.
int16_t MakeTexture(const std::string& path, Faults& faults);
int16_t FindTexture(const std::string& path, bool loadIfMissing, Faults& faults);
int16_t MakeObj(float x, float y, float z, float yaw, float pitch, int16_t meshCount, int16_t sfereCount,
                uint8_t visible, float mass);
int16_t DuplicateObj(int16_t source, float x, float y, float z, float yaw, float pitch, uint8_t visible);
void KillObj(int16_t index);
// A new link table of one zeroed slot; LinkCount goes back to 0 with the old links.
void EditObjSfere(int16_t obj, int16_t sfere, float x, float y, float z, float r);
void AddSfereLink(int16_t obj, int16_t sfere, int16_t mesh, int16_t i, int16_t j);
void EditObjMesh(int16_t obj, int16_t mesh, int16_t countI, int16_t countJ, int32_t color, int16_t textureIndex);
void SetMeshColor(int16_t obj, int16_t mesh, int32_t color);
void EditObjMeshPt(int16_t obj, int16_t mesh, int16_t i, int16_t j, float x, float y, float z, int32_t u, int32_t v);
void KillObjMesh(int16_t obj, int16_t mesh);
int16_t MakePoly(int16_t pointCount, int32_t color, uint8_t visible);
void EditPolyPt(int16_t poly, int16_t k, float x, float y, float z);
int16_t MakeSprite(const BITMAP& header, const PicArray2D& picture, Vec3 at, float texelSize, float opacity,
                   uint8_t visible);
void KillSprite(int16_t index);

// Checked access. Every operation above refuses an index outside its table or grid with error 9
// (and a negative count with error 9, one too large with error 6) instead of writing outside it.
constexpr int32_t maxMeshPoints = 65535;  // points of one mesh grid
Obj& LiveObj(int16_t obj);                 // an object slot in use
Sfere& ObjSfere(int16_t obj, int16_t sfere);
Mesh& ObjMesh(int16_t obj, int16_t mesh);
bool InsideGrid(const Mesh& m, int32_t i, int32_t j);
[[noreturn]] void IndexError(const std::string& what);  // error 9 "...: what"
void CheckCount(int32_t count, int32_t limit, const std::string& what);

// Slot allocation of every table with a free flag: the first free slot, else the slot at the
// used-slot count (the table growing by one when it ends before it). The caller fills the record
// and then increments the count.
template <class Record>
int16_t TakeSlot(std::vector<Record>& table, int16_t count) {
  if (count < 0 || count == std::numeric_limits<int16_t>::max()) RaiseError(errOverflow);
  for (size_t i = 0; i < table.size(); ++i)
    if (table[i].Free != 0) return int16_t(i);
  if (table.size() <= size_t(count)) table.resize(size_t(count) + 1);
  return count;
}

// Model files (.3dm).
// The most collision spheres one object of a model may have: the collision step tests two
// objects sphere by sphere, so their counts multiply (the game's models use at most 19).
constexpr int16_t maxModelSferes = 64;
std::string FolderOf(const std::string& path);  // up to the last "\" (or "/"), empty without one
// Runs a model file; returns the object or polyline made last, -1 when none. An error ends the
// file and is added to faults " in LoadObject", after those of its textures; what was made stays,
// with any sphere link that names a point outside its mesh's grid dropped.
int16_t LoadObject(const std::string& path, Faults& faults);
// As LoadObject, but returns the last object the file made (-1 when none), even when a polyline
// came after it: what the map script places, drives and copies is always an object. failed is
// set when the file stopped on an error (added to faults).
int16_t LoadModelObject(const std::string& path, bool& failed, Faults& faults);

// Bitmap font and screen elements. `surface` is the scratch picture box used while loading (it
// shows the glyph loaded last; -1 for none). A glyph file that cannot be read (53, 70) or is not
// a picture (481) is only that character missing: one fault " in LoadFont" names the first.
Faults LoadFont(const std::string& folder, int16_t surface);
int16_t MakeLabel(ScreenPoint at, int32_t align, float scale, int16_t tabWidth, Rgb ink, uint8_t visible,
                  const std::string& text);
void MoveLabel(int16_t index, int16_t x, int16_t y);
void SetLabelColor(int16_t index, Rgb ink);
int16_t MakeLabelPic(int16_t x, int16_t y, int16_t width, int16_t height, uint8_t visible);
void MoveLabelPic(int16_t index, int16_t x, int16_t y);
// The rectangle's place is kept in 16 bits, as the record has it.
int16_t MakeScreenRect(const Rect& place, int32_t kind, Rgb colour, uint8_t visible);
void SetScreenRectColor(int16_t index, Rgb colour);

}  // namespace torvane
