// The sound mixer: MP3 samples (libmpg123) and modules (libopenmpt) summed into 16-bit stereo.
#include "platform/sound.h"

#include <libopenmpt/libopenmpt.h>
#include <mpg123.h>
#include <sys/types.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <utility>

#include "platform/files.h"
#include "platform/trace.h"

namespace {

constexpr int kMaxSamples = 32;
constexpr int kMaxMusic = 8;
// Handles carry their kind in the upper bits so a sample handle can never address a module.
constexpr SoundHandle kSampleBase = 0x100;
constexpr SoundHandle kMusicBase = 0x200;
constexpr int kChunk = 512;  // frames mixed per pass over the sources
// A playing sample that jumps, restarts or stops crossfades over this many frames (about 3 ms)
// instead of stepping, which would click.
constexpr int kDeclick = 128;
// A module moved while it plays crossfades from what it was playing over this many frames (23 ms):
// voices the jump cuts fade out instead of stopping dead.
constexpr int kMusicFade = 1024;
constexpr std::uintmax_t kMaxFileBytes = 64u << 20;
constexpr std::size_t kMaxSampleFrames = std::size_t(kMixRate) * 300;
constexpr std::size_t kNameSize = 48;

struct SampleSlot {
  bool used = false;
  std::vector<int16_t> pcm;  // interleaved stereo
  uint32_t frames = 0;
  uint32_t flags = 0;
  bool playing = false;
  uint32_t pos = 0;       // next frame to mix
  int rampIn = 0;         // frames left of the fade-in after a jump
  uint32_t fadePos = 0;   // the abandoned playback that fades out after a jump or stop
  int fadeLeft = 0;
  char name[kNameSize] = {};
};

struct MusicSlot {
  bool used = false;
  openmpt_module* mod = nullptr;
  bool loop = false;
  bool playing = false;
  bool atEnd = false;  // ran off its end: the next play starts from the top
  float fade[2 * kMusicFade] = {};  // what it would have played on, had it not been moved
  int fadeLeft = 0;
  int quietCarry = 0;  // output frames not yet rendered at the quiet rate
  char name[kNameSize] = {};
};

// Music nobody hears is still played on, since the game reads where it is, but at a tenth of the
// output rate and with the shortest interpolation: the same course through the song for a small
// part of the work.
constexpr int kQuietDivisor = 10;

std::mutex g_mutex;
bool g_started = false;  // between SoundInit and SoundFree
bool g_device = false;   // SoundInit had an output device: loads allowed
int g_error = sndErrNotStarted;
int g_volume = 100;
bool g_musicHeard = true;
SampleSlot g_samples[kMaxSamples];
MusicSlot g_music[kMaxMusic];
float g_acc[kChunk * 2];
float g_scratch[kChunk * 2];

SampleSlot* FindSample(SoundHandle h) {
  if (h < kSampleBase || h >= kSampleBase + kMaxSamples) return nullptr;
  SampleSlot& s = g_samples[h - kSampleBase];
  return s.used ? &s : nullptr;
}

MusicSlot* FindMusic(SoundHandle h) {
  if (h < kMusicBase || h >= kMusicBase + kMaxMusic) return nullptr;
  MusicSlot& m = g_music[h - kMusicBase];
  return (m.used && m.mod) ? &m : nullptr;
}

// The file name without its folder, for the trace ("audio/prop.mp3" -> "prop.mp3").
void CopyName(char (&dst)[kNameSize], const std::string& path) {
  std::size_t cut = path.find_last_of("/\\");
  std::string_view name(path);
  if (cut != std::string::npos) name.remove_prefix(cut + 1);
  std::size_t n = std::min(name.size(), kNameSize - 1);
  std::memcpy(dst, name.data(), n);
  dst[n] = 0;
}

// Whole content of a regular file of sane size; false when it cannot be had.
bool ReadWholeFile(const std::string& path, std::vector<unsigned char>& data) {
  std::string reason;
  FILE* f = OpenRegularFile(path, reason);
  if (!f) return false;
  const bool sized = std::fseek(f, 0, SEEK_END) == 0;
  const long size = sized ? std::ftell(f) : -1;
  if (size < 0 || static_cast<std::uintmax_t>(size) > kMaxFileBytes || std::fseek(f, 0, SEEK_SET) != 0) {
    std::fclose(f);
    return false;
  }
  data.resize(static_cast<std::size_t>(size));
  std::size_t got = size ? std::fread(data.data(), 1, data.size(), f) : 0;
  std::fclose(f);
  data.resize(got);
  return true;
}

// libmpg123 reads the file image from memory through these, so it sees a seekable stream of
// known length and can apply the encoder's delay and padding from the LAME tag.
struct MemReader {
  const unsigned char* data;
  std::size_t size;
  std::size_t pos;
};

mpg123_ssize_t MemRead(void* handle, void* buf, size_t count) {
  MemReader* r = static_cast<MemReader*>(handle);
  std::size_t n = std::min(count, r->size - r->pos);
  if (n > 0) std::memcpy(buf, r->data + r->pos, n);
  r->pos += n;
  return static_cast<mpg123_ssize_t>(n);
}

off_t MemSeek(void* handle, off_t offset, int whence) {
  MemReader* r = static_cast<MemReader*>(handle);
  off_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? off_t(r->pos) : off_t(r->size);
  off_t to = base + offset;
  if (to < 0 || to > off_t(r->size)) return -1;
  r->pos = static_cast<std::size_t>(to);
  return to;
}

int DecodeMp3Memory(const std::vector<unsigned char>& file, std::vector<int16_t>& pcm) {
  static std::once_flag once;
  std::call_once(once, [] { mpg123_init(); });
  pcm.clear();
  int err = MPG123_OK;
  mpg123_handle* mh = mpg123_new(nullptr, &err);
  if (!mh) return sndErrFormat;
  MemReader reader{file.data(), file.size(), 0};
  int result = sndErrNone;
  // Only one output format is allowed: libmpg123 converts mono to stereo and other rates to ours.
  const long flags = MPG123_GAPLESS | MPG123_FORCE_STEREO | MPG123_QUIET;
  if (mpg123_param(mh, MPG123_ADD_FLAGS, flags, 0) != MPG123_OK ||
      mpg123_format_none(mh) != MPG123_OK ||
      mpg123_format(mh, kMixRate, MPG123_STEREO, MPG123_ENC_SIGNED_16) != MPG123_OK ||
      mpg123_replace_reader_handle(mh, MemRead, MemSeek, nullptr) != MPG123_OK ||
      mpg123_open_handle(mh, &reader) != MPG123_OK) {
    mpg123_delete(mh);
    return sndErrFormat;
  }
  unsigned char buf[16384];
  for (;;) {
    size_t done = 0;
    int rc = mpg123_read(mh, buf, sizeof buf, &done);
    if (rc == MPG123_NEW_FORMAT) {
      long rate = 0;
      int channels = 0, encoding = 0;
      if (mpg123_getformat(mh, &rate, &channels, &encoding) != MPG123_OK || rate != kMixRate ||
          channels != 2 || encoding != MPG123_ENC_SIGNED_16) {
        result = sndErrFormat;
        break;
      }
    }
    if (done > 0) {
      std::size_t old = pcm.size();
      pcm.resize(old + done / sizeof(int16_t));
      std::memcpy(pcm.data() + old, buf, (done / sizeof(int16_t)) * sizeof(int16_t));
      if (pcm.size() / 2 > kMaxSampleFrames) {
        result = sndErrFormat;
        break;
      }
    }
    if (rc == MPG123_DONE) break;
    if (rc == MPG123_OK || rc == MPG123_NEW_FORMAT) continue;
    // Anything else ends decoding; a damaged tail keeps what decoded before it.
    if (pcm.empty()) result = sndErrFormat;
    break;
  }
  mpg123_close(mh);
  mpg123_delete(mh);
  pcm.resize(pcm.size() & ~std::size_t(1));
  if (result == sndErrNone && pcm.empty()) result = sndErrEmpty;
  if (result != sndErrNone) pcm.clear();
  return result;
}

// Mixes up to N frames of a sample into Acc; a one-shot sample stops at its end, a looping one wraps.
void MixSample(SampleSlot& s, float* acc, int n) {
  constexpr float k = 1.0f / 32768.0f;
  const int16_t* pcm = s.pcm.data();
  const bool loop = (s.flags & sndLoop) != 0;
  // The abandoned playback fades out first, alongside the new one.
  for (int i = 0; i < n && s.fadeLeft > 0; ++i) {
    if (s.fadePos >= s.frames) {
      if (!loop) {
        s.fadeLeft = 0;
        break;
      }
      s.fadePos = 0;
    }
    float g = k * float(s.fadeLeft) / float(kDeclick);
    acc[2 * i] += float(pcm[2 * s.fadePos]) * g;
    acc[2 * i + 1] += float(pcm[2 * s.fadePos + 1]) * g;
    ++s.fadePos;
    --s.fadeLeft;
  }
  if (!s.playing) return;
  for (int i = 0; i < n; ++i) {
    float g = k;
    if (s.rampIn > 0) {
      g = k * float(kDeclick - s.rampIn) / float(kDeclick);
      --s.rampIn;
    }
    acc[2 * i] += float(pcm[2 * s.pos]) * g;
    acc[2 * i + 1] += float(pcm[2 * s.pos + 1]) * g;
    if (++s.pos >= s.frames) {
      if (!loop) {
        s.playing = false;
        return;
      }
      s.pos = 0;
    }
  }
}

void MixMusic(MusicSlot& m, float* acc, int n) {
  if (!m.playing) return;
  if (!g_musicHeard) {
    const int frames = (m.quietCarry + n) / kQuietDivisor;
    m.quietCarry = (m.quietCarry + n) % kQuietDivisor;
    openmpt_module_set_render_param(m.mod, OPENMPT_MODULE_RENDER_INTERPOLATIONFILTER_LENGTH, 1);
    const std::size_t quiet = openmpt_module_read_interleaved_float_stereo(
        m.mod, kMixRate / kQuietDivisor, frames, g_scratch);
    if (quiet < std::size_t(frames)) {
      m.playing = false;
      m.atEnd = true;
    }
    return;
  }
  std::size_t got = openmpt_module_read_interleaved_float_stereo(m.mod, kMixRate, n, g_scratch);
  // After a move the new position fades in while the old one fades out.
  std::fill(g_scratch + 2 * got, g_scratch + 2 * n, 0.0f);
  const int from = kMusicFade - m.fadeLeft;
  for (int i = 0; i < n && m.fadeLeft > 0; ++i, --m.fadeLeft) {
    const float g = float(from + i) / float(kMusicFade);
    for (int c = 0; c < 2; ++c) {
      g_scratch[2 * i + c] = g * g_scratch[2 * i + c] + (1.0f - g) * m.fade[2 * (from + i) + c];
    }
    got = std::max<std::size_t>(got, std::size_t(i) + 1);
  }
  for (std::size_t i = 0; i < 2 * got; ++i) acc[i] += g_scratch[i];
  if (got < std::size_t(n)) {
    m.playing = false;
    m.atEnd = true;
  }
}

// Starts the fade-out of what a playing sample plays now (before a jump, restart or stop).
void BeginFadeOut(SampleSlot& s) {
  if (!s.playing) return;
  s.fadePos = s.pos;
  s.fadeLeft = kDeclick;
}

// Moves a playing module so that the jump lands on the beat. The caller asks once it has seen the
// module reach a row, which is some way into that row by then; the module therefore plays on from
// the same distance into the target row, as if the jump had been made at the row's very start.
// (A tune that jumps from a row to one that begins the same way so plays on without a break.)
void MoveKeepingTime(MusicSlot& m, int32_t order, int32_t row) {
  const double now = openmpt_module_get_position_seconds(m.mod);
  const int32_t atOrder = openmpt_module_get_current_order(m.mod);
  const int32_t atRow = openmpt_module_get_current_row(m.mod);
  // What it would have played on with: faded out after the move.
  std::size_t got = openmpt_module_read_interleaved_float_stereo(m.mod, kMixRate, kMusicFade, m.fade);
  std::fill(m.fade + 2 * got, m.fade + 2 * kMusicFade, 0.0f);
  m.fadeLeft = kMusicFade;
  const double rowStart = openmpt_module_set_position_order_row(m.mod, atOrder, atRow);
  const double into = std::clamp(now - rowStart, 0.0, 2.0);
  openmpt_module_set_position_order_row(m.mod, order, row);
  for (long skip = std::lround(into * kMixRate); skip > 0;) {
    const std::size_t piece = std::size_t(std::min<long>(skip, kChunk));
    const std::size_t n = openmpt_module_read_interleaved_float_stereo(m.mod, kMixRate, piece, g_scratch);
    if (n == 0) break;
    skip -= long(n);
  }
}

void FreeAllLocked() {
  for (SampleSlot& s : g_samples) s = SampleSlot{};
  for (MusicSlot& m : g_music) {
    if (m.mod) openmpt_module_destroy(m.mod);
    m = MusicSlot{};
  }
}

}  // namespace

