// The campaign's ending: the craft rising past the fourteen worlds, the congratulation and the totals, then the credits.
#include "screens/ending.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "campaign/shop.h"
#include "campaign/totals.h"
#include "flight/assets.h"
#include "flight/craft.h"
#include "level/level.h"
#include "platform/canvas.h"
#include "platform/font.h"
#include "platform/images.h"
#include "platform/input.h"
#include "shell/fields.h"
#include "shell/helpers.h"
#include "shell/screens.h"
#include "shell/shell.h"

TEnding Ending;

namespace {

constexpr TColor32 kGreen = 0x0000FF00u;
constexpr TColor32 kYellow = 0x0000FFFFu;
constexpr int kWorldCount = 14;
// The worlds appear one after another, this many ticks apart, in two rows of seven.
constexpr int kWorldStep = 12;
constexpr int kThumb = 40;           // a world's picture, pixels square
constexpr int kWorldsLeft = 262;
constexpr int kWorldsTop = 58;
constexpr int kTicksPerSecond = 100;
constexpr int kCraftX = 448;  // the craft hangs below the worlds, clear of the words

bool LoadEndingImage(ImageHandle& image, const std::string& key, int format) {
  const int code = LoadImage(image, key, format);
  if (code == 0) return true;
  ShowErrorBox(ImageErrorText(code));
  FailAndTerminate();
  return false;
}

void FreeEndingImages() {
  FreeImage(Ending.Panel);
  FreeImage(Ending.CraftImage);
  FreeImage(Ending.Flame);
  for (ImageHandle& w : Ending.Worlds) FreeImage(w);
}

void Centred(const Font& font, const std::string& text, int x, int y, TColor32 color) {
  TextOut(Screen, font, text, x - TextWidth(font, text) / 2, y, color);
}

void Row(const char* label, const std::string& value, int y) {
  TextOut(Screen, StandardFont, label, 22, y, kGreen);
  TextOut(Screen, StandardFont, value, 232 - TextWidth(StandardFont, value), y, kGreen);
}

// Thousands set apart: 1,234,567.
std::string Grouped(int64_t n) {
  const std::string digits = std::to_string(n < 0 ? -n : n);
  std::string out = n < 0 ? "-" : "";
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

std::string Duration(int64_t ticks) {
  const int64_t seconds = ticks / kTicksPerSecond;
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
  return text;
}

// The image's pattern scaled to Pixels wide.
int ScaleFor(ImageHandle image, int pixels) {
  const ImageData* data = GetImage(image);
  if (!data || data->PatternWidth <= 0) return 256;
  return pixels * 256 / data->PatternWidth;
}

void DrawTotals() {
  const TCampaignTotals& t = CampaignTotals;
  Screen.DrawImage(Ending.Panel, 0, 0, 0, fxBlend | fxMirror);
  StandardFont.Scale = 256;
  Centred(StandardFont, "campaign totals", 127, 30, kGreen);
  Row("money earned:", Grouped(t.MoneyEarned) + " $", 62);
  Row("landings:", std::to_string(t.Landings), 82);
  Row("crashes:", std::to_string(t.Crashes), 102);
  Row("fuel burned:", Grouped(std::llround(t.FuelBurned)) + " kg", 122);
  Row("time flown:", Duration(t.TicksFlown), 142);
  Row("money left:", Grouped(Craft.Money) + " $", 172);
}

void DrawWorlds() {
  Screen.DrawImage(Ending.Panel, 256, 0, 0, fxBlend);
  StandardFont.Scale = 256;
  Centred(StandardFont, "worlds flown", 384, 30, kGreen);
  const int shown = std::min(kWorldCount, Ending.Ticks / kWorldStep);
  for (int i = 0; i < shown; ++i) {
    const int x = kWorldsLeft + (i % 4) * (kThumb + 20) + (i >= 12 ? kThumb + 20 : 0);
    const int y = kWorldsTop + (i / 4) * (kThumb + 4);
    Screen.DrawImageScaled(Ending.Worlds[i], x, y, ScaleFor(Ending.Worlds[i], kThumb), 0, fxAdd);
  }
  // The newest world's name under the pictures.
  if (shown > 0) {
    const int newest = Ending.Ticks / kWorldStep >= kWorldCount + 8 ? -1 : shown - 1;
    const std::string name =
        newest < 0 ? "all fourteen worlds" : CampaignLevels[newest].Title.Str();
    Centred(StandardFont, name, 384, 232, kYellow);
  }
}

void DrawCraft() {
  // The craft rises from below into the middle of the lower half and hangs there on its flame.
  const float rise = std::min(1.0f, static_cast<float>(Ending.Ticks) / 300.0f);
  const int y = 430 - static_cast<int>(std::lround(95.0f * (1.0f - (1.0f - rise) * (1.0f - rise))));
  const int bob = static_cast<int>(std::lround(3.0 * std::sin(Ending.Ticks / 40.0)));
  // The flame flickers by the clock: drawing never draws from the game's random numbers.
  const int flicker = (Ending.Ticks * 37) % 60;
  // The flame's first patterns are its brightest (a flame particle darkens as it ages).
  const ImageData* flame = GetImage(Ending.Flame);
  const int patterns = flame && flame->PatternCount > 0 ? flame->PatternCount : 1;
  for (int k = 0; k < 3; ++k)
    Screen.DrawImageRotated(Ending.Flame, kCraftX, y + 20 + 8 * k + bob, 192,
                            160 + flicker - 30 * k, std::min(patterns - 1, k + (Ending.Ticks / 3) % 2),
                            fxAdd);
  Screen.DrawImageRotated(Ending.CraftImage, kCraftX, y + bob, 64, 512, 0, fxBlend);
}

}  // namespace

void EndingEnter(int32_t) {
  // The flight and its shop are over.
  ReleaseFlightAssets();
  FreeShopImages();
  DisarmMenu();
  Ending.Ticks = 0;
  InputArmed = false;
  ScatterStars();
  if (!LoadEndingImage(Ending.Panel, "bscreen9", Options.MenuFormat) ||
      !LoadEndingImage(Ending.CraftImage, "Kestor", fmtARGB8888) ||
      !LoadEndingImage(Ending.Flame, "downfire", fmtRGB565))
    return;
  for (int i = 0; i < kWorldCount; ++i)
    if (!LoadEndingImage(Ending.Worlds[i], "levelpic" + std::to_string(i), fmtARGB8888)) return;
}

void EndingLeave(int32_t) { FreeEndingImages(); }

void EndingTick() {
  Ending.Ticks += 1;
  if (Ending.Ticks > kEndingArmTicks) InputArmed = true;
  UpdateInput();
  AdvanceStarsDown();
  const bool skipped = InputArmed && (AnyKeyDown() || MouseDown(0));
  if (skipped || Ending.Ticks >= kEndingTicks) SwitchScreen(modeCredits);
}

void DrawEnding() {
  Screen.Clear(0xFF000000u);
  Screen.BeginScene();
  DrawStars(0xFFFFFFFFu, fxOpaque);
  // Unknown totals (a game loaded without them) leave their panel out: the worlds take the middle.
  if (CampaignTotals.Known) DrawTotals();
  DrawWorlds();
  DrawCraft();
  MenuFont.Scale = 256;
  Centred(MenuFont, "CONGRATULATIONS", 256, 264, kYellow);
  StandardFont.Scale = 256;
  Centred(StandardFont, "the kestor has flown every world of the campaign", 256, 296, kGreen);
  if (InputArmed && Ending.Ticks % 80 < 50) Centred(StandardFont, "press any key", 256, 340, kGreen);
  Screen.EndScene();
  Screen.Present();
}

void ResetEnding() {
  FreeEndingImages();
  Ending = TEnding{};
}

void DumpEnding(JsonOut& out) {
  Fields{out}.Object("Ending", [&](Fields& d) { d("Ticks", Ending.Ticks); });
}
