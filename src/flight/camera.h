// The flight's camera: where it starts, how it follows the craft, and when the view zooms.
#pragma once

void CameraStart();  // flight start, after the craft is placed
void CameraStep();   // per flight tick, after the motion step
// The camera step leaving the stars where they are: their drift is returned instead, for the
// flight to apply in its own pass over the star field.
void CameraStep(float& starDriftX, float& starDriftY);
void ZoomDecision(); // per flight tick when the Zoom option is on
