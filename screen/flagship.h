// The flagship: the ship in the middle of the screen that the player taps.
//
// Owns the flagship group and image (`main.player_ship`, `main.player_ship1`), the two beams in
// `laser_group`, the power caption, the combo fields of `main` (`clicks_count`,
// `last_time_clicked`, `clickId`, `lasttimefired`), `ship_refresh_pending`, `autofire_gate` and the
// screen-wide touch counter `touches_down`. Timers: the 1 s flagship update, the 5100 ms power
// caption refresh and autofire chains. No save keys. Its shots are drawn with the shared effects
// (effects.h).
//
// Times measured on the process clock are in seconds.
#pragma once

#include <string>

#include "runtime/display.h"
#include "runtime/touch.h"

namespace vx {

extern bool ship_refresh_pending;  // the next update_ship reloads the image
extern int touches_down;           // touches in progress, the panel's own included
extern double autofire_gate;       // process clock before which autofire draws no shot
extern rt::Obj power_caption;      // " Power:\n" and the gun's power in percent

// ---- Power and the combo -------------------------------------------------------------------------
// One combo step: raises `clicks_count` within 5 s of the last step, else restarts it at 1.
double get_power();
// The combo value a shot uses: capped at maximum_power − start_power.
double capped_power(double p);
// The energy of one shot at power p, before the time factors.
double shot_gain(double p);
// Shows start_power + p − 1 percent and fades the caption out over 5 s.
void updatePowerCapt(double p);

// ---- Shots -------------------------------------------------------------------------------------
// One shot of the main gun: beams by the flagship's tier, its extra effect, its sound and now
// and then a debris part. The power does not change the picture.
void main_fire(double power);
// One autofire step of the press `press`; schedules the next while the finger stays down.
void autofire(int press, double multiplier = 1);
// A piece of debris knocked loose by a shot, falling from above the screen.
void launch_debris_part();

// ---- Touches -------------------------------------------------------------------------------------
// The flagship group's touch listener. It never claims a touch, so the touch counter sees it.
bool on_ship_touch(const rt::TouchEvent& event);
// The touch counter: a finger id counts once between its began and its end, whoever sees it.
void count_touch_began(int id);
void count_touch_ended(int id);

// ---- The flagship's picture ------------------------------------------------------------------------
// The flagship image the game shows now: the highest owned ship or the chosen flagman; in the
// sub-universe mode the highest subuniverse ship held, or −1 for none.
int choose_flagship();
// The image set of the flagship pictures: "_NY", "3", "2" or "".
std::string flagship_image_set();
// The image's file for a choice.
std::string flagship_image_path(int choice);
// The uniform scale of a choice's image of the given natural size; 1 for the pirate ships.
double flagship_scale(int choice, double image_width, double image_height);
// Re-chooses the flagship image and cross-fades to it when the choice changed.
void update_ship();

// Move the flagship and the beams up for an open tab, or down again, over 1 s.
void move_ship_up();
void move_ship_down();

// ---- Start-up ------------------------------------------------------------------------------------
void create_power_caption();         // in overlay_layer
void start_power_caption_refresh();  // every 5100 ms
void create_flagship();              // the placeholder image and the touch listener
void start_flagship_update();        // update_ship every 1000 ms
void register_touch_counter();       // screen-wide, after every other listener

// Everything the flagship owns back to its start.
void reset_flagship();

}  // namespace vx
