// The autopilot: flies to the landing places and onto the finishing place with the player's keys.
#include "flight/autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "flight/craft.h"
#include "flight/flight.h"
#include "flight/landing.h"
#include "flight/values.h"
#include "level/level.h"
#include "platform/input.h"

TAutopilot Autopilot;

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kStepsPerRadian = 128.0f / kPi;
constexpr float kClearance = 80;      // craft centre above the highest ground ahead while cruising
constexpr float kCruiseSpeed = 2.5f;  // pixels per tick
constexpr float kClimbSpeed = 1.5f;
constexpr float kSinkSpeed = 1.2f;
constexpr float kTouchSpeed = 0.2f;  // vertical speed planned for touchdown
constexpr float kGain = 0.05f;       // per tick: how quickly a speed error is closed
constexpr float kCoolAt = 560;       // heat (K) that fires a charged shockcooler
constexpr int kStandTicks = 25;      // a short stop on a place before taking off again
// Under upward gravity: the square of the touchdown speed the fall onto a place is set up for,
// and the most it may grow to before the engine brakes.
constexpr float kDropEnergy = 0.10f;
constexpr float kDropEnergyMost = 0.16f;

float ThrustPerTick() { return EngineThrust(Craft.Propulsion); }

float PlaceX(int32_t c) { return 32.0f * static_cast<float>(c) - 32.0f; }
float PlaceTop(int32_t c) { return static_cast<float>(CurrentLevel.Points[ClampPointIndex(c)].Y); }

float Reward(uint8_t kind) {
  switch (kind) {
    case 0:
      return 500;
    case 1:
      return 1000;
    case 2:
      return 2500;
    case 3:
      return 5000;
    default:
      return 0;
  }
}

// The highest ground (smallest y) of the points from world x X0 to X1.
float HighestGround(float x0, float x1) {
  const float last = static_cast<float>(UsablePointCount(CurrentLevel) - 1);
  const int first = static_cast<int>(std::clamp(std::floor(std::min(x0, x1) / 32.0f), 0.0f, last));
  const int end = static_cast<int>(std::clamp(std::ceil(std::max(x0, x1) / 32.0f), 0.0f, last));
  int32_t top = CurrentLevel.Points[first].Y;
  for (int i = first + 1; i <= end; ++i) top = std::min(top, CurrentLevel.Points[i].Y);
  return static_cast<float>(top);
}

// The attitude (256 steps a turn, 64 upright) whose thrust points along (X, Y).
int AttitudeOf(float x, float y) {
  return static_cast<int>(std::lround(std::atan2(-y, -x) * kStepsPerRadian)) & 255;
}
// The signed number of steps from attitude From to To, the short way round.
int StepsBetween(int from, int to) { return static_cast<int8_t>(static_cast<uint8_t>(to - from)); }

// What the craft feels and can do this tick, as far as the autopilot can tell.
struct Situation {
  float Gravity;  // pull per tick, positive downward
  float Wind;     // push per tick, positive to the right
  float Thrust;   // push of one engine step
  float Hold;     // the engine push that just holds the craft against both
  float Tilt;     // the most the craft may lean from that attitude (radians)
  // Decelerations to plan with: sideways from leaning; a fall is stopped by the engine and a
  // climb by gravity (the other way round under upward gravity).
  float SideBrake, LiftBrake, ClimbBrake;
};

Situation Judge(const TAutopilot& a) {
  Situation s;
  const float mass = CraftMass(Craft);
  s.Gravity = a.GravityPerTonne * mass;
  s.Wind = a.WindTonnes / mass;
  s.Thrust = ThrustPerTick();
  s.Hold = std::sqrt(s.Gravity * s.Gravity + s.Wind * s.Wind);
  // Enough thrust must stay along the holding attitude to carry the craft.
  s.Tilt = std::min(std::acos(std::min(0.95f, 1.25f * s.Hold / s.Thrust)), 75.0f / 180.0f * kPi);
  s.SideBrake = 0.5f * std::min(s.Thrust * std::sin(s.Tilt), s.Hold * std::tan(s.Tilt));
  s.LiftBrake =
      std::max(s.Gravity > 0.0f ? 0.4f * (s.Thrust - s.Gravity) : -0.6f * s.Gravity, 0.0003f);
  s.ClimbBrake =
      std::max(s.Gravity > 0.0f ? 0.6f * s.Gravity : 0.4f * (s.Thrust + s.Gravity), 0.0003f);
  return s;
}

