// The head-up display: the display layers and the energy and EPS captions.
//
// Layers are created once at start-up, in this order, each above the one before: overlay_layer,
// enemy_layer, effects_layer, bottom_panel, laser_group and the flagship group
// (`main.player_ship`). The captions live in overlay_layer for the whole run.
#pragma once

#include <functional>
#include <string>

#include "runtime/display.h"

namespace vx {

extern rt::Obj overlay_layer;   // chat panel, power caption, energy and EPS captions, conquest bar
extern rt::Obj enemy_layer;     // every enemy
extern rt::Obj effects_layer;   // fleet ships, their beams and shots, explosions
extern rt::Obj bottom_panel;    // cards of the open tab; replaced when a tab is rebuilt
extern rt::Obj laser_group;     // the flagship's two beams

// A caption of the HUD: its text object and the refresh that rewrites it.
struct EnergyCaption {
  rt::Obj text;
  void update();                // from `main.energyNumber`, then tells its listener
};
struct EpsCaption {
  rt::Obj text;
  void update();                // from the EPS, the multipliers and the stars
};
extern EnergyCaption energy_caption;
extern EpsCaption eps_caption;

// What every refresh of the energy caption updates after its text (the conquest bar); the
// composition root wires it at start-up.
void set_energy_caption_listener(std::function<void()> listener);

// The texts the captions show for the live state.
std::string energy_caption_text();
std::string eps_caption_text();

// Every layer and caption forgotten, and the listener dropped.
void reset_hud();

// Start-up: the layers in their order.
void create_layers();
// Start-up: both captions in overlay_layer.
void create_captions();
// Moves the EPS caption to x = W/2, directly below the energy caption.
void place_eps_caption();
// After every shot and explosion: the flagship, the enemy layer, the HUD and the bottom panel to
// the front, in that order.
void bring_battle_to_front();
// The effects layer and the enemy layer replaced by empty ones at the same parallax shift, and
// the drawing order restored: effects, enemies, the HUD, the bottom panel on top.
void replace_battle_layers();

}  // namespace vx
