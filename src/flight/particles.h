// The exhaust, side-thruster and cooling-cloud particles of the flight (and the intro's exhaust).
#pragma once
#include <cstdint>

struct TExhaustParticle {
  float X, Y;
  float SpeedX, SpeedY;
  bool Alive;
  uint32_t Age;
  int32_t Scale;
  uint8_t Angle;
  int8_t SlideDir;
  bool Grounded;
};
struct TCoolParticle {
  float X, Y;
  float SpeedX, SpeedY;
  uint8_t Angle;
  uint8_t Age;
  bool Alive;
  int32_t Scale;
};

extern TExhaustParticle Exhaust[64];
extern TExhaustParticle SidePuffs[64];
extern int32_t ExhaustNext;
extern int32_t PuffNext;
extern TCoolParticle CoolCloud[32];
// The cooling cloud's next slot: 0 when the shockcooler fires, counting up to 32 and beyond.
extern uint32_t CoolerEmitCount;

// Emitters fire on ticks where TickCount mod this is 0: 11 - Particles, kept within 1..10.
int ParticleDivisor();

void EmitExhaust();
void EmitPuff(int arg);
void EmitCool();
void EmitIntroExhaust(float px, float py, uint8_t angle);
void UpdateExhaust();
void UpdatePuffs();
void UpdateCool();
void ResetParticles();