// A wish for one axis: the speed wanted, and the acceleration planned on the way to it.
struct Wish {
  float Speed, Plan;
};

// How far a craft moving at Speed toward a stop is on the braking curve whose speed there is
// Limit: 0 at rest, 1 on the curve (or beyond). The curve's braking is planned in that share,
// rather than left for the speed error to find.
float OnCurve(float speed, float limit) {
  return limit > 0.0f ? std::clamp(speed / limit, 0.0f, 1.0f) : (speed > 0.0f ? 1.0f : 0.0f);
}

// Sideways toward a place Dx away: as fast as the craft can still stop over it. (It needs a
// moment to lean the other way before it brakes: the speed that stops it in the distance d is
// v with v t + v^2 / 2b = d, t the ticks of that turn, from the full lean one way to the other.)
Wish Sideways(const Situation& s, float dx) {
  const float side = dx < 0.0f ? -1.0f : 1.0f;
  const float bt = s.SideBrake * (2.0f * s.Tilt * kStepsPerRadian + 10.0f);
  const float stop =
      std::sqrt(bt * bt + 2.0f * s.SideBrake * std::max(std::abs(dx) - 2.0f, 0.0f)) - bt;
  Wish w{side * kCruiseSpeed, 0.0f};
  if (stop < kCruiseSpeed)
    w = {side * stop, -side * s.SideBrake * OnCurve(Craft.SpeedX * side, stop)};
  // The last pixels gently, by the speed error alone.
  if (std::abs(dx) < 30.0f) w = {side * std::min(stop, 0.04f * std::abs(dx)), 0.0f};
  return w;
}

// Up and down while cruising: to CruiseY, climbing no faster than gravity can stop the climb
// there and never sinking faster than the engine could stop the craft above the ground beneath.
Wish Cruise(const Situation& s, float cruiseY) {
  const float vy = Craft.SpeedY;
  Wish w{std::clamp((cruiseY - Craft.Y) * 0.02f, -kClimbSpeed, kSinkSpeed), 0.0f};
  const float floorGap =
      HighestGround(Craft.X - 40.0f, Craft.X + 40.0f) - (Craft.Y + 15.0f) - 30.0f;
  const float sinkStop = std::sqrt(2.0f * s.LiftBrake * std::max(floorGap, 0.0f));
  if (sinkStop < w.Speed) w = {sinkStop, -s.LiftBrake * OnCurve(vy, sinkStop)};
  const float climbStop = std::sqrt(2.0f * s.ClimbBrake * std::max(Craft.Y - cruiseY, 0.0f));
  if (-climbStop > w.Speed) w = {-climbStop, s.ClimbBrake * OnCurve(-vy, climbStop)};
  return w;
}

// Down onto a flat Height below the feet, braking to touchdown speed on the way.
Wish Descent(const Situation& s, float height) {
  const float stop =
      std::sqrt(kTouchSpeed * kTouchSpeed + 2.0f * s.LiftBrake * std::max(height, 0.0f));
  if (stop >= kSinkSpeed) return {kSinkSpeed, 0.0f};
  return {stop, -s.LiftBrake * OnCurve(Craft.SpeedY, stop)};
}

// Turns toward attitude Want and fires the engine for the share of thrust that pushes along
// (Fx, Fy) in the attitude the craft has now, spread over the ticks. Up and down come first:
// the engine's vertical push may exceed the wanted one (Fy) by no more than Slack either way.
void Steer(TAutopilot& a, int want, float fx, float fy, float slack) {
  const int turn = StepsBetween(Craft.Angle, want);
  a.Left = turn > 0;
  a.Right = turn < 0;
  const float thrust = ThrustPerTick();
  float duty = std::clamp((fx * Craft.DirX + fy * Craft.DirY) / thrust, 0.0f, 1.0f);
  const float vertical = Craft.DirY * thrust;  // vertical push of full thrust
  if (vertical > 0.0f) duty = std::min(duty, (std::max(0.0f, 1.25f * fy) + slack) / vertical);
  if (vertical < 0.0f) duty = std::min(duty, (std::min(0.0f, 1.25f * fy) - slack) / vertical);
  a.Pulse += duty;
  a.Thrust = a.Pulse >= 1.0f;
  if (a.Thrust) a.Pulse -= 1.0f;
  if (duty == 0.0f) a.Pulse = 0.0f;
}

