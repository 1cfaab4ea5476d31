// The save confirmation: one text, its remaining ticks, drawn by the screen that is showing.
#include "shell/notice.h"

#include <algorithm>

#include "platform/canvas.h"
#include "platform/font.h"
#include "platform/trace.h"
#include "shell/fields.h"
#include "shell/shell.h"

namespace {
// A notice shows while g_ticksLeft is above 0. ShowNotice sets it to kNoticeTicks, and NoticeTick
// lowers it by one per tick.
std::string g_text;
int g_ticksLeft = 0;

constexpr int kFadeTicks = 50;
constexpr TColor32 kNoticeColor = 0x0080FFFFu;
// The top byte is the backing's alpha; the colour bytes below it are kept as they are while the
// alpha fades.
constexpr TColor32 kBackingColor = 0xC0000000u;
}  // namespace

void ShowNotice(const std::string& text) {
  g_text = text;
  g_ticksLeft = kNoticeTicks;
  TraceEvent("notice " + text);
}

void NoticeTick() {
  if (g_ticksLeft > 0) --g_ticksLeft;
}

bool NoticeShowing() { return g_ticksLeft > 0; }

bool DrawNotice(int x, int y) {
  if (g_ticksLeft <= 0) return false;
  // The font's scale is saved and restored so the notice draws at 256 without changing how other
  // screens draw text.
  const int saved = StandardFont.Scale;
  StandardFont.Scale = 256;
  const int width = TextWidth(StandardFont, g_text);
  // A dark band behind the text keeps it readable over any screen; both fade out together.
  const int fade = std::min(g_ticksLeft, kFadeTicks);
  // fade is min(ticks left, 50), so the notice stays full until its last 50 ticks. With 25 ticks
  // left the backing alpha is 0xC0 * 25 / 50 = 96.
  const uint32_t backingAlpha = (kBackingColor >> 24) * static_cast<uint32_t>(fade) / kFadeTicks;
  Screen.FillRect(x - 4, y - 2, width + 8, 18, (backingAlpha << 24) | (kBackingColor & 0xFFFFFFu),
                  fxBlend);
  // The text's colour channels are scaled by level: with 25 ticks left level is 127, so a 0xFF
  // channel becomes 127. The loop covers only the low 24 bits, so the text colour's top byte stays
  // 0.
  const uint32_t level = 255u * static_cast<uint32_t>(fade) / kFadeTicks;
  TColor32 color = 0;
  for (int shift = 0; shift < 24; shift += 8)
    color |= (((kNoticeColor >> shift) & 0xFFu) * level / 255) << shift;
  TextOut(Screen, StandardFont, g_text, x, y, color);
  StandardFont.Scale = saved;
  return true;
}

bool DrawNoticeCentred(int x, int y) {
  if (g_ticksLeft <= 0) return false;
  const int saved = StandardFont.Scale;
  StandardFont.Scale = 256;
  // The width is measured at scale 256, as DrawNotice draws, and the scale is restored before
  // DrawNotice saves it again.
  const int width = TextWidth(StandardFont, g_text);
  StandardFont.Scale = saved;
  return DrawNotice(x - width / 2, y);
}

void ResetNotice() {
  g_text.clear();
  g_ticksLeft = 0;
}

void DumpNotice(JsonOut& out) {
  Fields{out}.Object("Notice", [&](Fields& f) { f("Text", g_text)("TicksLeft", g_ticksLeft); });
}
