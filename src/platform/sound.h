// Sound: a mixer of samples (decoded from MP3 files) and music modules, over an output backend.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

using SoundHandle = uint32_t;  // 0 = none

enum : uint32_t {
  sndLoop = 4,                 // sample loops
  sndRestart = 0x20000,        // playing a playing sample restarts it from the start
  sndMusicRamp = 1,            // music load flag the game passes (no effect of its own)
};

// Output sample format of the mixer: 16-bit stereo at 44.1 kHz. Positions of samples are in bytes
// of this format (4 bytes per frame).
constexpr int kMixRate = 44100;

// Starts the mixer. Returns false (and sets the error code) when no output could be opened;
// the mixer then still accepts every call, loads nothing and plays nothing.
bool SoundInit(bool withOutputDevice);
void SoundStart();
void SoundFree();
// True between a SoundInit that opened an output and SoundFree. While it is false every load and
// play fails for that one reason, so the game skips them instead of reporting each.
bool SoundHasOutput();

SoundHandle MusicLoad(const std::string& path, uint32_t flags);   // 0 on failure
SoundHandle SampleLoad(const std::string& path, uint32_t flags);  // 0 on failure
bool MusicPlay(SoundHandle music);   // false on failure
void SamplePlay(SoundHandle sample);
void SampleStop(SoundHandle sample);
bool ChannelIsActive(SoundHandle handle);
void ChannelStop(SoundHandle handle);
// Samples: byte position. Music: current order in the low byte (row in the next byte).
uint64_t ChannelGetPosition(SoundHandle handle);
// Samples: byte position. Music: order in the low byte, row in the next byte.
void ChannelSetPosition(SoundHandle handle, uint64_t position);
void SetVolume(int volume);  // 0..100, above 100 treated as 100
int SoundErrorCode();

// Error codes given by SoundErrorCode (0 = the last call succeeded).
enum : int {
  sndErrNone = 0,
  sndErrNotStarted = 1,  // SoundInit not called, or SoundFree already called
  sndErrNoDevice = 2,    // SoundInit found no output device
  sndErrFileOpen = 3,    // the file is missing, unreadable or too large
  sndErrFormat = 4,      // the content could not be decoded
  sndErrEmpty = 5,       // the content decoded to nothing
  sndErrNoSlot = 6,      // too many loaded samples or modules
  sndErrHandle = 7,      // not a loaded handle
};

// Decodes a whole MP3 file into interleaved 16-bit stereo PCM at 44.1 kHz, encoder delay and
// padding removed. Returns sndErrNone or an error code; Pcm is left empty on failure.
int DecodeMp3File(const std::string& path, std::vector<int16_t>& pcm);
// Samples: the decoded length in bytes (4 per frame); music and unknown handles: 0.
uint64_t ChannelGetLength(SoundHandle handle);

// Whether anyone hears the music (the default). Music nobody hears still moves on through its
// song as SoundMix runs, since the game reads its position, but it is not mixed into Out.
void SoundSetMusicHeard(bool heard);
// Mixes the next frames into Out (interleaved stereo). Called by the output backend, or by the
// headless runner to advance positions with its virtual clock.
void SoundMix(int16_t* out, int frames);
