// The tunes: synthesised instruments (drums, bass, pad, lead, pluck, bell) and the two compositions.
#include "assets/audio_music.h"

#include <algorithm>
#include <cmath>

#include "assets/audio_dsp.h"

namespace audio {

namespace {

// Instruments are synthesised at the rate at which the tracker plays their base note, so the base
// note sounds exactly as synthesised (C-4 with no relative note plays at 8363 Hz).
constexpr double kRate = 8363.0 * 4.0;  // C-4 with relative note +24, C-5 with +12

constexpr int kChannels = 10;
enum Channel { chKick, chSnare, chHat, chBass, chPad1, chPad2, chPad3, chLead, chPluck, chCrash };
enum Instr : uint8_t { inKick = 1, inSnare, inHat, inCrash, inBass, inPad, inLead, inPluck, inBell };
// The mix: each instrument's level (0..64). Notes give a velocity (0..64) that this level and the
// tune's overall gain scale into the volume column.
constexpr uint8_t kLevel[] = {0, 48, 52, 42, 40, 40, 40, 50, 44, 48};
constexpr int kMixGain = 142;  // percent of level x velocity / 64

// Scales to 16 bits with the peak just under full scale.
std::vector<int16_t> ToPcm(const std::vector<float>& s) {
  float p = Peak(s);
  float g = p > 0 ? 0.97f * 32767.0f / p : 0.0f;
  std::vector<int16_t> out(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) out[i] = int16_t(std::lrint(s[i] * g));
  return out;
}

// Relative note that makes BaseNote play at kRate.
int8_t RelativeFor(const char* baseNote) { return int8_t(24 + 49 - xm::Note(baseNote)); }

void FadeTail(std::vector<float>& s, double seconds) {
  std::size_t n = std::min(s.size(), std::size_t(seconds * kRate));
  for (std::size_t i = 0; i < n; ++i) s[s.size() - 1 - i] *= float(i) / float(n);
}

xm::Instrument Kick() {
  Noise noise(11);
  std::size_t n = std::size_t(0.42 * kRate);
  std::vector<float> s(n);
  double phase = 0;
  Biquad click = Biquad::LowPass(3000, 0.7, kRate);
  for (std::size_t i = 0; i < n; ++i) {
    double t = i / kRate;
    double f = 46.0 + 125.0 * std::exp(-t / 0.03);
    phase += 2.0 * kPi * f / kRate;
    double body = std::sin(phase) * std::exp(-t / 0.16) * Smooth(double(i), 0.001 * kRate);
    double tick = click.Run(noise.Bipolar()) * std::exp(-t / 0.003);
    s[i] = float(body + 0.5 * tick);
  }
  FadeTail(s, 0.02);
  xm::Instrument in;
  in.name = "kick";
  in.data = ToPcm(s);
  in.volume = kLevel[inKick];
  in.relativeNote = RelativeFor("C-4");
  return in;
}

xm::Instrument Snare() {
  Noise noise(22);
  std::size_t n = std::size_t(0.3 * kRate);
  std::vector<float> s(n);
  Biquad body = Biquad::BandPass(2200, 0.6, kRate);
  Biquad air = Biquad::HighPass(6000, 0.7, kRate);
  for (std::size_t i = 0; i < n; ++i) {
    double t = i / kRate;
    double tone = (0.6 * std::sin(2 * kPi * 185 * t) + 0.3 * std::sin(2 * kPi * 330 * t)) *
                  std::exp(-t / 0.045);
    float w = noise.Bipolar();
    double rattle = (1.6 * body.Run(w) + 0.5 * air.Run(w)) * std::exp(-t / 0.085);
    s[i] = float((0.8 * tone + rattle) * Smooth(double(i), 0.0008 * kRate));
  }
  FadeTail(s, 0.02);
  xm::Instrument in;
  in.name = "snare";
  in.data = ToPcm(s);
  in.volume = kLevel[inSnare];
  in.panning = 120;
  in.relativeNote = RelativeFor("C-4");
  return in;
}

// Metallic noise: six detuned square waves, as a struck cymbal's clangour.
std::vector<float> Metal(std::size_t n, uint32_t seed, double highPass, double decay) {
  static const double kFreqs[6] = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};
  Noise noise(seed);
  std::vector<float> s(n);
  Biquad hp1 = Biquad::HighPass(highPass, 0.7, kRate);
  Biquad hp2 = Biquad::HighPass(highPass, 0.7, kRate);
  for (std::size_t i = 0; i < n; ++i) {
    double t = i / kRate;
    double m = 0;
    for (double f : kFreqs) m += std::fmod(t * f * 2.0, 1.0) < 0.5 ? 1.0 : -1.0;
    double x = m / 6.0 + 0.8 * noise.Bipolar();
    s[i] = hp2.Run(hp1.Run(float(x))) * float(std::exp(-t / decay) * Smooth(double(i), 0.0005 * kRate));
  }
  FadeTail(s, 0.01);
  return s;
}

xm::Instrument Hat() {
  xm::Instrument in;
  in.name = "hihat";
  in.data = ToPcm(Metal(std::size_t(0.12 * kRate), 33, 7000, 0.022));
  in.volume = kLevel[inHat];
  in.panning = 156;
  in.relativeNote = RelativeFor("C-4");
  return in;
}

xm::Instrument Crash() {
  xm::Instrument in;
  in.name = "crash";
  in.data = ToPcm(Metal(std::size_t(1.6 * kRate), 44, 4000, 0.45));
  in.volume = kLevel[inCrash];
  in.panning = 100;
  in.relativeNote = RelativeFor("C-4");
  return in;
}

// One cycle of a band-limited sawtooth with a low-pass roll-off above harmonic Corner.
double SawCycle(double x, int harmonics, double corner) {
  double v = 0;
  for (int h = 1; h <= harmonics; ++h) {
    v += std::sin(2 * kPi * h * x) / h / (1.0 + (h / corner) * (h / corner));
  }
  return v;
}

xm::Instrument Bass() {
  // 16 cycles of C-2 (512 samples each): the first twelve darken from a bright attack, the last
  // four loop, so every note starts with a pluck of brightness.
  constexpr int kPeriod = 512, kCycles = 16, kLoopFrom = 12;
  std::vector<float> s(std::size_t(kPeriod) * kCycles);
  for (int c = 0; c < kCycles; ++c) {
    double mix = std::min(1.0, c / double(kLoopFrom));
    for (int i = 0; i < kPeriod; ++i) {
      double x = double(i) / kPeriod;
      double bright = SawCycle(x, 40, 14.0);
      double dark = SawCycle(x, 24, 3.5) + 0.5 * std::sin(2 * kPi * x);
      s[std::size_t(c) * kPeriod + i] = float((1.0 - mix) * bright + mix * dark);
    }
  }
  xm::Instrument in;
  in.name = "bass";
  in.data = ToPcm(s);
  in.loopStart = kPeriod * kLoopFrom;
  in.loopLength = kPeriod * (kCycles - kLoopFrom);
  in.volume = kLevel[inBass];
  in.relativeNote = RelativeFor("C-2");
  in.volumeEnvelope.points = {{0, 64}, {6, 50}, {24, 40}, {200, 34}};
  in.volumeEnvelope.sustain = 3;
  in.fadeout = 0x0800;
  return in;
}

// A loop of 16384 samples holding whole cycles of three voices 128, 127 and 129 cycles long: a
// chorus of slightly detuned voices that still loops without a seam.
std::vector<float> Ensemble(const int (&cycles)[3], const double (&level)[3], int harmonics,
                            double corner, bool oddOnly, uint32_t seed) {
  constexpr int kLen = 16384;
  Noise noise(seed);
  std::vector<float> s(kLen, 0.0f);
  for (int v = 0; v < 3; ++v) {
    for (int h = 1; h <= harmonics; ++h) {
      if (oddOnly && v == 0 && h % 2 == 0) continue;
      double amp = level[v] / h / (1.0 + (h / corner) * (h / corner));
      double phase = 2 * kPi * noise.Unit();
      double step = 2 * kPi * h * cycles[v] / kLen;
      for (int i = 0; i < kLen; ++i) s[i] += float(amp * std::sin(phase + step * i));
    }
  }
  return s;
}

xm::Instrument Pad() {
  static const int kCyc[3] = {128, 127, 129};
  static const double kVoice[3] = {1.0, 0.8, 0.8};
  xm::Instrument in;
  in.name = "pad";
  in.data = ToPcm(Ensemble(kCyc, kVoice, 36, 7.0, false, 66));
  in.loopStart = 0;
  in.loopLength = uint32_t(in.data.size());
  in.volume = kLevel[inPad];
  in.relativeNote = RelativeFor("C-4");
  in.volumeEnvelope.points = {{0, 0}, {14, 64}, {50, 52}};
  in.volumeEnvelope.sustain = 2;
  in.fadeout = 0x0180;
  return in;
}

xm::Instrument Lead() {
  // Base C-5: 256 and 257 cycles in the loop (a hollow square voice and a saw voice beside it).
  static const int kCyc[3] = {256, 257, 256};
  static const double kVoice[3] = {1.0, 0.45, 0.0};
  xm::Instrument in;
  in.name = "lead";
  in.data = ToPcm(Ensemble(kCyc, kVoice, 14, 6.0, true, 77));
  in.loopStart = 0;
  in.loopLength = uint32_t(in.data.size());
  in.volume = kLevel[inLead];
  in.panning = 136;
  in.relativeNote = RelativeFor("C-5");
  in.volumeEnvelope.points = {{0, 0}, {2, 64}, {12, 50}, {40, 44}};
  in.volumeEnvelope.sustain = 3;
  in.fadeout = 0x0800;
  in.vibratoType = 0;
  in.vibratoSweep = 40;
  in.vibratoDepth = 3;
  in.vibratoRate = 12;
  return in;
}

xm::Instrument Pluck() {
  // A plucked string: a delay line of one period, averaged and damped on every pass.
  Noise noise(88);
  constexpr int kDelay = 64;  // plus half a sample from the averaging: a touch flat of C-5
  std::size_t n = std::size_t(1.1 * kRate);
  std::vector<float> s(n);
  float line[kDelay];
  float lp = 0;
  for (float& v : line) {
    lp += 0.5f * (noise.Bipolar() - lp);
    v = lp;
  }
  int at = 0;
  float prev = line[kDelay - 1];
  for (std::size_t i = 0; i < n; ++i) {
    float cur = line[at];
    float out = 0.5f * (cur + prev) * 0.995f;
    prev = cur;
    line[at] = out;
    at = (at + 1) % kDelay;
    s[i] = cur;
  }
  FadeTail(s, 0.05);
  xm::Instrument in;
  in.name = "pluck";
  in.data = ToPcm(s);
  in.volume = kLevel[inPluck];
  in.panning = 84;
  in.relativeNote = RelativeFor("C-5");
  in.finetune = 20;  // the averaging's half sample
  return in;
}

xm::Instrument Bell() {
  std::size_t n = std::size_t(2.0 * kRate);
  std::vector<float> s(n);
  const double f = 523.2511;  // C-5
  for (std::size_t i = 0; i < n; ++i) {
    double t = i / kRate;
    double index = 2.2 * std::exp(-t / 0.25);
    double v = std::sin(2 * kPi * f * t + index * std::sin(2 * kPi * 3.5 * f * t)) * std::exp(-t / 0.8);
    v += 0.3 * std::sin(2 * kPi * 2.0 * f * t) * std::exp(-t / 0.45);
    v += 0.12 * std::sin(2 * kPi * 4.16 * f * t) * std::exp(-t / 0.12);
    s[i] = float(v * Smooth(double(i), 0.002 * kRate));
  }
  FadeTail(s, 0.1);
  xm::Instrument in;
  in.name = "bell";
  in.data = ToPcm(s);
  in.volume = kLevel[inBell];
  in.panning = 150;
  in.relativeNote = RelativeFor("C-5");
  // A flat envelope, so a released bell fades out instead of being cut off.
  in.volumeEnvelope.points = {{0, 64}, {8, 64}};
  in.volumeEnvelope.sustain = 1;
  in.fadeout = 0x0300;
  return in;
}

// Both tunes share one set, synthesised once.
const std::vector<xm::Instrument>& Instruments() {
  static const std::vector<xm::Instrument> kAll = {Kick(), Snare(), Hat(),   Crash(), Bass(),
                                                   Pad(),  Lead(),  Pluck(), Bell()};
  return kAll;
}

// --- Writing notes ---------------------------------------------------------------------------

// A note with its velocity (0..64, -1 = the instrument's level).
void PutNote(xm::Pattern& p, int row, int ch, uint8_t note, uint8_t instr, int velocity = -1) {
  if (row < 0 || row >= p.rows) return;
  xm::Cell& c = p.At(row, ch);
  c.note = note;
  c.instrument = instr;
  c.volume = 0;
  if (velocity >= 0) {
    int v = (std::min(velocity, 64) * kLevel[instr] * kMixGain / 100 + 32) / 64;
    v = std::min(v, 64);
    c.volume = uint8_t(0x10 + std::max(v, 1));
  }
}

void Put(xm::Pattern& p, int row, int ch, const char* note, uint8_t instr, int velocity = -1) {
  PutNote(p, row, ch, xm::Note(note), instr, velocity);
}

void KeyOff(xm::Pattern& p, int row, int ch) {
  if (row < 0 || row >= p.rows || p.At(row, ch).note) return;
  p.At(row, ch).note = xm::kKeyOff;
}

struct Chord {
  const char* bass;
  const char* pad[3];
  const char* arp[4];
};

const Chord kAm = {"A-2", {"A-3", "C-4", "E-4"}, {"A-4", "C-5", "E-5", "C-5"}};
const Chord kF = {"F-2", {"A-3", "C-4", "F-4"}, {"F-4", "A-4", "C-5", "A-4"}};
const Chord kC = {"C-3", {"G-3", "C-4", "E-4"}, {"G-4", "C-5", "E-5", "C-5"}};
const Chord kG = {"G-2", {"G-3", "B-3", "D-4"}, {"G-4", "B-4", "D-5", "B-4"}};
const Chord kDm = {"D-3", {"A-3", "D-4", "F-4"}, {"A-4", "D-5", "F-5", "D-5"}};
const Chord kE = {"E-2", {"G#3", "B-3", "E-4"}, {"G#4", "B-4", "E-5", "B-4"}};
const Chord kDmLow = {"D-2", {"A-3", "D-4", "F-4"}, {"A-4", "D-5", "F-5", "D-5"}};

struct Note {
  int row;
  const char* name;
  int length;  // rows until the key is released
};

// A melody line: each note sounds until the next one or its own length, whichever comes first.
void Melody(xm::Pattern& p, int ch, uint8_t instr, const std::vector<Note>& notes, int volume) {
  for (std::size_t i = 0; i < notes.size(); ++i) {
    Put(p, notes[i].row, ch, notes[i].name, instr, volume);
    int end = notes[i].row + notes[i].length;
    bool nextStarts = i + 1 < notes.size() && notes[i + 1].row <= end;
    if (!nextStarts) KeyOff(p, end, ch);
  }
}

// The chord's three voices, spread left, centre and right. A voice that the previous chord
// already holds keeps sounding instead of swelling in again.
void PadChord(xm::Pattern& p, int row, const Chord& c, const Chord* previous, int volume) {
  static const int kChannel[3] = {chPad1, chPad2, chPad3};
  static const uint8_t kPan[3] = {0x48, 0x80, 0xB8};
  for (int v = 0; v < 3; ++v) {
    if (previous && xm::Note(previous->pad[v]) == xm::Note(c.pad[v])) continue;
    Put(p, row, kChannel[v], c.pad[v], inPad, volume);
    p.At(row, kChannel[v]).effect = xm::fxPanning;
    p.At(row, kChannel[v]).param = kPan[v];
  }
}

// --- The flight tune -------------------------------------------------------------------------

enum Drums { drumsNone, drumsLight, drumsFull, drumsBusy };

struct Section {
  const Chord* const* chords;  // one a bar, four bars
  Drums drums;
  bool bassDrive;   // eighth-note bass (false: half-time)
  bool arp;         // pluck arpeggio
  bool crash;       // cymbal on the first beat
  bool fill;        // snare fill in the last bar
  const std::vector<Note>* melody;
  uint8_t melodyInstr;
};

void FlightBar(xm::Pattern& p, int bar, const Section& s) {
  const int r0 = bar * 16;
  const Chord& c = *s.chords[bar];
  const bool lastBar = bar == 3;
  // Drums: kick on one and three (and a pushed eighth in even bars), snare on two and four,
  // hats on the eighths.
  if (s.drums != drumsNone) {
    Put(p, r0, chKick, "C-4", inKick, 60);
    Put(p, r0 + 8, chKick, "C-4", inKick, 56);
    if (s.drums >= drumsFull && bar % 2 == 1) Put(p, r0 + 10, chKick, "C-4", inKick, 44);
    for (int r = 0; r < 16; r += 2) {
      int v = (r % 4 == 0) ? 30 : 22;
      if (s.drums == drumsLight) v -= 6;
      Put(p, r0 + r, chHat, "C-4", inHat, v);
      if (s.drums == drumsBusy) Put(p, r0 + r + 1, chHat, "C-4", inHat, 12);
    }
    if (s.drums >= drumsFull) {
      Put(p, r0 + 4, chSnare, "C-4", inSnare, 48);
      Put(p, r0 + 12, chSnare, "C-4", inSnare, 48);
      if (bar % 2 == 1) Put(p, r0 + 15, chSnare, "C-4", inSnare, 14);
    }
  }
  if (lastBar && s.fill) {
    static const int kRows[] = {8, 10, 12, 13, 14, 15};
    static const int kVols[] = {26, 30, 36, 40, 46, 54};
    for (int i = 0; i < 6; ++i) Put(p, r0 + kRows[i], chSnare, "C-4", inSnare, kVols[i]);
    Put(p, r0 + 12, chKick, "C-4", inKick, 50);
  }
  // Bass on the roots.
  const uint8_t root = xm::Note(c.bass);
  if (s.bassDrive) {
    static const int kOffset[8] = {0, 0, 12, 0, 0, 0, 12, 7};
    for (int i = 0; i < 8; ++i) {
      PutNote(p, r0 + 2 * i, chBass, uint8_t(root + kOffset[i]), inBass, i % 2 == 0 ? 56 : 42);
    }
  } else {
    PutNote(p, r0, chBass, root, inBass, 54);
    PutNote(p, r0 + 8, chBass, root, inBass, 40);
    PutNote(p, r0 + 14, chBass, uint8_t(root + 12), inBass, 34);
  }
  PadChord(p, r0, c, bar > 0 ? s.chords[bar - 1] : nullptr, 40);
  if (s.arp) {
    for (int i = 0; i < 8; ++i) {
      Put(p, r0 + 2 * i, chPluck, c.arp[i % 4], inPluck, i % 4 == 0 ? 40 : 30);
    }
  }
}

xm::Pattern FlightPattern(const Section& s) {
  xm::Pattern p(64, kChannels);
  for (int bar = 0; bar < 4; ++bar) FlightBar(p, bar, s);
  if (s.crash) Put(p, 0, chCrash, "C-4", inCrash, 40);
  if (s.melody) Melody(p, chLead, s.melodyInstr, *s.melody, 44);
  return p;
}

}  // namespace

