#include "shell/Form1.h"
#include "platform/Music.h"
#include "platform/Pad.h"
#include "platform/System.h"
#include "platform/Webcam.h"
#include "platform/Window.h"
#include "race/modOggetti.h"
#include "render/Mod3D.h"
#include "console/Console.h"
#include "core/Core.h"
#include "shell/Faults.h"
#include "shell/Gamepad.h"
#include "shell/GameTick.h"
#include "shell/Hud.h"
#include "shell/Keyboard.h"
#include "shell/Menu.h"
#include "shell/Options.h"
#include "shell/frmLogo.h"
#include "shell/modWinDrag.h"
#include "sound/Music.h"
#include "sound/waveOut_Module.h"
#include "vehicles/modDinamica.h"
#include "webcam/modEffects.h"
#include "webcam/modEscapi.h"

namespace torvane {

namespace {

const char* const closingLine = "\r\nL'applicazione verrà chiusa";

Widget& W(int16_t index) { return widgets.at(size_t(index)); }

// Runs a start-up module; a failure shows its message and ends the process.
template <class Body>
void StartupModule(const std::string& message, Body&& body) {
  try {
    body();
  } catch (const std::exception&) {
    MessageBox(message + closingLine, "Torvane", iconError);
    shell.startupAborted = true;
  }
}

void SetUpClocks() {
  race.GameT.interval = 25;
  race.GameT.tick = GameTick;
  shell.RenderT.interval = 40;
  shell.RenderT.mininterval = 2;
  shell.RenderT.tick = RenderTick;
  shell.CaptureT.interval = 40;
  shell.CaptureT.mininterval = 5;
  shell.CaptureT.resolution = 2;
  shell.CaptureT.tick = CaptureTick;
  shell.tmrLogo.interval = 100;
  shell.tmrLogo.tick = LogoTick;
  shell.tmrLogo.enabled = true;
  for (PrecisionTimer* t : {&race.GameT, &shell.RenderT, &shell.CaptureT, &shell.tmrLogo}) RegisterTimer(*t);
}

void WireForm1Events() {
  Widget& form = W(shell.Form1);
  form.OnKeyDown = Form1_KeyDown;
  form.OnKeyUp = Form1_KeyUp;
  form.OnKeyPress = Form1_KeyPress;
  onPadEvent = Form1_PadEvent;
  form.OnResize = Form1_Resize;
  form.OnCloseRequest = Form1_Unload;
  // The menu pictures are part of the window's surface: they drag it too.
  for (int16_t surface : {shell.Form1, shell.imgLogo, shell.imgLogoBG}) {
    W(surface).OnMouseDown = [surface](int buttons, int x, int y) {
      const int32_t left = W(shell.Form1).Left + (surface == shell.Form1 ? 0 : W(surface).Left);
      const int32_t top = W(shell.Form1).Top + (surface == shell.Form1 ? 0 : W(surface).Top);
      DragMouseDown(buttons, left / TwipsPerPixelX() + x, top / TwipsPerPixelY() + y);
    };
    W(surface).OnMouseMove = [](int buttons, int, int) { DragMouseMove(buttons); };
    W(surface).OnMouseUp = [](int, int, int) { DragMouseUp(); };
  }
}

void StartupSettings() {
  const int n = ProcessorCount();
  workerThreadCount = CInt(2.0 * n + 1);
  TxtFilter = n > 1 ? 2 : 1;
  effectsQuality = n > 1 ? 1.0f : 0.75f;
  captureParams.mWidth = 107;
  captureParams.mHeight = 80;
  Randomize();
}

void HookWindow() {
  WindowProc previous = SetWindowProc(shell.Form1, EngineWindowProc);
  if (previous == nullptr)
    MessageBox("Errore durante il subclassing della finestra!", "Errore", iconError);
  else
    shell.savedWindowProc = reinterpret_cast<intptr_t>(previous);
}

void ShowDriverPicture(bool visible) { labelPics.at(size_t(driverPicture)).Visible = visible; }

void StartWebcam() {
  if (!webcamEnabled) {
    ShowDriverPicture(false);
    return;
  }
  const int32_t code = StartCapture(captureParams, captureBuffer);
  if (code != 0) MessageBox(CaptureErrorText(code), "Torvane", iconError);
  ShowDriverPicture(code == 0);
}

void MeasureFrameRate() {
  const uint32_t t = GetTickCount();
  if (int32_t(t - uint32_t(shell.fpsNextUpdate)) < 0) return;
  const int32_t passed = int32_t(t - uint32_t(shell.fpsTime));
  if (passed > 0) shell.fpsShown = int32_t(int64_t(shell.RenderT.tickCount) * 1000 / passed);
  shell.RenderT.tickCount = 0;
  shell.fpsTime = int32_t(t);
  UpdateFpsLabel();
  shell.fpsNextUpdate = int32_t(t + 500);
}

// One shaken coordinate of the driver window: centred on base when shaking hard.
int32_t ShakenOffset(float r, double base) {
  const double centred = shakeAmplitude > 1 ? double(r) - 0.5 : double(r);
  return CLng(centred * shakeAmplitude + base);
}

void UpdateDriverPicture() {
  if (!webcamEnabled) return;
  if (!PollCapture(captureBuffer, 0, 0, 107, 80, webcamFrameInfo, webcamFrame)) return;
  const float r = Rnd(), r2 = Rnd();
  webcamOffsetX = ShakenOffset(r, 10);
  webcamOffsetY = ShakenOffset(r2, 5);
  ReplaceBackground(webcamFrame, insideHeader, insidePicture);
  LabelPic& picture = labelPics.at(size_t(driverPicture));
  CopyWindow(webcamFrame, webcamFrameInfo, webcamOffsetX, webcamOffsetY, 70, 70, picture.Header, picture.Image);
}

void StartupSteps() {
  StartupSettings();
  PlacePanels();
  lastCommand = "\\";
  LoadFont("data\\fonts\\Font_01", shell.tPic);
  InitSceneStore();
  InitRaceTables();
  race.playerCount = 0;
  InitVideo();
  if (shell.startupAborted) return;
  InitAudio();
  if (shell.startupAborted) return;
  Inizializza();
  cGameOptOK_Click();
  cVidOptOK_Click();
  ConfirmAudioOptions();
  for (int16_t i = 0; i < bindableActionCount; ++i) LoadKeyBinding(i);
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
  shell.tPic = MakeControl(wkPictureBox, shell.Form1, "tPic", 0, 0, 0, 0);
  W(shell.tPic).Visible = false;
  CreateMenu();
  CreateCredits();
  CreateOptionsMenu();
  CreateVideoOptions();
  CreateAudioPanel();
  CreateGameOptions();
  CreateControls();
  CreateWebcamPanel();
  WireForm1Events();
  SetUpClocks();
}

void Reset(ShellState& state) { state = ShellState{}; }

void ResetGame() {
  Reset(shell);
  Reset(console);
  Reset(vehicles);
  Reset(race);
  Reset(camera);
  // The zoom follows the frame size: a frame made anew makes it anew. (Until the renderer's own
  // record comes, whose Reset covers this.)
  frameWidth = frameHeight = 0;
  Reset(core);
  // Still to come from their owners, in this order: Reset(settings), Reset(render) and
  // Reset(renderWork), Reset(sound), Reset(webcam), Reset(scene), and Reset(platform) last.
}

bool ProgramStart() {
  if (!AcquireSingleInstance()) return false;
  CreateSplash();
  ShowWindow(shell.frmLogo);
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
    LoadPicArray2D("data\\images\\inside.bmp", insideHeader, insidePicture);
    LoadPicArray2D("data\\images\\sky.bmp", skyHeader, skyPicture);
    LoadPicArray2D("data\\sprites\\smoke.bmp", race.smokeHeader, race.smokeSprite);
    LoadPicArray2D("data\\sprites\\water.bmp", race.waterHeader, race.waterSprite);
    LoadPicArray2D("data\\sprites\\fireR.bmp", race.fireRedHeader, race.fireRedSprite);
    LoadPicArray2D("data\\sprites\\fireY.bmp", race.fireYellowHeader, race.fireYellowSprite);
    groundScale = 1.0f;
    webcamFrameInfo = BITMAPINFOHEADER{};
    webcamFrameInfo.biSize = 40;
    webcamFrameInfo.biWidth = 107;
    webcamFrameInfo.biHeight = 80;
    webcamFrameInfo.biPlanes = 1;
    webcamFrameInfo.biBitCount = 24;
    MakePicArray2D(webcamFrameInfo, webcamFrame);
    const int32_t devices = setupESCAPI();
    W(chkWebcam).Enabled = devices != 0;
    W(chkWebcam).Checked = devices > 0;
    RefreshWebcamRow();
  });
}

