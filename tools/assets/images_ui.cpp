// Interface images: the cursor, the landing arrow, the flight instrument panel, the monitors and
// panels of the shop, options and game selection, and the game's emblem.
#include <cmath>
#include <string>

#include "assets/art_ui.h"
#include "assets/images.h"

namespace {

using namespace art;
using namespace ui;

// ---- cursor: pattern 0 a pointer, 1 the pointer over something clickable -------------------
// The tip sits at the pattern's top-left corner (the cursor position).
Img Cursor(bool hover) {
  Img im(32, 32, 4);
  const std::vector<V2> arrow = {{1.2f, 1.2f}, {1.2f, 18.5f}, {5.4f, 14.6f}, {8.4f, 21.4f},
                                 {11.3f, 20.1f}, {8.3f, 13.4f}, {13.8f, 13.4f}};
  Sdf shape = [&](float x, float y) { return SdPolygon(x, y, arrow); };
  // Soft shadow below right, then a dark outline.
  Paint(im, [&](float x, float y) { return shape(x - 1.6f, y - 2.0f) - 0.6f; },
        [&](float, float, float) { return WithAlpha(Hex(0x000000), 0.45f); });
  if (hover) {
    Paint(im, [&](float x, float y) { return shape(x, y) - 2.6f; }, [&](float x, float y, float) {
      const float d = shape(x, y);
      return WithAlpha(kPhosphor, 0.5f * SmoothStep(2.6f, 0.f, d));
    });
  }
  Paint(im, [&](float x, float y) { return shape(x, y) - 0.9f; },
        [&](float, float, float) { return hover ? Hex(0x02200C) : kBevelDark; });
  Paint(im, shape, [&](float x, float y, float d) {
    const float t = Clamp01((x * 0.4f + y) / 20.f);
    Rgba c = hover ? Mix(Hex(0xC8FFD4), Hex(0x10C040), t) : Mix(Hex(0xF4F8FA), Hex(0x8C98A4), t);
    const float lit = Bevel(shape, x, y, d, 1.2f);
    return Shade(c, lit > 0 ? 0.25f * lit : 0.3f * lit);
  });
  return Downsample(im);
}

// ---- the landing arrow: three chevrons lit in turn, pointing right --------------------------
Img NextArrow(int frame) {
  Img im(32, 32, 4);
  const float level[4] = {1.0f, 0.55f, 0.3f, 0.5f};
  for (int i = 0; i < 3; ++i) {
    const float x0 = 5.5f + 8.f * float(i);
    Sdf chev = [=](float x, float y) {
      return std::min(SdCapsule(x, y, x0, 7.5f, x0 + 7, 16, 1.9f), SdCapsule(x, y, x0 + 7, 16, x0, 24.5f, 1.9f));
    };
    const float b = level[(frame - i + 8) % 4];
    Paint(im, [&](float x, float y) { return chev(x, y) - 1.1f; },
          [&](float, float, float) { return Hex(0x021808); });
    Paint(im, chev, [&](float x, float y, float d) {
      Rgba c = Mix(Hex(0x0A6A28), Hex(0xB8FFC8), b);
      c = Shade(c, 0.25f * b * SmoothStep(0.f, -1.5f, d) * Clamp01(1 - std::fabs(y - 16) / 9.f));
      (void)x;
      return c;
    });
  }
  return Downsample(im);
}

// ---- flight instrument panel ---------------------------------------------------------------
// Labels at x 2, values right-aligned at 114, rows from y 5 every 16, "COOLER READY" at y 72:
// the glass runs off the screen's top and left edges, framed on the right and the bottom.
Img InstrumentPanel() {
  Img im(128, 96, 2);
  Sdf frame = [](float x, float y) { return SdRect(x, y, -30, -30, 126.5f, 94.5f, 14); };
  Sdf glass = [](float x, float y) { return SdRect(x, y, -30, -30, 119, 89.5f, 8); };
  Plate(im, frame, {0, 0, 128, 96}, 301);
  Glass(im, glass, {0, 0, 119, 89.5f}, 0.75f, 0.8f);
  Recess(im, glass, 1.5f);
  // Faint rules between the rows, a firmer one above the cooler line.
  for (float ry : {20.5f, 36.5f, 52.5f})
    Paint(im, [=](float x, float y) { return std::max(std::fabs(y - ry) - 0.35f, x - 112); },
          [&](float, float, float) { return WithAlpha(Hex(0x40C070), 0.18f); });
  Paint(im, [](float x, float y) { return std::max(std::fabs(y - 69.5f) - 0.5f, x - 114); },
        [&](float, float, float) { return WithAlpha(Hex(0x40C070), 0.32f); });
  Screw(im, 122.5f, 10, 2.1f, 0.4f);
  Screw(im, 10, 92, 2.1f, 1.1f);
  Lamp(im, 122.6f, 78, 1.7f, false);
  return Downsample(im);
}

// ---- monitors ------------------------------------------------------------------------------
// A 256 x 256 monitor with a slim bezel: the shop shows two (one mirrored) and the options screen
// one; rows of text and highlight bars run from x 17 to 245 of the glass. Frame 0 is dark glass,
// frames 1..9 switch it on.
Img Monitor(int frame) {
  Img im(256, 256, 1);
  Sdf outer = [](float x, float y) { return SdRect(x, y, 0.5f, 0.5f, 255.5f, 255.5f, 10); };
  Sdf glass = [](float x, float y) { return SdRect(x, y, 6, 5.5f, 250, 250.5f, 7); };
  Plate(im, outer, {0, 0, 256, 256}, 401, 0.f);
  // 0 dark; 1 a dot of light; 2..5 a line opening into a band; 6 the whole glass glowing;
  // 7, 8 settling; 9 lit.
  const float levels[10] = {0, 0.04f, 0.1f, 0.15f, 0.25f, 0.4f, 1.0f, 1.0f, 1.0f, 1.0f};
  const float bands[10] = {0, 0, 0.8f, 6, 28, 70, 140, 0, 0, 0};
  const float beams[10] = {0, 0, 1.0f, 1.0f, 0.9f, 0.75f, 0.5f, 0, 0, 0};
  const float over[10] = {0, 0, 0, 0, 0, 0, 0, 0.3f, 0.12f, 0};
  const Box gb = {6, 5.5f, 250, 250.5f};
  Glass(im, glass, gb, levels[frame], 1, true, 0.f);
  if (over[frame] > 0)
    Paint(im, glass, [&](float, float, float) { return WithAlpha(Hex(0x38D080), over[frame]); });
  if (beams[frame] > 0) GlassBeam(im, glass, gb, bands[frame], beams[frame]);
  if (frame == 1) {
    // The first spark of the beam in the middle of the tube.
    Paint(im, glass, [&](float x, float y, float) {
      const float r = Len(x - 128, y - 128);
      return WithAlpha(Mix(Hex(0x30D080), Hex(0xF0FFF4), std::exp(-r / 3)), Clamp01(2.5f / (1 + r * r / 6)));
    });
  }
  if (frame >= 2 && frame <= 8) {
    // Scanlines over the glow as well.
    Paint(im, [&](float x, float y) { return std::max(glass(x, y), (int(y) % 2) ? -1.f : 1.f); },
          [&](float, float, float) { return WithAlpha(Hex(0x000000), 0.1f); });
  }
  Recess(im, glass, 1.5f, 0.f);
  return im;
}

// A wide panel in two halves (128 x 64 each): the shop shows both mirrored, the options screen
// the right half alone at x -10 behind "Accept" and "Cancel". Text rows sit at y 26..42.
Img MediumPanel() {
  Img im(256, 64, 1);
  Sdf body = [](float x, float y) { return SdRect(x, y, 1.5f, 8.5f, 254.5f, 58.5f, 13); };
  Sdf glass = [](float x, float y) { return SdRect(x, y, 14, 16, 242, 51, 6); };
  Plate(im, body, {0, 8, 256, 59}, 501, 0.f);
  Glass(im, glass, {14, 16, 242, 51}, 1, 1, true, 0.f);
  Recess(im, glass, 1.5f, 0.f);
  Screw(im, 7.8f, 33.5f, 2.2f, 0.6f);
  Screw(im, 248.2f, 33.5f, 2.2f, 1.2f);
  return im;
}

// A tab (two 64 x 32 halves) hanging from the screen's top edge, with a dark label window; the
// START tab is the same drawn flipped.
Img Tab() {
  Img im(128, 32, 2);
  // Slanted sides and rounded lower corners; the top runs off the screen's edge.
  Sdf body = [](float x, float y) {
    return SdPolygon(x, y, {{6.5f, -30}, {121.5f, -30}, {117, 23.5f}, {11, 23.5f}}) - 6.f;
  };
  Sdf body2 = body;
  Sdf label = [](float x, float y) { return SdRect(x, y, 9, 2.5f, 101, 26.5f, 4); };
  Plate(im, body2, {0, 0, 128, 30}, 601);
  Glass(im, label, {9, 2.5f, 101, 26.5f}, 0.15f, 1, false);
  Recess(im, label, 1.2f);
  Lamp(im, 112, 14.5f, 2.6f, false);
  return Downsample(im);
}

// The lower left panel of the shop (its text rows from y 23 to 139, x 50 to about 215) and the
// game selection's panel behind its four entries (x 55..197, y 40..120).
Img BigPanel() {
  Img im(256, 152, 1);
  Sdf body = [](float x, float y) { return SdRect(x, y, 0.5f, 0.5f, 255.5f, 151.5f, 10); };
  Sdf glass = [](float x, float y) { return SdRect(x, y, 40, 14, 248, 145, 6); };
  Plate(im, body, {0, 0, 256, 152}, 701);
  Glass(im, glass, {40, 14, 248, 145}, 1, 1);
  Recess(im, glass, 1.5f);
  Vent(im, {10, 46, 30, 112}, 9);
  Lamp(im, 20, 30, 3.2f, true);
  Screw(im, 20, 130, 2.6f, 0.3f);
  Screw(im, 248, 7.5f, 2.2f, 0.9f);
  return im;
}

// ---- the emblem ----------------------------------------------------------------------------
Img Logo() {
  Img im(256, 256, 2);
  const float c = 128;
  Sdf ring = [=](float x, float y) { return std::max(SdCircle(x, y, c, c, 124), -SdCircle(x, y, c, c, 103)); };
  Sdf disc = [=](float x, float y) { return SdCircle(x, y, c, c, 104); };
  // Deep space inside: a faint blue glow, stars and a planet's lit limb below.
  Paint(im, disc, [&](float x, float y, float) {
    const float r = Len(x - c, y - c * 0.8f) / 110;
    Rgba s = Mix(Hex(0x10204A), Hex(0x02040C), Clamp01(r));
    const Cell st = Cellular(x / 7, y / 7, 1 << 12, 1 << 12, 41);
    const float star = HashF(st.Id, 1) < 0.3f ? SmoothStep(0.12f, 0.0f, st.F1) * HashF(st.Id, 2) : 0.f;
    return Mix(s, Hex(0xFFFFFF), star);
  });
  // The planet: a big arc rising from the bottom.
  Paint(im, [=](float x, float y) { return std::max(SdCircle(x, y, c - 40, c + 250, 200), disc(x, y)); },
        [&](float x, float y, float) {
          const float px = (x - (c - 40)) / 200, py = (y - (c + 250)) / 200;
          const float z = std::sqrt(Clamp01(1 - px * px - py * py));
          const float diff = SmoothStep(-0.1f, 0.9f, -0.55f * px - 0.6f * py + 0.55f * z);
          const float n = Fbm(x / 30, y / 12, 4, 45);
          Rgba col = Mix(Hex(0x14505A), Hex(0x3AA6B4), Clamp01(0.5f + 0.6f * n));
          col = Mix(col, Hex(0xA8EEF4), SmoothStep(0.2f, 0.6f, n) * 0.5f);
          col = Scale(col, 0.08f + diff);
          const float rim = std::exp(-(1 - std::sqrt(px * px + py * py)) * 60);
          return Mix(col, Hex(0xB8F8FF), rim * diff * 0.8f);
        });
  // An orbit swoosh behind the craft.
  Paint(im, [=](float x, float y) {
    const float u = (x - c) / 92, v = (y - c - 6) / 30;
    return std::max(std::fabs(Len(u, v) - 1) * 30 - 1.6f, disc(x, y) + 4);
  }, [&](float x, float, float) { return WithAlpha(kAmber, 0.35f + 0.5f * SmoothStep(60, 200, x)); });
  // The flame below the craft, then the craft itself (128 units tall, centred at x 128).
  PaintAll(im, [&](float x, float y) {
    const float dx = (x - c) / 10, dy = (y - 146) / 42;
    const float k = y < 140 ? 0.f : std::exp(-(dx * dx * (1 + dy) + dy * dy));
    const Rgba col = Ramp({Hex(0xFFFFF0), Hex(0xFFD050), Hex(0xFF9A20), Hex(0xE05010)},
                          Clamp01(dy * 0.6f + std::fabs(dx) * 0.25f));
    return WithAlpha(col, Clamp01(k * 1.3f) * SmoothStep(140, 146, y));
  });
  Img craft = DrawKestorSprite(256, true);
  Composite(im, craft, int(2 * (c - 64)), 2 * 40, 1);
  // The gunmetal ring with engraved lettering and four screws.
  Plate(im, ring, {0, 0, 256, 256}, 801, 0.6f, 3.f);
  Recess(im, disc, 2.f);
  for (int i = 0; i < 4; ++i) {
    const float a = kPi / 4 + float(i) * kPi / 2;
    Screw(im, c + 113.5f * std::cos(a), c + 113.5f * std::sin(a), 4.2f, a);
  }
  Etch(im, "KESTOR", c, 7.5f, 12, Hex(0x8C98A4), false, true);
  Etch(im, "TOMAVIND", c, 234, 12, Hex(0x8C98A4), false, true);
  return Downsample(im);
}

}  // namespace

