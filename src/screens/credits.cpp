// The credits screen: falling fireballs with spark trails, drifting clouds and the team's names.
#include "screens/credits.h"

#include <cmath>

#include "platform/images.h"
#include "platform/input.h"
#include "platform/rng.h"
#include "shell/helpers.h"
#include "shell/screens.h"
#include "shell/shell.h"

// Eight trails, each a head in slot 0 and 127 sparks that follow it.
TCreditsParticle Fireballs[8][128];
TCloud Clouds[10];
ImageHandle FireballImage, CloudImage, SparkImage;

namespace {

struct CreditLine {
  int y;
  const char* text;
};
const CreditLine kCredits[6] = {
    {50, "PRODUCER"},
    {70, "THE KESTOR TEAM"},
    {150, "PROGRAMMING AND ARTWORK"},
    {170, "THE FLIGHT DECK CREW"},
    {250, "ADDITIONAL ARTWORK"},
    {270, "THE PIXEL FOUNDRY"},
};
constexpr TColor32 kCreditColor = 0xFF00FFFF;  // opaque yellow, added to the sky

// Centres the text on about x = 255: a 200-pixel-wide line starts at x = 155.
void CenteredLine(const char* text, int y) {
  const int w = TextWidth(MenuFont, text);
  TextOutFx(Screen, MenuFont, text, 255 - w / 2, y, kCreditColor, fxAdd);
}

void PlaceCloud(TCloud& c) {
  // Larger clouds fall faster: S = 256 gives 4.5 pixels per tick and a half width of 128.
  const int32_t s = Random(384) + 32;
  c.Scale = s;
  c.SpeedY = static_cast<float>(s) * 4.5f / 256.0f;
  const float halfWidth = static_cast<float>(s) * 128.0f / 256.0f;
  // The range is widened by the half width and shifted left by it, so clouds may hang over either
  // side of the screen.
  c.X = static_cast<float>(Random(RoundEven(halfWidth) + 512)) - halfWidth;
  c.Y = static_cast<float>(-Random(200));
  c.Pattern = static_cast<uint8_t>(Random(4));
}

}  // namespace

void LaunchFireball(int k) {
  if (k < 0 || k > 7) return;
  TCreditsParticle* row = Fireballs[k];
  int32_t s = Random(128) + 32;
  s += Random(128);
  s += Random(128);
  const float scale = static_cast<float>(s);

  TCreditsParticle& head = row[0];
  head.Scale = static_cast<uint32_t>(s);
  head.SpeedX = (RandomReal() - 0.5f) * 6.0f * scale / 256.0f;
  // The head falls at 10 * S / 256 pixels per tick whatever its sideways tilt.
  const float speed = 10.0f * scale / 256.0f;
  // Example: S = 256 gives speed 10; with SpeedX = 2, SpeedY = sqrt(100 - 4), about 9.8.
  head.SpeedY = std::sqrt(speed * speed - head.SpeedX * head.SpeedX);
  head.X = static_cast<float>(Random(384) + 64);
  head.Y = static_cast<float>(-128 - Random(128));
  head.Angle = static_cast<uint8_t>(Random(255));
  head.Alive = true;
  head.Age = 0;

  for (int i = 1; i < 128; ++i) {
    TCreditsParticle& p = row[i];
    p.Scale = static_cast<uint32_t>(s);
    // Sparks start moving partly against the head's motion, so the trail opens out behind it.
    p.SpeedX = RandomReal() - 0.4f * head.SpeedX;
    p.SpeedY = RandomReal() - 0.4f * head.SpeedY;
    p.X = head.X + RandomReal() * 2.0f * p.SpeedX;
    p.Y = head.Y + RandomReal() * 2.0f * p.SpeedY;
    p.Angle = static_cast<uint8_t>(Random(255));
    p.Alive = true;
    // Random ages stagger the ticks at which the sparks reach 16 and are reborn at the head.
    p.Age = static_cast<uint8_t>(Random(16));
  }
}

