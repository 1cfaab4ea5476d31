// Main menu images: the console drawn over the star field (three pieces), its blinking lamp and
// the nozzle that slides beside the entries.
#include <cmath>

#include "assets/art_ui.h"
#include "assets/images.h"

namespace {

using namespace art;
using namespace ui;

// The console is drawn as one 512 x 384 picture and cut into the three pieces the menu draws:
// "menu1" at (0, 0), "menu3" at (256, 0), "menu2" at (0, 256). The bottom-right quarter has no
// image: the entries (x 308..436, y 251..350) and the flames live there, over the stars.
constexpr float kLampX = 480, kLampY = 30, kLampR = 9;
const Box kBanner = {291, 80, 467, 104};      // the credit line scrolls at (295, 84, 168, 16)
const Box kPicture = {30, 264, 134, 368};      // the level picture: (32, 266), 100 x 100
constexpr float kRailL = 238, kRailR = 254;    // the nozzle's rail

float SdHeader(float x, float y) {
  const float bar = SdRect(x, y, -20, -20, 532, 70, 10);
  const float pod = SdRect(x, y, 278, 40, 482, 114, 12);
  return SmoothUnion(bar, pod, 10);
}
float SdFrame(float x, float y) {
  const float left = SdRect(x, y, -20, 40, 20, 262, 6);
  const float right = SdRect(x, y, 494, 80, 532, 248, 6);
  const float strut = SdRect(x, y, 300, 236.5f, 532, 247.5f, 5);
  return std::min({left, right, strut});
}
float SdConsole(float x, float y) {
  return SmoothUnion(SdRect(x, y, -20, 250, 236, 404, 12), SdRect(x, y, -20, 236, 60, 300, 8), 8);
}
float SdRail(float x, float y) { return SdRect(x, y, kRailL, 226, kRailR, 404, 3); }

Img Console() {
  Img im(512, 384, 1);
  // A planet's limb rising beyond the window, lit from the top left.
  const float pcx = 70, pcy = 640, pr = 430;
  PaintIn(im, 0, 150, 300, 260, [&](float x, float y) { return SdCircle(x, y, pcx, pcy, pr); },
          [&](float x, float y, float) {
            const float px = (x - pcx) / pr, py = (y - pcy) / pr;
            const float z = std::sqrt(Clamp01(1 - px * px - py * py));
            const float diff = SmoothStep(-0.05f, 0.9f, -0.55f * px - 0.6f * py + 0.55f * z);
            const float n = Fbm(x / 40, y / 9, 5, 61);
            Rgba c = Mix(Hex(0x24449E), Hex(0x6E94F0), Clamp01(0.5f + 0.7f * n));
            c = Mix(c, Hex(0xF0F6FF), SmoothStep(0.15f, 0.55f, Fbm(x / 25, y / 6, 4, 62)) * 0.7f);
            c = Scale(c, 0.06f + 0.9f * diff);
            const float rim = std::exp(-(1 - Len(px, py)) * 120);
            return Mix(c, Hex(0xB8E0FF), rim * (0.3f + diff));
          });
  // Its atmosphere glowing just outside the limb.
  PaintIn(im, 0, 140, 300, 260, [&](float x, float y) { return SdCircle(x, y, pcx, pcy, pr + 14); },
          [&](float x, float y, float) {
            const float d = Len(x - pcx, y - pcy) - pr;
            return WithAlpha(Hex(0x7AB8FF), d < 0 ? 0.f : 0.55f * std::exp(-d / 4));
          });

  Plate(im, SdFrame, {-20, 40, 532, 262}, 21);
  Plate(im, SdRail, {kRailL, 226, kRailR, 384}, 22, 0.6f, 1.5f, 0.8f);
  // Rail slot: a dark groove the nozzle's clamp runs in.
  PaintIn(im, kRailL, 226, kRailR, 384, [](float x, float y) { return SdRect(x, y, 244.5f, 232, 247.5f, 404, 1.5f); },
          [](float, float, float) { return Hex(0x07080A); });
  Plate(im, SdConsole, {-20, 236, 236, 384}, 23);
  Plate(im, SdHeader, {-20, -20, 532, 114}, 24);

  // Title lettering: bright steel letters with a dark drop shadow and an amber rule.
  Mask title;
  float size = 40;
  if (TextMask(Face::SansBold, "KESTOR TOMAVIND", size, title, 1.5f) && title.W > 400) {
    size *= 400.f / float(title.W);
    TextMask(Face::SansBold, "KESTOR TOMAVIND", size, title, 1.5f);
  }
  if (title.W > 0) {
    const int tx = 26, ty = 35 - title.Baseline + int(size * 0.36f);
    PaintMask(im, title, tx + 2, ty + 3, [](float, float) { return Hex(0x000000); }, 0.7f);
    PaintMask(im, title, tx - 1, ty - 1, [](float, float) { return Hex(0x0C0E10); });
    PaintMask(im, title, tx + 1, ty + 1, [](float, float) { return Hex(0x0C0E10); });
    const float top = float(ty + title.Baseline) - size * 0.73f, bot = float(ty + title.Baseline);
    PaintMask(im, title, tx, ty, [&](float, float y) {
      const float t = Clamp01((y - top) / (bot - top));
      // Chrome: bright sky above a dark horizon line, warm ground below.
      if (t < 0.52f) return Mix(Hex(0xFFFFFF), Hex(0xB8C8D8), t / 0.52f);
      return Mix(Hex(0x5A6470), Hex(0xD8DEE4), (t - 0.52f) / 0.48f);
    });
  }
  PaintIn(im, 20, 52, 440, 62, [](float x, float y) { return SdRect(x, y, 26, 56, 436, 58, 1); },
          [](float x, float, float) { return Mix(kAmber, kAmberHalo, x / 440); });

  // Credit line display.
  Sdf banner = [](float x, float y) { return SdRect(x, y, kBanner.L, kBanner.T, kBanner.R, kBanner.B, 4); };
  Glass(im, banner, kBanner, 1, 1, true);
  Recess(im, banner, 1.5f, 0.6f, kBanner);
  Screw(im, 285, 92, 2.6f, 0.3f);
  Screw(im, 473, 92, 2.6f, 1.0f);
  // Lamp housing (the lamp lights up in its own image).
  Screw(im, 455, 12, 2.4f, 0.7f);
  Lamp(im, kLampX, kLampY, kLampR, false);

  // Level picture monitor: nearly black glass, the picture adds its light.
  Sdf pic = [](float x, float y) { return SdRect(x, y, kPicture.L, kPicture.T, kPicture.R, kPicture.B, 6); };
  PaintIn(im, kPicture.L - 2, kPicture.T - 2, kPicture.R + 2, kPicture.B + 2, pic, [&](float x, float y, float) {
    const float ex = (x - 82) / 52, ey = (y - 316) / 52;
    Rgba c = Mix(Hex(0x03100A), Hex(0x000000), Clamp01(ex * ex + ey * ey));
    if (int(y) % 2 == 1) c = Scale(c, 0.8f);
    return c;
  });
  Recess(im, pic, 2, 0.6f, kPicture);
  for (V2 s : {V2{22, 258}, V2{142, 258}, V2{22, 374}, V2{142, 374}}) Screw(im, s.x, s.y, 2.6f, s.x * 0.05f);
  // Console details: vent, lamps and lettering.
  Vent(im, {156, 300, 222, 352}, 7);
  Lamp(im, 166, 276, 4, true, Hex(0x40FF70));
  Lamp(im, 184, 276, 4, false);
  Lamp(im, 202, 276, 4, true);
  Etch(im, "DESTINATION", 152, 358, 9, Hex(0x6E7A86));
  // The left pillar's rivets.
  for (float ry = 90; ry < 240; ry += 30) Screw(im, 10, ry, 2.2f, ry);
  for (float ry = 130; ry < 236; ry += 30) Screw(im, 503, ry, 2.2f, ry);
  return im;
}

Img MenuLight() {
  Img im(64, 64, 2);
  Lamp(im, 32, kLampY, kLampR, true);
  return Downsample(im);
}

// Cylinder shading: bright along the upper third (light from above), dark below.
Rgba Cylinder(const Rgba& base, float y, float axis, float radius) {
  const float n = Clamp01((y - axis) / radius * 0.5f + 0.5f);  // 0 top .. 1 bottom
  const float lit = std::exp(-(n - 0.28f) * (n - 0.28f) / 0.02f);
  return Shade(Scale(base, 1.15f - 0.75f * n), 0.55f * lit);
}

// The nozzle on its rail: clamp at the left, the mouth 59 right and 30 down from its corner.
Img Nozzle(bool hot) {
  Img im(64, 64, 4);
  Sdf clamp = [](float x, float y) { return SdRect(x, y, 1, 11, 17, 49, 3); };
  Sdf body = [](float x, float y) { return SdPolygon(x, y, {{14, 20}, {40, 22}, {40, 38}, {14, 40}}) - 1; };
  Sdf bell = [](float x, float y) {
    return SdPolygon(x, y, {{38, 22.5f}, {46, 21}, {55, 18}, {60.5f, 16.5f}, {60.5f, 43.5f}, {55, 42}, {46, 39}, {38, 37.5f}});
  };
  Sdf mouth = [](float x, float y) { return SdEllipse(x, y, 59.2f, 30, 2.4f, 12.2f); };
  Plate(im, clamp, {1, 11, 17, 49}, 31, 0.6f, 1.5f);
  Screw(im, 9, 17.5f, 2.3f, 0.5f);
  Screw(im, 9, 42.5f, 2.3f, 1.3f);
  // Body: a ribbed cylinder with an amber band.
  PaintIn(im, 12, 17, 42, 43, [&](float x, float y) { return body(x, y) - 0.6f; },
          [](float, float, float) { return kBevelDark; });
  PaintIn(im, 12, 17, 42, 43, body, [&](float x, float y, float) {
    Rgba c = Cylinder(Hex(0x6E7884), y, 30, 10);
    if (x > 23 && x < 28) c = Cylinder(kAmber, y, 30, 10);
    const float rib = std::fmod(x - 30, 3.f);
    if (x > 30 && rib < 0.9f) c = Shade(c, -0.45f);
    return c;
  });
  PaintIn(im, 36, 14, 62, 46, [&](float x, float y) { return bell(x, y) - 0.6f; },
          [](float, float, float) { return kBevelDark; });
  PaintIn(im, 36, 14, 62, 46, bell, [&](float x, float y, float d) {
    const float t = (x - 38) / 22;
    Rgba c = Cylinder(Hex(0x9AA4AE), y, 30, 8 + 6 * t);
    if (hot) c = Mix(c, Cylinder(Mix(Hex(0xFF9A20), Hex(0xE05010), t), y, 30, 12), SmoothStep(0.1f, 1.f, t) * 0.85f);
    else c = Mix(c, Hex(0x5A3A28), SmoothStep(0.6f, 1.f, t) * 0.35f);  // heat tint at the lip
    const float lit = Bevel(bell, x, y, d, 1.2f);
    return Shade(c, lit > 0 ? 0.3f * lit : 0.45f * lit);
  });
  // The mouth: dark inside, a hot rim glowing where the flames start.
  PaintIn(im, 54, 14, 64, 46, mouth, [&](float, float, float d) {
    return Mix(hot ? Hex(0xFFE080) : Hex(0xFF9A20), Hex(0x200A06), SmoothStep(-0.2f, -1.8f, d));
  });
  return Downsample(im);
}

}  // namespace

void AddMenuJobs(std::vector<ImageJob>& jobs) {
  jobs.push_back({"menu", [] {
                    const Img all = Console();
                    return EntryList{MakeEntry("menu1", {Crop(all, 0, 0, 256, 256)}),
                                     MakeEntry("menu2", {Crop(all, 0, 256, 256, 128)}),
                                     MakeEntry("menu3", {Crop(all, 256, 0, 256, 256)})};
                  }});
  jobs.push_back({"menulight", [] { return EntryList{MakeEntry("menulight", {MenuLight()})}; }});
  jobs.push_back({"dusek", [] {
                    return EntryList{MakeEntry("dusek1", {Nozzle(false)}), MakeEntry("dusek2", {Nozzle(true)})};
                  }});
}
