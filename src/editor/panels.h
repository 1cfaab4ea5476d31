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
// The action of button 0..7 on the current page, on the ticks its rate allows: the value
// buttons change a field and write its line anew, the page buttons turn the page.
void PanelButton(int button);
// Rebuilds the four texts of the current page and PlaceMode; Direction is the page button's.
void ShowPage(int direction);
// Line 1 of the start page: "XY:" and the start position.
void ShowStartPosition();