// The attitude for the thrust (Fx, Fy): leaning from the attitude that holds the craft by at
// most Tilt radians. While the craft is to coast (little thrust along that attitude), it leans
// only as the sideways wish asks, ready for the next push.
int AttitudeFor(const Situation& s, float fx, float fy, float tilt) {
  const float hx = -s.Wind, hy = -s.Gravity;
  const float len = std::max(s.Hold, 1e-6f);
  const float ux = hx / len, uy = hy / len;
  float along = fx * ux + fy * uy;
  float across = fx * -uy + fy * ux;  // positive turns the thrust the way Left turns it
  if (along < 0.3f * s.Thrust) {
    along = 0.3f * s.Thrust;
    across = fx * -uy;
  }
  const float lean = std::clamp(std::atan2(across, along), -tilt, tilt);
  return (AttitudeOf(hx, hy) + static_cast<int>(std::lround(lean * kStepsPerRadian))) & 255;
}

// Flies after the wishes of both axes, compensating gravity and wind.
void Follow(TAutopilot& a, const Situation& s, Wish side, Wish up, bool upright) {
  const float fx = side.Plan + (side.Speed - Craft.SpeedX) * kGain - s.Wind;
  const float fy = up.Plan + (up.Speed - Craft.SpeedY) * kGain - s.Gravity;
  int want = AttitudeFor(s, fx, fy, s.Tilt);
  if (upright) want = std::clamp(want, 52, 78);  // within what a touchdown allows
  Steer(a, want, fx, fy, 0.5f * s.Hold);
}

// Under upward gravity a touchdown must still be upright, where the engine only pushes away from
// the ground too. So: hover upside down high above the place, push down until the fall that
// follows would just reach the flat at touchdown speed, turn upright while falling, and brake
// with the engine should the fall come in too fast.
void FallOnto(TAutopilot& a, const Situation& s, float dx, float height) {
  const float up = -s.Gravity;
  const float vy = Craft.SpeedY;
  const float energy =
      vy * std::abs(vy) - 2.0f * up * std::max(height, 0.0f);  // touchdown speed squared
  if (a.Dropping && vy < -0.05f && energy < 0.0f)
    a.Dropping = false;  // it would rise again short of it
  if (!a.Dropping) {
    // High enough that the fall lasts the half turn to upright (128 ticks) with a margin.
    const float upright = std::sqrt(kDropEnergy) + up * 170.0f;
    const float drop = std::max(100.0f, (upright * upright - kDropEnergy) / (2.0f * up)) + 40.0f;
    const float gap = height - drop;  // positive: above the hovering height
    Follow(a, s, Sideways(s, dx), {std::clamp(gap * 0.02f, -1.0f, 1.0f), 0.0f}, false);
    a.Dropping = std::abs(gap) < 25.0f && std::abs(vy) < 0.15f && std::abs(dx) < 6.0f &&
                 std::abs(Craft.SpeedX) < 0.1f;
    return;
  }
  if (energy < kDropEnergy && std::abs(StepsBetween(Craft.Angle, 192)) < 32) {
    Follow(a, s, Sideways(s, dx), {kSinkSpeed, s.Thrust}, false);  // still upside down: push down
    return;
  }
  // Upright now, or turning there; the engine only brakes, leaning a little to keep centred.
  const bool brake = std::abs(StepsBetween(Craft.Angle, 64)) <= 6 && energy > kDropEnergyMost;
  const Wish side = Sideways(s, dx);
  const float fx = brake ? side.Plan + (side.Speed - Craft.SpeedX) * kGain - s.Wind : 0.0f;
  Steer(a, std::clamp(AttitudeOf(fx, -s.Thrust), 55, 73), fx, brake ? -s.Thrust : 0.0f, 0.0f);
}

