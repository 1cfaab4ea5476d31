// Drawing of the exhaust, side-thruster and cooling-cloud particles in the flight scene.
#include "flight/particles_draw.h"

#include <algorithm>
#include <cstdint>

#include "flight/craft.h"
#include "flight/particles.h"
#include "level/view.h"
#include "platform/images.h"
#include "shell/shell.h"

namespace {

// The fire and cloud images fade to pure black in their last patterns. Drawn additively, such a
// pattern changes no pixel, so those particles are not drawn at all: the frame is the same,
// only cheaper (the oldest particles are the largest). The table of black patterns is worked
// out again whenever the image behind a handle changes.
class BlackPatterns {
 public:
  // Looks the image up once per frame; false when it is not loaded.
  bool Update(ImageHandle handle) {
    const ImageData* image = GetImage(handle);
    if (image == nullptr) return false;
    if (handle != handle_ || image->Pixels != pixels_ || image->PatternCount != count_ ||
        image->PatternWidth != width_ || image->PatternHeight != height_) {
      handle_ = handle;
      pixels_ = image->Pixels;
      count_ = image->PatternCount;
      width_ = image->PatternWidth;
      height_ = image->PatternHeight;
      black_ = 0;
      const int64_t size = int64_t{width_} * height_;
      for (int p = 0; p < count_ && p < 64 && pixels_ != nullptr; ++p) {
        const uint32_t* px = pixels_ + p * size;
        uint32_t any = 0;
        for (int64_t i = 0; i < size; ++i) any |= px[i];
        if ((any & 0x00FFFFFFu) == 0) black_ |= uint64_t{1} << p;
      }
    }
    return true;
  }
  // Pattern as the canvas clamps it into the image.
  bool IsBlack(int64_t pattern) const {
    const int64_t p = std::clamp<int64_t>(pattern, 0, count_ - 1);
    return p >= 0 && p < 64 && ((black_ >> p) & 1) != 0;
  }

 private:
  ImageHandle handle_ = 0;
  const uint32_t* pixels_ = nullptr;
  int count_ = 0, width_ = 0, height_ = 0;
  uint64_t black_ = 0;
};

BlackPatterns DownfireBlack, BigfireBlack, CoolingBlack;

// Age is also the pattern; the canvas clamps patterns beyond the image.
int Pattern(uint32_t age) { return static_cast<int>(std::min<uint32_t>(age, INT32_MAX)); }

int ClampScale(int64_t s) {
  return static_cast<int>(std::clamp<int64_t>(s, INT32_MIN, INT32_MAX));
}

}  // namespace

void DrawExhaust() {
  // Zoomed, the exhaust uses the bigger fire at half scale.
  if (ZoomActive) {
    if (!BigfireBlack.Update(Craft.ImgBigfire)) return;
    for (const TExhaustParticle& p : Exhaust) {
      if (!p.Alive || BigfireBlack.IsBlack(p.Age)) continue;
      Screen.DrawImageRotated(Craft.ImgBigfire, ZoomX(p.X), ZoomY(p.Y), p.Angle, p.Scale / 2,
                              Pattern(p.Age), fxAdd);
    }
  } else {
    if (!DownfireBlack.Update(Craft.ImgDownfire)) return;
    for (const TExhaustParticle& p : Exhaust) {
      if (!p.Alive || DownfireBlack.IsBlack(p.Age)) continue;
      Screen.DrawImageRotated(Craft.ImgDownfire, ToScreenX(p.X), ToScreenY(p.Y), p.Angle, p.Scale,
                              Pattern(p.Age), fxAdd);
    }
  }
}

void DrawPuffs() {
  if (!DownfireBlack.Update(Craft.ImgDownfire)) return;
  if (ZoomActive) {
    for (const TExhaustParticle& p : SidePuffs) {
      if (!p.Alive || DownfireBlack.IsBlack(p.Age)) continue;
      Screen.DrawImageRotated(Craft.ImgDownfire, ZoomX(p.X), ZoomY(p.Y), p.Angle,
                              ClampScale(int64_t{p.Scale} * 2), Pattern(p.Age), fxAdd);
    }
  } else {
    for (const TExhaustParticle& p : SidePuffs) {
      if (!p.Alive || DownfireBlack.IsBlack(p.Age)) continue;
      Screen.DrawImageRotated(Craft.ImgDownfire, ToScreenX(p.X), ToScreenY(p.Y), p.Angle, p.Scale,
                              Pattern(p.Age), fxAdd);
    }
  }
}

// The cooling cloud is drawn unzoomed even in the zoomed view.
void DrawCool() {
  if (!CoolingBlack.Update(Craft.ImgCooling)) return;
  for (const TCoolParticle& p : CoolCloud) {
    if (!p.Alive || CoolingBlack.IsBlack(p.Age)) continue;
    Screen.DrawImageRotated(Craft.ImgCooling, ToScreenX(p.X), ToScreenY(p.Y), p.Angle, p.Scale,
                            p.Age, fxAdd);
  }
}
