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

constexpr int kChannels = 12;
enum Channel {
  chKick, chSnare, chHat, chBass, chPad1, chPad2, chPad3, chLead, chPluck, chCrash, chBell, chOpenHat
};
enum Instr : uint8_t { inKick = 1, inSnare, inHat, inCrash, inBass, inPad, inLead, inPluck, inBell };
// The mix: each instrument's level (0..64). Notes give a velocity (0..64) that this level and the
// tune's overall gain scale into the volume column.
constexpr uint8_t kLevel[] = {0, 33, 40, 58, 44, 34, 40, 44, 48, 48};
constexpr int kMixGain = 245;  // percent of level x velocity / 64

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
  in.data = ToPcm(Ensemble(kCyc, kVoice, 40, 11.0, false, 66));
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
  in.data = ToPcm(Ensemble(kCyc, kVoice, 28, 13.0, true, 77));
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
const Chord kEm = {"E-2", {"G-3", "B-3", "E-4"}, {"G-4", "B-4", "E-5", "B-4"}};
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

enum Drums { drumsNone, drumsPulse, drumsHalf, drumsRock, drumsDrive, drumsBuild };
enum BassLine { bassHold, bassHalf, bassEighths, bassSync, bassWalk };
enum Arp { arpNone, arpEighths, arpSixteenths };

// Four bars of the flight tune: the chords, how each part plays them, and how loud.
struct Phrase {
  const Chord* chords[4];
  Drums drums;
  BassLine bass;
  Arp arp;
  const std::vector<Note>* lead;  // the tune's voice (lead or pluck)
  uint8_t leadInstr;
  const std::vector<Note>* counter;  // a second line on the bell channel
  int dynamics;                      // percent of every velocity: the section's loudness
  bool crash;                        // cymbal on the first beat
  bool fill;                         // snare fill into the next phrase
};

// Note velocities scaled by a phrase's dynamics.
struct Voice {
  xm::Pattern& p;
  int dyn;
  void Hit(int row, int ch, const char* note, uint8_t instr, int velocity) {
    Put(p, row, ch, note, instr, velocity * dyn / 100);
  }
  void Pitch(int row, int ch, uint8_t note, uint8_t instr, int velocity) {
    PutNote(p, row, ch, note, instr, velocity * dyn / 100);
  }
};

void DrumBar(Voice& v, int r0, int bar, Drums drums) {
  switch (drums) {
    case drumsNone:
      break;
    case drumsPulse:  // a heartbeat and soft quarter ticks
      v.Hit(r0, chKick, "C-4", inKick, 50);
      for (int r = 4; r < 16; r += 4) v.Hit(r0 + r, chHat, "C-4", inHat, 20);
      break;
    case drumsHalf:  // half time: the snare on three, a lazy kick
      v.Hit(r0, chKick, "C-4", inKick, 58);
      v.Hit(r0 + 11, chKick, "C-4", inKick, 40);
      v.Hit(r0 + 8, chSnare, "C-4", inSnare, 50);
      for (int r = 0; r < 16; r += 2) v.Hit(r0 + r, chHat, "C-4", inHat, r % 4 ? 30 : 40);
      v.Hit(r0 + 14, chOpenHat, "G-4", inHat, 30);
      break;
    case drumsRock:  // kick on one and three, snare on two and four, eighth hats
      v.Hit(r0, chKick, "C-4", inKick, 60);
      v.Hit(r0 + 8, chKick, "C-4", inKick, 54);
      if (bar % 2) v.Hit(r0 + 10, chKick, "C-4", inKick, 42);
      v.Hit(r0 + 4, chSnare, "C-4", inSnare, 50);
      v.Hit(r0 + 12, chSnare, "C-4", inSnare, 50);
      for (int r = 0; r < 16; r += 2) v.Hit(r0 + r, chHat, "C-4", inHat, r % 4 ? 30 : 42);
      break;
    case drumsDrive:  // four on the floor, sixteenth hats, open hats on the off-beats
      for (int r = 0; r < 16; r += 4) v.Hit(r0 + r, chKick, "C-4", inKick, r ? 54 : 60);
      v.Hit(r0 + 4, chSnare, "C-4", inSnare, 54);
      v.Hit(r0 + 12, chSnare, "C-4", inSnare, 54);
      for (int r = 0; r < 16; ++r) {
        if (r % 4 == 2) {
          v.Hit(r0 + r, chOpenHat, "G-4", inHat, 40);
        } else {
          v.Hit(r0 + r, chHat, "C-4", inHat, r % 2 ? 18 : 32);
        }
      }
      break;
    case drumsBuild: {  // the snare doubles its pace every bar
      static const int kStep[4] = {8, 4, 2, 1};
      for (int r = 0; r < 16; r += 4) v.Hit(r0 + r, chKick, "C-4", inKick, 50 + 2 * bar);
      for (int r = 4 % kStep[bar]; r < 16; r += kStep[bar]) {
        v.Hit(r0 + r, chSnare, "C-4", inSnare, 22 + 8 * bar + r);
      }
      for (int r = 0; r < 16; r += 2) v.Hit(r0 + r, chHat, "C-4", inHat, 24 + 4 * bar);
      break;
    }
  }
}

