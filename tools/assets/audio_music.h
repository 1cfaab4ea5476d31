// The game's two tunes, composed in code as tracker modules with synthesised instruments.
#pragma once
#include <cstdint>
#include <vector>

#include "assets/audio_xm.h"

namespace audio {

// "back.mo3": the flight tune, 125 BPM, A minor, 96 bars in orders 0..9 that loop (order 10 plays
// order 0's pattern again).
xm::Module FlightTune();
// "intro.mo3": a slower, darker piece of about 13 seconds.
xm::Module IntroTune();

}  // namespace audio