xm::Module FlightTune() {
  // Four-bar phrases: i-VI-III-VII (Am F C G) for the theme, iv-i-VI-V (Dm Am F E) for the bridge.
  static const std::vector<Note> kThemeA1 = {
      {0, "E-5", 6},  {6, "D-5", 2},  {8, "C-5", 4},  {12, "B-4", 2}, {14, "C-5", 2},
      {16, "A-4", 8}, {24, "C-5", 4}, {28, "A-4", 4}, {32, "G-4", 6}, {38, "C-5", 2},
      {40, "E-5", 4}, {44, "D-5", 4}, {48, "D-5", 8}, {56, "B-4", 4}, {60, "G-4", 3}};
  static const std::vector<Note> kThemeA2 = {
      {0, "E-5", 6},  {6, "D-5", 2},  {8, "C-5", 4},  {12, "B-4", 2}, {14, "C-5", 2},
      {16, "A-4", 6}, {22, "C-5", 2}, {24, "F-5", 4}, {28, "E-5", 4}, {32, "E-5", 4},
      {36, "G-5", 4}, {40, "E-5", 4}, {44, "C-5", 4}, {48, "D-5", 6}, {54, "B-4", 2},
      {56, "G-4", 6}};
  static const std::vector<Note> kBridgeB1 = {
      {0, "F-5", 4},  {4, "E-5", 4},  {8, "D-5", 4},  {12, "A-4", 4}, {16, "C-5", 6},
      {22, "B-4", 2}, {24, "A-4", 8}, {32, "A-4", 4}, {36, "C-5", 4}, {40, "F-5", 4},
      {44, "E-5", 4}, {48, "E-5", 4}, {52, "D-5", 4}, {56, "B-4", 4}, {60, "G#4", 3}};
  static const std::vector<Note> kBridgeB2 = {
      {0, "F-5", 4},  {4, "E-5", 4},  {8, "D-5", 4},  {12, "F-5", 4}, {16, "E-5", 6},
      {22, "D-5", 2}, {24, "C-5", 8}, {32, "C-5", 4}, {36, "A-4", 4}, {40, "C-5", 4},
      {44, "F-5", 4}, {48, "E-5", 12}};
  static const std::vector<Note> kBreakBell = {
      {0, "E-5", 8}, {8, "C-5", 8}, {16, "A-4", 8}, {24, "C-5", 8},
      {32, "G-4", 8}, {40, "C-5", 8}, {48, "B-4", 8}, {56, "D-5", 8}};

  const Chord* theme[4] = {&kAm, &kF, &kC, &kG};
  const Chord* bridge[4] = {&kDm, &kAm, &kF, &kE};

  xm::Module m;
  m.name = "Kestor flight";
  m.channels = kChannels;
  m.speed = 6;
  m.bpm = 120;
  m.instruments = Instruments();
  // 0 opening, 1-2 theme, 3-4 bridge, 5 breakdown, 6-7 theme with arpeggio, 8-9 bridge, 10 = 0.
  const Section sections[] = {
      // chords drums      drive  arp    crash  fill   melody       instrument
      {theme, drumsLight, true, false, false, false, nullptr, 0},
      {theme, drumsFull, true, false, true, false, &kThemeA1, inLead},
      {theme, drumsFull, true, false, false, false, &kThemeA2, inLead},
      {bridge, drumsFull, true, false, true, false, &kBridgeB1, inLead},
      {bridge, drumsBusy, true, false, false, true, &kBridgeB2, inLead},
      {theme, drumsLight, false, true, false, true, &kBreakBell, inBell},
      {theme, drumsFull, true, true, true, false, &kThemeA1, inLead},
      {theme, drumsBusy, true, true, false, false, &kThemeA2, inLead},
  };
  for (const Section& s : sections) m.patterns.push_back(FlightPattern(s));
  // The last order restates the opening; the game jumps back to the top when it gets there, so
  // its first row is left empty: a late jump then does not strike the first beat twice.
  xm::Pattern last = m.patterns[0];
  for (int ch = 0; ch < kChannels; ++ch) last.At(0, ch) = xm::Cell{};
  m.patterns.push_back(last);
  m.orders = {0, 1, 2, 3, 4, 5, 6, 7, 3, 4, 8};
  return m;
}

