// The model file loader: a magic line, then commands that build objects and polylines.
#include <string_view>

#include "platform/Files.h"
#include "scene/FieldReader.h"
#include "scene/modPrimitive.h"

namespace torvane {

namespace {

constexpr std::string_view modelMagic = "3DM - VER 1.0.0";

// One run of a model file.
struct ModelRun {
  FieldReader Reader;
  // Folder of the model file with its closing separator, put in place of "<path>" by ReadPath.
  std::string Folder;
  // An index into scene.objects or scene.polys, as CurrentIsPoly tells; -1 until the file has made
  // something.
  int16_t Current = -1;  // the object or polyline made last
  bool CurrentIsPoly = false;
  // Kept so that DropLinksOutsideGrids visits just these objects and LoadModelObject can return
  // the last one.
  std::vector<int16_t> Made;  // objects made by this file
  Faults Reported;             // its textures' and its own, in order
};

std::string BadCommandText(const std::string& word) {
  return "'" + ShownField(word) + "' non è un'istruzione non valida";
}

// Editing commands carry no object number; they act on what was made last. After MakeObj and then
// MakePoly, a SetObjR is refused, because Current now counts in scene.polys and would pick an
// unrelated object.
int16_t CurrentObj(const ModelRun& run, const char* command) {
  if (run.Current < 0 || run.CurrentIsPoly)
    RaiseError(errBadFormat, std::string("'") + command + "' senza un oggetto creato prima da 'MakeObj'");
  return run.Current;
}

int16_t CurrentPoly(const ModelRun& run) {
  if (run.Current < 0 || !run.CurrentIsPoly)
    RaiseError(errBadFormat, "'EditPolyPt' senza una polilinea creata prima da 'MakePoly'");
  return run.Current;
}

std::string ReadPath(ModelRun& run) { return SubstitutePath(ReadString(run.Reader), run.Folder); }

// Loads the texture ahead of use and drops its index: a later EditObjMesh finds it again by its
// path. A picture that cannot be loaded is added to Reported and the run goes on.
void DoMakeTexture(ModelRun& run) { MakeTexture(ReadPath(run), run.Reported); }

void DoMakeObj(ModelRun& run) {
  FieldReader& r = run.Reader;
  // One declaration per run of fields: its initializers are evaluated from left to right, so
  // values are taken in file order. As arguments of a single call their order would be
  // unspecified.
  float x = ReadSingle(r, "x"), y = ReadSingle(r, "y"), z = ReadSingle(r, "z"), yaw = ReadSingle(r, "imbardata"),
        pitch = ReadSingle(r, "beccheggio");
  int16_t meshCount = ReadInt16(r, "numero di mesh"), sfereCount = ReadInt16(r, "numero di sfere");
  // Only the upper limit is tested here; a negative count is refused by CheckCount inside MakeObj.
  if (sfereCount > maxModelSferes)
    RaiseError(errBadFormat,
               "troppe sfere: " + std::to_string(sfereCount) + " (massimo " + std::to_string(maxModelSferes) + ")");
  uint8_t visible = ReadByte(r, "visibile");
  float mass = ReadSingle(r, "massa");
  // Assigned only once MakeObj has returned, so a refused object leaves Current on the one before.
  run.Current = MakeObj(x, y, z, yaw, pitch, meshCount, sfereCount, visible, mass);
  run.CurrentIsPoly = false;
  run.Made.push_back(run.Current);
}

void DoSetObjR(ModelRun& run) {
  float r = ReadSingle(run.Reader, "raggio");
  LiveObj(CurrentObj(run, "SetObjR")).BoundRadius = r;
}

void DoEditObjSfere(ModelRun& run) {
  FieldReader& r = run.Reader;
  int16_t sfere = ReadInt16(r, "sfera");
  float x = ReadSingle(r, "x"), y = ReadSingle(r, "y"), z = ReadSingle(r, "z"), radius = ReadSingle(r, "raggio");
  EditObjSfere(CurrentObj(run, "EditObjSfere"), sfere, x, y, z, radius);
}

void DoEditObjMesh(ModelRun& run) {
  FieldReader& r = run.Reader;
  int16_t mesh = ReadInt16(r, "mesh"), countI = ReadInt16(r, "punti lungo i"), countJ = ReadInt16(r, "punti lungo j");
  int32_t color = ReadInt32(r, "colore");
  int16_t texture = 0;
  // A negative colour means the mesh is textured and one more field, the picture's path, follows.
  // With a colour of 0 or more that field must be absent, or it would be taken for the next
  // command.
  if (color < 0) {
    std::string path = ReadPath(run);
    CurrentObj(run, "EditObjMesh");  // refused before a texture is loaded for nothing
    texture = FindTexture(path, true, run.Reported);
  }
  EditObjMesh(CurrentObj(run, "EditObjMesh"), mesh, countI, countJ, color, texture);
}

void DoEditObjMeshPt(ModelRun& run) {
  FieldReader& r = run.Reader;
  int16_t mesh = ReadInt16(r, "mesh"), i = ReadInt16(r, "i"), j = ReadInt16(r, "j");
  float x = ReadSingle(r, "x"), y = ReadSingle(r, "y"), z = ReadSingle(r, "z");
  int32_t u = ReadInt32(r, "u"), v = ReadInt32(r, "v");
  EditObjMeshPt(CurrentObj(run, "EditObjMeshPt"), mesh, i, j, x, y, z, u, v);
}

// Adds to the links of a sphere set earlier by EditObjSfere, which empties its link table. The
// upper bounds of i and j are left to DropLinksOutsideGrids.
void DoAddSfereLink(ModelRun& run) {
  FieldReader& r = run.Reader;
  int16_t sfere = ReadInt16(r, "sfera"), mesh = ReadInt16(r, "mesh"), i = ReadInt16(r, "i"), j = ReadInt16(r, "j");
  AddSfereLink(CurrentObj(run, "AddSfereLink"), sfere, mesh, i, j);
}

void DoMakePoly(ModelRun& run) {
  FieldReader& r = run.Reader;
  // Kept in 16 bits: a count beyond them fails whether it is read as 32 bits first or not.
  int16_t pointCount = ReadInt16(r, "numero di punti");
  int32_t color = ReadInt32(r, "colore");
  uint8_t visible = ReadByte(r, "visibile");
  run.Current = MakePoly(pointCount, color, visible);
  run.CurrentIsPoly = true;
}

void DoEditPolyPt(ModelRun& run) {
  FieldReader& r = run.Reader;
  int16_t k = ReadInt16(r, "punto");
  float x = ReadSingle(r, "x"), y = ReadSingle(r, "y"), z = ReadSingle(r, "z");
  EditPolyPt(CurrentPoly(run), k, x, y, z);
}

// A command word and the handler that reads exactly the fields belonging to it.
struct ModelCommand {
  std::string_view Word;
  void (*Run)(ModelRun&);
};

constexpr ModelCommand modelCommands[] = {
    {"MakeTexture", DoMakeTexture},   {"MakeObj", DoMakeObj},         {"SetObjR", DoSetObjR},
    {"EditObjSfere", DoEditObjSfere}, {"EditObjMesh", DoEditObjMesh}, {"EditObjMeshPt", DoEditObjMeshPt},
    {"AddSfereLink", DoAddSfereLink}, {"MakePoly", DoMakePoly},       {"EditPolyPt", DoEditPolyPt},
};

// Words are compared exactly, case included. Only the handlers know how many fields a command has,
// so an unknown word cannot be skipped and ends the run.
void RunCommand(ModelRun& run, const std::string& word) {
  for (const ModelCommand& c : modelCommands)
    if (c.Word == word) return c.Run(run);
  RaiseError(errBadFormat, BadCommandText(word));
}

// Links are added before their meshes get a grid, so they can only be checked at the end; a link
// outside its grid would make a collision dent memory that is not there. Returns what was
// dropped first, empty when every link was sound.
std::string DropLinksOutsideGrids(const ModelRun& run) {
  std::string refused;
  for (int16_t index : run.Made) {
    Obj& o = scene.objects[size_t(index)];
    for (size_t s = 0; s < o.Sferes.size(); ++s) {
      Sfere& sfere = o.Sferes[s];
      // Sound links are moved down in place. kept never passes k, so a write cannot overwrite a
      // link not yet read: with links A, bad, C the table starts A, C and LinkCount becomes 2.
      int16_t kept = 0;
      for (int16_t k = 0; k < sfere.LinkCount && size_t(k) < sfere.Links.size(); ++k) {
        SfereLink link = sfere.Links[size_t(k)];
        bool inside = link.Mesh >= 0 && size_t(link.Mesh) < o.Meshes.size() &&
                      InsideGrid(o.Meshes[size_t(link.Mesh)], link.I, link.J);
        if (inside) sfere.Links[size_t(kept++)] = link;
        if (!inside && refused.empty())
          refused = "la sfera " + std::to_string(s) + " dell'oggetto " + std::to_string(index) +
                    " è collegata al punto (" + std::to_string(link.I) + ", " + std::to_string(link.J) +
                    ") della mesh " + std::to_string(link.Mesh) + " che non esiste";
      }
      sfere.LinkCount = kept;
    }
  }
  return refused;
}

void RunModel(ModelRun& run, const std::string& path) {
  OpenFieldFile(run.Reader, path, maxModelFileBytes);
  // Every error raised while commands run leaves with the file and line of the field read last.
  // Opening the file is outside, as there is no field to point at yet.
  WithFieldPlace(run.Reader, [&] {
    if (ReadString(run.Reader) != modelMagic) RaiseError(errBadFormat, "Formato file non supportato");
    while (MoreFields(run.Reader)) RunCommand(run, ReadString(run.Reader));
  });
  std::string refused = DropLinksOutsideGrids(run);
  // Raised after all links are cleaned, so the model is complete even though the load is reported
  // as failed. No line is given, since the file has been read to its end.
  if (!refused.empty()) IndexError(refused + " (" + ShownField(path) + ")");
}

}  // namespace

// Keeps the separator, so a file name can follow directly: "models/car.txt" gives "models/", and a
// bare file name gives an empty folder.
std::string FolderOf(const std::string& path) {
  size_t last = path.find_last_of("\\/");  // "/" too: modders on Linux write it
  return last == std::string::npos ? std::string() : path.substr(0, last + 1);
}

static ModelRun RunModelFile(const std::string& path, bool& failed, Faults& faults) {
  ModelRun run;
  run.Folder = FolderOf(path);
  failed = !Attempt(run.Reported, "LoadObject", [&] { RunModel(run, path); });
  // If the failure was RunModel's own report of dropped links, this second pass finds nothing left
  // to remove.
  if (failed) DropLinksOutsideGrids(run);  // what was made before the error stays safe to collide with
  // Moves the faults out, so callers may use Current and Made of the returned run but not
  // Reported.
  Append(faults, std::move(run.Reported));
  return run;
}

// Returns what was made last, object or polyline, even after an error part way through the file;
// -1 when nothing was made.
int16_t LoadObject(const std::string& path, Faults& faults) {
  bool failed = false;
  return RunModelFile(path, failed, faults).Current;
}

// Unlike LoadObject it looks at objects only, so a polyline at the end of the file does not change
// the result.
int16_t LoadModelObject(const std::string& path, bool& failed, Faults& faults) {
  ModelRun run = RunModelFile(path, failed, faults);
  return run.Made.empty() ? int16_t(-1) : run.Made.back();
}

}  // namespace torvane
