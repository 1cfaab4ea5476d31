// Tests of the sound mixer's contract, on the built audio files and on broken input.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <libopenmpt/libopenmpt.h>

#include "platform/sound.h"
#include "platform/trace.h"
#include "shell/shell.h"

namespace {

// Every audio file the tests open is looked up under this folder of the built data.
const std::string kAudioDir = std::string(KT_DATA_DIR) + "/audio/";

std::string AudioFile(const char* name) { return kAudioDir + name; }

// Returns true only when all seven built audio files exist; the fixture and the SoundFiles tests
// skip rather than fail when any one is missing.
bool HaveAudio() {
  for (const char* f : {"mouseover.mp3", "eg.mp3", "fuelalert.mp3", "prop.mp3", "cooler.mp3",
                        "back.mo3", "intro.mo3"}) {
    if (!std::filesystem::exists(AudioFile(f))) return false;
  }
  return true;
}

// Collects each line passed to the trace hook, so tests can compare the exact sequence of play,
// stop and volume events; SetUp clears it.
std::vector<std::string> g_trace;
void CaptureTrace(std::string_view line) { g_trace.emplace_back(line); }

// Pre-fills the stereo buffer with 12345 so that any sample SoundMix leaves unwritten is non-zero,
// and the silence checks catch it instead of passing on a zeroed buffer.
std::vector<int16_t> Mix(int frames) {
  // Two int16 values per frame (left, right), so 441 frames give 882 samples.
  std::vector<int16_t> out(std::size_t(frames) * 2, 12345);
  SoundMix(out.data(), frames);
  return out;
}

// Root mean square over n int16 values; n must be non-zero or the division gives NaN.
double Rms(const int16_t* p, std::size_t n) {
  double s = 0;
  for (std::size_t i = 0; i < n; ++i) s += double(p[i]) * p[i];
  return std::sqrt(s / double(n));
}

class SoundMixer : public ::testing::Test {
 protected:
  // Each test starts with an empty trace, no hook and a mixer opened with a device; ASSERT stops
  // the test if that open fails.
  void SetUp() override {
    g_trace.clear();
    SetTraceHook(nullptr);
    ASSERT_TRUE(SoundInit(true));
  }
  // Frees the mixer after every test, including those that already freed it, which
  // AfterFreeCallsAreHarmlessAndLoadsFail shows to be harmless.
  void TearDown() override {
    SoundFree();
    SetTraceHook(nullptr);
  }
  // GTEST_SKIP inside a helper only ends this helper, so callers rely on later asserts or checks
  // not running; the tests call it first thing.
  void RequireAudio() {
    if (!HaveAudio()) GTEST_SKIP() << "built audio files not found in " << kAudioDir;
  }
};

// A scratch folder of broken input files.
class ScratchFolder {
 public:
  // Process id plus a per-process counter gives each instance its own folder, both within one run
  // and across test processes running side by side.
  ScratchFolder() {
    dir_ = std::filesystem::temp_directory_path() /
           ("kt_sound_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter_++));
    std::filesystem::create_directories(dir_);
  }
  // remove_all with an error_code does not throw, so a destructor running during a failing test
  // cannot terminate the program.
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  // Writing the same name twice truncates and overwrites the earlier file, which
  // DamagedRealFilesNeverCrash uses to reuse "cut" for every cut length.
  std::string Write(const std::string& name, const std::vector<unsigned char>& bytes) {
    std::filesystem::path p = dir_ / name;
    std::ofstream f(p, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return p.string();
  }
  // Path("") yields the folder itself (with a trailing separator), which the broken-file test
  // loads as "a folder".
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

 private:
  std::filesystem::path dir_;
  static inline int counter_ = 0;
};

// A missing or unreadable file gives an empty vector, not an error.
std::vector<unsigned char> ReadBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<unsigned char>((std::istreambuf_iterator<char>(f)), {});
}

TEST_F(SoundMixer, WithoutDeviceEveryLoadFailsAndEveryCallIsHarmless) {
  // Re-opening without a device after SetUp's successful open must fail and leave a non-zero error
  // code; every later call then runs on handle 0 or with no device.
  EXPECT_FALSE(SoundInit(false));
  EXPECT_NE(SoundErrorCode(), 0);
  EXPECT_EQ(SampleLoad(AudioFile("prop.mp3"), sndLoop), 0u);
  EXPECT_NE(SoundErrorCode(), 0);
  EXPECT_EQ(MusicLoad(AudioFile("back.mo3"), sndMusicRamp), 0u);
  SoundStart();
  SamplePlay(0);
  SampleStop(0);
  EXPECT_FALSE(MusicPlay(0));
  EXPECT_FALSE(ChannelIsActive(0));
  ChannelStop(0);
  ChannelSetPosition(0, 5000);
  EXPECT_EQ(ChannelGetPosition(0), 0u);
  SetVolume(50);
  // Even with nothing loaded, the mixer must overwrite the 12345 fill with silence.
  std::vector<int16_t> out = Mix(441);
  for (int16_t v : out) ASSERT_EQ(v, 0);
}

TEST_F(SoundMixer, AfterFreeCallsAreHarmlessAndLoadsFail) {
  RequireAudio();
  SoundHandle h = SampleLoad(AudioFile("prop.mp3"), sndLoop);
  ASSERT_NE(h, 0u);
  SamplePlay(h);
  // The handle is freed while its sample is playing; later calls with that stale handle must
  // report inactive and position 0.
  SoundFree();
  EXPECT_FALSE(ChannelIsActive(h));
  SamplePlay(h);
  EXPECT_EQ(ChannelGetPosition(h), 0u);
  EXPECT_EQ(SampleLoad(AudioFile("prop.mp3"), sndLoop), 0u);
  EXPECT_NE(SoundErrorCode(), 0);
  for (int16_t v : Mix(441)) ASSERT_EQ(v, 0);
  SoundFree();  // twice is fine
}

TEST_F(SoundMixer, BrokenFilesLoadAsZeroWithAnErrorCode) {
  ScratchFolder scratch;
  // 20000 bytes from a fixed linear congruential sequence, so the "random" file has the same
  // content on every run.
  std::vector<unsigned char> noise(20000);
  uint32_t x = 12345;
  for (unsigned char& b : noise) {
    x = x * 1664525u + 1013904223u;
    // The top byte of each step is used, since the low bits of this kind of generator repeat with
    // short periods.
    b = uint8_t(x >> 24);
  }
  std::vector<unsigned char> text(4000, 'k');
  struct Case {
    const char* what;
    std::string path;
  } cases[] = {
      {"missing", scratch.Path("nothing-here.mp3")},
      {"empty", scratch.Write("empty.mp3", {})},
      {"one byte", scratch.Write("one.mp3", {0xFF})},
      {"text", scratch.Write("text.mp3", text)},
      {"sync bytes only", scratch.Write("sync.mp3", std::vector<unsigned char>(3000, 0xFF))},
      {"random bytes", scratch.Write("noise.mp3", noise)},
      {"a folder", scratch.Path("")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both loaders must reject every case with handle 0 and a non-zero error code, including a
    // path that names a directory.
    EXPECT_EQ(SampleLoad(c.path, 0), 0u);
    EXPECT_NE(SoundErrorCode(), 0);
    EXPECT_EQ(MusicLoad(c.path, sndMusicRamp), 0u);
    EXPECT_NE(SoundErrorCode(), 0);
  }
}

TEST_F(SoundMixer, DamagedRealFilesNeverCrash) {
  RequireAudio();
  ScratchFolder scratch;
  for (const char* name : {"eg.mp3", "back.mo3"}) {
    std::vector<unsigned char> whole = ReadBytes(AudioFile(name));
    ASSERT_GT(whole.size(), 1000u);
    // Cut short at several places, and with a stretch of the middle overwritten.
    for (std::size_t keep : {std::size_t(10), std::size_t(200), whole.size() / 3, whole.size() - 1}) {
      std::vector<unsigned char> part(whole.begin(), whole.begin() + std::ptrdiff_t(keep));
      std::string p = scratch.Write("cut", part);
      // Either load may fail and return 0; playing and mixing handle 0 is shown harmless in the
      // first test, so the test only requires no crash.
      SoundHandle s = SampleLoad(p, 0);
      SoundHandle m = MusicLoad(p, sndMusicRamp);
      SamplePlay(s);
      MusicPlay(m);
      Mix(4410);
    }
    std::vector<unsigned char> bent = whole;
    // XOR with 0x5A on every seventh byte of the second quarter damages the data while leaving the
    // start and end of the file intact.
    for (std::size_t i = bent.size() / 4; i < bent.size() / 2; i += 7) bent[i] ^= 0x5A;
    std::string p = scratch.Write("bent", bent);
    SoundHandle s = SampleLoad(p, sndLoop);
    SoundHandle m = MusicLoad(p, sndLoop);
    SamplePlay(s);
    MusicPlay(m);
    Mix(44100);
  }
}

TEST_F(SoundMixer, PositionAdvancesWithMixingAndAOneShotSampleEnds) {
  RequireAudio();
  SoundHandle h = SampleLoad(AudioFile("eg.mp3"), sndRestart);
  ASSERT_NE(h, 0u);
  EXPECT_EQ(SoundErrorCode(), 0);
  const uint64_t length = ChannelGetLength(h);
  // Positions are in bytes of 16-bit stereo, four per frame: one second at 44100 frames is 176400.
  EXPECT_EQ(length, 44100u * 4);  // one second, decoded without the encoder's delay or padding
  EXPECT_FALSE(ChannelIsActive(h));
  SamplePlay(h);
  EXPECT_TRUE(ChannelIsActive(h));
  EXPECT_EQ(ChannelGetPosition(h), 0u);
  Mix(441);
  // 441 frames mixed times 4 bytes a frame is 1764.
  EXPECT_EQ(ChannelGetPosition(h), 1764u);
  Mix(1000);
  EXPECT_EQ(ChannelGetPosition(h), 1764u + 4000u);
  // 44100 more frames go past the end of the one-second sample, so it stops and its position stays
  // at the length rather than wrapping.
  Mix(44100);
  EXPECT_FALSE(ChannelIsActive(h));
  EXPECT_EQ(ChannelGetPosition(h), length);
  // Played again after its end, it starts from the top.
  SamplePlay(h);
  EXPECT_TRUE(ChannelIsActive(h));
  EXPECT_EQ(ChannelGetPosition(h), 0u);
}

TEST_F(SoundMixer, ALoopingSampleWrapsAroundItsEnd) {
  RequireAudio();
  SoundHandle h = SampleLoad(AudioFile("fuelalert.mp3"), sndLoop);
  ASSERT_NE(h, 0u);
  const uint64_t length = ChannelGetLength(h);
  ASSERT_GT(length, 4000u);
  SamplePlay(h);
  // length - 400 bytes is 100 frames before the end; mixing 300 frames wraps and plays 200 frames
  // from the top, so the position is 200 * 4 = 800.
  ChannelSetPosition(h, length - 400);  // 100 frames before the end
  Mix(300);
  EXPECT_TRUE(ChannelIsActive(h));
  EXPECT_EQ(ChannelGetPosition(h), 800u);
  // A whole number of lengths later it is back where it was.
  Mix(int(length / 4) * 3);
  EXPECT_EQ(ChannelGetPosition(h), 800u);
  EXPECT_TRUE(ChannelIsActive(h));
}

TEST_F(SoundMixer, PlayingAPlayingSampleRestartsOnlyWithTheRestartFlag) {
  RequireAudio();
  struct Case {
    uint32_t flags;
    uint64_t positionAfterSecondPlay;
    std::size_t playEvents;
  } cases[] = {{sndRestart, 0, 2}, {0, 2000 * 4, 1}, {sndLoop, 2000 * 4, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    // Re-opened for each case because the fixture's open happens once per test, not per case.
    SoundInit(true);
    g_trace.clear();
    SetTraceHook(CaptureTrace);
    SoundHandle h = SampleLoad(AudioFile("cooler.mp3"), c.flags);
    ASSERT_NE(h, 0u);
    SamplePlay(h);
    Mix(2000);
    SamplePlay(h);
    EXPECT_EQ(ChannelGetPosition(h), c.positionAfterSecondPlay);
    EXPECT_TRUE(ChannelIsActive(h));
    EXPECT_EQ(g_trace.size(), c.playEvents);
    for (const std::string& line : g_trace) EXPECT_EQ(line, "sample play cooler.mp3");
  }
}

TEST_F(SoundMixer, SetPositionIsInWholeFramesAndStaysInsideTheSample) {
  RequireAudio();
  SoundHandle loop = SampleLoad(AudioFile("prop.mp3"), sndLoop);
  SoundHandle once = SampleLoad(AudioFile("cooler.mp3"), 0);
  ASSERT_NE(loop, 0u);
  ASSERT_NE(once, 0u);
  SamplePlay(loop);
  SamplePlay(once);
  struct Case {
    uint64_t set, expectLoop;
  } cases[] = {{5000, 5000}, {5001, 5000}, {5003, 5000}, {70002, 70000}, {0, 0}};
  // Positions are rounded down to whole frames: 5001 and 5003 become 5000, and 70002 becomes
  // 70000.
  for (const Case& c : cases) {
    ChannelSetPosition(loop, c.set);
    EXPECT_EQ(ChannelGetPosition(loop), c.expectLoop) << c.set;
  }
  // Past the end: a looping sample starts over, a one-shot one has finished.
  ChannelSetPosition(loop, uint64_t(1) << 40);
  EXPECT_EQ(ChannelGetPosition(loop), 0u);
  EXPECT_TRUE(ChannelIsActive(loop));
  ChannelSetPosition(once, uint64_t(1) << 40);
  EXPECT_EQ(ChannelGetPosition(once), ChannelGetLength(once));
  EXPECT_FALSE(ChannelIsActive(once));
}

TEST_F(SoundMixer, StopTracesOnlyWhenSomethingWasPlaying) {
  RequireAudio();
  SetTraceHook(CaptureTrace);
  SoundHandle h = SampleLoad(AudioFile("prop.mp3"), sndLoop);
  ASSERT_NE(h, 0u);
  SoundHandle m = MusicLoad(AudioFile("intro.mo3"), sndMusicRamp);
  ASSERT_NE(m, 0u);
  // Stops before anything has played must not trace, and neither must the second stop of each pair
  // below.
  SampleStop(h);
  ChannelStop(m);
  EXPECT_TRUE(g_trace.empty());
  SamplePlay(h);
  EXPECT_TRUE(MusicPlay(m));
  Mix(441);
  SampleStop(h);
  SampleStop(h);
  ChannelStop(m);
  ChannelStop(m);
  SetVolume(255);
  // Volume is traced with the value as passed, even outside 0 through 100.
  SetVolume(-3);
  const std::vector<std::string> expected = {"sample play prop.mp3", "music play intro.mo3",
                                             "sample stop prop.mp3", "music stop intro.mo3",
                                             "volume 255", "volume -3"};
  EXPECT_EQ(g_trace, expected);
  EXPECT_FALSE(ChannelIsActive(h));
  EXPECT_FALSE(ChannelIsActive(m));
}

TEST_F(SoundMixer, VolumeScalesTheOutputAndIsClampedTo0Through100) {
  RequireAudio();
  SoundHandle h = SampleLoad(AudioFile("prop.mp3"), sndLoop);
  ASSERT_NE(h, 0u);
  auto render = [&](int volume) {
    SetVolume(volume);
    SamplePlay(h);
    // Each render seeks the same point, so every volume is compared over the same stretch of the
    // engine loop.
    ChannelSetPosition(h, 20000);
    Mix(512);  // past the short crossfade of the jump
    std::vector<int16_t> out = Mix(4096);
    // Stopping and mixing 512 frames lets the sound die out before the next render starts.
    SampleStop(h);
    Mix(512);
    return out;
  };
  const std::vector<int16_t> full = render(100);
  ASSERT_GT(Rms(full.data(), full.size()), 1000.0);
  // 101 and 255 must give output identical to 100, showing the upper clamp.
  EXPECT_EQ(render(101), full);
  EXPECT_EQ(render(255), full);
  const std::vector<int16_t> half = render(50);
  // Half volume must equal full volume halved to within one step, allowing for rounding.
  for (std::size_t i = 0; i < full.size(); ++i) ASSERT_NEAR(half[i], full[i] / 2.0, 1.0) << i;
  for (int v : {0, -1, -100}) {
    for (int16_t s : render(v)) ASSERT_EQ(s, 0) << v;
  }
}

TEST_F(SoundMixer, ManyLoudSourcesSaturateInsteadOfWrapping) {
  RequireAudio();
  std::vector<SoundHandle> copies;
  for (int i = 0; i < 8; ++i) {
    // Eight separate loads of one file, all started in the same mix call, so their waveforms line
    // up sample for sample.
    copies.push_back(SampleLoad(AudioFile("prop.mp3"), sndLoop));
    ASSERT_NE(copies.back(), 0u);
  }
  SamplePlay(copies[0]);
  const std::vector<int16_t> one = Mix(8192);
  SampleStop(copies[0]);
  Mix(512);
  for (SoundHandle h : copies) SamplePlay(h);
  const std::vector<int16_t> eight = Mix(8192);
  bool clipped = false;
  for (std::size_t i = 0; i < one.size(); ++i) {
    // Eight in phase: eight times as loud, or held at full scale, always on the same side of zero.
    if (std::abs(one[i]) < 16) continue;
    ASSERT_EQ(one[i] > 0, eight[i] > 0) << i;
    // 7 rather than 8 leaves room for rounding in the summing; the min with 32767 accepts samples
    // held at full scale.
    ASSERT_GE(std::abs(int(eight[i])), std::min(32767, 7 * std::abs(int(one[i])))) << i;
    clipped = clipped || eight[i] == 32767 || eight[i] == -32768;
  }
  // At least one sample must have reached full scale, or the test has shown no saturation.
  EXPECT_TRUE(clipped);
}

TEST_F(SoundMixer, MusicReportsOrderAndRowAndJumpsBackToTheTop) {
  RequireAudio();
  SoundHandle m = MusicLoad(AudioFile("back.mo3"), sndMusicRamp);
  ASSERT_NE(m, 0u);
  EXPECT_FALSE(ChannelIsActive(m));
  EXPECT_TRUE(MusicPlay(m));
  EXPECT_TRUE(ChannelIsActive(m));
  EXPECT_EQ(ChannelGetPosition(m), 0u);
  // 125 beats a minute, four rows a beat: a row takes 0.12 s; the opening has 128 rows.
  Mix(44100 * 4 + 2000);
  EXPECT_EQ(ChannelGetPosition(m) & 0xFF, 0u);
  EXPECT_EQ((ChannelGetPosition(m) >> 8) & 0xFF, 33u);
  // Twelve more seconds make about 16.045 s in all; an order of 128 rows lasts 15.36 s, leaving
  // 0.685 s, row 5 of order 1.
  Mix(44100 * 12);
  EXPECT_EQ(ChannelGetPosition(m) & 0xFF, 1u);
  EXPECT_EQ((ChannelGetPosition(m) >> 8) & 0xFF, 5u);
  // The flight's jump: at order 10 back to order 0, row 0.
  ChannelSetPosition(m, 10);
  EXPECT_EQ(ChannelGetPosition(m) & 0xFF, 10u);
  Mix(441);
  EXPECT_EQ(ChannelGetPosition(m) & 0xFF, 10u);
  ChannelSetPosition(m, 0);
  EXPECT_EQ(ChannelGetPosition(m), 0u);
  // Stopped, it keeps its place and resumes from there.
  ChannelSetPosition(m, 3 | (16 << 8));
  ChannelStop(m);
  EXPECT_FALSE(ChannelIsActive(m));
  for (int16_t v : Mix(441)) ASSERT_EQ(v, 0);
  EXPECT_EQ(ChannelGetPosition(m), 3u | (16u << 8));
  EXPECT_TRUE(MusicPlay(m));
  EXPECT_EQ(ChannelGetPosition(m) & 0xFF, 3u);
  std::vector<int16_t> out = Mix(44100);
  // The resumed tune must be audibly playing, not just marked active.
  EXPECT_GT(Rms(out.data(), out.size()), 300.0);
}

TEST_F(SoundMixer, MusicWithoutTheLoopFlagEndsAndThenPlaysFromTheTop) {
  RequireAudio();
  SoundHandle once = MusicLoad(AudioFile("back.mo3"), sndMusicRamp);
  SoundHandle looped = MusicLoad(AudioFile("back.mo3"), sndLoop);
  ASSERT_NE(once, 0u);
  ASSERT_NE(looped, 0u);
  MusicPlay(once);
  MusicPlay(looped);
  // Both start at order 10, the last one, so 16 s is enough for the one without sndLoop to finish.
  ChannelSetPosition(once, 10);
  ChannelSetPosition(looped, 10);
  Mix(44100 * 16);  // the last order, the opening again, takes 15.36 seconds
  EXPECT_FALSE(ChannelIsActive(once));
  EXPECT_TRUE(ChannelIsActive(looped));
  // The looping copy has gone on into an earlier order rather than staying at or past 10.
  EXPECT_LT(ChannelGetPosition(looped) & 0xFF, 10u);
  EXPECT_TRUE(MusicPlay(once));
  EXPECT_TRUE(ChannelIsActive(once));
  EXPECT_EQ(ChannelGetPosition(once) & 0xFF, 0u);
  // Handle 0 and an unissued handle both make MusicPlay return false.
  EXPECT_FALSE(MusicPlay(0));
  EXPECT_FALSE(MusicPlay(once + 1000));
}

// The flight's jump back from order 10 lands on the beat: from the end of the crossfade on, the
// tune plays exactly what it played at the top, as far into it as the jump came late.
TEST_F(SoundMixer, FlightTuneJumpsBackToTheTopOnTheBeat) {
  RequireAudio();
  const std::vector<unsigned char> file = ReadBytes(AudioFile("back.mo3"));
  // libopenmpt is asked for the time at which order 10, row 0 starts, which is where the game's
  // jump back happens.
  openmpt_module* probe = openmpt_module_create_from_memory2(
      file.data(), file.size(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(probe, nullptr);
  const double loopSeconds = openmpt_module_set_position_order_row(probe, 10, 0);
  openmpt_module_destroy(probe);
  // Three minutes at least before the tune repeats.
  EXPECT_GE(loopSeconds, 180.0);
  // barLine is that time in frames at the mixer's rate.
  const std::size_t barLine = std::size_t(std::llround(loopSeconds * kMixRate));

  // MusicBack is the handle LoopFlightMusic drives; setting it lets the test run the game's own
  // per-tick loop.
  MusicBack = MusicLoad(AudioFile("back.mo3"), sndMusicRamp);
  ASSERT_NE(MusicBack, 0u);
  MusicPlay(MusicBack);
  std::vector<int16_t> out;
  std::size_t jump = 0;
  // One tick is 441 frames; up to 20000 ticks are run, stopping once a further second past the
  // jump has been mixed so the comparison window fits.
  for (int tick = 0; tick < 100 * 200 && (jump == 0 || out.size() < 2 * (jump + 44100)); ++tick) {
    const uint64_t before = ChannelGetPosition(MusicBack) & 0xFF;
    LoopFlightMusic();
    // The jump is the frame at which the tick starts with the tune already at order 10 and
    // LoopFlightMusic runs.
    if (before == 10 && jump == 0) jump = out.size() / 2;
    std::vector<int16_t> part = Mix(441);
    out.insert(out.end(), part.begin(), part.end());
  }
  ASSERT_GT(jump, barLine);
  // The jump must come within two ticks of the bar line.
  ASSERT_LT(jump, barLine + 441 * 2);
  // late is how far past the bar line the jump came; the tune must resume at the same distance
  // into its top.
  const std::size_t late = jump - barLine;
  int worst = 0;
  // The first 2048 frames after the jump are skipped, as they fall within the crossfade, then a
  // second of interleaved samples is compared.
  for (std::size_t i = 2 * 2048; i < 2 * 44100; ++i) {
    worst = std::max(worst, std::abs(out[2 * jump + i] - out[2 * late + i]));
  }
  EXPECT_LE(worst, 1);
  // Within the crossfade the sum never steps: no sample-to-sample change at the jump is bigger
  // than the tune's own just before it.
  int ordinary = 0, across = 0;
  for (std::size_t i = 2 * (jump - 4410); i < 2 * jump; ++i) {
    // out[i - 2] is the previous frame of the same channel, so these are per-channel
    // sample-to-sample steps over the 0.1 s before the jump.
    ordinary = std::max(ordinary, std::abs(out[i] - out[i - 2]));
  }
  for (std::size_t i = 2 * jump; i < 2 * (jump + 64); ++i) {
    across = std::max(across, std::abs(out[i] - out[i - 2]));
  }
  EXPECT_LE(across, ordinary);
}

TEST_F(SoundMixer, IntroTuneLastsAboutThirteenSeconds) {
  RequireAudio();
  SoundHandle m = MusicLoad(AudioFile("intro.mo3"), sndMusicRamp);
  ASSERT_NE(m, 0u);
  MusicPlay(m);
  int ticks = 0;
  double loudest = 0, lastBeforeStop = 0;
  while (ChannelIsActive(m) && ticks < 3000) {
    std::vector<int16_t> out = Mix(441);
    loudest = std::max(loudest, Rms(out.data(), out.size()));
    // The last 0.1 s before the intro stops it.
    if (ticks >= 1580 - 255 - 10 && ticks < 1580 - 255) {
      lastBeforeStop = std::max(lastBeforeStop, Rms(out.data(), out.size()));
    }
    ++ticks;
  }
  // The intro plays it from its tick 255 to tick 1580; by then it has ended, faded to silence.
  EXPECT_GE(ticks, 1300);
  EXPECT_LT(lastBeforeStop, 30.0);
  EXPECT_LE(ticks, 1450);
  EXPECT_GT(loudest, 1000.0);
  EXPECT_LT(loudest, 16000.0);
}

TEST_F(SoundMixer, MixingOnAnotherThreadWhileTheGameCallsIsSafe) {
  RequireAudio();
  SoundHandle prop = SampleLoad(AudioFile("prop.mp3"), sndLoop);
  SoundHandle blip = SampleLoad(AudioFile("mouseover.mp3"), sndRestart);
  SoundHandle music = MusicLoad(AudioFile("back.mo3"), sndMusicRamp);
  ASSERT_NE(prop, 0u);
  ASSERT_NE(music, 0u);
  std::atomic<bool> done{false};
  std::thread device([&] {
    // A separate buffer mixed in 1024-frame blocks for as long as the main thread keeps calling
    // the mixer's other functions.
    std::vector<int16_t> buf(1024 * 2);
    while (!done.load()) SoundMix(buf.data(), 1024);
  });
  MusicPlay(music);
  for (int i = 0; i < 3000; ++i) {
    if (!ChannelIsActive(prop)) SamplePlay(prop);
    // Mirrors the engine loop's jump from byte 70000 back to 5000 while the other thread mixes.
    if (ChannelGetPosition(prop) > 70000) ChannelSetPosition(prop, 5000);
    if (i % 7 == 0) SamplePlay(blip);
    if (i % 500 == 0) ChannelSetPosition(music, 0);
    SetVolume(i % 120);
  }
  // A second set of handles loaded while mixing goes on.
  SoundHandle more = SampleLoad(AudioFile("cooler.mp3"), sndRestart);
  EXPECT_NE(more, 0u);
  SamplePlay(more);
  // done must be set before join, or the device thread never leaves its loop.
  done = true;
  device.join();
  // Even under concurrent mixing and seeking, the position must never pass the sample's length.
  EXPECT_LE(ChannelGetPosition(prop), ChannelGetLength(prop));
}

TEST(SoundFiles, EngineLoopJoinsFrame17500ToFrame1250) {
  if (!HaveAudio()) GTEST_SKIP() << "built audio files not found in " << kAudioDir;
  std::vector<int16_t> pcm;
  ASSERT_EQ(DecodeMp3File(AudioFile("prop.mp3"), pcm), 0);
  // The game jumps from byte 70000 back to byte 5000 of the decoded PCM.
  ASSERT_GT(pcm.size() * 2, 70000u + 4 * 4096);
  // Byte offsets divided by four bytes a frame: 70000 is frame 17500 and 5000 is frame 1250; times
  // two for interleaved samples.
  const int16_t* seam = pcm.data() + 2 * 17500;
  const int16_t* loop = pcm.data() + 2 * 1250;
  double diff = 0, level = 0;
  for (int i = 0; i < 2 * 2048; ++i) {
    diff += double(seam[i] - loop[i]) * (seam[i] - loop[i]);
    level += double(loop[i]) * loop[i];
  }
  // The ratio of difference energy to signal energy over 2048 frames must be below -15 dB, so the
  // two ends of the loop nearly match.
  EXPECT_LT(10 * std::log10(diff / level), -15.0) << "the loop's two ends differ";
  // The step across the seam is no bigger than the signal's ordinary steps.
  double step = 0;
  int bigger = 0;
  // The largest step on the left channel inside the loop sets the bound for the step across the
  // seam.
  for (int i = 1251; i < 17500; ++i) {
    step = std::max(step, double(std::abs(pcm[2 * i] - pcm[2 * i - 2])));
  }
  for (int c = 0; c < 2; ++c) {
    // Frame 17499 is the last played before the jump and frame 1250 the first after it, checked on
    // both channels.
    if (std::abs(pcm[2 * 1250 + c] - pcm[2 * 17499 + c]) > step) ++bigger;
  }
  EXPECT_EQ(bigger, 0);
  // It fades in from silence before the loop.
  EXPECT_LT(std::abs(pcm[0]) + std::abs(pcm[1]), 600);
}

TEST(SoundFiles, EngineJumpThroughTheMixerHasNoClick) {
  if (!HaveAudio()) GTEST_SKIP() << "built audio files not found in " << kAudioDir;
  ASSERT_TRUE(SoundInit(true));
  SoundHandle h = SampleLoad(AudioFile("prop.mp3"), sndLoop);
  ASSERT_NE(h, 0u);
  SamplePlay(h);
  // The way the engine drives it, one tick of 441 frames at a time: the position passes byte
  // 70000 by up to a tick, and the jump back keeps what it played past it, so the waveform goes
  // on where it was.
  SndProp = h;
  std::vector<int16_t> out;
  int jumps = 0;
  for (int tick = 0; tick < 200; ++tick) {
    const uint64_t before = ChannelGetPosition(h);
    // LoopEngineSound is the game's per-tick call; once the position has passed byte 70000 it must
    // move back exactly 65000 bytes, the span from 5000 to 70000.
    LoopEngineSound();
    if (before > 70000) {
      EXPECT_EQ(before - ChannelGetPosition(h), 65000u);
      ++jumps;
    }
    std::vector<int16_t> part = Mix(441);
    out.insert(out.end(), part.begin(), part.end());
  }
  SoundFree();
  // 200 ticks of 441 frames cover enough of the loop for at least four jumps.
  EXPECT_GE(jumps, 4);
  int worst = 0, typical = 0;
  // The first 2000 frames are skipped, then every per-channel step of the mixed output is
  // measured.
  for (std::size_t i = 2 * 2000 + 2; i < out.size(); ++i) {
    worst = std::max(worst, std::abs(out[i] - out[i - 2]));
  }
  std::vector<int16_t> pcm;
  ASSERT_EQ(DecodeMp3File(AudioFile("prop.mp3"), pcm), 0);
  for (std::size_t i = 2 * 1252; i < 2 * 17500; ++i) {
    typical = std::max(typical, std::abs(pcm[i] - pcm[i - 2]));
  }
  // The mixed output, jumps included, may step at most a quarter more than the largest step inside
  // the decoded loop.
  EXPECT_LE(worst, typical + typical / 4);
}

TEST(SoundFiles, SamplesHaveTheirLengthsAndLevels) {
  if (!HaveAudio()) GTEST_SKIP() << "built audio files not found in " << kAudioDir;
  struct Case {
    const char* name;
    double minSeconds, maxSeconds;
    double minPeakDb, maxPeakDb;
  } cases[] = {
      {"mouseover.mp3", 0.03, 0.2, -4.5, -2.0}, {"eg.mp3", 0.7, 1.5, -4.5, -2.0},
      {"fuelalert.mp3", 0.4, 2.0, -14.0, -2.0}, {"prop.mp3", 1.0, 1.5, -4.5, -2.0},
      {"cooler.mp3", 0.5, 1.2, -4.5, -2.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int16_t> pcm;
    ASSERT_EQ(DecodeMp3File(AudioFile(c.name), pcm), 0);
    // pcm holds interleaved stereo, so half its size is the frame count.
    const double seconds = double(pcm.size() / 2) / kMixRate;
    EXPECT_GE(seconds, c.minSeconds);
    EXPECT_LE(seconds, c.maxSeconds);
    int peak = 0;
    for (int16_t v : pcm) peak = std::max(peak, std::abs(int(v)));
    // Peak level in decibels relative to full scale, always 0 or below.
    const double db = 20 * std::log10(peak / 32768.0);
    EXPECT_GE(db, c.minPeakDb);
    EXPECT_LE(db, c.maxPeakDb);
    // Each starts and ends on (near) silence: a step from or to silence would click.
    for (std::size_t i : {std::size_t(0), std::size_t(1), pcm.size() - 2, pcm.size() - 1}) {
      EXPECT_LT(std::abs(pcm[i]), 328) << i;
    }
  }
}

TEST(SoundFiles, AlarmLoopsThroughSilence) {
  if (!HaveAudio()) GTEST_SKIP() << "built audio files not found in " << kAudioDir;
  std::vector<int16_t> pcm;
  ASSERT_EQ(DecodeMp3File(AudioFile("fuelalert.mp3"), pcm), 0);
  ASSERT_GT(pcm.size(), 4000u);
  // Its end meets its start: both are (nearly) silent, so the loop cannot click.
  for (std::size_t i = 0; i < 2 * 20; ++i) EXPECT_LT(std::abs(pcm[i]), 300) << i;
  for (std::size_t i = pcm.size() - 2 * 200; i < pcm.size(); ++i) EXPECT_LT(std::abs(pcm[i]), 300) << i;
  // Four tones of 0.19 s, one every 0.25 s from frame 0: the decoder gives the PCM back where it
  // was synthesised, without the encoder's delay in front.
  ASSERT_EQ(pcm.size() / 2, 44100u);
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    // Tones start every 11025 frames (0.25 s) and last 8379 frames; the gap runs from the tone's
    // end to the next start.
    const std::size_t tone = std::size_t(k) * 11025, gap = tone + 8379;
    // The tone is measured without its first and last 300 frames and the gap without its first and
    // last 40, so fades at the edges do not count.
    EXPECT_GT(Rms(pcm.data() + 2 * (tone + 300), 2 * (8379 - 600)), 1500.0);
    EXPECT_LT(Rms(pcm.data() + 2 * (gap + 40), 2 * (11025 - 8379 - 80)), 60.0);
  }
}

}  // namespace