bool SoundInit(bool withOutputDevice) {
  std::lock_guard<std::mutex> lock(g_mutex);
  FreeAllLocked();
  g_started = true;
  g_device = withOutputDevice;
  g_volume = 100;
  g_error = withOutputDevice ? sndErrNone : sndErrNoDevice;
  return withOutputDevice;
}

void SoundStart() {}

void SoundFree() {
  std::lock_guard<std::mutex> lock(g_mutex);
  FreeAllLocked();
  g_started = false;
  g_device = false;
}

void SoundSetMusicHeard(bool heard) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_musicHeard = heard;
}

bool SoundHasOutput() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_device;
}

int SoundErrorCode() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_error;
}

int DecodeMp3File(const std::string& path, std::vector<int16_t>& pcm) {
  pcm.clear();
  std::vector<unsigned char> file;
  if (!ReadWholeFile(path, file)) return sndErrFileOpen;
  return DecodeMp3Memory(file, pcm);
}

SoundHandle SampleLoad(const std::string& path, uint32_t flags) {
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_device) {
      g_error = g_started ? sndErrNoDevice : sndErrNotStarted;
      return 0;
    }
  }
  // Decoding takes a while: the mixer keeps running meanwhile.
  std::vector<int16_t> pcm;
  int err = DecodeMp3File(path, pcm);
  std::lock_guard<std::mutex> lock(g_mutex);
  if (!g_device) {
    g_error = g_started ? sndErrNoDevice : sndErrNotStarted;
    return 0;
  }
  if (err != sndErrNone) {
    g_error = err;
    return 0;
  }
  for (int i = 0; i < kMaxSamples; ++i) {
    SampleSlot& s = g_samples[i];
    if (s.used) continue;
    s = SampleSlot{};
    s.used = true;
    s.frames = static_cast<uint32_t>(pcm.size() / 2);
    s.pcm = std::move(pcm);
    s.flags = flags;
    CopyName(s.name, path);
    g_error = sndErrNone;
    return kSampleBase + SoundHandle(i);
  }
  g_error = sndErrNoSlot;
  return 0;
}