void FlyTo(TAutopilot& a, int32_t place) {
  const Situation s = Judge(a);
  const float dx = PlaceX(place) - Craft.X;
  const float height = PlaceTop(place) - (Craft.Y + 15.0f);  // feet above the flat
  if (!a.Approach && std::abs(dx) < 10.0f && std::abs(Craft.SpeedX) < 0.3f) a.Approach = true;
  if (a.Approach && std::abs(dx) > 30.0f) a.Approach = a.Dropping = false;
  if (a.Approach && s.Gravity < 0.0f) {
    FallOnto(a, s, dx, height);
    return;
  }
  if (a.Approach) {
    // Straight down over the place; off centre, hold the height and centre again first.
    const Wish down = std::abs(dx) > 12.0f ? Wish{0.0f, 0.0f} : Descent(s, height);
    Follow(a, s, Sideways(s, dx), down, height < 20.0f);
    return;
  }
  // Cruising above the highest ground between here and the place, looking as far ahead as the
  // craft travels while it climbs a couple of hundred pixels; below that height it climbs
  // before it hurries on.
  const float side = dx < 0.0f ? -1.0f : 1.0f;
  const float climb = s.Gravity > 0.0f ? 0.5f * (s.Thrust - s.Gravity) : -s.Gravity;
  const float reach = 160.0f + std::abs(Craft.SpeedX) *
                                   std::min(600.0f, std::sqrt(400.0f / std::max(climb, 0.0003f)));
  const float ahead = Craft.X + side * (std::min(std::abs(dx), reach) + 48.0f);
  const float cruiseY = HighestGround(Craft.X - side * 48.0f, ahead) - kClearance;
  Wish along = Sideways(s, dx);
  const float deficit = Craft.Y - cruiseY - 20.0f;
  if (deficit > 0.0f) along.Speed *= std::clamp(1.0f - deficit / 100.0f, 0.0f, 1.0f);
  Follow(a, s, along, Cruise(s, cruiseY), false);
}

// Holds the craft where it is (no place left to fly to).
void HoldStill(TAutopilot& a) {
  const Situation s = Judge(a);
  Follow(a, s, {0.0f, 0.0f}, {0.0f, 0.0f}, false);
}

void StartOfFlight(TAutopilot& a) {
  a.Attempt = Attempts;
  a.Target = -1;
  a.Approach = false;
  a.Dropping = false;
  a.StandTicks = 0;
  a.Ambient = Craft.Heat;
  a.HaveLast = false;
  a.Pulse = 0;
}

// Gravity and wind are what moved the craft besides its own thrust in the last tick.
void Learn(TAutopilot& a) {
  if (!a.HaveLast || a.LastState != 1 || FlightState != 1 || Exploding) return;
  const float push = a.LastThrust && a.LastFuel > 0.0f ? ThrustPerTick() : 0.0f;
  const float ax = Craft.SpeedX - a.LastSpeedX - a.LastDirX * push;
  const float ay = Craft.SpeedY - a.LastSpeedY - a.LastDirY * push;
  const float mass = CraftMass(Craft);
  a.GravityPerTonne = ay / mass;
  a.WindTonnes = ax * mass;
  a.Learnt = true;
}

// Fuel that should see the craft a Distance further: the engine runs about as often as it must
// to hold the craft, at cruising speed, with a good margin.
float FuelFor(float distance) {
  const float hold = std::abs(Autopilot.GravityPerTonne) * CraftMass(Craft);
  const float share = std::clamp(hold / ThrustPerTick(), 0.2f, 1.0f);
  return 200.0f + 1.5f * 0.7f * share * distance / kCruiseSpeed;
}

// The place to fly to: the nearest unused fuel place on the way to the finishing place (each
// first landing earns money), or, when the fuel will not last to the finishing place, the
// nearest one anywhere; but none whose fuel would make the craft too heavy to climb. Otherwise
// the finishing place itself.
int ChooseTarget(const TAutopilot& a) {
  const TLevel& L = CurrentLevel;
  int finish = -1;
  for (int j = 0; j < 5; ++j) {
    if (L.PlaceKind[j] != 4 || Craft.PlaceUsed[j]) continue;
    if (finish < 0 || std::abs(PlaceX(L.PlaceIndex[j]) - Craft.X) <
                          std::abs(PlaceX(L.PlaceIndex[finish]) - Craft.X))
      finish = j;
  }
  if (finish < 0) return -1;
  const float toFinish = PlaceX(L.PlaceIndex[finish]) - Craft.X;
  const bool short_ = Craft.Fuel < FuelFor(std::abs(toFinish));
  const float mass = CraftMass(Craft);
  int best = finish;
  float bestDistance = short_ ? 1e9f : std::abs(toFinish);
  for (int j = 0; j < 5; ++j) {
    if (L.PlaceKind[j] > 3 || Craft.PlaceUsed[j]) continue;
    const float to = PlaceX(L.PlaceIndex[j]) - Craft.X;
    // (The place already chosen stays chosen when the craft overshoots it.)
    const bool behind = to * toFinish < 0.0f && std::abs(to) > 100.0f && j != a.Target;
    if ((behind && !short_) || std::abs(to) >= bestDistance) continue;
    if (a.GravityPerTonne * (mass + Reward(L.PlaceKind[j]) / 1000.0f) > 0.9f * ThrustPerTick())
      continue;
    best = j;
    bestDistance = std::abs(to);
  }
  return best;
}