void BassBar(Voice& v, int r0, const Chord& c, const Chord& next, BassLine bass) {
  const uint8_t root = xm::Note(c.bass);
  switch (bass) {
    case bassHold:
      v.Pitch(r0, chBass, root, inBass, 52);
      KeyOff(v.p, r0 + 14, chBass);
      break;
    case bassHalf:
      v.Pitch(r0, chBass, root, inBass, 54);
      v.Pitch(r0 + 8, chBass, root, inBass, 42);
      v.Pitch(r0 + 14, chBass, uint8_t(root + 12), inBass, 36);
      break;
    case bassEighths: {
      static const int kOffset[8] = {0, 0, 12, 0, 0, 0, 12, 7};
      for (int i = 0; i < 8; ++i) {
        v.Pitch(r0 + 2 * i, chBass, uint8_t(root + kOffset[i]), inBass, i % 2 ? 42 : 56);
      }
      break;
    }
    case bassSync: {  // three, three, two: a push against the beat
      static const int kRow[5] = {0, 3, 6, 10, 12};
      static const int kOffset[5] = {0, 0, 12, 0, 7};
      for (int i = 0; i < 5; ++i) {
        v.Pitch(r0 + kRow[i], chBass, uint8_t(root + kOffset[i]), inBass, i ? 44 : 58);
      }
      KeyOff(v.p, r0 + 15, chBass);
      break;
    }
    case bassWalk: {  // quarter notes walking to the next chord's root
      const int nextRoot = xm::Note(next.bass);
      const int approach = nextRoot > root ? nextRoot - 1 : nextRoot + 1;
      const int steps[4] = {root, root + 7, root + 12, approach};
      for (int i = 0; i < 4; ++i) v.Pitch(r0 + 4 * i, chBass, uint8_t(steps[i]), inBass, i ? 44 : 54);
      break;
    }
  }
}

void ArpBar(Voice& v, int r0, const Chord& c, Arp arp) {
  if (arp == arpEighths) {
    for (int i = 0; i < 8; ++i) v.Hit(r0 + 2 * i, chPluck, c.arp[i % 4], inPluck, i % 4 ? 30 : 40);
  } else if (arp == arpSixteenths) {
    static const int kOrder[8] = {0, 1, 2, 1, 2, 3, 2, 1};
    for (int i = 0; i < 16; ++i) v.Hit(r0 + i, chPluck, c.arp[kOrder[i % 8]], inPluck, i % 4 ? 24 : 36);
  }
}

