// Gamepads press the game's own keys: the mapping, the stick's hysteresis, shared holds, the script's pad lines.
#include <gtest/gtest.h>

#include <string>

#include "platform/gamepad.h"
#include "platform/input.h"
#include "test_support.h"

using namespace testsupport;

namespace {
class PadInput : public ::testing::Test {
 protected:
  void SetUp() override { InputReset(); }
  void TearDown() override { InputReset(); }
  // The keys down in a fresh sample.
  bool Down(int key) {
    UpdateInput();
    return KeyDown(key);
  }
};
}  // namespace

TEST_F(PadInput, EachButtonPressesItsKey) {
  struct Case {
    const char* name;
    int key;  // 0: presses nothing
  };
  const Case cases[] = {
      {"a", keyEnter},     {"b", keyEscape},       {"start", keyEscape},   {"x", keySpace},
      {"dpup", keyUp},     {"dpdown", keyDown},    {"dpleft", keyLeft},    {"dpright", keyRight},
      {"y", 0},            {"back", 0},            {"guide", 0},           {"leftshoulder", 0},
      {"rightshoulder", 0}, {"leftstick", 0},      {"rightstick", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PadButton b;
    ASSERT_TRUE(PadButtonFromName(c.name, b));
    EXPECT_EQ(PadButtonKey(b), c.key);
    Gamepad pad;
    pad.Button(b, true);
    UpdateInput();
    for (int k = 1; k < 256; ++k) EXPECT_EQ(KeyDown(k), k == c.key) << "key " << k;
    pad.Button(b, false);
    UpdateInput();
    EXPECT_FALSE(AnyKeyDown());
  }
}

TEST_F(PadInput, AxesPressArrowsAndTheEngineWithHysteresis) {
  struct Case {
    const char* axis;
    int value;
    int key;  // the key held after the move, 0 none
  };
  // One stick movement after another on a fresh pad: held from 50 %, let go below 35 %.
  const Case cases[] = {
      {"leftx", -16384, keyLeft},  {"leftx", 16384, keyRight}, {"leftx", 16383, 0}, {"lefty", -20000, keyUp},
      {"lefty", 32767, keyDown},   {"lefty", 16000, 0},        {"righttrigger", 32767, keyDown},
      {"righttrigger", 10000, 0},  {"lefttrigger", 32767, 0},  {"rightx", -32768, 0},
      {"righty", 32767, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.axis) + " " + std::to_string(c.value));
    PadAxis a;
    ASSERT_TRUE(PadAxisFromName(c.axis, a));
    Gamepad pad;
    pad.Axis(a, c.value);
    UpdateInput();
    for (int k = 1; k < 256; ++k) EXPECT_EQ(KeyDown(k), k == c.key) << "key " << k;
    pad.ReleaseAll();
  }
  // Hysteresis: once held, the stick stays held down to 35 % and a return past the centre to
  // the other side swaps the arrows.
  Gamepad pad;
  pad.Axis(PadAxis::LeftX, 20000);
  EXPECT_TRUE(Down(keyRight));
  pad.Axis(PadAxis::LeftX, 12000);
  EXPECT_TRUE(Down(keyRight));
  pad.Axis(PadAxis::LeftX, 11000);
  EXPECT_FALSE(Down(keyRight));
  pad.Axis(PadAxis::LeftX, 15000);
  EXPECT_FALSE(Down(keyRight));
  pad.Axis(PadAxis::LeftX, -32768);
  EXPECT_TRUE(Down(keyLeft));
  EXPECT_FALSE(KeyDown(keyRight));
}

TEST_F(PadInput, UnknownNamesAreRefused) {
  PadButton b;
  PadAxis a;
  for (const char* name : {"", "A", "dpad_up", "trigger", "start "}) {
    EXPECT_FALSE(PadButtonFromName(name, b)) << name;
    EXPECT_FALSE(PadAxisFromName(name, a)) << name;
  }
}

