// The flight's whole state as one record: taken and put back, written field by field, read back and hashed.
#include "flight/snapshot.h"

#include <bit>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "flight/flight.h"
#include "flight/values.h"
#include "flight/warnings.h"
#include "level/view.h"
#include "platform/rng.h"
#include "shell/shell.h"

static_assert(std::endian::native == std::endian::little,
              "the canonical bytes are the machine's own on little-endian machines only");

namespace {

// The one field list: every visitor sees the same fields in the same order.
template <class V, class W>
void VisitWorld(V& v, W& w) {
  for (auto& s : w.Rng) v(s);
  v(w.Particles);
  v(w.Zoom);
  v.Level(w.Level);
  v.Craft(w.Craft);
  v(w.QuickGame);
  v(w.Attempts);
  v(w.FlightState);
  v(w.FlightEarnings);
  v(w.GravityAccel);
  v(w.WindAccel);
  for (auto& s : w.SkyShade) v(s);
  v(w.SunVisible);
  v(w.ArrowFrame);
  v(w.TickCount);
  v(w.InputArmed);
  v(w.LevelNumber);
  v(w.CameraX);
  v(w.CameraY);
  v(w.BackgroundX);
  v(w.BackgroundY);
  v(w.SunShiftX);
  v(w.SunShiftY);
  v(w.ZoomActive);
  v(w.Exploding);
  auto& e = w.Explosion;
  v(e.X);
  v(e.Y);
  v(e.Visible);
  v(e.Frame);
  v(e.Scale);
  v(e.Angle);
  for (auto& d : w.Debris) {
    v(d.X);
    v(d.Y);
    v(d.SpeedX);
    v(d.SpeedY);
    v(d.Angle);
    v(d.Pattern);
    v(d.Alive);
  }
  auto exhaust = [&v](auto& p) {
    v(p.X);
    v(p.Y);
    v(p.SpeedX);
    v(p.SpeedY);
    v(p.Alive);
    v(p.Age);
    v(p.Scale);
    v(p.Angle);
    v(p.SlideDir);
    v(p.Grounded);
  };
  for (auto& p : w.Exhaust) exhaust(p);
  for (auto& p : w.SidePuffs) exhaust(p);
  v(w.ExhaustNext);
  v(w.PuffNext);
  for (auto& p : w.CoolCloud) {
    v(p.X);
    v(p.Y);
    v(p.SpeedX);
    v(p.SpeedY);
    v(p.Angle);
    v(p.Age);
    v(p.Alive);
    v(p.Scale);
  }
  v(w.CoolerEmitCount);
  v(w.FuelColor);
  v(w.HeatColor);
  v(w.SpeedColor);
  for (auto& r : w.Roinks) v.Bytes(&r, sizeof r);
  v(w.RoinkClock);
  for (auto& s : w.StarFieldReal) {
    v(s.X);
    v(s.Y);
  }
  for (auto& s : w.StarField) {
    v(s.X);
    v(s.Y);
  }
  v(w.ThrustSteps);
}

// The craft block without its image handles, which name images of one run only.
void ClearCraftImages(TCraftState& c) {
  c.ImgCraft = c.ImgCraftDetail = c.ImgDownfire = c.ImgCooling = c.ImgBigfire = 0;
}

class Counter {
 public:
  template <class T>
  void operator()(const T&) { size += sizeof(T); }
  void Level(const TLevel&) { size += sizeof(TLevel); }
  void Craft(const TCraftState&) { size += sizeof(TCraftState); }
  void Bytes(const void*, std::size_t n) { size += n; }
  std::size_t size = 0;
};

class Writer {
 public:
  explicit Writer(uint8_t* out) : p_(out) {}
  template <class T>
  void operator()(const T& v) {
    static_assert(std::is_arithmetic_v<T>);
    if constexpr (std::is_same_v<T, bool>) {
      *p_++ = v ? 1 : 0;
    } else {
      std::memcpy(p_, &v, sizeof v);
      p_ += sizeof v;
    }
  }
  void Level(const TLevel& l) { Bytes(&l, sizeof l); }
  void Craft(const TCraftState& c) {
    TCraftState copy = c;
    ClearCraftImages(copy);
    Bytes(&copy, sizeof copy);
  }
  void Bytes(const void* data, std::size_t n) {
    std::memcpy(p_, data, n);
    p_ += n;
  }

 private:
  uint8_t* p_;
};

class Reader {
 public:
  explicit Reader(const uint8_t* in) : p_(in) {}
  template <class T>
  void operator()(T& v) {
    static_assert(std::is_arithmetic_v<T>);
    if constexpr (std::is_same_v<T, bool>) {
      if (*p_ > 1) bad = true;
      v = *p_++ != 0;
    } else {
      std::memcpy(&v, p_, sizeof v);
      p_ += sizeof v;
    }
  }
  void Level(TLevel& l) { Bytes(&l, sizeof l); }
  void Craft(TCraftState& c) {
    Bytes(&c, sizeof c);
    ClearCraftImages(c);
  }
  void Bytes(void* data, std::size_t n) {
    std::memcpy(data, p_, n);
    p_ += n;
  }
  bool bad = false;

 private:
  const uint8_t* p_;
};

// Scratch for hashing the world now; the world is large, and a tick allocates nothing.
uint8_t g_scratch[32768];
TFlightWorld g_now;

std::size_t CountBytes() {
  Counter c;
  VisitWorld(c, g_now);  // only the fields' types are looked at
  if (c.size > sizeof g_scratch) std::abort();
  return c.size;
}

const std::size_t kWorldBytes = CountBytes();

uint64_t Mix(uint64_t h) {
  h ^= h >> 31;
  h *= 0x7FB5D329728EA185ull;
  h ^= h >> 27;
  h *= 0x81DADEF4BC2DD44Dull;
  h ^= h >> 33;
  return h;
}

}  // namespace

