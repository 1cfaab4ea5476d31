// Writer of Extended Module (XM) files: patterns, 16-bit sampled instruments with envelopes.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace xm {

constexpr uint8_t kKeyOff = 97;

// Note number of a name like "A-4" or "G#3" (C-0 = 1, C-4 = 49); 0 for anything else.
uint8_t Note(const char* name);

// Effect numbers used by the tunes.
enum : uint8_t {
  fxPanning = 0x08,
  fxVolumeSlide = 0x0A,
  fxSetVolume = 0x0C,
  fxSpeed = 0x0F,
  fxGlobalVolume = 0x10,
  fxGlobalVolumeSlide = 0x11,  // 0x0y slides down by y on every tick but the first
  fxExtended = 0x0E,  // 0xC_ note cut, 0xD_ note delay
};

struct Cell {
  uint8_t note = 0;        // 1..96, kKeyOff, 0 = none
  uint8_t instrument = 0;  // 1-based, 0 = none
  uint8_t volume = 0;      // volume column byte (0x10 + 0..64 sets the volume), 0 = none
  uint8_t effect = 0;
  uint8_t param = 0;
};

struct Pattern {
  int rows = 64;
  int channels = 0;
  std::vector<Cell> cells;  // row-major
  Pattern(int rowCount, int channelCount)
      : rows(rowCount), channels(channelCount), cells(std::size_t(rowCount) * channelCount) {}
  Cell& At(int row, int channel) { return cells[std::size_t(row) * channels + channel]; }
  const Cell& At(int row, int channel) const { return cells[std::size_t(row) * channels + channel]; }
};

struct Envelope {
  std::vector<std::pair<uint16_t, uint16_t>> points;  // (tick, level 0..64), at most 12
  int sustain = -1;                                   // point index, -1 = none
  int loopStart = -1, loopEnd = -1;                   // point indices, -1 = no loop
};

struct Instrument {
  std::string name;
  std::vector<int16_t> data;  // mono 16-bit sample
  uint32_t loopStart = 0;     // in sample frames
  uint32_t loopLength = 0;    // 0 = one-shot
  uint8_t volume = 64;        // default volume 0..64
  int8_t finetune = 0;        // 1/128 semitone
  uint8_t panning = 128;      // 0 left .. 255 right
  int8_t relativeNote = 0;    // semitones added to every note
  Envelope volumeEnvelope;
  uint16_t fadeout = 0;       // after key-off; 0 keeps the level
  uint8_t vibratoType = 0, vibratoSweep = 0, vibratoDepth = 0, vibratoRate = 0;
};

struct Module {
  std::string name;
  int channels = 8;  // even, at most 32
  int speed = 6;     // ticks per row
  int bpm = 125;     // tick length 2.5 / bpm seconds
  std::vector<uint8_t> orders;
  int restart = 0;
  std::vector<Pattern> patterns;
  std::vector<Instrument> instruments;
};

// The file image; empty when the module breaks a limit of the format.
std::vector<uint8_t> Write(const Module& module);

}  // namespace xm