SoundHandle MusicLoad(const std::string& path, uint32_t flags) {
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_device) {
      g_error = g_started ? sndErrNoDevice : sndErrNotStarted;
      return 0;
    }
  }
  std::vector<unsigned char> file;
  openmpt_module* mod = nullptr;
  int err = sndErrNone;
  if (!ReadWholeFile(path, file)) {
    err = sndErrFileOpen;
  } else {
    mod = openmpt_module_create_from_memory2(file.data(), file.size(), openmpt_log_func_silent,
                                             nullptr, openmpt_error_func_ignore, nullptr, nullptr,
                                             nullptr, nullptr);
    if (!mod) err = sndErrFormat;
  }
  if (mod) {
    openmpt_module_set_repeat_count(mod, (flags & sndLoop) ? -1 : 0);
    // Stop exactly at the end instead of fading: the caller decides what follows.
    openmpt_module_ctl_set_text(mod, "play.at_end", "continue");
  }
  std::lock_guard<std::mutex> lock(g_mutex);
  if (mod && !g_device) {
    openmpt_module_destroy(mod);
    mod = nullptr;
    err = g_started ? sndErrNoDevice : sndErrNotStarted;
  }
  if (!mod) {
    g_error = err;
    return 0;
  }
  for (int i = 0; i < kMaxMusic; ++i) {
    MusicSlot& m = g_music[i];
    if (m.used) continue;
    m = MusicSlot{};
    m.used = true;
    m.mod = mod;
    m.loop = (flags & sndLoop) != 0;
    CopyName(m.name, path);
    g_error = sndErrNone;
    return kMusicBase + SoundHandle(i);
  }
  openmpt_module_destroy(mod);
  g_error = sndErrNoSlot;
  return 0;
}