void FlightPhrase(xm::Pattern& p, int at, const Phrase& s, const Chord& following) {
  Voice v{p, s.dynamics};
  for (int bar = 0; bar < 4; ++bar) {
    const int r0 = at + bar * 16;
    const Chord& c = *s.chords[bar];
    DrumBar(v, r0, bar, s.drums);
    BassBar(v, r0, c, bar < 3 ? *s.chords[bar + 1] : following, s.bass);
    PadChord(p, r0, c, bar > 0 ? s.chords[bar - 1] : nullptr, 40 * s.dynamics / 100);
    ArpBar(v, r0, c, s.arp);
  }
  if (s.fill) {
    static const int kRows[] = {56, 58, 60, 61, 62, 63};
    static const int kVols[] = {26, 30, 36, 40, 46, 54};
    for (int i = 0; i < 6; ++i) Put(p, at + kRows[i], chSnare, "C-4", inSnare, kVols[i]);
    Put(p, at + 60, chKick, "C-4", inKick, 50);
  }
  if (s.crash) v.Hit(at, chCrash, "C-4", inCrash, 44);
  // Melodies are written per phrase; they are placed by shifting their rows.
  auto place = [&](const std::vector<Note>* line, int ch, uint8_t instr, int volume) {
    if (!line) return;
    std::vector<Note> shifted = *line;
    for (Note& n : shifted) n.row += at;
    Melody(p, ch, instr, shifted, volume * s.dynamics / 100);
  };
  place(s.lead, chLead, s.leadInstr, 48);
  place(s.counter, chBell, inBell, 34);
}

xm::Pattern FlightPattern(const std::vector<Phrase>& phrases, const Chord& following) {
  xm::Pattern p(int(phrases.size()) * 64, kChannels);
  for (std::size_t i = 0; i < phrases.size(); ++i) {
    const Chord& next = i + 1 < phrases.size() ? *phrases[i + 1].chords[0] : following;
    FlightPhrase(p, int(i) * 64, phrases[i], next);
  }
  return p;
}

}  // namespace