xm::Module IntroTune() {
  xm::Module m;
  m.name = "Kestor intro";
  m.channels = kChannels;
  m.speed = 6;
  m.bpm = 72;  // 64 rows take 13.3 seconds
  m.instruments = Instruments();
  xm::Pattern p(64, kChannels);
  const Chord* bars[4] = {&kAm, &kF, &kDmLow, &kE};
  for (int bar = 0; bar < 4; ++bar) {
    const int r0 = bar * 16;
    const Chord& c = *bars[bar];
    PadChord(p, r0, c, bar > 0 ? bars[bar - 1] : nullptr, 44);
    Put(p, r0, chBass, c.bass, inBass, 46);
    // A slow heartbeat.
    Put(p, r0, chKick, "C-4", inKick, 46);
    Put(p, r0 + 3, chKick, "C-4", inKick, 26);
    if (bar >= 2) {
      // Tension builds: off-beat ticks and a quiet arpeggio.
      for (int r = 2; r < 16; r += 4) Put(p, r0 + r, chHat, "C-4", inHat, 10 + 3 * bar);
      for (int i = 0; i < 8; ++i) Put(p, r0 + 2 * i, chPluck, c.arp[i % 4], inPluck, 14 + 2 * bar);
    }
  }
  Put(p, 48, chCrash, "C-4", inCrash, 18);
  Put(p, 56, chKick, "C-4", inKick, 40);
  Put(p, 59, chKick, "C-4", inKick, 24);
  static const std::vector<Note> kBell = {
      {0, "E-5", 6},  {6, "C-5", 2},  {8, "B-4", 4},  {12, "A-4", 4}, {16, "A-4", 4},
      {20, "C-5", 4}, {24, "F-5", 4}, {28, "E-5", 4}, {32, "D-5", 6}, {38, "F-5", 2},
      {40, "E-5", 4}, {44, "D-5", 4}, {48, "B-4", 4}, {52, "G#4", 4}, {56, "E-5", 8}};
  // The bell alternates between two channels so each stroke rings on under the next.
  for (std::size_t i = 0; i < kBell.size(); ++i) {
    Put(p, kBell[i].row, i % 2 ? chSnare : chLead, kBell[i].name, inBell, i % 4 == 0 ? 44 : 36);
  }
  m.patterns.push_back(p);
  m.orders = {0};
  return m;
}

}  // namespace audio
