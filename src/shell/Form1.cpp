/*
 * Builds the main window, runs the start-up steps in order and takes everything down again.
 * ProgramStart makes the splash and the window first, then Form1_Load runs the steps, and a video
 * or audio module that fails leaves its mark in shell.startupAborted, which is read on the way
 * back up. Widgets have to exist before events are wired to them, and the map is loaded before the
 * HUD is made. Form1_Unload refuses while the wave device is open, so ProgramEnd stops the race
 * before it asks for the close.
 */
#include "shell/Form1.h"
#include <algorithm>
#include <cstdio>
#include "platform/Music.h"
#include "platform/Pad.h"
#include "platform/System.h"
#include "platform/Webcam.h"
#include "platform/Window.h"
#include "race/modOggetti.h"
#include "render/Mod3D.h"
#include "console/Console.h"
#include "core/Core.h"
#include "shell/Apply.h"
#include "shell/AutoQuality.h"
#include "shell/ControlsScreen.h"
#include "shell/Faults.h"
#include "shell/Gamepad.h"
#include "shell/GameTick.h"
#include "shell/Hud.h"
#include "shell/HudScreen.h"
#include "shell/Input.h"
#include "shell/Keyboard.h"
#include "shell/Menu.h"
#include "shell/MenuScreen.h"
#include "shell/Options.h"
#include "shell/OptionsScreen.h"
#include "shell/Results.h"
#include "shell/Settings.h"
#include "shell/TrackMap.h"
#include "shell/Windows.h"
#include "shell/frmLogo.h"
#include "shell/modWinDrag.h"
#include "sound/Effects.h"
#include "sound/Music.h"
#include "sound/SoundState.h"
#include "sound/waveOut_Module.h"
#include "vehicles/modDinamica.h"
#include "webcam/modEffects.h"
#include "webcam/WebcamState.h"
#include "webcam/modEscapi.h"

