// Typing names with the keyboard: the key that counts in a tick, and the character it gives.
#pragma once
#include <string>

// The highest scan code held now, Left Shift left out; 0 when none is.
int HighestKeyDown();
// The character of a letter key or Space, upper-case with Shift (letters laid out as on a German
// keyboard, Y and Z swapped against the US layout); 0 for any other key. Digits and punctuation
// cannot be typed.
char TypedCharacter(int scanCode, bool shift);
// One tick of typing into Text with the shared key-hold counters: the key that counts acts when
// its counter is 0; Backspace takes the last character, Enter ends the typing (Editing false),
// a letter or Space is appended.
void TypeName(std::string& text, bool& editing);
