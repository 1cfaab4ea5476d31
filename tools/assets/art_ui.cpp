// Interface parts shared by the screens' artwork: gunmetal plates, CRT glass, screws, lamps.
#include "assets/art_ui.h"

#include <cmath>

namespace ui {

using namespace art;

// Plate colours, used by Plate, Recess, Screw, Lamp and Etch.
const Rgba kShadow = Hex(0x14171A), kBody = Hex(0x2B3036), kFace = Hex(0x3E454D),
           kBevelLight = Hex(0x8C98A4), kBevelDark = Hex(0x0C0E10), kScrew = Hex(0x5A646E),
           kScrewSlot = Hex(0x1A1D20);
// Screen and lamp colours: kGlassOff, kGlassDim and kGlassLit are the three stops Glass blends
// between as its level rises.
const Rgba kGlassOff = Hex(0x02110A), kGlassDim = Hex(0x06301A), kGlassLit = Hex(0x0B4A26),
           kPhosphor = Hex(0x00FF00), kAmber = Hex(0xFFB000), kAmberHalo = Hex(0xFF7A00),
           kRed = Hex(0xFF2020);

void Plate(Img& im, const Sdf& shape, Box box, uint32_t seed, float lightX, float bevel, float shade) {
  // Contour first, one unit outside.
  const float m = 3;
  // The contour is the shape grown outward by 1/Ss + 0.5 units. The region is widened by m = 3 so
  // that fringe lies inside it; the second pass paints over all but that fringe.
  PaintIn(im, box.L - m, box.T - m, box.R + m, box.B + m,
          [&](float x, float y) { return shape(x, y) - 1.f / im.Ss - 0.5f; },
          [&](float, float, float) { return WithAlpha(kBevelDark, 0.95f); });
  // h is at least 1 so a flat box cannot divide by zero. g runs from 0 at the top edge to 1 at the
  // bottom, so mid-height gives a 0.425 blend toward kBody.
  const float h = std::max(1.f, box.B - box.T);
  PaintIn(im, box.L - m, box.T - m, box.R + m, box.B + m, shape, [&](float x, float y, float d) {
    const float g = Clamp01((y - box.T) / h);
    Rgba c = Mix(kFace, kBody, g * 0.85f);
    // Brushed grain: long horizontal streaks.
    c = Shade(c, 0.05f * Fbm(x / 60, y * 0.9f, 3, seed) + 0.025f * Fbm(x / 6, y / 6, 2, seed + 1));
    c = Scale(c, shade);
    // d is negative inside the shape, so only pixels within `bevel` units of the edge are
    // bevelled. A positive Bevel result blends toward the light colour (up to 75%); a negative one
    // blends toward the dark colour (up to 80%).
    if (-d < bevel) {
      const float lit = Bevel(shape, x, y, d, bevel, lightX);
      c = lit > 0 ? Mix(c, kBevelLight, 0.75f * lit) : Mix(c, kBevelDark, -0.8f * lit);
    }
    return c;
  });
}

void Recess(Img& im, const Sdf& hole, float width, float lightX, Box box) {
  // Inside the hole's edge: the wall of the cut seen from above.
  const bool bounded = box.R > box.L;
  auto Paint = [&](Img& img, auto sdf, auto shade) {
    if (bounded) PaintIn(img, box.L - 2, box.T - 2, box.R + 2, box.B + 2, sdf, shade);
    else art::Paint(img, sdf, shade);
  };
  // This field is negative only where -width < hole < 0, a band `width` units wide just inside the
  // hole's edge. With width 1, hole = -0.5 gives max(-0.5, -0.5) < 0 (painted), while hole = -2
  // gives max(1, -2) > 0 (skipped).
  Paint(im, [&](float x, float y) { return std::max(-hole(x, y) - width, hole(x, y)) ; },
        [&](float x, float y, float) {
          const float d = hole(x, y);
          // Bevel is given a fixed depth just inside the band and negated, so rim edges that face
          // the light come out dark and the opposite ones light.
          const float lit = -Bevel(hole, x, y, -width + 0.01f, width + 1, lightX);
          (void)d;
          return lit > 0 ? WithAlpha(kBevelLight, 0.55f * lit) : WithAlpha(kBevelDark, -0.85f * lit);
        });
}

void Glass(Img& im, const Sdf& shape, Box box, float level, float opacity, bool scan, float lightX) {
  const float cx = (box.L + box.R) / 2, cy = (box.T + box.B) / 2;
  const float hw = std::max(1.f, (box.R - box.L) / 2), hh = std::max(1.f, (box.B - box.T) / 2);
  PaintIn(im, box.L - 2, box.T - 2, box.R + 2, box.B + 2, shape, [&](float x, float y, float d) {
    // Level 0..0.5 blends off to dim, 0.5..1 blends dim to lit; for example, level 0.75 gives
    // Mix(kGlassDim, kGlassLit, 0.5).
    Rgba c = level < 0.5f ? Mix(kGlassOff, kGlassDim, level * 2) : Mix(kGlassDim, kGlassLit, level * 2 - 1);
    // Vignette toward the edge of the glass, in proportion to its size.
    const float ex = (x - cx) / hw, ey = (y - cy) / hh;
    // ex and ey are ±1 at the box sides. The centre keeps full brightness; a corner gets 1 - 0.35
    // - 0.12 = 0.53.
    const float vig = 1 - 0.35f * std::pow(Clamp01(std::max(std::fabs(ex), std::fabs(ey))), 3.f) -
                      0.12f * Clamp01(ex * ex + ey * ey);
    c = Scale(c, vig);
    // Shadow of the bezel along the edges that face the light.
    const float wall = SmoothStep(3.f, 0.f, -d);
    const float lit = Bevel(shape, x, y, d, 3.f, lightX);
    c = Scale(c, 1 - 0.55f * wall * Clamp01(0.5f + lit));
    // Every odd unit row is dimmed by 6%, and only on glass brighter than level 0.3.
    if (scan && level > 0.3f && (int(std::floor(y * im.Ss / im.Ss)) % 2) == 1) c = Scale(c, 0.94f);
    // A faint curved reflection across the upper left.
    const float refl = SmoothStep(0.5f, 0.f, std::fabs(ex * 0.7f + ey + 0.55f + 0.25f * ex * ex)) *
                       SmoothStep(0.3f, -0.6f, ex);
    // A 2% tint covers the whole glass; the reflection adds up to 5% more.
    c = Mix(c, Hex(0xD8FFE8), 0.05f * refl + 0.02f);
    // A faint ordered dither: invisible at full depth, it breaks the glass's soft gradients into
    // stipple instead of contour lines when the game loads the image with 4 bits per channel.
    static const float bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    // The 4x4 cell is indexed in image pixels, not units, so the pattern stays one pixel fine at
    // any supersampling.
    const int bx = int(std::floor(x * im.Ss)) & 3, by = int(std::floor(y * im.Ss)) & 3;
    // Thresholds 0..15 map to -0.5..+0.5, times 6/255, so each channel moves by at most 3/255.
    const float dither = (bayer[by][bx] / 15.f - 0.5f) * (6.f / 255.f);
    c.r = Clamp01(c.r + dither), c.g = Clamp01(c.g + dither), c.b = Clamp01(c.b + dither);
    return WithAlpha(c, opacity);
  });
}

void GlassBeam(Img& im, const Sdf& shape, Box box, float band, float power) {
  const float cx = (box.L + box.R) / 2, cy = (box.T + box.B) / 2;
  PaintIn(im, box.L - 2, box.T - 2, box.R + 2, box.B + 2, shape, [&](float x, float y, float d) {
    const float dy = std::fabs(y - cy);
    // inside is 1 within band - 1.5 units of the centre line and 0 beyond band + 1.5. centre is a
    // Gaussian with sigma at least 1. halo decays over 7 units past the band and peaks at 0.55.
    const float inside = SmoothStep(band + 1.5f, band - 1.5f, dy);
    const float spread = std::max(1.f, band * 0.7f);
    const float centre = std::exp(-dy * dy / (2 * spread * spread));
    const float halo = std::exp(-std::max(0.f, dy - band) / 7.f) * 0.55f;
    // The line is brightest in the middle of the screen, dimmer toward the sides.
    const float across = 1 - 0.35f * std::pow(std::fabs(x - cx) / std::max(1.f, (box.R - box.L) / 2), 2.f);
    // The beam alpha takes the stronger of core and halo. The final SmoothStep fades it to 0 at
    // the shape's edge, reaching full two units inside.
    const float k = Clamp01(power * across * std::max(inside * (0.5f + 0.5f * centre), halo)) *
                    SmoothStep(0.f, -2.f, d);
    // The colour whitens toward 0xE0FFF0 only where power, core and centre are all high.
    return WithAlpha(Mix(Hex(0x1FB860), Hex(0xE0FFF0), Clamp01(power * inside * centre * 0.85f)), k);
  });
}

void Screw(Img& im, float cx, float cy, float r, float angle) {
  const float l = cx - r - 2, t = cy - r - 2, rr = cx + r + 2, b = cy + r + 2;
  // A dark disc 0.4 units larger than the head gives it a thin outline.
  PaintIn(im, l, t, rr, b, [=](float x, float y) { return SdCircle(x, y, cx, cy, r + 0.4f); },
        [&](float, float, float) { return WithAlpha(kBevelDark, 0.9f); });
  PaintIn(im, l, t, rr, b, [=](float x, float y) { return SdCircle(x, y, cx, cy, r); }, [&](float x, float y, float) {
    // t is 0.5 at the centre and grows along (0.6, 0.8), so the upper left is lighter and the
    // lower right darker.
    const float t = Clamp01(0.5f + ((x - cx) * 0.6f + (y - cy) * 0.8f) / (2 * r));
    return Mix(Shade(kScrew, 0.35f), Shade(kScrew, -0.45f), t);
  });
  const float ca = std::cos(angle), sa = std::sin(angle);
  auto slot = [=](float x, float y) {
    // u and v are the pixel offsets rotated by angle. The slot is the union (min) of two
    // perpendicular bars, forming a cross.
    const float u = (x - cx) * ca + (y - cy) * sa, v = -(x - cx) * sa + (y - cy) * ca;
    return std::min(SdBox(u, v, 0, 0, r * 0.72f, r * 0.16f), SdBox(u, v, 0, 0, r * 0.16f, r * 0.72f));
  };
  PaintIn(im, l, t, rr, b, slot, [&](float, float, float) { return kScrewSlot; });
}

void Lamp(Img& im, float cx, float cy, float r, bool on, const Rgba& color) {
  // e covers the halo's 3.2r radius plus a margin.
  const float e = r * 3.4f + 2;
  auto Paint = [&](Img& img, auto sdf, auto shade) { PaintIn(img, cx - e, cy - e, cx + e, cy + e, sdf, shade); };
  if (on) {
    // Halo: the lens light spilling on the panel around it.
    Paint(im, [=](float x, float y) { return SdCircle(x, y, cx, cy, r * 3.2f); }, [&](float x, float y, float) {
      const float d = Len(x - cx, y - cy) / r;
      // The halo alpha is 0.4 at the lens rim (d = 1). It decays exponentially outward and is cut
      // smoothly between 2.2r and 3.2r.
      const float a = 0.4f * std::exp(-(d - 1) * 1.3f) * SmoothStep(3.2f, 2.2f, d);
      return WithAlpha(Mix(kAmberHalo, color, 0.3f), Clamp01(a));
    });
  }
  // Bezel ring.
  Paint(im, [=](float x, float y) { return SdCircle(x, y, cx, cy, r + 1.2f); }, [&](float x, float y, float) {
    const float t = Clamp01(0.5f + ((x - cx) * 0.6f + (y - cy) * 0.8f) / (2 * r + 2));
    return Mix(kBevelLight, kBevelDark, t);
  });
  Paint(im, [=](float x, float y) { return SdCircle(x, y, cx, cy, r); }, [&](float x, float y, float) {
    const float d = Len(x - cx, y - cy) / r;
    // A lit lens is a warm white centre that turns to the lamp colour by 0.8r. An unlit lens is
    // half the lamp colour, half kAmberHalo, at 30% brightness.
    Rgba c = on ? Mix(Hex(0xFFF6D0), color, SmoothStep(0.f, 0.8f, d)) : Scale(Mix(color, kAmberHalo, 0.5f), 0.3f);
    if (on) c = Mix(c, kAmberHalo, SmoothStep(0.7f, 1.f, d) * 0.6f);
    // Specular glint at the top left of the lens.
    const float glint = SmoothStep(0.45f, 0.f, Len(x - (cx - r * 0.35f), y - (cy - r * 0.4f)) / r);
    return Mix(c, Hex(0xFFFFFF), glint * (on ? 0.6f : 0.45f));
  });
}

void Vent(Img& im, Box box, int slots) {
  const float step = (box.B - box.T) / float(slots);
  for (int i = 0; i < slots; ++i) {
    // Each slit fills the middle 60% of its step. With T = 0, B = 30 and 3 slots, step is 10 and
    // slot 1 spans y 12..18.
    const float y0 = box.T + step * (float(i) + 0.2f), y1 = box.T + step * (float(i) + 0.8f);
    // The corner radius is half the slit height, so the ends are fully round.
    Sdf slit = [=](float x, float y) { return SdRect(x, y, box.L, y0, box.R, y1, (y1 - y0) / 2); };
    Paint(im, slit, [&](float, float y, float) { return Mix(Hex(0x050607), Hex(0x101215), (y - y0) / (y1 - y0)); });
    Recess(im, slit, 1.f, 0.6f, {box.L, y0, box.R, y1});
  }
}

void Etch(Img& im, const std::string& text, float x, float y, float pixelSize, const Rgba& color, bool mono,
          bool centred) {
  Mask m;
  // The glyphs are rasterised in image pixels (pixelSize * Ss). Nothing is drawn if TextMask
  // fails.
  if (!TextMask(mono ? Face::MonoBold : Face::SansBold, text, pixelSize * im.Ss, m, 0.6f * im.Ss)) return;
  // Unit coordinates are rounded to image pixels; centring shifts left by half the mask width.
  const int px = int(std::lround(x * im.Ss)) - (centred ? m.W / 2 : 0), py = int(std::lround(y * im.Ss));
  PaintTextEmbossed(im, m, px, py, color, WithAlpha(kBevelLight, 0.45f), WithAlpha(kBevelDark, 0.9f), true);
}

}  // namespace ui