namespace torvane {

namespace {

const char* const closingLine = "\r\nL'applicazione verrà chiusa";

// Runs a start-up module; a failure shows the module's message instead of its own and ends the
// process. Its own (which file, what is wrong with it) goes to standard error.
template <class Body>
void StartupModule(const std::string& message, Body&& body) {
  // The list is read once Attempt has returned false, and front() relies on a failed attempt
  // having left at least one fault in it.
  Faults failure;
  if (Attempt(failure, "", body)) return;
  std::fprintf(stderr, "torvane: %s\n", failure.front().Error.Description.c_str());
  MessageBox(message + closingLine, "Torvane", iconError);
  // This sets a flag and returns normally, so StartupSteps has to test it after each module, and
  // ProgramStart tests it again to destroy the windows.
  shell.startupAborted = true;
}

void SetUpClocks() {
  race.GameT.interval = 25;
  race.GameT.tick = GameTick;
  // Every game tick is a step of the world and the lap clock counts them: none is dropped while
  // the machine can run them, and a frame is what waits.
  race.GameT.missed = MissedTicks::CatchUp;
  shell.RenderT.missed = MissedTicks::Skip;
  shell.RenderT.interval = 40;
  shell.RenderT.mininterval = 2;
  shell.RenderT.tick = RenderTick;
  shell.CaptureT.interval = 40;
  shell.CaptureT.mininterval = 5;
  shell.CaptureT.resolution = 2;
  shell.CaptureT.tick = CaptureTick;
  shell.tmrLogo.interval = 100;
  shell.tmrLogo.tick = LogoTick;
  // The splash clock is the one switched on here; the others are just configured and registered.
  shell.tmrLogo.enabled = true;
  // Form1_Unload stops and unregisters this same list, so a clock added here has to be added there
  // too.
  for (PrecisionTimer* t : {&race.GameT, &shell.RenderT, &shell.CaptureT, &shell.tmrLogo}) RegisterTimer(*t);
}

void WireForm1Events() {
  Widget& form = W(shell.Form1);
  form.OnKeyDown = Form1_KeyDown;
  form.OnKeyUp = Form1_KeyUp;
  form.OnKeyPress = Form1_KeyPress;
  platform.onPadEvent = Form1_PadEvent;
  form.OnResize = Form1_Resize;
  form.OnCloseRequest = Form1_Unload;
  // The menu pictures are part of the window's surface: they drag it too.
  for (int16_t surface : {shell.Form1, menu.imgLogo, menu.imgLogoBG}) {
    // The index is captured by value because the handler outlives the loop.
    W(surface).OnMouseDown = [surface](int buttons, int x, int y) {
      // A picture's position counts from the form, so the form's own is added to it; for the form
      // itself that would count it twice. Positions are in twips and the mouse in pixels: at 15
      // twips a pixel, a form at 1500, a picture at 300 and x = 7 give 1800 / 15 + 7 = 127.
      const int32_t left = W(shell.Form1).Left + (surface == shell.Form1 ? 0 : W(surface).Left);
      const int32_t top = W(shell.Form1).Top + (surface == shell.Form1 ? 0 : W(surface).Top);
      DragMouseDown(buttons, left / TwipsPerPixelX() + x, top / TwipsPerPixelY() + y);
    };
    W(surface).OnMouseMove = [](int buttons, int, int) { DragMouseMove(buttons); };
    W(surface).OnMouseUp = [](int, int, int) { DragMouseUp(); };
  }
}

// The start-up values that depend on the processors; applied with the other video settings.
void StartupSettings() {
  const int n = ProcessorCount();
  // One processor gives a limit of 3, with the lower filter and effects quality below; four give
  // 9.
  settings.casterLimit = CInt(2.0 * n + 1);
  settings.TxtFilter = n > 1 ? 2 : 1;
  settings.effectsQuality = n > 1 ? 1.0f : 0.75f;
  webcam.captureParams.mWidth = captureWidth;
  webcam.captureParams.mHeight = captureHeight;
  Randomize();
}

void HookWindow() {
  // The previous procedure is kept so that Form1_Unload can put it back. When the hook fails
  // savedWindowProc is left as it was, 0 meaning that there is nothing to restore.
  WindowProc previous = SetWindowProc(shell.Form1, EngineWindowProc);
  if (previous == nullptr)
    MessageBox("Errore durante il subclassing della finestra!", "Errore", iconError);
  else
    sound.savedWindowProc = reinterpret_cast<intptr_t>(previous);
}

// Runs inside Form1_Load's trap: a failure that reaches it skips the steps still to come, but does
// not set startupAborted, which is StartupModule's to set.
void StartupSteps() {
  StartupSettings();
  PlacePanels();
  console.lastCommand = "\\";
  ShowFaults(LoadFont("data\\fonts\\Font_01", shell.tPic));
  InitSceneStore();
  InitRaceTables();
  race.playerCount = 0;
  InitVideo();
  if (shell.startupAborted) return;
  InitAudio();
  if (shell.startupAborted) return;
  // It has a trap of its own, so a failure in there is shown and the settings below are still
  // applied.
  Inizializza();
  // A failure here is reported as the video panel's OK reports it, and the start-up goes on.
  Trap("cVidOptOK_Click", ApplyVideoSettings);
  ApplyAudioSettings();
  ForgetPads();
}

}  // namespace

void CreateForm1() {
  shell.Form1 = MakeWidget(wkWindow, -1, "Form1");
  Widget& form = W(shell.Form1);
  form.Caption = "Torvane";
  form.KeyPreview = true;
  form.BackColor = blackColour;
  form.Width = 600 * TwipsPerPixelX();
  form.Height = 312 * TwipsPerPixelY();
  SetWindowIcon(shell.Form1, "data\\images\\icon.bmp");
  LoadCursorPicture(cursorMenu, "data\\images\\cursor.bmp", 0, 0);
  LoadCursorPicture(cursorEmpty, "data\\images\\cursor_empty.bmp", 0, 0);
  // Hidden and without size, this box is never seen; StartupSteps hands it to LoadFont.
  shell.tPic = MakeControl(wkPictureBox, shell.Form1, "tPic", {0, 0, 0, 0});
  W(shell.tPic).Visible = false;
  CreateMenu();
  CreateCredits();
  CreateOptionsMenu();
  CreateVideoOptions();
  CreateAudioPanel();
  CreateGameOptions();
  CreateControls();
  CreateWebcamPanel();
  // Both logo pictures must have been made by now, since the drag handlers are attached to them
  // here.
  WireForm1Events();
  SetUpClocks();
}

void ResetGame() {
  Reset(shell);
  Reset(menu);
  Reset(options);
  Reset(controls);
  Reset(hud);
  Reset(input);
  Reset(resultsTable);
  Reset(trackMap);
  Reset(console);
  Reset(vehicles);
  Reset(race);
  Reset(camera);
  Reset(settings);
  Reset(autoQuality);
  Reset(render);  // joins the casting pool and empties the renderer's working tables too
  // Sound and webcam close their devices through the platform, so it goes after them.
  Reset(sound);
  Reset(webcam);
  Reset(scene);
  Reset(core);
  Reset(platform);
}

bool ProgramStart() {
  // Tested before anything is made, so a second instance leaves without having opened a window.
  if (!AcquireSingleInstance()) return false;
  CreateSplash();
  ShowWindow(shell.frmLogo);
  // Lets the splash paint itself before the loading below keeps the thread busy.
  DoEvents();
  CreateForm1();
  Form1_Load();
  if (!shell.startupAborted) return true;
  DestroyWindow(shell.frmLogo);
  DestroyWindow(shell.Form1);
  QuitEventLoop();
  return false;
}

void Form1_Load() { Trap("Load", StartupSteps); }

void InitVideo() {
  StartupModule("Si è verificato un errore durante l'inizializzazione del modulo video", [] {
    // Faults that a loader returns are shown and the next picture is tried; a failure that is
    // thrown ends the whole module and with it the start-up.
    ShowFaults(LoadPicArray2D("data\\images\\inside.bmp", webcam.insideHeader, webcam.insidePicture));
    ShowFaults(LoadPicArray2D("data\\images\\sky.bmp", render.skyHeader, render.skyPicture));
    ShowFaults(LoadPicArray2D("data\\sprites\\smoke.bmp", race.smokeHeader, race.smokeSprite));
    ShowFaults(LoadPicArray2D("data\\sprites\\water.bmp", race.waterHeader, race.waterSprite));
    ShowFaults(LoadPicArray2D("data\\sprites\\fireR.bmp", race.fireRedHeader, race.fireRedSprite));
    ShowFaults(LoadPicArray2D("data\\sprites\\fireY.bmp", race.fireYellowHeader, race.fireYellowSprite));
    scene.groundScale = 1.0f;
    // The header is complete before MakePicArray2D receives it to make the frame: 40 is the
    // header's own size in bytes, and 24 bits make three bytes a pixel.
    webcam.webcamFrameInfo = BITMAPINFOHEADER{};
    webcam.webcamFrameInfo.biSize = 40;
    webcam.webcamFrameInfo.biWidth = captureWidth;
    webcam.webcamFrameInfo.biHeight = captureHeight;
    webcam.webcamFrameInfo.biPlanes = 1;
    webcam.webcamFrameInfo.biBitCount = 24;
    ShowFaults(MakePicArray2D(webcam.webcamFrameInfo, webcam.webcamFrame));
    const int32_t devices = setupESCAPI();
    W(options.chkWebcam).Enabled = devices != 0;
    settings.webcamEnabled = devices > 0;
    ShowVideoSettings();
  });
}

void InitAudio() {
  StartupModule("Si è verificato un errore durante l'inizializzazione del modulo audio", [] {
    ListFiles("soundtracks\\", "*.mp3|*.wma", sound.trackList);
    sound.trackIndex = CInt(double(Rnd()) * double(sound.trackList.size() - 1));
    platform.onMusicDone = NextTrack;
    // The sound reaches the HUD and the message box through these callbacks, without calling the
    // shell by name.
    sound.onTrackStarted = ShowTrackTitle;
    sound.onWaveFault = ShowWaveFault;
    LoadEngineSample();
    ShowFaults(LoadEffectSounds());  // each effect is optional: the race goes on without it
    sound.gameClock = &race.GameT;
    // -1 means that no wave device is open; Form1_Unload refuses the close on any other value.
    sound.waveOutHandle = -1;
    HookWindow();
    sound.enginePitch = 0.1f;
  });
}

void Inizializza() {
  Trap("Inizializza", [](Faults& faults) {
    render.nearLimit = 0.01f;
    render.farLimit = 400;
    camera.Radius = 14;
    camera.camX = 0, camera.camY = 0, camera.camZ = -14;
    camera.camYaw = 0, camera.camPitch = 0;
    // Follows the yaw and pitch set just above, which it has to take into account.
    RefreshCameraTrig();
    render.lightRed = render.lightGreen = render.lightBlue = 1.0f;
    MakeTexture("data\\textures\\glass.bmp", faults);
    race.damagedGlassTexture = MakeTexture("data\\textures\\glass_b.bmp", faults);
    race.arrowObject = LoadObject("data\\models\\gps.3dm", faults);
    race.cupObject = LoadObject("data\\models\\cup.3dm", faults);
    Append(faults, LoadMap("data\\maps\\map_01\\map.loader"));
    // Without a first player at() throws, and without a car RaiseError ends the block; either way
    // the HUD below is not made. The loader faults gathered so far are still shown.
    const Obj* car = CarOf(race.players.at(0));
    if (!car) RaiseError(errSubscript);
    race.carTemplate = *car;
    CreateHud();
  });
}

void Form1_Resize() {
  // A minimised window has no useful client area, so the last layout is kept; an index below 0
  // means that the window is not made yet.
  if (shell.Form1 < 0 || W(shell.Form1).State == wsMinimised) return;
  const int32_t sw = ClientWidthTwips(shell.Form1), sh = ClientHeightTwips(shell.Form1);
  Guarded("Form1_Resize", [&] {
    // The floor of 1 keeps the division defined should the twips per pixel read 0.
    shell.viewWidth = sw / std::max(1, TwipsPerPixelX());
    shell.viewHeight = sh / std::max(1, TwipsPerPixelY());
  });
  LayoutPanels(sw, sh);
  LayoutMenu(sw, sh);  // the credits' lines take their panel's width
  Guarded("LayoutOptionsMenu", LayoutOptionsMenu);
  Guarded("LayoutWebcamPanel", LayoutWebcamPanel);
}

bool Form1_Unload() {
  // Refusing comes before anything is changed, so the close can be asked for again later.
  if (sound.waveOutHandle != -1) return false;
  // Tells ProgramEnd that the unload has been done and must not run a second time.
  shell.form1Unloaded = true;
  // The window's clocks go with it: a tick after the close would reach widgets that are gone.
  for (PrecisionTimer* t : {&race.GameT, &shell.RenderT, &shell.CaptureT, &shell.tmrLogo}) {
    t->enabled = false;
    UnregisterTimer(*t);
  }
  Trap("Unload", [] {
    ReleaseScene();
    // Takes EngineWindowProc off while the window still exists; the 0 stored next marks it as
    // done.
    if (sound.savedWindowProc != 0) SetWindowProc(shell.Form1, reinterpret_cast<WindowProc>(sound.savedWindowProc));
    sound.savedWindowProc = 0;
    MusicCommand("close");
  });
  // The close is granted even when a clean-up step failed, as the trap has already shown the
  // message.
  return true;
}

void ProgramEnd() {
  if (shell.Form1 >= 0 && !shell.form1Unloaded) {
    StopProcess();
    // If the close is refused even now the window is left alone, but the render workers are shut
    // down in either case.
    if (Form1_Unload()) DestroyWindow(shell.Form1);
  }
  ShutdownRenderWorkers();
}

void ReleaseScene() {
  for (PicArray2D* pic : {&render.skyPicture, &scene.groundImage, &scene.groundImageSmooth, &race.smokeSprite, &race.waterSprite,
                          &race.fireRedSprite, &race.fireYellowSprite, &webcam.insidePicture})
    PicArrayKill(*pic);
  // Free is 0 for a slot in use; the others are passed over, so nothing is killed twice.
  for (size_t i = 0; i < scene.objects.size(); ++i)
    if (scene.objects[i].Free == 0) KillObj(int16_t(i));
  for (size_t i = 0; i < scene.sprites.size(); ++i)
    if (scene.sprites[i].Free == 0) KillSprite(int16_t(i));
}

}  // namespace torvane