namespace {

// Copies between a world and the program's variables, one way or the other, from one list.
template <bool kTake>
struct Exchange {
  template <class W, class P>
  void operator()(W& world, P& program) const {
    static_assert(std::is_same_v<std::remove_const_t<W>, P> && std::is_trivially_copyable_v<P>);
    if constexpr (kTake)
      std::memcpy(&world, &program, sizeof world);
    else
      std::memcpy(&program, &world, sizeof world);
  }
};

template <class X, class W>
void ExchangeWorld(X x, W& w) {
  x(w.Particles, Options.Particles);
  x(w.Zoom, Options.Zoom);
  x(w.Level, CurrentLevel);
  x(w.QuickGame, QuickGame);
  x(w.RandomLevelSaved, RandomLevelSaved);
  x(w.Attempts, Attempts);
  x(w.FlightState, FlightState);
  x(w.FlightEarnings, FlightEarnings);
  x(w.GravityAccel, GravityAccel);
  x(w.WindAccel, WindAccel);
  x(w.SkyShade, SkyShade);
  x(w.SunVisible, SunVisible);
  x(w.ArrowFrame, ArrowFrame);
  x(w.TickCount, TickCount);
  x(w.InputArmed, InputArmed);
  x(w.LevelNumber, LevelNumber);
  x(w.CameraX, CameraX);
  x(w.CameraY, CameraY);
  x(w.BackgroundX, BackgroundX);
  x(w.BackgroundY, BackgroundY);
  x(w.SunShiftX, SunShiftX);
  x(w.SunShiftY, SunShiftY);
  x(w.ZoomActive, ZoomActive);
  x(w.Exploding, Exploding);
  x(w.Explosion, Explosion);
  x(w.Debris, Debris);
  x(w.Exhaust, Exhaust);
  x(w.SidePuffs, SidePuffs);
  x(w.ExhaustNext, ExhaustNext);
  x(w.PuffNext, PuffNext);
  x(w.CoolCloud, CoolCloud);
  x(w.CoolerEmitCount, CoolerEmitCount);
  x(w.FuelColor, FuelColor);
  x(w.HeatColor, HeatColor);
  x(w.SpeedColor, SpeedColor);
  x(w.Roinks, Roinks);
  x(w.RoinkClock, RoinkClock);
  x(w.StarFieldReal, StarFieldReal);
  x(w.StarField, StarField);
  x(w.ThrustSteps, ThrustSteps);
}

}  // namespace

void TakeFlightWorld(TFlightWorld& w) {
  RandomGetState(w.Rng);
  w.Craft = Craft;
  ExchangeWorld(Exchange<true>{}, w);
}

void PutFlightWorld(const TFlightWorld& w) {
  RandomSetState(w.Rng);
  TakeCraftBlock(Craft, w.Craft);
  ExchangeWorld(Exchange<false>{}, w);
}

std::size_t FlightWorldBytes() { return kWorldBytes; }

// Flattened, so that the writer's place stays in a register rather than being read again after
// every byte it stores.
[[gnu::flatten]] void WriteFlightWorld(const TFlightWorld& w, uint8_t* out) {
  Writer writer(out);
  VisitWorld(writer, w);
}

bool ReadFlightWorld(const uint8_t* in, TFlightWorld& w, std::string& why) {
  Reader reader(in);
  VisitWorld(reader, w);
  w.RandomLevelSaved = false;
  if (reader.bad) {
    why = "a truth value is neither 0 nor 1";
    return false;
  }
  if ((w.Rng[0] | w.Rng[1] | w.Rng[2] | w.Rng[3]) == 0) {
    why = "the random generator's state is all zero";
    return false;
  }
  return true;
}

uint64_t HashBytes(const uint8_t* data, std::size_t size) {
  // Four lanes of eight bytes each take every fourth word (so their multiplications overlap),
  // each word spread by a multiplication and folded in with a rotation; the lanes are then
  // folded together, and the bytes past the last whole word, zero-padded, make a last word.
  constexpr uint64_t kSpread = 0x9E3779B97F4A7C15ull, kFold = 0xBF58476D1CE4E5B9ull;
  uint64_t lane[4] = {0xCBF29CE484222325ull ^ (size * kSpread), 0x84222325CBF29CE4ull,
                      0x6A09E667F3BCC908ull, 0xBB67AE8584CAA73Bull};
  auto step = [](uint64_t h, uint64_t word) {
    return std::rotl(h ^ (word * kSpread), 29) * kFold;
  };
  std::size_t i = 0;
  for (; i + 32 <= size; i += 32) {
    uint64_t w[4];
    std::memcpy(w, data + i, 32);
    for (int k = 0; k < 4; ++k) lane[k] = step(lane[k], w[k]);
  }
  uint64_t h = lane[0];
  for (int k = 1; k < 4; ++k) h = step(h, Mix(lane[k]));
  for (; i + 8 <= size; i += 8) {
    uint64_t word;
    std::memcpy(&word, data + i, 8);
    h = step(h, word);
  }
  if (i < size) {
    uint64_t word = 0;
    std::memcpy(&word, data + i, size - i);
    h = step(h, word);
  }
  return Mix(h);
}

uint64_t FlightWorldHash() {
  TakeFlightWorld(g_now);
  WriteFlightWorld(g_now, g_scratch);
  return HashBytes(g_scratch, kWorldBytes);
}
