// The scripted intro: a typing console, the old craft failing, the new craft's flight, the logo.
#include "screens/intro.h"

#include <cmath>
#include <cstdio>

#include "flight/assets.h"
#include "flight/craft.h"
#include "flight/particles.h"
#include "platform/files.h"
#include "platform/images.h"
#include "platform/input.h"
#include "platform/rng.h"
#include "platform/sound.h"
#include "shell/fields.h"
#include "shell/screens.h"
#include "shell/shell.h"

// The intro's whole state: IntroSetUp fills it for a run, and ResetIntro frees its images and
// clears it.
TIntro Intro;
float IntroGravity;

namespace {

// Room for the longest console line, reserved once so the script never allocates.
constexpr std::size_t kLineCapacity = 64;

// Ticks at which the next character of a typed command appears.
constexpr uint32_t kTypeRun[] = {50, 57, 64, 71, 79, 83, 90, 95, 102, 108};
// Typed one character per tick listed in kTypeRun, at the same index: ten ticks for the ten
// characters.
constexpr char kRunText[] = "kestor.exe";
constexpr uint32_t kTypeReload[] = {1500, 1504, 1509, 1512, 1518, 1523, 1530,
                                    1532, 1538, 1543, 1548, 1553, 1559};
// Typed the same way against kTypeReload: thirteen ticks for thirteen characters.
constexpr char kReloadText[] = "reload kestor";
// At each of these ticks the loading line shows t - 168 percent: 0, 10, 20 and so on up to 70,
// then 74 at tick 242, before tick 255 sets 100.
constexpr uint32_t kLoadingTicks[] = {168, 178, 188, 198, 208, 218, 228, 238, 242};

// Linear search over a tick table. It returns -1 when t is not one of its ticks, so the script's
// lookups skip that tick.
template <std::size_t N>
int IndexOfTick(const uint32_t (&ticks)[N], uint32_t t) {
  for (std::size_t i = 0; i < N; ++i)
    if (ticks[i] == t) return static_cast<int>(i);
  return -1;
}

// The index is clamped to 9, so text goes to the last line rather than past the array.
std::string& CurrentText() { return Intro.Lines[Intro.CurrentLine < 10 ? Intro.CurrentLine : 9]; }

void NextLine() {
  if (Intro.CurrentLine < 9) Intro.CurrentLine += 1;
}

// The text is assigned, not appended, so each new percentage overwrites the previous one on the
// same line.
void SetLoadingLine(int percent) {
  char text[40];
  std::snprintf(text, sizeof text, " loading kestor... %d%%", percent);
  CurrentText().assign(text);
}

// Every check is independent and matches one exact tick. Four NextLine calls split the console
// into the command, loading, failure, reload and result lines. The final text goes on the line
// after them, the one IntroRender blinks.
void ConsoleScript(uint32_t t) {
  int i;
  if (t == 1) CurrentText().append("C:\\>");
  if ((i = IndexOfTick(kTypeRun, t)) >= 0) CurrentText().push_back(kRunText[i]);
  if (t == 113) NextLine();
  if ((i = IndexOfTick(kLoadingTicks, t)) >= 0) SetLoadingLine(static_cast<int>(t - 168));
  if (t == 255) {
    SetLoadingLine(100);
    MusicPlay(MusicIntro);
  }
  if (t == 1280) NextLine();
  if (t == 1281) CurrentText().append(" loading failed. kestor is too old.");
  if (t == 1282) NextLine();
  if (t == 1283) CurrentText().append("C:\\>");
  if ((i = IndexOfTick(kTypeReload, t)) >= 0) CurrentText().push_back(kReloadText[i]);
  if (t == 1563) NextLine();
  if (t == 1580) ChannelStop(MusicIntro);
  if (t == 1700) CurrentText().append(" reloading...");
  if (t == 2828 && ChannelIsActive(SndProp)) SampleStop(SndProp);
  if (t == 2829) SetVolume(100);
  if (t == 2830) CurrentText().append(" succesfull!");
  if (t == 2831) NextLine();
  if (t == 2900) CurrentText().append("-> KESTOR TOMAVIND !");
}

// The engine sample is started only when its channel is idle, so calling this every tick never
// restarts it.
void EngineSound() {
  if (!ChannelIsActive(SndProp)) SamplePlay(SndProp);
  LoopEngineSound();
}

// Adds f along the craft's facing, taken from CraftDirection of its current angle.
void Thrust(float f) {
  const CraftDir d = CraftDirection(Intro.NewAngle);
  Intro.NewSpeedX += f * d.X;
  Intro.NewSpeedY += f * d.Y;
}

void TimedEffects(uint32_t t, bool left) {
  // The count goes into the top byte with RGB left white, so the ground's alpha rises from 0 to
  // 255. At t = 384 it is 128.
  if (t >= 256 && t <= 511) Intro.GroundColor = (t - 256) * 0x1000000u + 0xFFFFFFu;
  if (t >= 513 && t <= 1023) {
    Intro.OldX -= 0.4f;
    Intro.OldY += std::sin(static_cast<float>(t) / 30.0f);
  }
  // The old craft tilts one step a tick, and its fall speeds up by 0.1 each tick.
  if (t >= 1024 && t <= 1279) {
    Intro.OldAngle -= 1;
    Intro.OldFallSpeed += 0.1f;
    Intro.OldX -= 0.4f;
    Intro.OldY += Intro.OldFallSpeed;
  }
  if (t >= 1793 && t <= 2048) Intro.GroundColor = (2048 - t) * 0x1000000u + 0xFFFFFFu;
  // Ignition: gravity switches on and the craft starts at angle 32 with speed 0.5 in that
  // direction.
  if (t == 2049) {
    SamplePlay(SndEg);
    IntroGravity = 0.1f;
    Intro.NewAngle = 32;
    const CraftDir d = CraftDirection(32);
    Intro.NewSpeedX = 0.5f * d.X;
    Intro.NewSpeedY = 0.5f * d.Y;
  }
  if (t >= 2050 && t <= 2348) {
    EngineSound();
    EmitIntroExhaust(Intro.NewX, Intro.NewY, Intro.NewAngle);
    // Every other tick the nose turns one step, up to at most 71.
    if (t % 2 == 0 && Intro.NewAngle <= 70) Intro.NewAngle += 1;
    Thrust(0.103f);
  }
  if (t >= 2349 && t <= 2448) {
    EngineSound();
    EmitIntroExhaust(Intro.NewX, Intro.NewY, Intro.NewAngle);
    // Turns back the other way, down to 55.
    if (t % 2 == 0 && Intro.NewAngle >= 56) Intro.NewAngle -= 1;
    Thrust(0.08f);
  }
  // The last climb uses twice the exhaust and the strongest thrust.
  if (t >= 2449 && t <= 2815) {
    EngineSound();
    EmitIntroExhaust(Intro.NewX, Intro.NewY, Intro.NewAngle);
    EmitIntroExhaust(Intro.NewX, Intro.NewY, Intro.NewAngle);
    Thrust(0.2f);
  }
  if (t >= 2561 && t <= 2816) {
    // Landscape shading and volume both fall from 255 at tick 2561 to 0 at 2816.
    Intro.LandscapeLevel = static_cast<uint8_t>(2816 - t);
    // Once the intro has been left, the menu keeps the full volume leaving restored.
    if (!left) SetVolume(static_cast<int>(2816 - t));
  }
  // The same value goes into the three low bytes, a grey fading from 191 at tick 3137 to 0 at
  // 3328.
  if (t >= 3137 && t <= 3328) Intro.TextColor = (3328 - t) * 0x10101u;
  // The logo brightens from 0 to 255, then dims from 254 to 9 by tick 3830; IntroTick leaves after
  // 3840.
  if (t >= 3329 && t <= 3584) Intro.LogoLevel = static_cast<uint8_t>(t - 3329);
  if (t >= 3585 && t <= 3830) Intro.LogoLevel = static_cast<uint8_t>(3839 - t);
}

// IntroTick calls this every third tick. A particle lives 16 age steps and grows by 16 scale units
// per step, and IntroRender draws its age as the pattern index.
void AgeParticles() {
  for (TExhaustParticle& p : Exhaust) {
    if (!p.Alive) continue;
    p.Age += 1;
    p.Scale += 16;
    if (p.Age > 15) p.Alive = false;
  }
}

// Particles fly freely above the ground line and slide along it once they touch it.
void MoveParticles() {
  for (TExhaustParticle& p : Exhaust) {
    if (!p.Alive) continue;
    // There are 21 ground points and 20 segments 32 pixels wide. A segment outside 0..19, or a
    // non-number, means free flight.
    const float segment = std::trunc(p.X / 32.0f);
    if (!(segment >= 0.0f && segment <= 19.0f)) {
      p.X += p.SpeedX;
      p.Y += p.SpeedY;
      continue;
    }
    const int k = static_cast<int>(segment);
    const int32_t d = Intro.Ground[k + 1] - Intro.Ground[k];
    // Ground height at x, interpolated linearly. With Ground[k]=260, Ground[k+1]=290 and x 16
    // pixels into the segment, h is 275.
    const int32_t h = RoundEven(static_cast<float>(Intro.Ground[k]) +
                                static_cast<float>(d) * (p.X - static_cast<float>(32 * k)) / 32.0f);
    // Screen y grows downward, so h > Y means the particle is still above the ground.
    if (static_cast<float>(h) > p.Y) {
      p.X += p.SpeedX;
      p.Y += p.SpeedY;
      continue;
    }
    // u is the length of the segment's vector (32, d). The speed s is kept and turned along the
    // slope: with d=0, u=32, SpeedX=±s and SpeedY=0.
    const float u = std::sqrt(static_cast<float>(d * d + 1024));
    const float s = std::sqrt(p.SpeedX * p.SpeedX + p.SpeedY * p.SpeedY);
    // On first touch a random slide direction is chosen, and the particle is lifted one pixel off
    // the surface.
    if (!p.Grounded) {
      p.SlideDir = Random(2) != 0 ? 1 : -1;
      p.Grounded = true;
      p.Y -= 1;
    }
    p.SpeedY = static_cast<float>(d) / u * s * p.SlideDir;
    p.SpeedX = 32.0f / u * s * p.SlideDir;
    p.X += p.SpeedX;
    p.Y += p.SpeedY;
  }
}

}  // namespace