void InitAudio() {
  StartupModule("Si è verificato un errore durante l'inizializzazione del modulo audio", [] {
    effectsVolume = 1.0f;
    ListFiles("soundtracks\\", "*.mp3|*.wma", trackList);
    trackIndex = CInt(double(Rnd()) * double(trackList.size() - 1));
    onMusicDone = NextTrack;
    LoadEngineSample();
    waveOutHandle = -1;
    HookWindow();
    enginePitch = 0.1f;
  });
}

void Inizializza() {
  Trap("Inizializza", [] {
    nearLimit = 0.01f;
    farLimit = 400;
    camera.Radius = 14;
    camera.camX = 0, camera.camY = 0, camera.camZ = -14;
    camera.camYaw = 0, camera.camPitch = 0;
    RefreshCameraTrig();
    lightRed = lightGreen = lightBlue = 1.0f;
    MakeTexture("data\\textures\\glass.bmp");
    race.damagedGlassTexture = MakeTexture("data\\textures\\glass_b.bmp");
    race.arrowObject = LoadObject("data\\models\\gps.3dm");
    race.cupObject = LoadObject("data\\models\\cup.3dm");
    LoadMap("data\\maps\\map_01\\map.loader");
    race.carTemplate = objects.at(size_t(race.players.at(0).CarObj));
    CreateHud();
  });
}