bool MusicPlay(SoundHandle music) {
  char line[kNameSize + 16];
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    MusicSlot* m = FindMusic(music);
    if (!m) {
      g_error = g_started ? sndErrHandle : sndErrNotStarted;
      return false;
    }
    g_error = sndErrNone;
    if (m->playing) return true;
    if (m->atEnd) openmpt_module_set_position_order_row(m->mod, 0, 0);
    m->fadeLeft = 0;
    m->atEnd = false;
    m->playing = true;
    std::snprintf(line, sizeof line, "music play %s", m->name);
  }
  TraceEvent(line);
  return true;
}

void SamplePlay(SoundHandle sample) {
  char line[kNameSize + 16];
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    SampleSlot* s = FindSample(sample);
    if (!s) return;
    if (s->playing) {
      if (!(s->flags & sndRestart)) return;
      BeginFadeOut(*s);
      s->rampIn = kDeclick;
    } else {
      s->rampIn = 0;
    }
    s->pos = 0;
    s->playing = true;
    std::snprintf(line, sizeof line, "sample play %s", s->name);
  }
  TraceEvent(line);
}

void SampleStop(SoundHandle sample) {
  char line[kNameSize + 16];
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    SampleSlot* s = FindSample(sample);
    if (!s || !s->playing) return;
    BeginFadeOut(*s);
    s->playing = false;
    std::snprintf(line, sizeof line, "sample stop %s", s->name);
  }
  TraceEvent(line);
}