void IntroSetUp() {
  for (std::string& line : Intro.Lines) {
    line.clear();
    line.reserve(kLineCapacity);
  }
  for (TExhaustParticle& p : Exhaust) p.Alive = false;
  Intro.LandscapeLevel = 255;
  IntroGravity = 0;
  Intro.TextColor = 0x00C0C0C0;
  LoadFont(BeginFont, InDataFolder("begin.fnt").string(), fmtARGB1555);
  struct Load {
    ImageHandle* image;
    const char* key;
  };
  const Load loads[] = {
      {&Intro.ImgLogo, "logo"},       {&Intro.ImgOldCraft, "oldkestor"},
      {&Intro.ImgNewCraft, "kestor"}, {&Intro.ImgOldFlame, "oldfire"},
      {&Intro.ImgExhaust, "downfire"},
  };
  for (const Load& l : loads) {
    if (const int code = LoadImage(*l.image, l.key, fmtARGB8888); code != 0) {
      ShowErrorBox(ImageErrorText(code));
      FailAndTerminate();
      return;
    }
  }
  Intro.Ticks = 0;
  // Each ground point gets a random height from 256 downward on screen.
  for (int32_t& g : Intro.Ground) g = Random(50) + 256;
  Intro.GroundColor = 0x00FFFFFF;
  Intro.OldAngle = 64;
  Intro.OldX = 540;
  Intro.OldY = 100;
  Intro.NewX = 540;
  Intro.NewY = 100;
  Intro.OldFallSpeed = 0;
  Intro.NewSpeedX = 0;
  Intro.NewSpeedY = 0;
}

