// Program-wide shell state and the helpers every screen shares.
#include "shell/shell.h"

#include <cmath>
#include <cstring>
#include <string>

#include "platform/host.h"
#include "platform/input.h"
#include "platform/rng.h"
#include "platform/trace.h"
#include "shell/json.h"
#include "shell/registry.h"

int32_t ScreenMode;
TOptions Options;
bool FrameCounter;
bool FullScreenSwitch;
uint8_t CampaignLevelCount;

Canvas Screen;
Font StandardFont, MenuFont, RoinkFont, BeginFont;

SoundHandle MusicBack, MusicIntro;
SoundHandle SndMouseOver, SndEg, SndFuelAlert, SndHeatAlert, SndProp, SndCooler;

Host* TheHost;

TPoint CursorPos;
uint8_t CursorPattern;
ImageHandle CursorImage;
TPoint StarField[256];
TStarReal StarFieldReal[256];
uint8_t TickCount;
bool InputArmed;
uint8_t KeyHold[256];
uint32_t ClickCount;
uint32_t ClickDelay;
TRoink Roinks[64];

namespace {
bool g_terminated;
bool g_failed;
}

void SetScreenMode(int32_t mode) {
  if (mode != ScreenMode) {
    TraceEvent("mode " + std::to_string(mode));
    // Keys and clicks act on the screen where they were pressed.
    InputLatchHeld();
  }
  ScreenMode = mode;
}

