// One frame of the event loop, shared by the window and the headless backends.
//
// A frame at loop time now_ms runs, in this order: the work other threads posted (HTTP
// answers), every timer due up to now_ms, one physics step over the time since the last frame,
// the tweens, the frame listeners.
// Nothing of it runs before start-up has finished or while the app is suspended.
#pragma once

namespace vx::rt {

inline constexpr double frame_ms = 1000.0 / 30.0;  // 30 frames per second

// Runs the game's start-up once; frames only run after it has returned.
void run_startup_once(void (*startup)());
bool startup_finished();

void run_frame(double now_ms);

// Drops every timer, tween, body, alert and display object and frees fonts, images and the
// off-screen renderer (the end of a run, so nothing is left behind).
void shutdown_runtime();

// Tests: forget that start-up ran.
void reset_frame_state();

}  // namespace vx::rt