TEST_F(PadInput, SourcesHoldingOneKeyDoNotReleaseEachOther) {
  // The d-pad, the stick, the trigger, a second pad and the keyboard all hold Down: it reads
  // up only when the last of them lets go.
  Gamepad pad, other;
  pad.Button(PadButton::DpadDown, true);
  pad.Axis(PadAxis::LeftY, 32767);
  pad.Axis(PadAxis::RightTrigger, 32767);
  other.Button(PadButton::DpadDown, true);
  InputKeyEvent(keyDown, true);
  pad.Button(PadButton::DpadDown, false);
  EXPECT_TRUE(Down(keyDown));
  pad.Axis(PadAxis::LeftY, 0);
  EXPECT_TRUE(Down(keyDown));
  InputKeyEvent(keyDown, false);
  EXPECT_TRUE(Down(keyDown));
  other.ReleaseAll();
  EXPECT_TRUE(Down(keyDown));
  pad.Axis(PadAxis::RightTrigger, 0);
  EXPECT_FALSE(Down(keyDown));
  // A release that was never pressed (a pad unplugged twice) cannot take a hold away.
  other.ReleaseAll();
  InputPadKey(keyDown, false);
  pad.Button(PadButton::DpadDown, true);
  EXPECT_TRUE(Down(keyDown));
}

TEST_F(PadInput, APadButtonHeldWhenAScreenOpensIsLatchedUntilReleased) {
  Gamepad pad;
  pad.Button(PadButton::A, true);
  UpdateInput();
  InputLatchHeld();
  EXPECT_FALSE(Down(keyEnter));
  // The keyboard's Enter let go does not unlatch what the pad still holds.
  InputKeyEvent(keyEnter, true);
  InputKeyEvent(keyEnter, false);
  EXPECT_FALSE(Down(keyEnter));
  pad.Button(PadButton::A, false);
  pad.Button(PadButton::A, true);
  EXPECT_TRUE(Down(keyEnter));
}

TEST(PadScript, AQuickGameFlownWithAPad) {
  // Through the menus with A, the engine on the right trigger, a pause with Start: the same run
  // as with the keyboard's Enter, Down and Escape.
  ASSERT_TRUE(DataBuilt());
  TempFolder padRoot, keyRoot;
  auto run = [&](const fs::path& root, const std::string& script) {
    LinkData(root);
    WriteBytes(root / "in.txt", script.data(), script.size());
    EXPECT_EQ(RunHeadless("--root \"" + root.string() + "\" --seed 4 --ticks 420 --input \"" +
                          (root / "in.txt").string() + "\" --trace \"" + (root / "t.txt").string() +
                          "\" --state \"" + (root / "s.json").string() + "\""),
              0);
    return ReadText(root / "t.txt");
  };
  const std::string pad = run(
      padRoot.path(),
      "1 pad down a\n3 pad up a\n60 pad down a\n62 pad up a\n110 pad down a\n112 pad up a\n"
      "200 pad axis righttrigger 32767\n350 pad axis righttrigger 0\n400 pad down start\n");
  const std::string keys = run(
      keyRoot.path(),
      "1 key down 28\n3 key up 28\n60 key down 28\n62 key up 28\n110 key down 28\n"
      "112 key up 28\n200 key down 208\n350 key up 208\n400 key down 1\n");
  EXPECT_NE(pad.find(" mode 1\n"), std::string::npos) << pad;
  EXPECT_NE(pad.find("400 mode 13\n"), std::string::npos) << pad;
  EXPECT_EQ(pad, keys);
  const std::string state = ReadText(padRoot.path() / "s.json");
  EXPECT_EQ(state, ReadText(keyRoot.path() / "s.json"));
  EXPECT_LT(std::stod(JsonValue(state, "Fuel")), 1000.0);
}

TEST(PadScript, MalformedPadLinesAreRefused) {
  TempFolder root;
  for (const char* line : {"5 pad down z", "5 pad press a", "5 pad axis leftx", "5 pad axis lx 3",
                           "5 pad axis leftx 40000", "5 pad axis leftx -32769", "5 pad up"}) {
    SCOPED_TRACE(line);
    const std::string script = std::string(line) + "\n";
    WriteBytes(root.path() / "in.txt", script.data(), script.size());
    EXPECT_EQ(RunHeadless("--root \"" + root.path().string() + "\" --ticks 1 --input \"" +
                              (root.path() / "in.txt").string() + "\"",
                          root.path() / "log.txt"),
              2);
  }
}