// On a place: a short stop (longer on a hot world, to cool down and let the shockcooler
// charge), then off again.
void StandOrLeave(TAutopilot& a) {
  a.StandTicks += 1;
  const bool cooling = Craft.Heat > a.Ambient + 20.0f && Craft.Heat > 300.0f;
  const bool charging = Craft.Shockcooler && !Craft.CoolerReady && a.Ambient > 450.0f;
  a.Thrust = a.StandTicks > kStandTicks && ((!cooling && !charging) || a.StandTicks > 1500);
}

void Decide(TAutopilot& a) {
  a.Thrust = a.Left = a.Right = a.Cooler = false;
  // Mission complete, destroyed or out of control: the keys do nothing useful.
  if (FlightState != 1 && FlightState != 2) return;
  a.Cooler = Craft.Shockcooler && Craft.CoolerReady && Craft.Heat > kCoolAt;
  // The target may change until the craft comes down onto it (a lighter craft may take on
  // fuel it could not carry before); nothing is chosen before gravity has been felt.
  if (a.Learnt && (!a.Approach || a.Target < 0 || Craft.PlaceUsed[a.Target])) {
    const int8_t target = static_cast<int8_t>(ChooseTarget(a));
    if (target != a.Target) a.Approach = a.Dropping = false;
    a.Target = target;
  }
  // Standing on a place. (The craft's Landed flag is no guide: a new level starts with the
  // flag the last one left.)
  if (FlightState == 2) {
    StandOrLeave(a);
    return;
  }
  a.StandTicks = 0;
  if (a.Target < 0) {
    HoldStill(a);
  } else {
    FlyTo(a, CurrentLevel.PlaceIndex[a.Target]);
  }
}

void PressKeys(const TAutopilot& a) {
  InputKeyEvent(keyDown, a.Thrust);
  InputKeyEvent(keyLeft, a.Left);
  InputKeyEvent(keyRight, a.Right);
  InputKeyEvent(keySpace, a.Cooler);
}

}  // namespace

void AutopilotReset() {
  Autopilot = TAutopilot{};
  Autopilot.Attempt = -1;
  Autopilot.Target = -1;
  Autopilot.GravityPerTonne = 0.0025f;  // a guess until the first tick has been watched
}

void AutopilotTick() {
  TAutopilot& a = Autopilot;
  if (a.Attempt != Attempts) StartOfFlight(a);  // a new flight, or the restart after a crash
  Learn(a);
  Decide(a);
  PressKeys(a);
  a.HaveLast = true;
  a.LastState = FlightState;
  a.LastThrust = a.Thrust;
  a.LastSpeedX = Craft.SpeedX;
  a.LastSpeedY = Craft.SpeedY;
  a.LastDirX = Craft.DirX;
  a.LastDirY = Craft.DirY;
  a.LastFuel = Craft.Fuel;
}

void AutopilotReleaseKeys() {
  for (int key : {keyDown, keyLeft, keyRight, keySpace}) InputKeyEvent(key, false);
  Autopilot.Thrust = Autopilot.Left = Autopilot.Right = Autopilot.Cooler = false;
}

TAutopilotFlight AutopilotFly(int maxAttempts, int maxTicks) {
  AutopilotReset();
  const int32_t first = Attempts;
  TAutopilotFlight r{};
  while (r.Ticks < maxTicks && Attempts - first < maxAttempts) {
    AutopilotTick();
    FlightTick();
    r.Ticks += 1;
    if (FlightState == 20) {
      r.Completed = true;
      break;
    }
  }
  AutopilotReleaseKeys();
  r.Attempts = std::min(Attempts - first + 1, maxAttempts);
  r.Fuel = Craft.Fuel;
  r.Earnings = FlightEarnings;
  return r;
}
