// The exhaust, side-thruster and cooling-cloud particles: emitters and per-tick motion.
#include "flight/particles.h"

#include <cmath>
#include <cstring>

#include <algorithm>

#include "flight/craft.h"
#include "flight/ground.h"
#include "flight/values.h"
#include "level/level.h"
#include "platform/rng.h"
#include "shell/helpers.h"
#include "shell/shell.h"

TExhaustParticle Exhaust[64];
TExhaustParticle SidePuffs[64];
int32_t ExhaustNext;
int32_t PuffNext;
TCoolParticle CoolCloud[32];
uint32_t CoolerEmitCount;

namespace {
// A ring index that someone left outside the ring starts again at 0.
int32_t RingSlot(int32_t next) { return next >= 0 && next <= 63 ? next : 0; }
int32_t RingAdvance(int32_t slot) { return slot >= 63 ? 0 : slot + 1; }

// One exhaust particle 10 pixels behind (px, py), blown backward at 3 pixels per tick with a
// little sideways scatter; the craft's own velocity is not added.
void EmitExhaustAt(float px, float py, float dx, float dy, float spread) {
  const int32_t slot = RingSlot(ExhaustNext);
  TExhaustParticle& p = Exhaust[slot];
  const float r1 = RandomReal();
  const float r2 = RandomReal();
  p.X = px - 10.0f * dx;
  p.Y = py - 10.0f * dy;
  p.SpeedX = (r1 - 0.5f) * dy / 1.5f * spread - 3.0f * dx;
  p.SpeedY = (r2 - 0.5f) * dx / 1.5f * spread - 3.0f * dy;
  p.Scale = 256;
  p.Angle = static_cast<uint8_t>(Random(256));
  p.Age = 0;
  p.Grounded = false;
  p.Alive = true;
  ExhaustNext = RingAdvance(slot);
}
}  // namespace

void EmitExhaust() {
  EmitExhaustAt(Craft.X, Craft.Y, Craft.DirX, Craft.DirY, static_cast<float>(ThrustSteps));
}

void EmitIntroExhaust(float px, float py, uint8_t angle) {
  const CraftDir d = CraftDirection(angle);
  EmitExhaustAt(px, py, d.X, d.Y, 1.0f);
}

void EmitPuff(int arg) {
  const int32_t slot = RingSlot(PuffNext);
  TExhaustParticle& p = SidePuffs[slot];
  const float dx = Craft.DirX, dy = Craft.DirY;
  // 10 pixels to one side of the centre, moving sideways at 1 pixel per tick relative to the craft.
  if (arg == 1) {
    p.X = Craft.X - 10.0f * dy;
    p.Y = Craft.Y + 10.0f * dx;
    p.SpeedX = Craft.SpeedX - dy;
    p.SpeedY = Craft.SpeedY + dx;
  } else {
    p.X = Craft.X + 10.0f * dy;
    p.Y = Craft.Y - 10.0f * dx;
    p.SpeedX = Craft.SpeedX + dy;
    p.SpeedY = Craft.SpeedY - dx;
  }
  p.Scale = 64;
  p.Angle = static_cast<uint8_t>(Random(256));
  p.Age = 0;
  p.Alive = true;
  PuffNext = RingAdvance(slot);
}

void EmitCool() {
  // One firing of the shockcooler fills slots 0..31 at most, each once.
  if (CoolerEmitCount > 31) return;
  const uint32_t k = CoolerEmitCount;
  TCoolParticle& p = CoolCloud[k];
  const float dx = Craft.DirX, dy = Craft.DirY;
  // Alternately to both sides, blowing outward and slightly backward.
  if (k % 2 == 1) {
    p.X = Craft.X - 7.0f * dy;
    p.Y = Craft.Y + 7.0f * dx;
    p.SpeedX = -0.1f * dx - 1.3f * dy;
    p.SpeedY = -0.1f * dy + 1.3f * dx;
  } else {
    p.X = Craft.X + 7.0f * dy;
    p.Y = Craft.Y - 7.0f * dx;
    p.SpeedX = -0.1f * dx + 1.3f * dy;
    p.SpeedY = -0.1f * dy - 1.3f * dx;
  }
  p.Scale = 64;
  p.Angle = static_cast<uint8_t>(Random(256));
  p.Age = 0;
  p.Alive = true;
}

void UpdateExhaust() {
  // Alive particles age on every third tick. Every slot moves, alive or not; on reaching the
  // ground a particle keeps its speed but slides along the slope, in a direction chosen once.
  // (Aging and motion of one particle do not touch the others, so one pass does both.)
  const bool aging = TickCount % 3 == 0;
  const int n = UsablePointCount(CurrentLevel);
  for (TExhaustParticle& p : Exhaust) {
    if (aging && p.Alive) {
      p.Age += 1;
      p.Scale += 16;
      if (p.Age > 15) p.Alive = false;
    }
    const int32_t g = GroundYIn(p.X, n);
    if (p.Y >= static_cast<float>(g)) {
      const int i = GroundSegmentIn(p.X, n);
      const float h = static_cast<float>(static_cast<int64_t>(CurrentLevel.Points[i + 1].Y) -
                                         CurrentLevel.Points[i].Y);
      const float len = std::sqrt(h * h + 1024.0f);
      const float v = std::sqrt(p.SpeedX * p.SpeedX + p.SpeedY * p.SpeedY);
      if (!p.Grounded) {
        p.SlideDir = Random(2) == 1 ? 1 : -1;
        p.Grounded = true;
        p.Y -= 1.0f;
      }
      const float dir = static_cast<float>(p.SlideDir);
      p.SpeedX = 32.0f / len * v * dir;
      p.SpeedY = h / len * v * dir;
    }
    p.X += p.SpeedX;
    p.Y += p.SpeedY;
  }
}

void UpdatePuffs() {
  // Alive ones age and grow; every slot moves by half its velocity.
  for (TExhaustParticle& p : SidePuffs) {
    if (p.Alive) {
      p.Age += 1;
      p.Scale += 8;
      if (p.Age > 15) p.Alive = false;
    }
    p.X += p.SpeedX / 2.0f;
    p.Y += p.SpeedY / 2.0f;
  }
}

void UpdateCool() {
  for (TCoolParticle& p : CoolCloud) {
    if (!p.Alive) continue;
    p.X += p.SpeedX / 3.0f;
    p.Y += p.SpeedY / 3.0f + 2.0f * GravityAccel;  // the cloud sinks with gravity
    p.Scale += 16;
    p.Angle += 1;
    p.Age += 1;
    if (p.Age > 15) p.Alive = false;
  }
}

int ParticleDivisor() { return std::clamp(11 - static_cast<int>(Options.Particles), 1, 10); }

void ResetParticles() {
  std::memset(Exhaust, 0, sizeof Exhaust);
  std::memset(SidePuffs, 0, sizeof SidePuffs);
  std::memset(CoolCloud, 0, sizeof CoolCloud);
  ExhaustNext = 0;
  PuffNext = 0;
  CoolerEmitCount = 0;
}