void AddInterfaceJobs(std::vector<ImageJob>& jobs) {
  jobs.push_back({"cursor", [] { return EntryList{MakeEntry("cursor", {Cursor(false), Cursor(true)})}; }});
  jobs.push_back({"nextarrow", [] {
                    std::vector<Img> f;
                    for (int i = 0; i < 4; ++i) f.push_back(NextArrow(i));
                    return EntryList{MakeEntry("nextarrow", f)};
                  }});
  jobs.push_back({"anzeige", [] { return EntryList{MakeEntry("anzeige", {InstrumentPanel()})}; }});
  for (int i = 0; i < 10; ++i)
    jobs.push_back({"bscreen" + std::to_string(i), [i] {
                      return EntryList{MakeEntry("bscreen" + std::to_string(i), {Monitor(i)})};
                    }});
  jobs.push_back({"mediumscreen", [] { return EntryList{MakeEntry("mediumscreen", SplitColumns(MediumPanel(), 128))}; }});
  jobs.push_back({"toddscreen", [] { return EntryList{MakeEntry("toddscreen", SplitColumns(Tab(), 64))}; }});
  jobs.push_back({"bigtoddscreen", [] { return EntryList{MakeEntry("bigtoddscreen", {BigPanel()})}; }});
  jobs.push_back({"logo", [] { return EntryList{MakeEntry("logo", {Logo()})}; }});
}
