// kt-measure-audio: renders every tune and sample through the game's own mixer, the way the game
// plays them, writes them as WAV files and prints the figures that judge them (loudness comes
// from scripts/measure-audio.sh, which runs ffmpeg's EBU R128 meter over the WAV files).
#include <libopenmpt/libopenmpt.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/sound.h"
#include "shell/shell.h"

namespace {

constexpr int kTickFrames = kMixRate / 100;  // the game's 100 ticks a second
constexpr double kPi = 3.14159265358979323846;

struct Track {
  std::vector<float> left, right;
  std::size_t Frames() const { return left.size(); }
  float Mono(std::size_t i) const { return 0.5f * (left[i] + right[i]); }
};

void Append(Track& t, const int16_t* pcm, int frames) {
  for (int i = 0; i < frames; ++i) {
    t.left.push_back(pcm[2 * i] / 32768.0f);
    t.right.push_back(pcm[2 * i + 1] / 32768.0f);
  }
}

// One game tick of mixer output.
void MixTick(Track& t) {
  int16_t pcm[2 * kTickFrames];
  SoundMix(pcm, kTickFrames);
  Append(t, pcm, kTickFrames);
}

bool WriteWav(const std::string& path, const Track& t) {
  std::ofstream f(path, std::ios::binary);
  auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
  const uint32_t bytes = uint32_t(t.Frames() * 8);
  f.write("RIFF", 4);
  u32(36 + bytes);
  f.write("WAVEfmt ", 8);
  u32(16);
  u16(3);  // IEEE float: what the mixer sums, before any rounding of the file
  u16(2);
  u32(kMixRate);
  u32(kMixRate * 8);
  u16(8);
  u16(32);
  f.write("data", 4);
  u32(bytes);
  for (std::size_t i = 0; i < t.Frames(); ++i) {
    f.write(reinterpret_cast<const char*>(&t.left[i]), 4);
    f.write(reinterpret_cast<const char*>(&t.right[i]), 4);
  }
  if (!f) std::fprintf(stderr, "kt-measure-audio: cannot write %s\n", path.c_str());
  return bool(f);
}

// Power spectrum of the mono signal over [from, to), Welch-averaged with 4096-point Hann windows.
std::vector<double> Spectrum(const Track& t, std::size_t from, std::size_t to) {
  constexpr int kN = 4096;
  std::vector<double> power(kN / 2, 0.0);
  std::vector<std::complex<double>> x(kN);
  for (std::size_t at = from; at + kN <= to; at += kN / 2) {
    for (int i = 0; i < kN; ++i) {
      double w = 0.5 - 0.5 * std::cos(2 * kPi * i / kN);
      x[i] = w * t.Mono(at + i);
    }
    // Iterative radix-2 FFT.
    for (int i = 1, j = 0; i < kN; ++i) {
      int bit = kN >> 1;
      for (; j & bit; bit >>= 1) j ^= bit;
      j ^= bit;
      if (i < j) std::swap(x[i], x[j]);
    }
    for (int len = 2; len <= kN; len <<= 1) {
      std::complex<double> step = std::polar(1.0, -2 * kPi / len);
      for (int i = 0; i < kN; i += len) {
        std::complex<double> w = 1;
        for (int k = 0; k < len / 2; ++k, w *= step) {
          std::complex<double> a = x[i + k], b = x[i + k + len / 2] * w;
          x[i + k] = a + b;
          x[i + k + len / 2] = a - b;
        }
      }
    }
    for (int k = 0; k < kN / 2; ++k) power[k] += std::norm(x[k]);
  }
  return power;
}

struct SpectrumFigures {
  double above1k = 0, below100 = 0, lowMids = 0, rolloff95 = 0;
};

SpectrumFigures Figures(const std::vector<double>& power) {
  const double binHz = double(kMixRate) / (2.0 * double(power.size()));
  double total = 0;
  for (double p : power) total += p;
  SpectrumFigures f;
  if (total <= 0) return f;
  double run = 0;
  for (std::size_t k = 0; k < power.size(); ++k) {
    const double hz = double(k) * binHz;
    if (hz >= 1000) f.above1k += power[k];
    if (hz < 100) f.below100 += power[k];
    if (hz >= 100 && hz < 800) f.lowMids += power[k];
    run += power[k];
    if (f.rolloff95 == 0 && run >= 0.95 * total) f.rolloff95 = hz;
  }
  f.above1k /= total;
  f.below100 /= total;
  f.lowMids /= total;
  return f;
}

double Correlation(const Track& t, std::size_t a, std::size_t b, std::size_t n) {
  double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
  for (std::size_t i = 0; i < n; ++i) {
    double x = t.Mono(a + i), y = t.Mono(b + i);
    sa += x;
    sb += y;
    saa += x * x;
    sbb += y * y;
    sab += x * y;
  }
  double cov = sab - sa * sb / n, va = saa - sa * sa / n, vb = sbb - sb * sb / n;
  return (va > 0 && vb > 0) ? cov / std::sqrt(va * vb) : 0.0;
}

double Db(double v) { return v > 0 ? 20.0 * std::log10(v) : -200.0; }

double RmsDb(const Track& t, std::size_t from, std::size_t to) {
  double s = 0;
  for (std::size_t i = from; i < to; ++i) s += 0.5 * (t.left[i] * t.left[i] + t.right[i] * t.right[i]);
  return Db(std::sqrt(s / double(std::max<std::size_t>(1, to - from))));
}

// Time of a module position by the module's own timing (libopenmpt's), in frames.
std::size_t FrameOf(const std::vector<unsigned char>& file, int order, int row) {
  openmpt_module* m =
      openmpt_module_create_from_memory2(file.data(), file.size(), openmpt_log_func_silent, nullptr,
                                         openmpt_error_func_ignore, nullptr, nullptr, nullptr, nullptr);
  if (!m) return 0;
  double s = openmpt_module_set_position_order_row(m, order, row);
  openmpt_module_destroy(m);
  return std::size_t(std::llround(s * kMixRate));
}

std::vector<unsigned char> ReadAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<unsigned char>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

int RowsBefore(const std::vector<unsigned char>& file, int orderCount) {
  openmpt_module* m =
      openmpt_module_create_from_memory2(file.data(), file.size(), openmpt_log_func_silent, nullptr,
                                         openmpt_error_func_ignore, nullptr, nullptr, nullptr, nullptr);
  if (!m) return 0;
  int rows = 0;
  for (int o = 0; o < orderCount && o < openmpt_module_get_num_orders(m); ++o) {
    rows += openmpt_module_get_pattern_num_rows(m, openmpt_module_get_order_pattern(m, o));
  }
  openmpt_module_destroy(m);
  return rows;
}

void PrintSpectrum(const char* name, const Track& t, std::size_t from, std::size_t to) {
  SpectrumFigures f = Figures(Spectrum(t, from, to));
  std::printf(
      "%-14s power above 1 kHz %5.1f %%   95 %% roll-off %6.0f Hz   below 100 Hz %5.1f %%   100-800 Hz %5.1f "
      "%%\n",
      name, 100 * f.above1k, f.rolloff95, 100 * f.below100, 100 * f.lowMids);
}

// The flight: the tune plays from its top and every flight tick, before the tick's sound is mixed,
// runs the game's own rule that takes it back to the top from order 10.
void MeasureFlight(const std::string& dir, const std::string& out) {
  const std::string path = dir + "/back.mo3";
  const std::vector<unsigned char> file = ReadAll(path);
  SoundHandle h = MusicLoad(path, sndMusicRamp);
  MusicBack = h;
  if (!h || !MusicPlay(h)) {
    std::printf("back.mo3      cannot be played\n");
    return;
  }
  Track t;
  std::vector<std::size_t> jumps;
  const std::size_t nominal = FrameOf(file, 10, 0);
  for (int tick = 0; tick < 100 * 900 && jumps.size() < 1; ++tick) {
    const uint64_t before = ChannelGetPosition(h) & 0xFF;
    LoopFlightMusic();
    if (before == 10 && (ChannelGetPosition(h) & 0xFF) == 0) jumps.push_back(t.Frames());
    MixTick(t);
  }
  // 30 seconds past the jump, to hear the seam.
  for (int tick = 0; tick < 3000; ++tick) MixTick(t);
  ChannelStop(h);
  WriteWav(out + "/back.wav", t);
  if (jumps.empty()) {
    std::printf("back.mo3      never reached order 10\n");
    return;
  }
  const std::size_t j = jumps[0];
  // A second instance of the module renders straight on, without the jump, in small pieces: it
  // shows where order 10 really begins in the audio (the module's own timing rounds every tick
  // to whole frames, so that can differ from the nominal time) and what the tune would have
  // played but for the jump.
  std::size_t barLine = nominal;
  std::vector<float> straight(2 * (j + 64), 0.0f);
  std::size_t done = 0;
  {
    openmpt_module* m =
        openmpt_module_create_from_memory2(file.data(), file.size(), openmpt_log_func_silent, nullptr,
                                           openmpt_error_func_ignore, nullptr, nullptr, nullptr, nullptr);
    openmpt_module_set_repeat_count(m, 0);
    openmpt_module_ctl_set_text(m, "play.at_end", "continue");
    bool seen = false;
    while (done < j + 64) {
      std::size_t n = std::min<std::size_t>(16, j + 64 - done);
      std::size_t got = openmpt_module_read_interleaved_float_stereo(m, kMixRate, n, &straight[2 * done]);
      if (got == 0) break;
      done += got;
      if (!seen && openmpt_module_get_current_order(m) == 10) {
        seen = true;
        barLine = done - got;
      }
    }
    openmpt_module_destroy(m);
  }
  // The step: the largest sample-to-sample change at the jump that the unbroken tune would not
  // have made.
  double step = 0;
  for (std::size_t i = j; i < j + 8 && i < done; ++i) {
    for (int c = 0; c < 2; ++c) {
      const std::vector<float>& ch = c ? t.right : t.left;
      double played = ch[i] - ch[i - 1];
      double unbroken = straight[2 * i + c] - straight[2 * (i - 1) + c];
      step = std::max(step, std::fabs(played - unbroken));
    }
  }
  // Where the tune really starts again: after the jump the waveform repeats the top of the tune;
  // the lag that matches best is the length of the loop.
  const std::size_t win = kMixRate, skip = kMixRate / 5;
  const long reach = kMixRate / 5;
  long best = 0;
  double bestC = -2;
  for (long lag = long(barLine) - reach; lag <= long(barLine) + reach; ++lag) {
    if (lag <= 0 || std::size_t(lag) > j + skip) continue;
    double c = Correlation(t, j + skip - std::size_t(lag), j + skip, win);
    if (c > bestC) {
      bestC = c;
      best = lag;
    }
  }
  const std::size_t loop = std::size_t(best);
  std::printf(
      "back.mo3      length before repeat %.2f s (%d bars; order 10 begins at %.3f s, nominally %.3f s)\n",
      double(loop) / kMixRate, RowsBefore(file, 10) / 16, double(barLine) / kMixRate,
      double(nominal) / kMixRate);
  std::printf(
      "back.mo3      seam: jump at %.3f s, tune restarts %+.1f ms from the bar line (match %.3f), step "
      "%.4f\n",
      double(j) / kMixRate, 1000.0 * (double(loop) - double(barLine)) / kMixRate, bestC, step);
  // 4-bar windows over the loop and their nearest twins.
  const int rows = RowsBefore(file, 10);
  const std::size_t bar4 = rows > 0 ? std::size_t(double(barLine) * 64.0 / rows + 0.5) : 0;
  if (bar4 > 0) {
    const std::size_t count = loop / bar4;
    std::size_t twinned = 0;
    double worst = 0;
    for (std::size_t a = 0; a < count; ++a) {
      double top = -1;
      for (std::size_t b = 0; b < count; ++b) {
        if (a != b) top = std::max(top, Correlation(t, a * bar4, b * bar4, bar4));
      }
      worst = std::max(worst, top);
      if (top > 0.95) ++twinned;
    }
    std::printf(
        "back.mo3      4-bar windows with a near-identical twin (corr > 0.95): %zu of %zu (%.0f %%), highest "
        "%.3f\n",
        twinned, count, count ? 100.0 * twinned / count : 0.0, worst);
  }
  PrintSpectrum("back.mo3", t, 0, loop);
  std::printf("back.mo3      loop window %.3f %.3f\n", 0.0, double(loop) / kMixRate);
}

// The intro: the tune starts at the intro's tick 255 and is stopped at its tick 1580.
void MeasureIntro(const std::string& dir, const std::string& out) {
  const std::string path = dir + "/intro.mo3";
  SoundHandle h = MusicLoad(path, sndMusicRamp);
  if (!h || !MusicPlay(h)) {
    std::printf("intro.mo3     cannot be played\n");
    return;
  }
  Track t;
  for (int tick = 255; tick < 1580; ++tick) MixTick(t);
  const bool stillPlaying = ChannelIsActive(h);
  ChannelStop(h);
  WriteWav(out + "/intro.wav", t);
  const std::size_t n = t.Frames(), tail = kMixRate / 10;
  std::printf(
      "intro.mo3     stopped after %.2f s (%s): last 100 ms at %.1f dBFS RMS, last 10 ms at %.1f dBFS\n",
      double(n) / kMixRate, stillPlaying ? "still sounding" : "already ended", RmsDb(t, n - tail, n),
      RmsDb(t, n - kMixRate / 100, n));
  PrintSpectrum("intro.mo3", t, 0, n);
}

struct SampleJob {
  const char* file;
  int ticks;       // how long to play it
  uint32_t flags;  // as the game loads it
};

// Samples: decoded as the game decodes them; loops played the way the game plays them.
void MeasureSamples(const std::string& dir, const std::string& out) {
  const SampleJob jobs[] = {{"mouseover.mp3", 50, sndRestart},
                            {"eg.mp3", 100, sndRestart},
                            {"fuelalert.mp3", 400, sndLoop},
                            {"prop.mp3", 400, sndLoop},
                            {"cooler.mp3", 80, sndRestart}};
  for (const SampleJob& job : jobs) {
    const bool loop = (job.flags & sndLoop) != 0;
    const std::string path = dir + "/" + job.file;
    std::vector<int16_t> pcm;
    if (DecodeMp3File(path, pcm) != sndErrNone) {
      std::printf("%-13s cannot be decoded\n", job.file);
      continue;
    }
    const std::size_t frames = pcm.size() / 2;
    auto at = [&](std::size_t f, int c) { return pcm[2 * f + c] / 32768.0; };
    const double first = std::max(std::fabs(at(0, 0)), std::fabs(at(0, 1)));
    const double last = std::max(std::fabs(at(frames - 1, 0)), std::fabs(at(frames - 1, 1)));
    double wrap = 0;
    if (loop)
      wrap = std::max(std::fabs(at(0, 0) - at(frames - 1, 0)), std::fabs(at(0, 1) - at(frames - 1, 1)));
    const bool clicks = first > 0.01 || (!loop && last > 0.01) || wrap > 0.01;
    std::printf("%-13s %.3f s  first sample %.4f  last sample %.4f%s%s\n", job.file,
                double(frames) / kMixRate, first, last, loop ? "  end-to-start step " : "",
                loop ? std::to_string(wrap).substr(0, 6).c_str() : "");
    std::printf("%-13s clicks at start or end: %s\n", job.file, clicks ? "YES" : "none");
    // Played through the mixer; the engine with the game's own jump.
    SoundHandle h = SampleLoad(path, job.flags);
    SndProp = h;
    Track t;
    SamplePlay(h);
    long lateFrames = -1, landedFrames = 0;
    for (int tick = 0; tick < job.ticks; ++tick) {
      if (std::string(job.file) == "prop.mp3") {
        const uint64_t pos = ChannelGetPosition(h);
        LoopEngineSound();
        if (pos > 70000 && lateFrames < 0) {
          lateFrames = long(pos / 4) - 17500;
          landedFrames = long(ChannelGetPosition(h) / 4) - 1250;
        }
      }
      MixTick(t);
    }
    SampleStop(h);
    for (int tick = 0; tick < 2; ++tick) MixTick(t);
    WriteWav(out + "/" + std::string(job.file).substr(0, std::string(job.file).size() - 4) + ".wav", t);
    if (lateFrames >= 0) {
      // The pulse repeats 18 times in the 16250-frame loop.
      const double pulse = 16250.0 / 18.0;
      const long slip = lateFrames - landedFrames;
      std::printf(
          "prop.mp3      loop jump: %ld frames past its point, lands %ld frames in: pulse slips %.0f "
          "degrees\n",
          lateFrames, landedFrames, std::fmod(std::fabs(double(slip)) / pulse * 360.0, 360.0));
    }
    PrintSpectrum(job.file, t, 0, t.Frames());
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: kt-measure-audio AUDIO_DIR WAV_OUT_DIR\n");
    return 2;
  }
  const std::string dir = argv[1], out = argv[2];
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  SoundInit(true);
  MeasureFlight(dir, out);
  MeasureIntro(dir, out);
  MeasureSamples(dir, out);
  SoundFree();
  return 0;
}
