// Drawing of the flight's particles: exhaust, side-thruster puffs and the cooling cloud.
#pragma once

void DrawExhaust();
void DrawPuffs();
void DrawCool();
