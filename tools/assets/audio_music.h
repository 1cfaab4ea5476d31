// The game's two tunes, composed in code as tracker modules with synthesised instruments.
#pragma once
#include <cstdint>
#include <vector>

#include "assets/audio_xm.h"

namespace audio {

// "back.mo3": the flight tune, 120 BPM, A minor, 11 orders of which 0..9 loop (10 restates 0).
xm::Module FlightTune();
// "intro.mo3": a slower, darker piece of about 13 seconds.
xm::Module IntroTune();

}  // namespace audio
