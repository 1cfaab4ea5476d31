// A seeded quick game run through the headless runner: falling, crashing, restarting, hovering.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "test_support.h"

using namespace testsupport;

namespace {

class FlightHeadless : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!DataBuilt()) GTEST_SKIP() << "data files not built";
    LinkData(root.path());
  }
  // Runs a quick game for Ticks ticks with the given input lines; returns the state dump.
  std::string Run(int ticks, const std::string& input, const char* name) {
    const fs::path state = root.path() / (std::string(name) + ".json");
    std::string args = "--root \"" + root.path().string() + "\" --seed 1 --enter quickgame --ticks " +
                       std::to_string(ticks) + " --state \"" + state.string() + "\"";
    if (!input.empty()) {
      const fs::path file = root.path() / (std::string(name) + ".txt");
      WriteBytes(file, input.data(), input.size());
      args += " --input \"" + file.string() + "\"";
    }
    EXPECT_EQ(RunHeadless(args, root.path() / (std::string(name) + ".log")), 0);
    return ReadText(state);
  }
  static double Real(const std::string& json, const std::string& key) {
    return std::atof(JsonValue(json, key).c_str());
  }
  // The craft's object of the dump (its keys repeat names found elsewhere, such as X).
  static std::string CraftOf(const std::string& json) { return JsonValue(json, "Craft"); }
  TempFolder root;
};

TEST_F(FlightHeadless, WithoutInputTheCraftFallsCrashesAndRestarts) {
  const std::string early = Run(20, "", "early");
  EXPECT_EQ(JsonValue(early, "ScreenMode"), "1");
  EXPECT_EQ(JsonValue(early, "QuickGame"), "true");
  EXPECT_EQ(JsonValue(early, "Attempts"), "1");
  EXPECT_EQ(JsonValue(early, "FlightState"), "1");
  EXPECT_NEAR(Real(CraftOf(early), "X"), 192.0, 1.0);  // the wind has barely moved it
  EXPECT_GT(Real(CraftOf(early), "SpeedY"), 0.0);

  // Seed 1 draws the strongest gravity: down and exploding by tick 200, flying again by 300.
  const std::string crashed = Run(200, "", "crashed");
  EXPECT_EQ(JsonValue(crashed, "Exploding"), "true");
  EXPECT_EQ(JsonValue(crashed, "FlightState"), "0");
  EXPECT_EQ(JsonValue(crashed, "Attempts"), "1");
  const std::string restarted = Run(300, "", "restarted");
  EXPECT_EQ(JsonValue(restarted, "Attempts"), "2");
  EXPECT_EQ(JsonValue(restarted, "Exploding"), "false");
  EXPECT_EQ(JsonValue(restarted, "FlightState"), "1");
  EXPECT_EQ(JsonValue(restarted, "FlightEarnings"), "0");
  // The same seed flies the same way, tick for tick.
  EXPECT_EQ(Run(300, "", "again"), restarted);
}

TEST_F(FlightHeadless, HoldingThrustKeepsTheCraftUpWhileFuelBurns) {
  const std::string s100 = Run(100, "1 key down 208\n", "hold100");
  const std::string s300 = Run(300, "1 key down 208\n", "hold300");
  // Without thrust this craft has crashed by tick 200; with it, it is still flying at 300.
  for (const std::string& s : {s100, s300}) {
    EXPECT_EQ(JsonValue(s, "Attempts"), "1");
    EXPECT_EQ(JsonValue(s, "FlightState"), "1");
    EXPECT_EQ(JsonValue(s, "Exploding"), "false");
  }
  const std::string c100 = CraftOf(s100), c300 = CraftOf(s300);
  // 0.7 kg per thrust step; a heat exchanger gives back 0.25 kg per tick above 100 K.
  const double exchanger = JsonValue(c100, "HeatExchanger") == "true" ? 0.25 : 0.0;
  EXPECT_NEAR(Real(c100, "Fuel") - Real(c300, "Fuel"), 200 * (0.7 - exchanger), 0.5);
}

}  // namespace
