// Small signal-processing helpers for the asset builder's synthesised sounds.
#pragma once
#include <cmath>
#include <cstdint>
#include <vector>

namespace audio {

constexpr double kPi = 3.14159265358979323846;

// Deterministic noise source (xorshift32), so every build writes the same files.
struct Noise {
  uint32_t state;
  explicit Noise(uint32_t seed) : state(seed ? seed : 0x9E3779B9u) {}
  uint32_t Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
  // Uniform in [-1, 1).
  float Bipolar() { return float(Next() >> 8) * (2.0f / 16777216.0f) - 1.0f; }
  // Uniform in [0, 1).
  float Unit() { return float(Next() >> 8) * (1.0f / 16777216.0f); }
};

// Second-order filter (the usual audio-cookbook designs), direct form I.
struct Biquad {
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

  static Biquad Make(int kind, double freq, double q, double rate) {
    Biquad f;
    double w = 2.0 * kPi * freq / rate;
    double cw = std::cos(w), sw = std::sin(w);
    double alpha = sw / (2.0 * q);
    double a0 = 1.0 + alpha;
    double b0 = 0, b1 = 0, b2 = 0;
    if (kind == 0) {  // low-pass
      b0 = (1.0 - cw) / 2.0;
      b1 = 1.0 - cw;
      b2 = b0;
    } else if (kind == 1) {  // high-pass
      b0 = (1.0 + cw) / 2.0;
      b1 = -(1.0 + cw);
      b2 = b0;
    } else {  // band-pass, 0 dB peak
      b0 = alpha;
      b1 = 0;
      b2 = -alpha;
    }
    f.b0 = b0 / a0;
    f.b1 = b1 / a0;
    f.b2 = b2 / a0;
    f.a1 = -2.0 * cw / a0;
    f.a2 = (1.0 - alpha) / a0;
    return f;
  }
  static Biquad LowPass(double freq, double q, double rate) { return Make(0, freq, q, rate); }
  static Biquad HighPass(double freq, double q, double rate) { return Make(1, freq, q, rate); }
  static Biquad BandPass(double freq, double q, double rate) { return Make(2, freq, q, rate); }

  // Changes the response, keeping the filter's memory (for sweeps).
  void Retune(const Biquad& to) {
    b0 = to.b0;
    b1 = to.b1;
    b2 = to.b2;
    a1 = to.a1;
    a2 = to.a2;
  }

  float Run(float x) {
    double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return float(y);
  }
};

// Largest absolute value of a signal.
inline float Peak(const std::vector<float>& s) {
  float p = 0;
  for (float v : s) p = std::fmax(p, std::fabs(v));
  return p;
}

// Scales the signals together so the loudest of them peaks at Target.
inline void NormalisePeak(std::vector<float>& a, std::vector<float>& b, float target) {
  float p = std::fmax(Peak(a), Peak(b));
  if (p <= 0) return;
  float g = target / p;
  for (float& v : a) v *= g;
  for (float& v : b) v *= g;
}

// Raised-cosine ramp 0..1 over N steps.
inline float Smooth(double i, double n) {
  if (i <= 0) return 0.0f;
  if (i >= n) return 1.0f;
  return float(0.5 - 0.5 * std::cos(kPi * i / n));
}

}  // namespace audio
