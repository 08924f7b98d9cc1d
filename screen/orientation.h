// Orientation: the landscape flag, the tilt weights and the sideways parallax that follows the
// device's tilt, and the re-layout of the screen after every orientation change.
//
// Owns `is_landscape` and the tilt weights. Timers: the layout pass 1 s after start-up.
#pragma once

#include <string>

namespace vx {

extern bool is_landscape;  // landscapeLeft or landscapeRight; moves the side buttons up

struct TiltWeights {
  double wx = 0, wy = 0;
};
extern TiltWeights tilt_weights;  // (0, 0) until an orientation sets them

// Sets the flag and the weights for a known orientation name; other names change nothing.
void take_orientation(const std::string& name);
// Shifts the background, the effects, the flagship and the enemies sideways for a sample.
void tilt_parallax(double gx, double gy);
// Re-lays the screen for the orientation and empties the bottom panel.
void relayout_screen(const std::string& name);

// Start-up: the flag from the current orientation (without the weights).
void take_first_orientation_flag();
// Start-up: the weights, the accelerometer and orientation handlers and the layout pass at 1 s.
void start_orientation_handling();
// Portrait and no tilt weights.
void reset_orientation();

}  // namespace vx
