// The asset builder's audio: five synthesised MP3 samples and the two tracker-module tunes.
#include <lame/lame.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "assets/audio_dsp.h"
#include "assets/audio_music.h"
#include "assets/audio_xm.h"
#include "assets/builders.h"

namespace {

using audio::Biquad;
using audio::kPi;
using audio::Noise;
using audio::Smooth;

constexpr int kRate = 44100;
constexpr float kPeakTarget = 0.70f;  // -3 dBFS
// A steady tone in the ear's most sensitive range sounds far louder than noise of the same peak:
// the alarm peaks at -12 dBFS to sit level with the engine (two alarms may sound together, too).
constexpr float kAlarmPeak = 0.25f;

struct Stereo {
  std::vector<float> left, right;
  explicit Stereo(std::size_t frames) : left(frames, 0.0f), right(frames, 0.0f) {}
  std::size_t Frames() const { return left.size(); }
};

// Raised-cosine fades over the first and last seconds of a sound, so it starts and ends on
// silence instead of a step (which would click).
void FadeEdges(Stereo& s, double in, double out) {
  const double nIn = in * kRate, nOut = out * kRate;
  for (std::size_t i = 0; i < s.Frames(); ++i) {
    const float g = Smooth(double(i) + 1.0, nIn) * Smooth(double(s.Frames() - i), nOut);
    s.left[i] *= g;
    s.right[i] *= g;
  }
}

// A soft blip for the menu pointer: a short falling tone with a touch of click.
Stereo MouseOver() {
  Stereo s(std::size_t(0.075 * kRate));
  Noise noise(101);
  Biquad click = Biquad::BandPass(3500, 1.2, kRate);
  double phase = 0;
  for (std::size_t i = 0; i < s.Frames(); ++i) {
    double t = double(i) / kRate;
    double f = 820.0 + 480.0 * std::exp(-t / 0.012);
    phase += 2 * kPi * f / kRate;
    double env = Smooth(double(i), 0.0015 * kRate) * std::exp(-t / 0.017);
    double v = (std::sin(phase) + 0.22 * std::sin(2 * phase)) * env;
    v += 0.35 * click.Run(noise.Bipolar()) * std::exp(-t / 0.0025) * Smooth(double(i), 0.0006 * kRate);
    s.left[i] = s.right[i] = float(v);
  }
  FadeEdges(s, 0.0, 0.005);
  return s;
}

// Engine ignition: a spark crackle, a low thump and a rising whoosh that settles into a rumble.
Stereo Ignition() {
  Stereo s(std::size_t(1.0 * kRate));
  Noise noiseL(201), noiseR(202), sparks(203);
  Biquad whooshL = Biquad::BandPass(400, 0.9, kRate), whooshR = whooshL;
  Biquad rumbleL = Biquad::LowPass(180, 0.7, kRate), rumbleR = rumbleL;
  Biquad crackle = Biquad::HighPass(2500, 0.7, kRate);
  double phase = 0;
  for (std::size_t i = 0; i < s.Frames(); ++i) {
    double t = double(i) / kRate;
    // The whoosh's band sweeps up while the flame catches, then sinks back.
    if (i % 64 == 0) {
      double f = 350.0 + 2200.0 * std::sin(kPi * std::min(1.0, t / 0.7)) * std::exp(-t / 0.6);
      Biquad to = Biquad::BandPass(f, 0.9, kRate);
      whooshL.Retune(to);
      whooshR.Retune(to);
    }
    double whooshEnv = Smooth(t, 0.12) * std::exp(-t / 0.35);
    double rumbleEnv = Smooth(t, 0.05) * std::exp(-t / 0.4);
    float nl = noiseL.Bipolar(), nr = noiseR.Bipolar();
    double f = 36.0 + 70.0 * std::exp(-t / 0.05);
    phase += 2 * kPi * f / kRate;
    double thump = std::sin(phase) * Smooth(double(i), 0.004 * kRate) * std::exp(-t / 0.16);
    double spark = 0;
    if (t < 0.06 && sparks.Unit() < 0.02) spark = sparks.Bipolar() * 3.0;
    spark = crackle.Run(float(spark)) * std::exp(-t / 0.03);
    double fade = 1.0 - Smooth(t - 0.9, 0.1);
    double common = 0.9 * thump + 0.5 * spark;
    const double left = 1.4 * whooshL.Run(nl) * whooshEnv + 1.2 * rumbleL.Run(nl) * rumbleEnv;
    const double right = 1.4 * whooshR.Run(nr) * whooshEnv + 1.2 * rumbleR.Run(nr) * rumbleEnv;
    s.left[i] = float((common + left) * fade);
    s.right[i] = float((common + right) * fade);
  }
  // The sparks are the sound, but the file itself starts from silence.
  FadeEdges(s, 0.0015, 0.005);
  return s;
}

// The alarm: two tones alternating, two cycles of half a second. Each tone ramps in and out and a
// short pause follows it, so the file's end meets its start in silence.
Stereo FuelAlert() {
  constexpr double kTone = 0.19, kGap = 0.06, kRamp = 0.006;
  const double freqs[2] = {880.0, 659.26};
  Stereo s(std::size_t(4 * (kTone + kGap) * kRate));
  for (std::size_t i = 0; i < s.Frames(); ++i) {
    double t = double(i) / kRate;
    int slot = int(t / (kTone + kGap));
    double local = t - slot * (kTone + kGap);
    double v = 0;
    if (local < kTone) {
      double f = freqs[slot % 2];
      double env = Smooth(local, kRamp) * (1.0 - Smooth(local - (kTone - kRamp), kRamp));
      double x = 2 * kPi * f * local;
      // A soft square: odd harmonics falling faster than a true square's.
      v = env * (std::sin(x) + 0.3 * std::sin(3 * x) + 0.1 * std::sin(5 * x));
    }
    s.left[i] = s.right[i] = float(v);
  }
  return s;
}

// The engine loop. Play starts at frame 0 and the game jumps from byte 70000 (frame 17500) back
// to byte 5000 (frame 1250): from frame 1250 on the signal repeats every 16250 frames, so the
// jump lands on the very same waveform. The first 1250 frames fade in.
constexpr int kPropStart = 1250;
constexpr int kPropPeriod = 16250;
constexpr int kPropFrames = kPropStart + 3 * kPropPeriod;

// One period of a filtered noise loop: the filter runs over the period three times so the last
// pass is in its steady state and joins its own start.
std::vector<float> PeriodicNoise(uint32_t seed, Biquad filter) {
  Noise noise(seed);
  std::vector<float> white(kPropPeriod), out(kPropPeriod);
  for (float& v : white) v = noise.Bipolar();
  for (int pass = 0; pass < 3; ++pass) {
    for (int i = 0; i < kPropPeriod; ++i) out[i] = filter.Run(white[i]);
  }
  return out;
}

Stereo Prop() {
  std::vector<float> rumble[2] = {PeriodicNoise(301, Biquad::LowPass(220, 0.8, kRate)),
                                  PeriodicNoise(302, Biquad::LowPass(220, 0.8, kRate))};
  std::vector<float> roar[2] = {PeriodicNoise(303, Biquad::BandPass(900, 0.7, kRate)),
                                PeriodicNoise(304, Biquad::BandPass(900, 0.7, kRate))};
  std::vector<float> hiss[2] = {PeriodicNoise(305, Biquad::HighPass(3000, 0.7, kRate)),
                                PeriodicNoise(306, Biquad::HighPass(3000, 0.7, kRate))};
  // The body that small speakers can play: a growl around 300 Hz that throbs with the pulse.
  std::vector<float> growl[2] = {PeriodicNoise(307, Biquad::BandPass(300, 1.1, kRate)),
                                 PeriodicNoise(308, Biquad::BandPass(300, 1.1, kRate))};
  Stereo s(kPropFrames);
  for (int n = 0; n < kPropFrames; ++n) {
    const int k = ((n - kPropStart) % kPropPeriod + kPropPeriod) % kPropPeriod;
    // 18 pulses per period: 48.9 Hz. 3 slow surges per period: 8.1 Hz.
    const double pulsePhase = 2 * kPi * 18.0 * k / kPropPeriod;
    const double surgePhase = 2 * kPi * 3.0 * k / kPropPeriod;
    const double pulse = std::tanh(2.2 * std::sin(pulsePhase)) / std::tanh(2.2);
    const double beat = 0.55 + 0.45 * (0.5 + 0.5 * std::sin(pulsePhase - 0.6));
    const double surge = 1.0 + 0.18 * std::sin(surgePhase);
    // The pulse's second, third and fourth harmonics (98, 147 and 196 Hz) carry its beat into the
    // low mids; they too fit the period a whole number of times.
    const double overtones = 0.3 * std::sin(2 * pulsePhase + 0.4) + 0.24 * std::sin(3 * pulsePhase + 1.1) +
                             0.15 * std::sin(4 * pulsePhase + 2.0);
    // Silence at both ends: the file fades in over its first 1250 frames and out over its last
    // 1250, which the game never reaches (it jumps back at frame 17500), so a plain loop of the
    // whole file dips instead of clicking.
    const double fade =
        Smooth(double(n), double(kPropStart)) * Smooth(double(kPropFrames - n), double(kPropStart));
    for (int c = 0; c < 2; ++c) {
      double v = 0.45 * pulse + overtones + 2.2 * rumble[c][k] * beat * surge + 0.9 * roar[c][k] * surge +
                 3.6 * growl[c][k] * beat * surge + 0.12 * hiss[c][k];
      (c ? s.right : s.left)[n] = float(v * fade);
    }
  }
  return s;
}

// The shock cooler: a burst of cold hiss whose band sinks as it dies away, with a few ice ticks.
Stereo Cooler() {
  Stereo s(std::size_t(0.8 * kRate));
  Noise noiseL(401), noiseR(402), ice(403);
  Biquad bandL = Biquad::BandPass(6500, 0.8, kRate), bandR = bandL;
  Biquad airL = Biquad::HighPass(2000, 0.7, kRate), airR = airL;
  Biquad tick = Biquad::HighPass(5000, 0.7, kRate);
  for (std::size_t i = 0; i < s.Frames(); ++i) {
    double t = double(i) / kRate;
    if (i % 64 == 0) {
      Biquad to = Biquad::BandPass(6500.0 - 3200.0 * std::min(1.0, t / 0.8), 0.8, kRate);
      bandL.Retune(to);
      bandR.Retune(to);
    }
    // A gentle onset: the coder's noise in the first frame follows the signal's energy there.
    double env = Smooth(t, 0.03) * std::exp(-t / 0.22) * (1.0 - Smooth(t - 0.7, 0.1));
    float nl = noiseL.Bipolar(), nr = noiseR.Bipolar();
    double crack = (ice.Unit() < 0.0015 * std::exp(-t / 0.3)) ? ice.Bipolar() * 4.0 : 0.0;
    double c = tick.Run(float(crack)) * env;
    s.left[i] = float((1.5 * bandL.Run(nl) + 0.35 * airL.Run(nl)) * env + c);
    s.right[i] = float((1.5 * bandR.Run(nr) + 0.35 * airR.Run(nr)) * env + c);
  }
  return s;
}

bool WriteFile(const std::filesystem::path& path, const std::vector<unsigned char>& data) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
  f.close();
  if (!f) {
    std::fprintf(stderr, "kestor-assets: cannot write %s\n", path.string().c_str());
    return false;
  }
  return true;
}