// Input is read before the script, so a key press leaves on this same tick and tells TimedEffects
// to keep the volume alone.
void IntroTick() {
  Intro.Ticks += 1;
  const uint32_t t = Intro.Ticks;
  UpdateInput();
  bool left = false;
  if (AnyKeyDown() || MouseDown(0)) {
    LeaveIntro();
    left = true;
  }
  if (t % 3 == 0) AgeParticles();
  MoveParticles();
  ConsoleScript(t);
  TimedEffects(t, left);
  if (t > 3840 && !left) LeaveIntro();
  // Movement comes after TimedEffects, so the ignition's speed and gravity already apply on tick
  // 2049.
  Intro.NewSpeedY += IntroGravity;
  Intro.NewX += Intro.NewSpeedX;
  Intro.NewY += Intro.NewSpeedY;
}

void IntroRender() {
  Screen.Clear(0xFF000000);
  Screen.BeginScene();

  for (int i = 0; i < 5; ++i)
    TextOut(Screen, BeginFont, Intro.Lines[i], 2, 2 + 16 * i, Intro.TextColor);
  if (Intro.Ticks % 40 < 20) TextOut(Screen, BeginFont, Intro.Lines[5], 2, 82, Intro.TextColor);
  // The cursor blinks on a 20-tick cycle just after the end of the current line's text.
  if (Intro.Ticks % 20 < 10) {
    const int line = Intro.CurrentLine < 10 ? Intro.CurrentLine : 9;
    TextOut(Screen, BeginFont, "_", TextWidth(BeginFont, Intro.Lines[line]) + 2, 16 * line + 2,
            Intro.TextColor);
  }

  const int oldX = RoundEven(Intro.OldX);
  const int oldY = RoundEven(Intro.OldY);
  // The old engine sputters while the craft rises.
  if (Intro.Ticks < 1024 && std::sin(static_cast<float>(Intro.Ticks) / 30.0f) < 0.0f &&
      Intro.Ticks % 4 == 0)
    Screen.DrawImage(Intro.ImgOldFlame, oldX - 10, oldY + 8, 0, fxBlend);
  // Filtering is off only for the old craft, then back on for everything after it.
  Screen.SetFiltering(false);
  Screen.DrawImageRotated(Intro.ImgOldCraft, oldX, oldY, Intro.OldAngle, 256, 0, fxBlend);
  Screen.SetFiltering(true);

  if (Intro.Ticks > 1024)
    Screen.DrawImageRotated(Intro.ImgNewCraft, RoundEven(Intro.NewX), RoundEven(Intro.NewY),
                            Intro.NewAngle, 256, 0, fxBlend);

  // The textured ground shows from the new craft's appearance until the fade of LandscapeLevel
  // ends at tick 2816.
  if (Intro.Ticks > 1024 && Intro.Ticks < 2817) {
    const uint8_t l = Intro.LandscapeLevel;
    for (int i = 0; i < 20; ++i) {
      const int x = 32 * i;
      // Corners given as the pattern's top-left, top-right, bottom-right, bottom-left, so the
      // 32 x 256 ground pattern stands upright under the surface, as in flight.
      Screen.ShadedTextureQuad(LandscapeImage, x, Intro.Ground[i], x + 32, Intro.Ground[i + 1],
                               x + 32, Intro.Ground[i + 1] + 256, x, Intro.Ground[i] + 256, l,
                               l, 0, 0, i % 8, fxOpaque);
    }
  }

  for (const TExhaustParticle& p : Exhaust) {
    if (!p.Alive) continue;
    Screen.DrawImageRotated(Intro.ImgExhaust, RoundEven(p.X), RoundEven(p.Y), p.Angle, p.Scale,
                            static_cast<int>(p.Age), fxAdd);
  }

  // After tick 3328 the logo and title are drawn at the current LogoLevel.
  if (Intro.Ticks > 3328) {
    const uint8_t l = Intro.LogoLevel;
    Screen.ShadedTextureQuad(Intro.ImgLogo, 128, 64, 384, 64, 384, 320, 128, 320, l, l, l, l, 0,
                             fxBlend);
    Screen.SetFiltering(true);
    MenuFont.Scale = 384;
    const char* title = "KESTOR TOMAVIND";
    const int w = TextWidth(MenuFont, title);
    TextOut(Screen, MenuFont, title, 255 - w / 2, 320, l);
  }

  // Until it has faded, the white landscape covers everything drawn before it.
  if (Intro.Ticks <= 2048) {
    for (int i = 0; i < 20; ++i) {
      const int x = 32 * i;
      Screen.FillQuad(x, Intro.Ground[i], x + 32, Intro.Ground[i + 1], x + 32, 384, x, 384,
                      Intro.GroundColor, fxBlend);
    }
  }

  Screen.EndScene();
  Screen.Present();
}

void FreeIntroImages() {
  FreeImage(Intro.ImgOldCraft);
  FreeImage(Intro.ImgNewCraft);
  FreeImage(Intro.ImgOldFlame);
  FreeImage(Intro.ImgExhaust);
  FreeImage(Intro.ImgLogo);
}

void LeaveIntro() { SwitchScreen(modeMainMenu); }

void IntroEnter(int32_t) { IntroSetUp(); }

void IntroLeave(int32_t) {
  // A skip during the fade must not leave the sound turned down.
  SetVolume(100);
  FreeIntroImages();
}

// Frees the images before clearing the state, so the handles are not lost, and resets gravity,
// which lives outside TIntro.
void ResetIntro() {
  FreeIntroImages();
  Intro = TIntro{};
  IntroGravity = 0;
}

// Only the tick count is written; the rest of the intro follows from it.
void DumpIntro(JsonOut& out) { Fields{out}("IntroTicks", Intro.Ticks); }