int32_t RoundEven(double v) {
  if (!(v == v)) return 0;  // NaN
  const double r = std::nearbyint(v);
  if (r >= 2147483647.0) return 2147483647;
  if (r <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int32_t>(r);
}

void StopFlightSounds(bool askFirst) {
  for (SoundHandle h : {SndProp, SndFuelAlert, SndHeatAlert, SndCooler}) {
    if (!askFirst || ChannelIsActive(h)) SampleStop(h);
  }
}

void SoundError(const std::string& msg) {
  ShowErrorBox(msg + "\r\n" + "(error code: " + std::to_string(SoundErrorCode()) + ")");
}

void ShowErrorBox(const std::string& text) {
  TraceEvent("error " + text);
  if (TheHost) TheHost->ShowError("Error", text);
}

void FinalizeDevice() {
  if (TheHost) TheHost->CloseDisplay();
}

void TerminateApplication() { g_terminated = true; }
bool ApplicationTerminated() { return g_terminated; }

void FailAndTerminate() {
  FinalizeDevice();
  TerminateApplication();
  g_failed = true;
}

bool ApplicationFailed() { return g_failed; }

bool PointInRect(TPoint p, const TRect& r) {
  return r.Left <= p.X && p.X <= r.Right && r.Top <= p.Y && p.Y <= r.Bottom;
}

void MoveCursor() {
  const int64_t x = static_cast<int64_t>(CursorPos.X) + MouseDeltaX();
  if (x >= 0 && x <= 511) CursorPos.X = static_cast<int32_t>(x);
  const int64_t y = static_cast<int64_t>(CursorPos.Y) + MouseDeltaY();
  if (y >= 0 && y <= 383) CursorPos.Y = static_cast<int32_t>(y);
}

void DrawCursor() { Screen.DrawImage(CursorImage, CursorPos.X, CursorPos.Y, CursorPattern, fxBlend); }

void ScatterStars() {
  for (int i = 0; i < 256; ++i) {
    const int32_t x = Random(512);
    const int32_t y = Random(384);
    StarFieldReal[i] = {static_cast<float>(x), static_cast<float>(y)};
    StarField[i] = {x, y};
  }
}

void DrawStars(TColor32 color, int effect) { Screen.PlotPoints(StarField, 255, color, effect); }

void AdvanceStarsRight() {
  for (TPoint& s : StarField) {
    s.X += 1;
    if (s.X > 511) {
      s.X = 0;
      s.Y = Random(384);
    }
  }
}

void AdvanceStarsRightReenter() {
  for (TPoint& s : StarField) {
    s.X += 1;
    if (s.X > 511) s.X = -Random(64);
  }
}

void AdvanceStarsDown() {
  for (TPoint& s : StarField) {
    s.Y += 1;
    if (s.Y > 383) s.Y = -Random(64);
  }
}

void UpdateKeyHold(int limit) {
  for (int k = 0; k < 256; ++k) {
    KeyHold[k] = KeyDown(k) ? static_cast<uint8_t>(KeyHold[k] + 1) : 0;
    if (KeyHold[k] > limit) KeyHold[k] = 0;
  }
}

void UpdateClickRepeat() {
  if (MouseDown(0)) ClickCount += 1;
  if (ClickCount > ClickDelay) {
    ClickCount = 0;
    ClickDelay = 5;
  }
  if (MouseUp(0)) {
    ClickCount = 0;
    ClickDelay = 20;
  }
}

void PopulateRoinks() {
  static const float kStanding[19] = {77,   686,  1076, 1456, 1970, 3118, 3598, 4017, 4848, 4942,
                                      5326, 5648, 6032, 7055, 7457, 7985, 8336, 8782, 9628};
  const TLevel& level = CampaignLevels[13];
  auto groundAt = [&](float x) {
    return static_cast<float>(level.Points[ClampPointIndex(RoundEven(x / 32.0f))].Y);
  };
  auto randomColor = [] {
    const uint32_t b = static_cast<uint32_t>(Random(256));
    const uint32_t g = static_cast<uint32_t>(Random(256));
    const uint32_t r = static_cast<uint32_t>(Random(256));
    return 0xFF000000u + b * 0x10000u + g * 0x100u + r;
  };
  for (int i = 0; i < 19; ++i) {
    TRoink& e = Roinks[i];
    e.BaseX = kStanding[i];
    e.BaseY = groundAt(e.BaseX) - 16;
    e.Pattern = static_cast<uint8_t>(Random(4));
    e.Facing = 1;
    e.Angle = 64;
    e.Color = randomColor();
    e.Motion = 0;
    e.Scale = static_cast<uint16_t>(Random(64) + 224);
  }
  for (int i = 19; i < 64; ++i) {
    TRoink& e = Roinks[i];
    e.BaseX = static_cast<float>(Random(9920) + 160);
    const int32_t lift = Random(300) + 50;
    e.BaseY = groundAt(e.BaseX) - static_cast<float>(lift);
    e.Pattern = static_cast<uint8_t>(Random(4));
    e.Facing = 1;
    e.Angle = static_cast<uint8_t>(Random(256));
    e.Color = randomColor();
    e.Motion = static_cast<uint8_t>(Random(4));
    e.Scale = static_cast<uint16_t>(Random(64) + 224);
  }
  Roinks[14].Scale = static_cast<uint16_t>(Random(64) + 284);
  Roinks[18].Scale = static_cast<uint16_t>(Random(64) + 324);
}

namespace {
void ResetShell() {
  ScreenMode = 0;
  std::memset(&Options, 0, sizeof Options);
  FrameCounter = false;
  FullScreenSwitch = false;
  CampaignLevelCount = 0;
  CursorPos = {0, 0};
  CursorPattern = 0;
  CursorImage = 0;
  std::memset(StarField, 0, sizeof StarField);
  std::memset(StarFieldReal, 0, sizeof StarFieldReal);
  TickCount = 0;
  InputArmed = false;
  std::memset(KeyHold, 0, sizeof KeyHold);
  ClickCount = 0;
  ClickDelay = 0;
  std::memset(Roinks, 0, sizeof Roinks);
  g_terminated = false;
  g_failed = false;
  Screen.SetFiltering(true);
  Screen.SetClipRect(0, 0, Canvas::Width, Canvas::Height);
  InputReset();
}

void DumpShell(JsonOut& out) {
  out.Int("ScreenMode", ScreenMode);
  out.Int("TickCount", TickCount);
  out.Bool("InputArmed", InputArmed);
  out.BeginObject("CursorPos");
  out.Int("X", CursorPos.X);
  out.Int("Y", CursorPos.Y);
  out.EndObject();
  out.BeginObject("Options");
  out.Int("Particles", Options.Particles);
  out.Int("FogQuality", Options.FogQuality);
  out.Int("MenuQuality", Options.MenuQuality);
  out.Int("Ground", Options.Ground);
  out.Int("Zoom", Options.Zoom);
  out.Str("PlayerName", Options.PlayerName.Str());
  out.Int("FogFormat", Options.FogFormat);
  out.Int("MenuFormat", Options.MenuFormat);
  out.EndObject();
}

Registration reg([] {
  RegisterReset(ResetShell);
  RegisterStateDump(DumpShell);
  // A host that knows the pointer's place moves the game's cursor onto it.
  InputFollowCursor(&CursorPos.X, &CursorPos.Y);
});
}  // namespace
