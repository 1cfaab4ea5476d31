// The SDL host's events in the game's terms: scan codes (the pump itself is SdlHost::PumpEvents).
#pragma once

// Maps an SDL scancode to the game's scan code numbering (0 when the key has none).
int ScanCodeFromSdl(int sdlScancode);