void StartProcess() {
  Trap("StartProcess", [] {
    if (shell.RenderT.enabled) return;
    shell.tmrLogo.enabled = false;
    StartWebcam();
    SetWindowCursor(shell.Form1, cursorEmpty);
    race.GameT.enabled = true;
    // Resuming from the menu always runs the race: a pause left before Escape ends here.
    Guarded("StartProcess", [] { labels.at(size_t(shell.hudPause)).Visible = 0; });
    // The meter starts over with the clock: ticks counted before a stop belong to no measurement.
    shell.fpsTime = int32_t(GetTickCount());
    shell.fpsNextUpdate = int32_t(uint32_t(shell.fpsTime) + 500);
    shell.RenderT.tickCount = 0;
    shell.RenderT.enabled = true;
    if (waveOutHandle == -1) {
      WaveOutOpen();
      WaveOutPrepareHeader();
      WaveOutWrite();
    }
  });
}

void StopProcess() {
  Trap("StopProcess", [] {
    if (!shell.RenderT.enabled) return;
    race.GameT.enabled = false;
    shell.RenderT.enabled = false;
    SetWindowCursor(shell.Form1, cursorMenu);
    if (waveOutHandle != -1) {
      WaveOutReset();
      WaveOutUnprepareHeader();
      WaveOutClose();
    }
    if (webcamEnabled) StopCapture(1000);
  });
}

void ShowMainMenu() {
  W(shell.Form1).BackColor = blackColour;
  ClearWindow(shell.Form1);
  ShowMenu(true);
  if (FocusedWidget() == shell.Form1) SetFocus(shell.cSTART);  // back from the race: the keyboard starts at the top
  shell.tmrLogo.enabled = true;
}

void RenderTick() {
  Guarded("MeasureFrameRate", MeasureFrameRate);
  Guarded("UpdateDriverPicture", UpdateDriverPicture);
  UpdateHud();
  Guarded("RenderFrame", [] { RenderFrame(shell.Form1, shell.viewWidth, shell.viewHeight); });
}

void PauseToggle() {
  race.GameT.enabled = !race.GameT.enabled;
  Guarded("PauseToggle", [] { labels.at(size_t(shell.hudPause)).Visible = !race.GameT.enabled; });
}

bool Form1_Unload() {
  if (waveOutHandle != -1) return false;
  shell.form1Unloaded = true;
  Trap("Unload", [] {
    ReleaseScene();
    if (shell.savedWindowProc != 0) SetWindowProc(shell.Form1, reinterpret_cast<WindowProc>(shell.savedWindowProc));
    shell.savedWindowProc = 0;
    MusicCommand("close");
  });
  return true;
}

void ProgramEnd() {
  if (shell.Form1 >= 0 && !shell.form1Unloaded) {
    StopProcess();
    if (Form1_Unload()) DestroyWindow(shell.Form1);
  }
  ShutdownRenderWorkers();
}

void ReleaseScene() {
  for (PicArray2D* pic : {&skyPicture, &groundImage, &groundImageSmooth, &race.smokeSprite, &race.waterSprite,
                          &race.fireRedSprite, &race.fireYellowSprite, &insidePicture})
    PicArrayKill(*pic);
  for (size_t i = 0; i < objects.size(); ++i)
    if (objects[i].Free == 0) KillObj(int16_t(i));
  for (size_t i = 0; i < sprites.size(); ++i)
    if (sprites[i].Free == 0) KillSprite(int16_t(i));
}

}  // namespace torvane
