// A flight pauses when the window loses the focus, as Escape would pause it; a focused window flies on.
#include <gtest/gtest.h>

#include "flight/craft.h"
#include "flight/flight.h"
#include "flight/values.h"
#include "flight/start.h"
#include "menus/mainmenu.h"
#include "platform/input.h"
#include "platform/rng.h"
#include "app/program.h"
#include "shell/screens.h"
#include "shell/shell.h"
#include "flight_fixture.h"

using namespace testsupport;

namespace {
class FocusLoss : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    InputReset();
    RandomSeed(5);
    FlatLevel();
    QuickGame = true;
    StartFlight();
    SetScreenMode(modeFlight);
  }
  void TearDown() override { InputReset(); }
};
}  // namespace

TEST_F(FocusLoss, AFlightPausesAsEscapeWouldOnceArmed) {
  InputSetFocus(false);
  TickCount = 10;
  InputArmed = false;
  FlightTick();
  EXPECT_EQ(ScreenMode, modeFlight);
  TickCount = 60;
  const float y = Craft.Y;
  Craft.SpeedY = 1.0f;
  FlightTick();
  EXPECT_EQ(ScreenMode, modePause);
  EXPECT_EQ(TickCount, 0);
  EXPECT_FALSE(MenuArmed);
  EXPECT_FLOAT_EQ(Craft.Y, y + 1.0f);  // the rest of the tick ran, as with Escape
}

TEST_F(FocusLoss, AFocusedWindowFliesOn) {
  InputSetFocus(false);
  InputSetFocus(true);
  TickCount = 60;
  InputArmed = true;
  FlightTick();
  EXPECT_EQ(ScreenMode, modeFlight);
  EXPECT_TRUE(InputFocused());
}
