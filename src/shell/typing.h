// Typing names with the keyboard: the key that counts in a tick, and the character it gives.
#pragma once

// The highest scan code held now, Left Shift left out; 0 when none is.
int HighestKeyDown();
// The character of a letter key or Space, upper-case with Shift (letters laid out as on a German
// keyboard, Y and Z swapped against the US layout); 0 for any other key. Digits and punctuation
// cannot be typed.
char TypedCharacter(int scanCode, bool shift);
