// The map editor as the tests open it: the real data, the main menu's way in, and the mouse and keys that drive it.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "app/program.h"
#include "editor/editor.h"
#include "editor/panels.h"
#include "level/level.h"
#include "level/view.h"
#include "menus/mainmenu.h"
#include "platform/files.h"
#include "platform/font.h"
#include "platform/images.h"
#include "platform/input.h"
#include "platform/rng.h"
#include "shell/helpers.h"
#include "shell/screens.h"
#include "shell/shell.h"

namespace testsupport {

class EditorFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    FreeAllImages();
    SetProgramFolder(KT_DATA_DIR);
    SetImageArchive(std::string(KT_DATA_DIR) + "/data.vtd");
    ASSERT_TRUE(LoadFont(StandardFont, std::string(KT_DATA_DIR) + "/standard.Fnt", fmtARGB1555));
    ASSERT_EQ(LoadImage(CursorImage, "cursor", fmtARGB4444), 0);
    RandomSeed(11);
    InitDefaultLevel();
    // As MAP EDITOR opens it: from a prepared main menu.
    StartScreen(modeMainMenu);
    SwitchScreen(modeEditor);
    ASSERT_EQ(ScreenMode, modeEditor);
    ASSERT_FALSE(ApplicationTerminated());
    TickCount = 0;
  }
  void TearDown() override {
    InputReset();
    FreeFont(StandardFont);
    FreeAllImages();
    ResetProgramState();
  }

  // Ticks through the screen dispatch, as the frame loop runs them.
  static void Ticks(int n) {
    for (int i = 0; i < n; ++i) DispatchProcess();
  }
  // The pointer moves onto (X, Y); the cursor follows at the next tick's input.
  static void PointAt(int x, int y) { InputPointerAt(x, y); }
  static void MouseButton(bool down) { InputMouseButton(0, down); }
  static void Key(int code, bool down) { InputKeyEvent(code, down); }
  // The centre of a button's rectangle.
  static int CentreX(int button) { return Editor.Buttons[button].Left + Editor.Buttons[button].Width / 2; }
  static int CentreY(int button) { return Editor.Buttons[button].Top + Editor.Buttons[button].Height / 2; }
  // The left button held on BUTTON for TICKS ticks (the first of them moves the cursor there),
  // then released for a tick.
  static void HoldButton(int button, int ticks) {
    PointAt(CentreX(button), CentreY(button));
    MouseButton(true);
    Ticks(ticks);
    MouseButton(false);
    Ticks(1);
  }
  // The left button pressed at (X, Y), beside the buttons, then slid onto BUTTON and held there
  // for TICKS ticks: HoldLock keeps the button from acting.
  static void SlideOnto(int button, int x, int y, int ticks) {
    PointAt(x, y);
    MouseButton(true);
    Ticks(1);
    PointAt(CentreX(button), CentreY(button));
    Ticks(ticks);
  }
  // A click in the view at (X, Y): pressed for one tick, released for one.
  static void ClickAt(int x, int y) {
    PointAt(x, y);
    MouseButton(true);
    Ticks(1);
    MouseButton(false);
    Ticks(1);
  }
  // Shows page P with its texts, as the next-page button would.
  static void GoToPage(int32_t page) {
    Editor.Page = page;
    ShowPage(stepNext);
  }
};

}  // namespace testsupport
