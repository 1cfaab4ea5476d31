// The letters typed into the game's text boxes, by keyboard scan code.
#pragma once

// The lower-case letter of a letter key, laid out as a German keyboard (Z and Y exchanged
// against the US layout); 0 for any other key.
char LetterOfKey(int scanCode);
