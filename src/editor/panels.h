// The editor's panel: the buttons' rectangles, the nine pages and their texts, and what each value button changes.
#pragma once
#include <cstdint>
#include <string>

// Which page button turned the page: a few texts differ between the two.
enum : int { stepNext = 1, stepPrevious = -1 };

// The kind names of the landing places and the buttons' rectangles; room for the panel texts.
void SetUpPanel();
// The name of a landing-place kind; empty for any kind outside 0..4.
const std::string& KindName(uint8_t kind);
// The action of button 0..7 on the current page, called on every tick the button is held: it
// acts on the first and, held on, repeats at the button's rate (Editor.ButtonHeld counts the
// hold). The value buttons change a field and write its line anew, the page buttons turn the
// page.
void PanelButton(int button);
// Rebuilds the four texts of the current page and PlaceMode; Direction is the page button's.
void ShowPage(int direction);
// Line 1 of the start page: "XY:" and the start position.
void ShowStartPosition();
