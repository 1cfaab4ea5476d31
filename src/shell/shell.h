// Program-wide shell state: screen modes, options, fonts, sounds, and the helpers every screen shares.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include "level/level.h"
#include "platform/canvas.h"
#include "platform/font.h"
#include "platform/sound.h"
#include "platform/types.h"

class Host;

// Screen modes.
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
};
// Assign through SetScreenMode so the change is traced.
extern int32_t ScreenMode;
void SetScreenMode(int32_t mode);

#pragma pack(push, 1)
struct TOptions {
  uint8_t Particles;
  uint8_t FogQuality;
  uint8_t MenuQuality;
  uint8_t Ground;
  uint8_t Zoom;
  TShortString<10> PlayerName;
  int32_t FogFormat;
  int32_t MenuFormat;
};
#pragma pack(pop)
static_assert(sizeof(TOptions) == 24);
static_assert(offsetof(TOptions, PlayerName) == 5);
static_assert(offsetof(TOptions, FogFormat) == 16);
static_assert(offsetof(TOptions, MenuFormat) == 20);

extern TOptions Options;
extern bool FrameCounter;
extern bool FullScreenSwitch;
extern uint8_t CampaignLevelCount;

// The drawing surface every render routine draws on.
extern Canvas Screen;
// Fonts: instruments ("standard.Fnt"), menus ("menu2.Fnt"), highscores and creatures
// ("menu.Fnt"), intro console ("begin.fnt").
extern Font StandardFont, MenuFont, RoinkFont, BeginFont;

// Sounds.
extern SoundHandle MusicBack, MusicIntro;
extern SoundHandle SndMouseOver, SndEg, SndFuelAlert, SndHeatAlert, SndProp, SndCooler;
// Stops the four flight samples; when AskFirst, only those whose channel is active.
void StopFlightSounds(bool askFirst);
// Error box "Error" with Msg and the sound system's last error code.
void SoundError(const std::string& msg);

// Application control.
extern Host* TheHost;
void ShowErrorBox(const std::string& text);  // error icon, one OK button, caption "Error"
void FinalizeDevice();                        // closes the display
void TerminateApplication();                  // ends the program after the current routine
bool ApplicationTerminated();
// Finalize the device and terminate on an error (the reaction to most failed image loads and
// to a start-up that cannot go on); the program then exits with a failure status.
void FailAndTerminate();
// The program is ending because of an error, not because the player ended it.
bool ApplicationFailed();
// Measured frames per second of the frame timer.
int MeasuredFps();

// Shared screen helpers.
struct TRect {
  int32_t Left, Top, Right, Bottom;
};
// A rectangle given as left, top, width, height: Right = Left + Width, Bottom = Top + Height.
constexpr TRect RectLTWH(int32_t left, int32_t top, int32_t width, int32_t height) {
  return TRect{left, top, left + width, top + height};
}
bool PointInRect(TPoint p, const TRect& r);

extern TPoint CursorPos;
extern uint8_t CursorPattern;
extern ImageHandle CursorImage;
void MoveCursor();
void DrawCursor();

struct TStarReal {
  float X, Y;
};
extern TPoint StarField[256];
extern TStarReal StarFieldReal[256];
void ScatterStars();
void DrawStars(TColor32 color, int effect);
// Star steps of the screens.
void AdvanceStarsRight();        // X+1; past 511: X 0, Y Random(384)
void AdvanceStarsRightReenter(); // X+1; past 511: X -Random(64)
void AdvanceStarsDown();         // Y+1; past 383: Y -Random(64)

extern uint8_t TickCount;
extern bool InputArmed;
extern uint8_t KeyHold[256];
extern uint32_t ClickCount;
extern uint32_t ClickDelay;
void UpdateKeyHold(int limit);
void UpdateClickRepeat();

// Creatures of the last campaign level.
#pragma pack(push, 1)
struct TRoink {
  float BaseX, BaseY;
  uint8_t Pattern;
  uint8_t Facing;
  uint8_t Angle;
  uint8_t Pad11;
  float PosX, PosY;
  uint8_t OnScreen;
  uint8_t Pad21[3];
  TColor32 Color;
  uint8_t Motion;
  uint8_t Pad29;
  uint16_t Scale;
};
#pragma pack(pop)
static_assert(sizeof(TRoink) == 32);
extern TRoink Roinks[64];
void PopulateRoinks();

// Round half to even, as every screen coordinate conversion does.
int32_t RoundEven(double v);
