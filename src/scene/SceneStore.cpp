// The scene tables and the operations that create, edit and release their entries.
#include "scene/modPrimitive.h"

namespace torvane {

void Reset(SceneState& state) { state = SceneState{}; }

// Puts every table listed here back to one default entry with a count of 0, so indices handed out
// earlier no longer refer to anything. The font in scene.glyphs is not touched.
void InitSceneStore() {
  scene.textures.assign(1, Texture{});
  scene.objects.assign(1, Obj{});
  scene.polys.assign(1, Poly{});
  scene.sprites.assign(1, Sprite{});
  scene.labels.assign(1, Label{});
  scene.labelPics.assign(1, LabelPic{});
  scene.screenRects.assign(1, ScreenRect{});
  scene.TextureCount = scene.ObjCount = scene.PolyCount = scene.SpriteCount = 0;
  scene.LabelCount = scene.LabelPicCount = scene.ScreenRectCount = 0;
}

// Does not return. Callers index the table right after their test and rely on that.
void IndexError(const std::string& what) { RaiseError(errSubscript, ErrorDescription(errSubscript) + ": " + what); }

// A negative count is a subscript error and one above the limit an overflow; a count equal to the
// limit passes.
void CheckCount(int32_t count, int32_t limit, const std::string& what) {
  if (count < 0) RaiseError(errSubscript, ErrorDescription(errSubscript) + ": " + what + " " + std::to_string(count));
  if (count > limit)
    RaiseError(errOverflow, ErrorDescription(errOverflow) + ": " + what + " " + std::to_string(count) +
                                " (al massimo " + std::to_string(limit) + ")");
}

// The slot of the last texture that is free, else the one at TextureCount (growing by one).
static size_t TextureSlot() {
  // One past the end stands for "no free slot found"; any smaller value is a real index.
  size_t candidate = scene.textures.size();
  for (size_t i = 0; i < scene.textures.size(); ++i)
    if (scene.textures[i].Free != 0) candidate = i;
  if (candidate < scene.textures.size()) return candidate;
  if (scene.textures.size() <= size_t(scene.TextureCount)) scene.textures.resize(size_t(scene.TextureCount) + 1);
  return size_t(scene.TextureCount);
}

int16_t MakeTexture(const std::string& path, Faults& faults) {
  // Meshes that name the same path share one texture. The text is compared exactly, so "a.bmp" and
  // "A.bmp" are loaded as two.
  for (size_t i = 0; i < scene.textures.size(); ++i)
    if (scene.textures[i].Free == 0 && scene.textures[i].Path == path) return int16_t(i);
  // Slots are handed out as int16_t. The test comes after the search, so textures already loaded
  // are still found when the table is full.
  if (scene.TextureCount == std::numeric_limits<int16_t>::max()) RaiseError(errOverflow);
  size_t slot = TextureSlot();
  Texture& t = scene.textures[slot];
  t = Texture{};
  t.Path = path;
  ++scene.TextureCount;  // counted before loading: an unreadable file is not tried again
  // A failed load is reported but not raised: the slot keeps its path with an empty image, and its
  // index is returned as usual.
  Append(faults, LoadPicArray2D(path, t.Header, t.Image));
  return int16_t(slot);
}

int16_t FindTexture(const std::string& path, bool loadIfMissing, Faults& faults) {
  for (size_t i = 0; i < scene.textures.size(); ++i)
    if (scene.textures[i].Free == 0 && scene.textures[i].Path == path) return int16_t(i);
  // With loadIfMissing false this is a pure lookup, and -1 means no live texture has the path.
  return loadIfMissing ? MakeTexture(path, faults) : int16_t(-1);
}

int16_t MakeObj(float x, float y, float z, float yaw, float pitch, int16_t meshCount, int16_t sfereCount,
                uint8_t visible, float mass) {
  // A negative count must be stopped before the casts to size_t below, which would turn it into an
  // enormous size.
  CheckCount(meshCount, std::numeric_limits<int16_t>::max(), "numero di mesh");
  CheckCount(sfereCount, std::numeric_limits<int16_t>::max(), "numero di sfere");
  Obj o;  // made whole before it takes a slot: a failed allocation leaves the table as it was
  o.X = x, o.Y = y, o.Z = z, o.Yaw = yaw, o.Pitch = pitch;
  o.Visible = visible;
  o.Mass = mass;
  o.MeshCount = meshCount;
  o.SfereCount = sfereCount;
  o.Meshes.resize(size_t(meshCount));
  o.Sferes.resize(size_t(sfereCount));
  int16_t slot = TakeSlot(scene.objects, scene.ObjCount);
  scene.objects[size_t(slot)] = std::move(o);
  ++scene.ObjCount;
  return slot;
}

// Checked access for an object in use; a freed slot is refused like an index out of range. The
// reference lasts only until scene.objects grows, so do not hold it across MakeObj or
// DuplicateObj.
Obj& LiveObj(int16_t obj) {
  if (!(obj >= 0 && size_t(obj) < scene.objects.size() && scene.objects[size_t(obj)].Free == 0))
    IndexError("oggetto " + std::to_string(obj));
  return scene.objects[size_t(obj)];
}

// The copy has its own grids, spheres and links, so editing one object leaves the other alone.
// Textures are held by index and stay common to both. Mass and radius come from the source.
int16_t DuplicateObj(int16_t source, float x, float y, float z, float yaw, float pitch, uint8_t visible) {
  Obj copy = LiveObj(source);  // vectors copy deeply; taken before the table may grow
  int16_t slot = TakeSlot(scene.objects, scene.ObjCount);
  copy.X = x, copy.Y = y, copy.Z = z, copy.Yaw = yaw, copy.Pitch = pitch;
  copy.Visible = visible;
  scene.objects[size_t(slot)] = std::move(copy);
  ++scene.ObjCount;
  return slot;
}

void KillObj(int16_t index) {
  if (!(index >= 0 && size_t(index) < scene.objects.size())) IndexError("oggetto " + std::to_string(index));
  Obj& o = scene.objects[size_t(index)];
  // Killing an object twice does nothing the second time, so ObjCount drops once per object.
  if (o.Free != 0) return;
  // Goes through KillObjMesh so that MeshCount falls with each mesh not freed before, reaching 0
  // here.
  for (size_t m = 0; m < o.Meshes.size(); ++m) KillObjMesh(index, int16_t(m));
  // Swapping with a temporary gives the memory back; clear() would keep the capacity.
  std::vector<Sfere>().swap(o.Sferes);
  std::vector<Mesh>().swap(o.Meshes);
  --scene.ObjCount;
  o.Free = 255;
}

Sfere& ObjSfere(int16_t obj, int16_t sfere) {
  Obj& o = LiveObj(obj);
  if (!(sfere >= 0 && size_t(sfere) < o.Sferes.size()))
    IndexError("sfera " + std::to_string(sfere) + " (l'oggetto ne ha " + std::to_string(o.Sferes.size()) + ")");
  return o.Sferes[size_t(sfere)];
}

Mesh& ObjMesh(int16_t obj, int16_t mesh) {
  Obj& o = LiveObj(obj);
  if (!(mesh >= 0 && size_t(mesh) < o.Meshes.size()))
    IndexError("mesh " + std::to_string(mesh) + " (l'oggetto ne ha " + std::to_string(o.Meshes.size()) + ")");
  return o.Meshes[size_t(mesh)];
}

// Also empties the sphere's links, so EditObjSfere has to come before the AddSfereLink calls for
// that sphere.
void EditObjSfere(int16_t obj, int16_t sfere, float x, float y, float z, float r) {
  Sfere& s = ObjSfere(obj, sfere);
  s.X = x, s.Y = y, s.Z = z, s.R = r;
  s.Links.assign(1, SfereLink{});
  s.LinkCount = 0;  // the links went with the old table
}

void AddSfereLink(int16_t obj, int16_t sfere, int16_t mesh, int16_t i, int16_t j) {
  Sfere& s = ObjSfere(obj, sfere);
  // Called only for its check that the mesh exists; the result is not needed.
  ObjMesh(obj, mesh);
  // Only negative positions can be refused now, because the mesh may get its grid later.
  if (!(i >= 0 && j >= 0)) IndexError("punto (" + std::to_string(i) + ", " + std::to_string(j) + ")");
  if (s.LinkCount < 0 || s.LinkCount == std::numeric_limits<int16_t>::max()) RaiseError(errOverflow);
  // EditObjSfere leaves one blank entry with a count of 0. The first link fills that entry, the
  // second grows the table to 2.
  if (s.Links.size() <= size_t(s.LinkCount)) s.Links.resize(size_t(s.LinkCount) + 1);
  s.Links[size_t(s.LinkCount)] = SfereLink{mesh, i, j};
  ++s.LinkCount;
}

// Gives the mesh a new grid of default points, dropping the old ones, so points must be set after
// this call. On any error the mesh keeps its former grid and colour.
void EditObjMesh(int16_t obj, int16_t mesh, int16_t countI, int16_t countJ, int32_t color, int16_t textureIndex) {
  Mesh& m = ObjMesh(obj, mesh);
  // Each count is checked before the product, since two negative counts would multiply to a
  // positive one.
  CheckCount(countI, maxMeshPoints, "punti della griglia lungo i");
  CheckCount(countJ, maxMeshPoints, "punti della griglia lungo j");
  CheckCount(int32_t(countI) * countJ, maxMeshPoints, "punti della griglia");
  std::vector<MeshPt> grid(size_t(countI) * size_t(countJ));  // first: the counts never outgrow the grid
  m.Color = color;
  if (color >= 0)
    SplitColor(color, m.Red, m.Green, m.Blue);
  else
    m.TextureIndex = textureIndex;
  m.CountI = countI;
  m.CountJ = countJ;
  m.Points = std::move(grid);
}

// A negative colour changes only Color; the stored red, green and blue and the texture index stay
// as they were.
void SetMeshColor(int16_t obj, int16_t mesh, int32_t color) {
  Mesh& m = ObjMesh(obj, mesh);
  m.Color = color;
  if (color >= 0) SplitColor(color, m.Red, m.Green, m.Blue);
}

// Point (i, j) is entry i * CountJ + j: in a 3 x 4 grid, (2, 1) is entry 9 of 12. The last test is
// needed for a killed mesh, which keeps its counts but has no points.
bool InsideGrid(const Mesh& m, int32_t i, int32_t j) {
  return i >= 0 && j >= 0 && i < m.CountI && j < m.CountJ && size_t(i) * size_t(m.CountJ) + size_t(j) < m.Points.size();
}

static std::string GridPointText(const Mesh& m, int32_t i, int32_t j) {
  return "punto (" + std::to_string(i) + ", " + std::to_string(j) + ") fuori dalla griglia " +
         std::to_string(m.CountI) + " x " + std::to_string(m.CountJ);
}

void EditObjMeshPt(int16_t obj, int16_t mesh, int16_t i, int16_t j, float x, float y, float z, int32_t u, int32_t v) {
  Mesh& m = ObjMesh(obj, mesh);
  if (!(InsideGrid(m, i, j))) IndexError(GridPointText(m, i, j));
  MeshPt& p = MeshPoint(m, i, j);
  p.X = x, p.Y = y, p.Z = z, p.U = u, p.V = v;
}

// Frees the grid but leaves the entry in o.Meshes, so the numbers of the other meshes do not
// shift. It checks bounds only, and a second call on the same mesh changes nothing.
void KillObjMesh(int16_t obj, int16_t mesh) {
  if (!(obj >= 0 && size_t(obj) < scene.objects.size())) IndexError("oggetto " + std::to_string(obj));
  Obj& o = scene.objects[size_t(obj)];
  if (!(mesh >= 0 && size_t(mesh) < o.Meshes.size())) IndexError("mesh " + std::to_string(mesh));
  Mesh& m = o.Meshes[size_t(mesh)];
  if (m.Freed != 0) return;
  std::vector<MeshPt>().swap(m.Points);
  m.Freed = -1;
  --o.MeshCount;
}

int16_t MakePoly(int16_t pointCount, int32_t color, uint8_t visible) {
  CheckCount(pointCount, std::numeric_limits<int16_t>::max(), "numero di punti");
  Poly p;
  p.Visible = visible;
  p.Color = color;
  if (color >= 0) SplitColor(color, p.Red, p.Green, p.Blue);
  p.PointCount = pointCount;
  p.Points.resize(size_t(pointCount));
  // The slot is taken after the points are allocated, so a failed allocation leaves scene.polys
  // unchanged.
  int16_t slot = TakeSlot(scene.polys, scene.PolyCount);
  scene.polys[size_t(slot)] = std::move(p);
  ++scene.PolyCount;
  return slot;
}

void EditPolyPt(int16_t poly, int16_t k, float x, float y, float z) {
  if (!(poly >= 0 && size_t(poly) < scene.polys.size() && scene.polys[size_t(poly)].Free == 0))
    IndexError("polilinea " + std::to_string(poly));
  Poly& p = scene.polys[size_t(poly)];
  // Tested against the real size as well as PointCount, because the size decides what may be
  // indexed.
  if (!(k >= 0 && k < p.PointCount && size_t(k) < p.Points.size()))
    IndexError("punto " + std::to_string(k) + " (la polilinea ne ha " + std::to_string(p.PointCount) + ")");
  MeshPt& pt = p.Points[size_t(k)];
  pt.X = x, pt.Y = y, pt.Z = z;
}

int16_t MakeSprite(const BITMAP& header, const PicArray2D& picture, Vec3 at, float texelSize, float opacity,
                   uint8_t visible) {
  int16_t slot = TakeSlot(scene.sprites, scene.SpriteCount);
  Sprite& s = scene.sprites[size_t(slot)];
  // Clears what a former sprite left in the slot, including its hold on a picture.
  s = Sprite{};
  s.Header = header;
  s.Image.Bits = picture.Bits;  // shared, never copied
  s.X = at.X, s.Y = at.Y, s.Z = at.Z;
  s.TexelSize = texelSize;
  s.Opacity = opacity;
  s.Visible = visible;
  ++scene.SpriteCount;
  return slot;
}

void KillSprite(int16_t index) {
  if (!(index >= 0 && size_t(index) < scene.sprites.size())) IndexError("sprite " + std::to_string(index));
  Sprite& s = scene.sprites[size_t(index)];
  if (s.Free != 0) return;
  // Drops this sprite's reference only; the pixels live on while another picture shares them.
  PicArrayKill(s.Image);
  --scene.SpriteCount;
  s.Free = -1;
}

}  // namespace torvane
