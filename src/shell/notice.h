// A short confirmation over the screen the player is looking at: a game or a map that was saved.
#pragma once
#include <string>

class JsonOut;

// How long a notice stays: two seconds of ticks.
constexpr int kNoticeTicks = 200;

// Shows Text for kNoticeTicks ticks from now, replacing any notice still shown; the trace
// lists it ("notice " + Text).
void ShowNotice(const std::string& text);
// One tick of the frame loop: the notice's time runs down, whichever screen is active.
void NoticeTick();
bool NoticeShowing();
// Draws the notice, if one is showing, with its top-left at X, Y (fading out in its last half
// second). Returns whether it drew.
bool DrawNotice(int x, int y);
// As DrawNotice, centred on X.
bool DrawNoticeCentred(int x, int y);

void ResetNotice();
void DumpNotice(JsonOut& out);