bool ChannelIsActive(SoundHandle handle) {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (SampleSlot* s = FindSample(handle)) return s->playing;
  if (MusicSlot* m = FindMusic(handle)) return m->playing;
  return false;
}

void ChannelStop(SoundHandle handle) {
  if (handle >= kSampleBase && handle < kSampleBase + kMaxSamples) {
    SampleStop(handle);
    return;
  }
  char line[kNameSize + 16];
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    MusicSlot* m = FindMusic(handle);
    if (!m || !m->playing) return;
    m->playing = false;
    std::snprintf(line, sizeof line, "music stop %s", m->name);
  }
  TraceEvent(line);
}

uint64_t ChannelGetPosition(SoundHandle handle) {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (SampleSlot* s = FindSample(handle)) return uint64_t(s->pos) * 4;
  if (MusicSlot* m = FindMusic(handle)) {
    uint64_t order = uint32_t(openmpt_module_get_current_order(m->mod)) & 0xFF;
    uint64_t row = uint32_t(openmpt_module_get_current_row(m->mod)) & 0xFF;
    return order | (row << 8);
  }
  return 0;
}

void ChannelSetPosition(SoundHandle handle, uint64_t position) {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (SampleSlot* s = FindSample(handle)) {
    uint64_t frame = std::min<uint64_t>(position / 4, s->frames);
    if (s->playing) {
      BeginFadeOut(*s);
      s->rampIn = kDeclick;
    }
    s->pos = static_cast<uint32_t>(frame);
    // A looping sample never rests on its end; a one-shot one set there has simply finished.
    if (s->pos >= s->frames) {
      if (s->flags & sndLoop) {
        s->pos = 0;
      } else {
        s->playing = false;
      }
    }
    return;
  }
  if (MusicSlot* m = FindMusic(handle)) {
    const int32_t order = int32_t(position & 0xFF), row = int32_t((position >> 8) & 0xFF);
    if (m->playing) {
      MoveKeepingTime(*m, order, row);
    } else {
      openmpt_module_set_position_order_row(m->mod, order, row);
    }
    m->atEnd = false;
  }
}

uint64_t ChannelGetLength(SoundHandle handle) {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (SampleSlot* s = FindSample(handle)) return uint64_t(s->frames) * 4;
  return 0;
}

void SetVolume(int volume) {
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_volume = std::clamp(volume, 0, 100);
  }
  char line[32];
  std::snprintf(line, sizeof line, "volume %d", volume);
  TraceEvent(line);
}

void SoundMix(int16_t* out, int frames) {
  if (!out || frames <= 0) return;
  std::lock_guard<std::mutex> lock(g_mutex);
  while (frames > 0) {
    int n = std::min(frames, kChunk);
    std::fill(g_acc, g_acc + 2 * n, 0.0f);
    if (g_device) {
      for (SampleSlot& s : g_samples) {
        if (s.used && (s.playing || s.fadeLeft > 0)) MixSample(s, g_acc, n);
      }
      for (MusicSlot& m : g_music) {
        if (m.used) MixMusic(m, g_acc, n);
      }
    }
    // The global volume scales the amplitude linearly; the sum saturates instead of wrapping.
    const float gain = 32768.0f * float(g_volume) / 100.0f;
    for (int i = 0; i < 2 * n; ++i) {
      float v = g_acc[i] * gain;
      v = std::clamp(v, -32768.0f, 32767.0f);
      out[i] = static_cast<int16_t>(std::lrint(v));
    }
    out += 2 * n;
    frames -= n;
  }
}