xm::Module FlightTune() {
  // The theme's question and answer over i-VI-III-VII (Am F C G).
  static const std::vector<Note> kThemeA1 = {
      {0, "E-5", 6},  {6, "D-5", 2},  {8, "C-5", 4},  {12, "B-4", 2}, {14, "C-5", 2},
      {16, "A-4", 8}, {24, "C-5", 4}, {28, "A-4", 4}, {32, "G-4", 6}, {38, "C-5", 2},
      {40, "E-5", 4}, {44, "D-5", 4}, {48, "D-5", 8}, {56, "B-4", 4}, {60, "G-4", 3}};
  static const std::vector<Note> kThemeA2 = {
      {0, "E-5", 6},  {6, "D-5", 2},  {8, "C-5", 4},  {12, "B-4", 2}, {14, "C-5", 2},
      {16, "A-4", 6}, {22, "C-5", 2}, {24, "F-5", 4}, {28, "E-5", 4}, {32, "E-5", 4},
      {36, "G-5", 4}, {40, "E-5", 4}, {44, "C-5", 4}, {48, "D-5", 6}, {54, "B-4", 2},
      {56, "G-4", 6}};
  // The bridge over iv-i-VI-V (Dm Am F E), the E major leading home.
  static const std::vector<Note> kBridgeB1 = {
      {0, "F-5", 4},  {4, "E-5", 4},  {8, "D-5", 4},  {12, "A-4", 4}, {16, "C-5", 6},
      {22, "B-4", 2}, {24, "A-4", 8}, {32, "A-4", 4}, {36, "C-5", 4}, {40, "F-5", 4},
      {44, "E-5", 4}, {48, "E-5", 4}, {52, "D-5", 4}, {56, "B-4", 4}, {60, "G#4", 3}};
  static const std::vector<Note> kBridgeB2 = {
      {0, "F-5", 4},  {4, "E-5", 4},  {8, "D-5", 4},  {12, "F-5", 4}, {16, "E-5", 6},
      {22, "D-5", 2}, {24, "C-5", 8}, {32, "C-5", 4}, {36, "A-4", 4}, {40, "C-5", 4},
      {44, "F-5", 4}, {48, "E-5", 12}};
  // The chorus lifts into the relative major: VI-VII-v-i (F G Em Am), then VI-VII-V (F G E).
  static const std::vector<Note> kChorusC1 = {
      {0, "C-5", 4},  {4, "F-5", 4},  {8, "A-5", 6},  {14, "G-5", 2}, {16, "G-5", 4},
      {20, "D-5", 4}, {24, "B-4", 4}, {28, "D-5", 4}, {32, "E-5", 6}, {38, "G-5", 2},
      {40, "B-5", 4}, {44, "G-5", 4}, {48, "A-5", 12}, {60, "E-5", 4}};
  static const std::vector<Note> kChorusC2 = {
      {0, "A-5", 4},  {4, "C-6", 4},  {8, "A-5", 4},  {12, "F-5", 4}, {16, "G-5", 4},
      {20, "B-5", 4}, {24, "D-6", 6}, {30, "B-5", 2}, {32, "G#5", 8}, {40, "B-5", 4},
      {44, "E-6", 4}, {48, "D-6", 4}, {52, "B-5", 4}, {56, "G#5", 7}};
  // The breakdown's bell line, slow and high.
  static const std::vector<Note> kBellD1 = {
      {0, "E-5", 8},  {8, "A-5", 8},  {16, "G-5", 8},  {24, "B-4", 8},
      {32, "A-5", 8}, {40, "C-6", 8}, {48, "G-5", 8}, {56, "E-5", 8}};
  static const std::vector<Note> kBellD2 = {
      {0, "F-5", 8},  {8, "D-5", 8},  {16, "E-5", 8},  {24, "C-5", 8},
      {32, "B-4", 8}, {40, "G#4", 8}, {48, "B-4", 8}, {56, "E-5", 8}};
  // A quicker line for the plucked voice in the interlude.
  static const std::vector<Note> kSoloI1 = {
      {0, "D-5", 2},  {2, "F-5", 2},  {4, "A-5", 4},  {8, "G-5", 2},  {10, "F-5", 2},
      {12, "E-5", 4}, {16, "D-5", 4}, {20, "B-4", 2}, {22, "D-5", 2}, {24, "G-5", 8},
      {32, "E-5", 2}, {34, "G-5", 2}, {36, "C-6", 4}, {40, "B-5", 2}, {42, "A-5", 2},
      {44, "G-5", 4}, {48, "A-5", 8}, {56, "C-6", 4}, {60, "B-5", 4}};
  static const std::vector<Note> kSoloI2 = {
      {0, "A-5", 4},  {4, "F-5", 4},  {8, "D-5", 4},  {12, "F-5", 4}, {16, "G#5", 6},
      {22, "B-5", 2}, {24, "E-5", 8}, {32, "A-5", 4}, {36, "C-6", 4}, {40, "E-6", 4},
      {44, "C-6", 4}, {48, "B-5", 6}, {54, "G#5", 2}, {56, "E-5", 8}};
  // Counter-lines for the bell under the theme's reprise and the second chorus.
  static const std::vector<Note> kCounterA = {
      {0, "C-6", 16}, {16, "A-5", 16}, {32, "G-5", 16}, {48, "B-5", 16}};
  static const std::vector<Note> kCounterC = {
      {0, "A-5", 8}, {8, "C-6", 8}, {16, "B-5", 8}, {24, "D-6", 8},
      {32, "B-5", 8}, {40, "G-5", 8}, {48, "C-6", 8}, {56, "E-6", 8}};
  static const std::vector<Note> kCounterC2 = {
      {0, "A-5", 8}, {8, "C-6", 8}, {16, "B-5", 8}, {24, "D-6", 8},
      {32, "B-5", 8}, {40, "G#5", 8}, {48, "B-5", 8}, {56, "E-6", 8}};
  static const std::vector<Note> kCounterO = {
      {0, "E-5", 16}, {16, "C-5", 16}, {32, "D-5", 16}, {48, "B-4", 14}};

  const Chord& Am = kAm;
  const Chord& F = kF;
  const Chord& C = kC;
  const Chord& G = kG;
  const Chord& Dm = kDm;
  const Chord& E = kE;
  const Chord& Em = kEm;
  using P = Phrase;
  // Ten sections, 96 bars; each four-bar phrase differs from the others in its chords, its bass,
  // its drums or its voices. The last order plays the opening again: the flight jumps back from
  // there to the top, so what it already played of the opening is what the top plays.
  const std::vector<std::vector<Phrase>> sections = {
      // 0 opening: pad and a held bass, then a heartbeat and the bell.
      {P{{&Am, &F, &C, &G}, drumsNone, bassHold, arpNone, nullptr, 0, nullptr, 60, false, false},
       P{{&Am, &F, &G, &E}, drumsPulse, bassHalf, arpNone, nullptr, 0, &kCounterO, 70, false, true}},
      // 1 theme: question and answer, then again with the arpeggio and the floor kick.
      {P{{&Am, &F, &C, &G}, drumsRock, bassEighths, arpNone, &kThemeA1, inLead, nullptr, 85, true, false},
       P{{&Am, &F, &C, &G}, drumsRock, bassSync, arpNone, &kThemeA2, inLead, nullptr, 85, false, false},
       P{{&Am, &F, &C, &G}, drumsDrive, bassEighths, arpEighths, &kThemeA1, inLead, nullptr, 95, true, false},
       P{{&Am, &F, &C, &G}, drumsDrive, bassWalk, arpSixteenths, &kThemeA2, inLead, nullptr, 95, false, true}},
      // 2 bridge, half time.
      {P{{&Dm, &Am, &F, &E}, drumsHalf, bassSync, arpNone, &kBridgeB1, inLead, nullptr, 85, true, false},
       P{{&Dm, &Am, &F, &E}, drumsHalf, bassHalf, arpEighths, &kBridgeB2, inLead, nullptr, 90, false, true}},
      // 3 chorus, the loudest part.
      {P{{&F, &G, &Em, &Am}, drumsDrive, bassEighths, arpSixteenths, &kChorusC1, inLead, nullptr, 100, true, false},
       P{{&F, &G, &E, &E}, drumsDrive, bassSync, arpSixteenths, &kChorusC2, inLead, nullptr, 100, false, true}},
      // 4 breakdown: no drums, the bell over the plucked arpeggio.
      {P{{&Am, &Em, &F, &C}, drumsNone, bassHold, arpEighths, nullptr, 0, &kBellD1, 60, true, false},
       P{{&Dm, &Am, &E, &E}, drumsPulse, bassHold, arpEighths, nullptr, 0, &kBellD2, 65, false, false}},
      // 5 build: the snare doubles its pace every bar.
      {P{{&Am, &Am, &F, &F}, drumsBuild, bassEighths, arpSixteenths, nullptr, 0, nullptr, 70, false, false},
       P{{&G, &G, &E, &E}, drumsBuild, bassEighths, arpSixteenths, nullptr, 0, nullptr, 90, false, false}},
      // 6 reprise: the theme with the bell above it, then the bridge over the floor kick.
      {P{{&Am, &F, &C, &G}, drumsDrive, bassSync, arpNone, &kThemeA1, inLead, &kCounterA, 100, true, false},
       P{{&Am, &F, &C, &G}, drumsRock, bassWalk, arpEighths, &kThemeA2, inLead, &kCounterA, 95, false, false},
       P{{&Dm, &Am, &F, &E}, drumsDrive, bassEighths, arpSixteenths, &kBridgeB1, inLead, nullptr, 95, true, false},
       P{{&Dm, &Am, &F, &E}, drumsRock, bassHalf, arpNone, &kBridgeB2, inLead, nullptr, 90, false, true}},
      // 7 second chorus: the bell answers the lead.
      {P{{&F, &G, &Em, &Am}, drumsRock, bassSync, arpEighths, &kChorusC1, inLead, &kCounterC, 100, true, false},
       P{{&F, &G, &E, &E}, drumsDrive, bassWalk, arpSixteenths, &kChorusC2, inLead, &kCounterC2, 100, false, true}},
      // 8 interlude: the plucked voice takes the tune over half-time drums.
      {P{{&Dm, &G, &C, &Am}, drumsHalf, bassWalk, arpNone, &kSoloI1, inPluck, nullptr, 80, false, false},
       P{{&Dm, &E, &Am, &E}, drumsHalf, bassSync, arpNone, &kSoloI2, inPluck, nullptr, 85, false, false}},
      // 9 turnaround: the theme once more, quieter, ending on E to lead back to the top.
      {P{{&Am, &F, &C, &G}, drumsRock, bassHalf, arpEighths, &kThemeA1, inLead, nullptr, 80, true, false},
       P{{&Dm, &Am, &F, &E}, drumsPulse, bassHold, arpEighths, &kBridgeB2, inLead, nullptr, 65, false, false}},
  };

  xm::Module m;
  m.name = "Kestor flight";
  m.channels = kChannels;
  m.speed = 6;
  // 125 BPM: a tick is exactly 882 frames at 44.1 kHz, so the module's timing and its audio agree
  // to the frame and the jump back to the top lands exactly on the beat.
  m.bpm = 125;
  m.instruments = Instruments();
  for (std::size_t i = 0; i < sections.size(); ++i) {
    const Chord& next = *sections[(i + 1) % sections.size()][0].chords[0];
    m.patterns.push_back(FlightPattern(sections[i], next));
  }
  m.orders = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0};
  return m;
}

