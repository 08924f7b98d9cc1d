// The screen and the device's events: content size, orientation, accelerometer, suspend and
// resume, and per-frame listeners.
//
// Design decisions:
// - W and H are the content area in the current orientation; VH, the visible height, equals H
//   (the content fills the screen; no status bar is shown).
// - Orientation names are "portrait", "portraitUpsideDown", "landscapeLeft", "landscapeRight",
//   "faceUp", "faceDown". A turn between a portrait and a landscape name swaps W and H before
//   the listeners run, as a device turning does; face up and down change nothing but the name.
// - Accelerometer samples carry gravity in g along the device's axes (x right, y up when held
//   upright), 30 a second where the device has a sensor.
// - While the app is suspended no frame runs: timers and tweens stand still and go on where they
//   were after resume; the clocks keep running.
// - Listeners run on the event thread, in the order they were added.
#pragma once

#include <functional>
#include <string>

namespace vx::rt {

using DeviceListenerId = int;  // 0 is never a listener

// ---- Screen -----------------------------------------------------------------------------------
double screen_width();    // W
double screen_height();   // H
double visible_height();  // VH
const std::string& orientation();  // the latest orientation name; "portrait" at start
bool is_portrait_name(const std::string& name);   // portrait, portraitUpsideDown
bool is_landscape_name(const std::string& name);  // landscapeLeft, landscapeRight

// ---- Listeners --------------------------------------------------------------------------------
DeviceListenerId on_orientation(std::function<void(const std::string& name)> fn);
DeviceListenerId on_accelerometer(std::function<void(double gx, double gy, double gz)> fn);
DeviceListenerId on_suspend(std::function<void()> fn);
DeviceListenerId on_resume(std::function<void()> fn);
DeviceListenerId on_frame(std::function<void()> fn);  // after timers, physics and tweens
void remove_device_listener(DeviceListenerId id);
bool is_suspended();

// ---- Backend side -----------------------------------------------------------------------------
void set_screen_size(double width, double height);  // window resized, --screen
void emit_orientation(const std::string& name);     // swaps W/H on a portrait/landscape turn
void emit_accelerometer(double gx, double gy, double gz);
void emit_suspend();
void emit_resume();  // shifts timers and tweens by the time spent suspended
void emit_frame();
void clear_device();  // tests: listeners dropped, 540x960 portrait, not suspended

}  // namespace vx::rt
