// The screens of the program: one record per screen mode, and the one routine that changes screens.
#pragma once
#include <cstdint>

// Screen modes. Other values (2, 8, 9, 10, above 18) name no screen: nothing runs in them.
enum : int32_t {
  modeMainMenu = 0,
  modeFlight = 1,
  modeShop = 3,
  modeShopOpening = 4,
  modeEditor = 5,
  modeCredits = 6,
  modeGameSelect = 7,
  modeShopClosing = 11,
  modeOptions = 12,
  modePause = 13,
  modeIntro = 14,
  modeFileSelect = 15,
  modeHighscores = 16,
  modeReplay = 17,  // a recorded flight played back (from the main menu, or on its own)
  modeEnding = 18,  // the campaign won: the craft, the worlds, the totals; then the credits
};
constexpr int32_t kModeCount = 19;

// The active screen. Changed by SwitchScreen only (tests may set it with SetScreenMode).
extern int32_t ScreenMode;

// One screen: what every way in and every way out of it does, and its tick and frame. Ways in
// that take arguments (a score, a level, a file request) prepare those first and then switch.
struct TScreen {
  int32_t Mode;
  void (*Enter)(int32_t from);  // prepares the screen; From is the mode being left
  void (*Leave)(int32_t to);    // releases what the screen holds; To is the mode being entered
  void (*Process)();            // one tick
  void (*Render)();             // one frame
};

// Installs the program's screens; a mode outside 0..18 or given twice stops the program at
// once (a table that cannot be right).
void InstallScreens(const TScreen* screens, int count);
// Leaves the active screen, enters Mode, then makes it active, in this order and in the tick of
// the call (the rest of that tick still runs). A mode without a screen is reported and becomes
// active anyway, with nothing to run.
void SwitchScreen(int32_t mode);
// The first screen of the run: entered with nothing to leave.
void StartScreen(int32_t mode);
// Runs the tick or draws the frame of the active screen; modes without a screen do nothing.
void DispatchProcess();
void DispatchRender();
// The bare change of ScreenMode: traced, and the keys and buttons held now stay with the old
// screen (they read as released until let go). SwitchScreen's last step.
void SetScreenMode(int32_t mode);
