// The side buttons: the left column opens the tabs of the bottom panel and collapses both
// columns; the right column switches sound, music and battery economy, opens the chat and the
// game's social page.
//
// Owns the twelve button globals and the collapse state. Each button is 75 % opaque and shows
// a toggle's state by its colour (white on, red off). The buttons do not claim touches: they
// act on a release over the button of a touch that began on it, and the touch counter sees
// every finger on them.
#pragma once

#include <functional>

#include "runtime/display.h"

namespace vx {

extern rt::Obj buttonBye1;   // battery economy
extern rt::Obj buttonBye2;   // sound
extern rt::Obj buttonBye3;   // music
extern rt::Obj buttonBye4;   // chat modes
extern rt::Obj buttonBye5;   // the game's social page
extern rt::Obj laboratory1;  // laboratory tab
extern rt::Obj laboratory2;  // ships tab
extern rt::Obj laboratory3;  // planets tab
extern rt::Obj laboratory4;  // craft categories tab
extern rt::Obj laboratory5;  // clan window
extern rt::Obj laboratory6;  // web window
extern rt::Obj laboratory7;  // collapse button

// Start-up: builds every side button once.
void letsmakebuttons();
// Moves every button to its place for the orientation and repaints its state.
void update_side_buttons();
// What a button does on the release of a touch that began on it; the chat panel gives the chat
// button its action when it is built.
void set_button_action(const rt::Obj& button, std::function<void()> action);

// The collapse button's toggle: both columns slide off the screen edges and back.
void toggle_collapse();
bool buttons_collapsed();

// Every button forgotten, the columns expanded.
void reset_side_buttons();

}  // namespace vx
