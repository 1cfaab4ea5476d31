// Drawing of the exhaust, side-thruster and cooling-cloud particles in the flight scene.
#include <algorithm>
#include <cstdint>
#include "flight/craft.h"
#include "flight/particles.h"
#include "level/view.h"
#include "shell/shell.h"

namespace {

// Age is also the pattern; the canvas clamps patterns beyond the image.
int Pattern(uint32_t age) { return static_cast<int>(std::min<uint32_t>(age, INT32_MAX)); }

int ClampScale(int64_t s) {
  return static_cast<int>(std::clamp<int64_t>(s, INT32_MIN, INT32_MAX));
}

}  // namespace

void DrawExhaust() {
  // Zoomed, the exhaust uses the bigger fire at half scale.
  if (ZoomActive) {
    for (const TExhaustParticle& p : Exhaust) {
      if (!p.Alive) continue;
      Screen.DrawImageRotated(Craft.ImgBigfire, ZoomX(p.X), ZoomY(p.Y), p.Angle, p.Scale / 2,
                              Pattern(p.Age), fxAdd);
    }
  } else {
    for (const TExhaustParticle& p : Exhaust) {
      if (!p.Alive) continue;
      Screen.DrawImageRotated(Craft.ImgDownfire, ToScreenX(p.X), ToScreenY(p.Y), p.Angle, p.Scale,
                              Pattern(p.Age), fxAdd);
    }
  }
}

void DrawPuffs() {
  if (ZoomActive) {
    for (const TExhaustParticle& p : SidePuffs) {
      if (!p.Alive) continue;
      Screen.DrawImageRotated(Craft.ImgDownfire, ZoomX(p.X), ZoomY(p.Y), p.Angle,
                              ClampScale(int64_t{p.Scale} * 2), Pattern(p.Age), fxAdd);
    }
  } else {
    for (const TExhaustParticle& p : SidePuffs) {
      if (!p.Alive) continue;
      Screen.DrawImageRotated(Craft.ImgDownfire, ToScreenX(p.X), ToScreenY(p.Y), p.Angle, p.Scale,
                              Pattern(p.Age), fxAdd);
    }
  }
}

// The cooling cloud is drawn unzoomed even in the zoomed view.
void DrawCool() {
  for (const TCoolParticle& p : CoolCloud) {
    if (!p.Alive) continue;
    Screen.DrawImageRotated(Craft.ImgCooling, ToScreenX(p.X), ToScreenY(p.Y), p.Angle, p.Scale,
                            p.Age, fxAdd);
  }
}