void EnterCredits(int32_t) {
  // Any failed load ends the program through FailAndTerminate.
  if (LoadImage(FireballImage, "flare", fmtRGB565) != 0 ||
      LoadImage(CloudImage, "cloud", fmtARGB8888) != 0 ||
      LoadImage(SparkImage, "downfire", fmtRGB565) != 0) {
    FailAndTerminate();
    return;
  }
  for (auto& row : Fireballs)
    for (int i = 0; i < 32; ++i) row[i].Alive = true;
  ScatterStars();
  for (int k = 0; k < 8; ++k) LaunchFireball(k);
  // Far below the screen: every cloud is placed anew on the first tick.
  for (TCloud& c : Clouds) c.Y = 5000;
}

void LeaveCredits(int32_t) { FreeCreditsImages(); }

void FreeCreditsImages() {
  FreeImage(FireballImage);
  FreeImage(CloudImage);
  FreeImage(SparkImage);
}

void CreditsTick() {
  UpdateInput();
  if (KeyDown(keyEscape)) SwitchScreen(modeMainMenu);
  AdvanceStarsDown();

  for (int k = 0; k < 8; ++k) {
    TCreditsParticle* row = Fireballs[k];
    // A trail is relaunched once its head leaves rows -256..600, checked before this tick's move.
    if (row[0].Y > 600 || row[0].Y < -256) LaunchFireball(k);
    const TCreditsParticle& head = row[0];
    for (int i = 0; i < 128; ++i) {
      TCreditsParticle& p = row[i];
      p.X += p.SpeedX;
      p.Y += p.SpeedY;
      p.Age += 1;
      // The head is never reborn; a spark lives 16 ticks after its Age reaches 0.
      if (i > 0 && p.Age > 15) {
        // Reborn at the head, streaming backward at 3 pixels per tick with a little spread.
        const float f = std::sqrt(head.SpeedX * head.SpeedX + head.SpeedY * head.SpeedY);
        p.SpeedX = (RandomReal() - 0.5f) * head.SpeedY / f - 3.0f * head.SpeedX / f;
        p.SpeedY = (RandomReal() - 0.5f) * head.SpeedX / f - 3.0f * head.SpeedY / f;
        p.X = head.X;
        p.Y = head.Y;
        p.Angle = static_cast<uint8_t>(Random(255));
        p.Alive = true;
        p.Age = 0;
      }
    }
    // Only the head grows, by 2 per tick; its speed was fixed at launch and does not follow the
    // growth.
    row[0].Scale += 2;
  }

  // Clouds past y = 512 are replaced before moving, which is why EnterCredits parks them at 5000.
  for (TCloud& c : Clouds)
    if (c.Y > 512) PlaceCloud(c);
  for (TCloud& c : Clouds) c.Y += c.SpeedY;
}

void CreditsRender() {
  Screen.Clear(0xFF000000);
  Screen.BeginScene();
  DrawStars(0xFFFFFFFF, fxOpaque);

  for (const auto& row : Fireballs) {
    // Only the first 31 sparks of a trail are drawn; the others move unseen.
    for (int i = 1; i < 32; ++i) {
      const TCreditsParticle& p = row[i];
      if (!p.Alive) continue;
      Screen.DrawImageRotated(SparkImage, RoundEven(p.X), RoundEven(p.Y), p.Angle,
                              static_cast<int>(p.Scale), p.Age, fxAdd);
    }
    const TCreditsParticle& head = row[0];
    if (head.Alive)
      Screen.DrawImageRotated(FireballImage, RoundEven(head.X), RoundEven(head.Y), Random(256),
                              static_cast<int>(2 * head.Scale), 0, fxAdd);
  }

  for (const TCloud& c : Clouds)
    Screen.DrawImageScaled(CloudImage, RoundEven(c.X), RoundEven(c.Y), c.Scale, c.Pattern,
                           fxBlend);

  // The credits use full-size text and the hint a smaller one; Scale stays 224 after this screen.
  MenuFont.Scale = 256;
  for (const CreditLine& line : kCredits) CenteredLine(line.text, line.y);
  MenuFont.Scale = 224;
  CenteredLine("press 'ESC' to return to menu", 340);

  Screen.EndScene();
  Screen.Present();
}

void ResetCredits() {
  // Frees the images and zeroes every particle and cloud, so the next EnterCredits starts from
  // empty state.
  FreeCreditsImages();
  for (auto& row : Fireballs)
    for (TCreditsParticle& p : row) p = TCreditsParticle{};
  for (TCloud& c : Clouds) c = TCloud{};
}
