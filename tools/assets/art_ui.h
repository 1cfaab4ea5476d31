// Interface parts shared by the screens' artwork: gunmetal plates, CRT glass, screws, lamps.
#pragma once
#include <functional>

#include "assets/art.h"

namespace ui {

using art::Img;
using art::Rgba;
using Sdf = std::function<float(float, float)>;

struct Box {
  float L, T, R, B;
};

// The interface palette.
extern const Rgba kShadow, kBody, kFace, kBevelLight, kBevelDark, kScrew, kScrewSlot;
extern const Rgba kGlassOff, kGlassDim, kGlassLit, kPhosphor, kAmber, kAmberHalo, kRed;



// A gunmetal plate: face colour fading to the body colour downward, a faint brushed grain,
// 2-unit bevels lit from LightX (0.6 top left, 0 straight above) and a dark contour.
void Plate(Img& im, const Sdf& shape, Box box, uint32_t seed, float lightX = 0.6f,
           float bevel = 2.f, float shade = 1.f);
// A cut-out edge: the inner rim of a hole in a plate, dark where it faces the light.
// Box, when given, bounds the hole (faster on big images).
void Recess(Img& im, const Sdf& hole, float width, float lightX = 0.6f, Box box = {0, 0, 0, 0});
// CRT glass: Level 0 off, 1 lit; Scan adds every-second-row scanlines; Opacity below 1 lets
// the scene show through.
void Glass(Img& im, const Sdf& shape, Box box, float level, float opacity = 1.f,
           bool scan = true, float lightX = 0.6f);
// Switching-on glow of a CRT: a bright horizontal band of half height Band (units), Power 0..1.
void GlassBeam(Img& im, const Sdf& shape, Box box, float band, float power);
// Cross-head screw.
void Screw(Img& im, float cx, float cy, float r, float angle);
// Round indicator lamp; On adds the lit lens and its halo.
void Lamp(Img& im, float cx, float cy, float r, bool on, const Rgba& color = kAmber);
// Ventilation slots inside Box, horizontal slits.
void Vent(Img& im, Box box, int slots);
// Small etched lettering (light edge below, dark edge above) of PixelSize; X is the left edge,
// or the middle when Centred.
void Etch(Img& im, const std::string& text, float x, float y, float pixelSize,
          const Rgba& color, bool mono = false, bool centred = false);

}  // namespace ui
