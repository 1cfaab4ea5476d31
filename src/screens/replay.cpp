// The replay screen: a recorded flight shown by the idle main menu, or on its own (kestor -replay).
#include "screens/replay.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "campaign/highscores.h"
#include "flight/assets.h"
#include "flight/flight.h"
#include "flight/render.h"
#include "flight/replay.h"
#include "flight/snapshot.h"
#include "flight/start.h"
#include "platform/canvas.h"
#include "platform/files.h"
#include "platform/font.h"
#include "platform/input.h"
#include "shell/fields.h"
#include "shell/helpers.h"
#include "shell/screens.h"
#include "shell/shell.h"

TReplayScreen ReplayScreen;

namespace {

// What the menu had before its replay: the whole flight world, the flight images and its arming.
struct TMenuKept {
  TFlightWorld World;
  TFlightImages Images;
  bool MenuArmed;
};
TMenuKept g_kept;
std::vector<std::string> g_demos;

constexpr TColor32 kLabelColor = 0x000000FFu;  // red, as a recording light
constexpr TColor32 kNameColor = 0x00FFFFFFu;
constexpr TColor32 kWarnColor = 0x0000FFFFu;

// The shipped replays ("replays/demo*.krp" in the data folder), the next one in turn first.
bool LoadNextDemo() {
  const std::filesystem::path folder = DataFolder() / "replays";
  ListFolder(folder, ".krp", g_demos);
  int count = 0;
  for (const std::string& name : g_demos)
    if (name.rfind("demo", 0) == 0) g_demos[count++] = name;
  for (int tried = 0; tried < count; ++tried) {
    const int i = static_cast<int>(static_cast<uint32_t>(ReplayScreen.NextDemo) % count);
    ReplayScreen.NextDemo = (i + 1) % count;
    std::string why;
    if (LoadReplayFile(folder / g_demos[i], why)) return true;
  }
  return false;
}

// The flight's images for the replay, the replay's world in place, and its ground.
void BeginPlaying() {
  LoadFlightAssets();
  StartPlayback();
  LoadLandscapeImage();
  ReplayScreen.Loaded = ReplayPlaying();
  ReplayScreen.HoldTicks = 0;
}

void EndReplay() {
  if (ReplayScreen.Attract) {
    SwitchScreen(modeMainMenu);
  } else {
    TerminateApplication();
  }
}

}  // namespace

bool PlayReplayFile(const std::filesystem::path& path, std::string& why) {
  if (!LoadReplayFile(path, why)) return false;
  SwitchScreen(modeReplay);
  return true;
}

void ReplayEnter(int32_t from) {
  ReplayScreen.Attract = from == modeMainMenu;
  ReplayScreen.Loaded = false;
  if (ReplayScreen.Attract) {
    // The menu's state is kept aside whole, so that it comes back exactly as it was; then the
    // best score's flight, else the shipped ones in turn.
    TakeFlightWorld(g_kept.World);
    SetAsideFlightImages(g_kept.Images);
    g_kept.MenuArmed = MenuArmed;
    if (!LoadBestScoreReplay() && !LoadNextDemo()) return;
  } else {
    PlayBackgroundMusic();
  }
  BeginPlaying();
}

void ReplayLeave(int32_t) {
  StopPlayback();
  StopFlightSounds(true);
  if (ReplayScreen.Attract) {
    PutFlightWorld(g_kept.World);
    PutBackFlightImages(g_kept.Images);
    MenuArmed = g_kept.MenuArmed;
  }
  ReplayScreen.Loaded = false;
}

void ReplayScreenTick() {
  UpdateInput();
  if (ReplayScreen.Attract ? AnyInputNow() : KeyDown(keyEscape)) {
    EndReplay();
    return;
  }
  if (!ReplayScreen.Loaded) {
    EndReplay();
    return;
  }
  if (PlaybackBeginTick()) {
    FlightTick();
  } else if (++ReplayScreen.HoldTicks >= kReplayHoldTicks) {
    EndReplay();
  }
}

void DrawReplayScreen() {
  if (!ReplayScreen.Loaded) {
    Screen.Clear(0xFF000000u);
    Screen.Present();
    return;
  }
  DrawFlightScene();
  // The label: a small red REPLAY and the pilot's name, bottom left, clear of the instruments.
  StandardFont.Scale = 256;
  const std::string name = LoadedReplay().PlayerName.Str();
  const int nameWidth = TextWidth(StandardFont, name);
  const int width = std::max(TextWidth(StandardFont, "REPLAY") + 18, nameWidth + 10);
  Screen.FillRect(4, 344, width, 36, 0x80000000u, fxBlend);
  if (TickCount % 100 < 60 || PlaybackFinished()) Screen.FillRect(9, 350, 6, 6, 0xFF0000FFu, fxOpaque);
  TextOut(Screen, StandardFont, "REPLAY", 19, 346, kLabelColor);
  TextOut(Screen, StandardFont, name, 9, 362, kNameColor);
  if (ReplayMismatchTick() >= 0 && !ReplayScreen.Attract) {
    const std::string note = "DIFFERS FROM TICK " + std::to_string(ReplayMismatchTick());
    TextOut(Screen, StandardFont, note, 508 - TextWidth(StandardFont, note), 362, kWarnColor);
  }
  Screen.EndScene();
  Screen.Present();
}

void ResetReplayScreen() {
  ReplayScreen = TReplayScreen{};
  g_demos.clear();
}

void DumpReplayScreen(JsonOut& out) {
  Fields{out}("ReplayAttract", ReplayScreen.Attract)("ReplayLoaded", ReplayScreen.Loaded)(
      "ReplayHoldTicks", ReplayScreen.HoldTicks)("ReplayNextDemo", ReplayScreen.NextDemo);
  DumpReplay(out);
}
