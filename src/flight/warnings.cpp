// The instruments' warnings: colours for the values and the fuel and heat alarms.
#include "flight/warnings.h"

#include "flight/craft.h"
#include "flight/landing.h"
#include "platform/sound.h"
#include "shell/shell.h"

TColor32 FuelColor;
TColor32 HeatColor;
TColor32 SpeedColor;

namespace {
// Alarms are started only when not playing and stopped only when playing.
void StartSound(SoundHandle h) {
  if (!ChannelIsActive(h)) SamplePlay(h);
}
void StopSound(SoundHandle h) {
  if (ChannelIsActive(h)) SampleStop(h);
}
}  // namespace

void UpdateWarnings() {
  if (Craft.Fuel > 1000.0f) {
    StopSound(SndFuelAlert);
    FuelColor = kHudGreen;
  } else if (Craft.Fuel > 500.0f) {
    FuelColor = kHudYellow;
    StopSound(SndFuelAlert);
  } else if (Craft.Fuel <= 500.0f) {
    StartSound(SndFuelAlert);
    FuelColor = kHudRed;
  }

  if (Craft.Heat < 200.0f) {
    StopSound(SndHeatAlert);
    HeatColor = kHudGreen;
  } else if (Craft.Heat < 400.0f) {
    StopSound(SndHeatAlert);
    HeatColor = kHudYellow;
  } else if (Craft.Heat >= 600.0f) {
    StartSound(SndHeatAlert);
    HeatColor = kHudRed;
  }

  // Would a touchdown now be safe?
  SpeedColor = LandingSpeedLimit() > Craft.Speed ? kHudGreen : kHudRed;
}

void StartHeatWarning() {
  // Within 400..600 K the warning keeps its colour; a flight starting there takes the colour
  // of the heat on its way up rather than whatever an earlier flight left (or none).
  HeatColor = Craft.Heat < 200.0f ? kHudGreen : Craft.Heat < 600.0f ? kHudYellow : kHudRed;
}

void ResetWarnings() { FuelColor = HeatColor = SpeedColor = 0; }
