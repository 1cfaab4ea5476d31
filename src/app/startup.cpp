// Start-up and shut-down: the options file, the switches, the devices, the first images and data.
#include "app/startup.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "app/program.h"
#include "campaign/briefings.h"
#include "campaign/shop.h"
#include "flight/assets.h"
#include "flight/replay.h"
#include "flight/roinks.h"
#include "flight/values.h"
#include "level/level.h"
#include "menus/mainmenu.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/images.h"
#include "platform/rng.h"
#include "platform/sound.h"
#include "shell/helpers.h"
#include "shell/screens.h"
#include "shell/shell.h"

namespace {
bool g_useSeed = false;
unsigned long long g_seed = 0;

void PresentToHost(const Canvas& canvas, void*) {
  if (TheHost) TheHost->Present(canvas);
}

void SetDefaultOptions() {
  std::memset(&Options, 0, sizeof Options);
  Options.Particles = 10;
  Options.FogQuality = 1;
  Options.MenuQuality = 1;
  Options.Ground = 4;
  Options.Zoom = 0;
  Options.PlayerName.Set("player");
  Options.FogFormat = 21;
  Options.MenuFormat = 21;
}

std::string AudioPath(const char* name) { return (DataFolder() / "audio" / name).string(); }

SoundHandle LoadSampleOrReport(const char* name, uint32_t flags) {
  const SoundHandle h = SampleLoad(AudioPath(name), flags);
  if (h == 0) SoundError("Can't load sample");
  return h;
}

// Start-up steps 9 onwards; false when start-up stops.
bool OpenDevicesAndLoad(const std::vector<std::string>& args) {
  // Display.
  std::string error;
  if (TheHost->OpenDisplay(FullScreenSwitch, error) != 0) {
    ShowErrorBox(error);
    FailAndTerminate();
    return false;
  }
  Screen.SetPresentTarget(PresentToHost, nullptr);
  if (!TheHost->OpenInput()) {
    FailAndTerminate();
    return false;
  }
  (void)args;
  QuickGame = false;

  // Sound: a missing device is reported once, and the game goes on silent: nothing is loaded,
  // since every load would fail for the same reason and report it again.
  const bool audio = TheHost->OpenAudio();
  if (!SoundInit(audio)) SoundError("Can't initialize digital sound system");
  SoundStart();
  if (SoundHasOutput()) {
    MusicBack = MusicLoad(AudioPath("back.mo3"), sndMusicRamp);
    MusicIntro = MusicLoad(AudioPath("intro.mo3"), sndMusicRamp);
    SndMouseOver = LoadSampleOrReport("mouseover.mp3", sndRestart);
    SndEg = LoadSampleOrReport("eg.mp3", sndRestart);
    SndFuelAlert = LoadSampleOrReport("fuelalert.mp3", sndLoop);
    SndHeatAlert = LoadSampleOrReport("fuelalert.mp3", sndLoop);
    SndProp = LoadSampleOrReport("prop.mp3", sndLoop);
    SndCooler = LoadSampleOrReport("cooler.mp3", sndRestart);
  }

  // Fonts: a font that cannot be loaded simply draws nothing.
  LoadFont(MenuFont, InDataFolder("menu2.Fnt").string(), fmtARGB1555);
  LoadFont(RoinkFont, InDataFolder("menu.Fnt").string(), fmtARGB1555);
  LoadFont(StandardFont, InDataFolder("standard.Fnt").string(), fmtARGB1555);

  // The first images. Each failure says why (a missing or damaged data.vtd ends here, and
  // would otherwise end the program without a word).
  struct FirstImage {
    ImageHandle* image;
    std::string key;
    int format;
  };
  const FirstImage firstImages[] = {
      {&CursorImage, "cursor", fmtARGB4444},
      {&TradeMenu.LevelPicture, "levelpic" + std::to_string(LevelNumber), fmtARGB4444},
      {&LandscapeImage, "landscape0", fmtARGB8888},
      {&RoinkImage, "roink", fmtARGB8888},
      {&NextArrowImage, "nextarrow", fmtARGB4444},
  };
  for (const FirstImage& f : firstImages) {
    if (const int code = LoadImage(*f.image, f.key, f.format); code != 0) {
      ShowErrorBox(ImageErrorText(code));
      FailAndTerminate();
      return false;
    }
  }

  // The campaign: a missing file is the start-up's I/O error like a damaged one (14 empty
  // levels would be flown silently otherwise).
  CampaignLevelCount = 14;
  LevelNumber = 0;
  static TLevel buffer;
  std::memset(&buffer, 0, sizeof buffer);
  for (int i = 0; i < CampaignLevelCount; ++i) {
    ReadCampaignLevel(i, buffer);
    CampaignLevels[i] = buffer;
  }
  PopulateRoinks();
  CursorPos = {255, 128};
  // The intro sets itself up as it becomes the first screen. A failed intro image terminates
  // the application, but the remaining steps still run; only the frame timer stays off.
  StartScreen(modeIntro);
  InitBriefings();
  FlightState = flightFlying;
  return !ApplicationTerminated();
}
}  // namespace

bool HasSwitch(const std::vector<std::string>& args, const std::string& name) {
  for (const std::string& a : args) {
    if (a.size() != name.size() + 1 || a[0] != '-') continue;
    bool same = true;
    for (std::size_t i = 0; i < name.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(a[i + 1])) !=
          std::tolower(static_cast<unsigned char>(name[i]))) {
        same = false;
        break;
      }
    if (same) return true;
  }
  return false;
}

void SetStartupSeed(bool useSeed, unsigned long long seed) {
  g_useSeed = useSeed;
  g_seed = seed;
}

bool FormCreate(Host& host, const std::vector<std::string>& args) {
  TheHost = &host;
  InstallProgram();
  if (g_useSeed)
    RandomSeed(g_seed);
  else
    RandomSeedFromClock();
  SetDefaultOptions();
  SetImageArchive(InDataFolder("data.vtd").string());
  KeepReplayFiles(true);
  try {
    // The file, or the defaults written into a new one.
    if (!ReadOptionsFile()) WriteOptionsFile();
    FrameCounter = HasSwitch(args, "framecounter");
    FullScreenSwitch = HasSwitch(args, "fullscreen");
    return OpenDevicesAndLoad(args);
  } catch (const IOError& e) {
    // An I/O error ends start-up at its step; the program then ends.
    ShowErrorBox(e.what());
    FailAndTerminate();
    return false;
  }
}

void FormDestroy() {
  // A flight still flown when the program ends is kept like any other.
  ReplayFlightEnded(endProgram);
  SoundFree();
  FreeFont(RoinkFont);
  FreeFont(StandardFont);
  FreeFont(MenuFont);
  FreeMainMenuImages();
  FinalizeDevice();
  if (TheHost) {
    TheHost->CloseInput();
    TheHost->CloseAudio();
  }
}