// Encodes to MP3, 320 kbit/s joint stereo (the engine loop must stay close to its waveform), with
// the LAME tag, which tells decoders the encoder's delay and padding so that the decoded PCM lines
// up with the synthesis frame for frame.
bool EncodeMp3(Stereo s, const std::filesystem::path& path, float peak = kPeakTarget) {
  audio::NormalisePeak(s.left, s.right, peak);
  const int frames = int(s.Frames());
  std::vector<short> pcm(std::size_t(frames) * 2);
  for (int i = 0; i < frames; ++i) {
    pcm[2 * i] = short(std::lrint(std::fmax(-1.0f, std::fmin(1.0f, s.left[i])) * 32767.0f));
    pcm[2 * i + 1] = short(std::lrint(std::fmax(-1.0f, std::fmin(1.0f, s.right[i])) * 32767.0f));
  }
  lame_global_flags* gf = lame_init();
  if (!gf) return false;
  lame_set_in_samplerate(gf, kRate);
  lame_set_out_samplerate(gf, kRate);
  lame_set_num_channels(gf, 2);
  lame_set_mode(gf, JOINT_STEREO);
  lame_set_VBR(gf, vbr_off);
  lame_set_brate(gf, 320);
  lame_set_quality(gf, 2);
  lame_set_bWriteVbrTag(gf, 1);
  lame_set_write_id3tag_automatic(gf, 0);
  std::vector<unsigned char> mp3;
  bool ok = lame_init_params(gf) >= 0;
  if (ok) {
    std::vector<unsigned char> buf(std::size_t(frames) * 5 / 4 + 7200 + 16384);
    int n = lame_encode_buffer_interleaved(gf, pcm.data(), frames, buf.data(), int(buf.size()));
    if (n >= 0) mp3.insert(mp3.end(), buf.begin(), buf.begin() + n);
    int m = lame_encode_flush(gf, buf.data(), int(buf.size()));
    if (m >= 0) mp3.insert(mp3.end(), buf.begin(), buf.begin() + m);
    ok = n >= 0 && m >= 0;
    // The first frame of the stream is a placeholder for the tag.
    std::size_t tag = lame_get_lametag_frame(gf, buf.data(), buf.size());
    if (ok && tag > 0 && tag <= buf.size() && tag <= mp3.size()) {
      std::copy(buf.begin(), buf.begin() + std::ptrdiff_t(tag), mp3.begin());
    } else {
      ok = false;
    }
  }
  lame_close(gf);
  if (!ok) {
    std::fprintf(stderr, "kestor-assets: MP3 encoding failed for %s\n", path.string().c_str());
    return false;
  }
  return WriteFile(path, mp3);
}

bool WriteModule(const xm::Module& m, const std::filesystem::path& path) {
  std::vector<uint8_t> bytes = xm::Write(m);
  if (bytes.empty()) {
    std::fprintf(stderr, "kestor-assets: module %s breaks a limit of its format\n", path.string().c_str());
    return false;
  }
  return WriteFile(path, bytes);
}

}  // namespace

bool BuildAudio(const std::string& outDir) {
  const std::filesystem::path dir = std::filesystem::path(outDir) / "audio";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    std::fprintf(stderr, "kestor-assets: cannot create %s: %s\n", dir.string().c_str(), ec.message().c_str());
    return false;
  }
  return EncodeMp3(MouseOver(), dir / "mouseover.mp3") && EncodeMp3(Ignition(), dir / "eg.mp3") &&
         EncodeMp3(FuelAlert(), dir / "fuelalert.mp3", kAlarmPeak) && EncodeMp3(Prop(), dir / "prop.mp3") &&
         EncodeMp3(Cooler(), dir / "cooler.mp3") &&
         WriteModule(audio::FlightTune(), dir / "back.mo3") &&
         WriteModule(audio::IntroTune(), dir / "intro.mo3");
}