xm::Module IntroTune() {
  xm::Module m;
  m.name = "Kestor intro";
  m.channels = kChannels;
  m.speed = 6;
  m.bpm = 72;  // 64 rows take 13.3 seconds; the intro stops the tune 13.25 s after starting it
  m.instruments = Instruments();
  xm::Pattern p(64, kChannels);
  // Am, F, then Dm and E half a bar each, and home to Am, which fades out before the intro stops it.
  struct Step {
    int row;
    const Chord* chord;
  };
  static const Step kSteps[] = {{0, &kAm}, {16, &kF}, {32, &kDmLow}, {40, &kE}, {48, &kAm}};
  const Chord* previous = nullptr;
  for (const Step& s : kSteps) {
    PadChord(p, s.row, *s.chord, previous, 44);
    Put(p, s.row, chBass, s.chord->bass, inBass, 46);
    previous = s.chord;
  }
  for (int bar = 0; bar < 3; ++bar) {
    const int r0 = bar * 16;
    // A slow heartbeat.
    Put(p, r0, chKick, "C-4", inKick, 46);
    Put(p, r0 + 3, chKick, "C-4", inKick, 26);
  }
  // Tension builds in the third bar: off-beat ticks and a quiet arpeggio.
  for (int r = 34; r < 48; r += 4) Put(p, r, chHat, "C-4", inHat, 16);
  for (int i = 0; i < 8; ++i) {
    const Chord& c = i < 4 ? kDmLow : kE;
    Put(p, 32 + 2 * i, chPluck, c.arp[i % 4], inPluck, 18 + 2 * i);
  }
  // The last chord: a soft kick and cymbal, the arpeggio rising once, then everything fades.
  Put(p, 48, chKick, "C-4", inKick, 40);
  Put(p, 48, chCrash, "C-4", inCrash, 16);
  static const char* kRise[4] = {"A-4", "C-5", "E-5", "A-5"};
  for (int i = 0; i < 4; ++i) Put(p, 48 + 2 * i, chPluck, kRise[i], inPluck, 26 - 3 * i);
  p.At(0, chOpenHat).effect = xm::fxGlobalVolume;
  p.At(0, chOpenHat).param = 0x40;
  // Global volume slides down 5 steps a row from 64: silent after 13 rows, by 13.1 s.
  for (int r = 50; r < 64; ++r) {
    p.At(r, chOpenHat).effect = xm::fxGlobalVolumeSlide;
    p.At(r, chOpenHat).param = 0x01;
  }
  static const std::vector<Note> kBell = {
      {0, "E-5", 6},  {6, "C-5", 2},  {8, "B-4", 4},  {12, "A-4", 4}, {16, "A-4", 4},
      {20, "C-5", 4}, {24, "F-5", 4}, {28, "E-5", 4}, {32, "D-5", 4}, {36, "F-5", 4},
      {40, "E-5", 4}, {44, "G#4", 4}, {48, "A-4", 8}, {52, "E-5", 8}};
  // The bell alternates between two channels so each stroke rings on under the next.
  for (std::size_t i = 0; i < kBell.size(); ++i) {
    Put(p, kBell[i].row, i % 2 ? chBell : chLead, kBell[i].name, inBell, i % 4 == 0 ? 44 : 36);
  }
  m.patterns.push_back(p);
  m.orders = {0};
  return m;
}

}  // namespace audio
