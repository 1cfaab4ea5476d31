// The keyboard layout of a host that has none of its own (the headless runner, the tests).
#pragma once

// The character of a letter key or Space, upper-case with Shift (letters laid out as on a German
// keyboard, Y and Z swapped against the US layout); 0 for any other key. Digits and punctuation
// give nothing.
char LayoutCharacter(int scanCode, bool shift);
