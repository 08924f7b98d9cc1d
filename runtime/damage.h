// Internal: what changed on the screen between two frames, so that the renderer redraws only that.
//
// The renderer lists every object it draws in a frame, in drawing order, each with its state
// (everything that decides its pixels) and the pixels it may touch. Against the last frame's
// list, an object whose state changed, that came or went, or that moved in the drawing order
// against the others damages its old and its new pixels. The damage is handed back as a few
// disjoint rectangles, so that each pixel is cleared and drawn once; the whole screen when most
// of it changed.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/geometry.h"

namespace vx::rt {

inline bool operator==(const SDL_Rect& a, const SDL_Rect& b) {
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

struct DrawnState {
  std::uint64_t serial = 0;   // which object (Object::serial)
  std::uint64_t version = 0;  // its image, mask, text and font (Object::render_version)
  Kind kind = Kind::rect;
  Affine m;                   // own coordinates to the screen
  double alpha = 1;           // with every ancestor's
  Bounds box;                 // own box
  Color fill, stroke;
  double stroke_width = 0;
  SDL_Rect clip{0, 0, 0, 0};  // the screen inside every container around it
  Align align = Align::center;
  bool embossed = false;
  std::vector<Point> points;  // lines
  std::string field;          // text fields: placeholder, masking, return key, keyboard

  bool operator==(const DrawnState&) const = default;
};

struct Drawn {
  Object* obj = nullptr;      // for drawing this frame only; never followed in a later frame
  DrawnState state;
  SDL_Rect area{0, 0, 0, 0};  // the pixels it may touch, inside its clip; never empty
};

class Damage {
 public:
  // The rectangles of screen to redraw so that a target showing the last frame remembered
  // shows this one: none when nothing changed; the whole screen when there is no last frame, the
  // screen has another size or most of it changed.
  std::vector<SDL_Rect> changes(const std::vector<Drawn>& frame, const SDL_Rect& screen);
  // Makes frame the last frame (frame keeps the old one's storage, for reuse).
  void remember(std::vector<Drawn>& frame, const SDL_Rect& screen);
  void forget() { known_ = false; }

 private:
  void damage(const SDL_Rect& area);

  bool known_ = false;
  SDL_Rect screen_{0, 0, 0, 0};
  std::vector<Drawn> last_;
  std::unordered_map<std::uint64_t, int> last_index_;  // serial to its place in last_
  std::vector<SDL_Rect> rects_;
};

// Adds r to a list of disjoint rectangles, merging it with every one it meets or nearly meets.
void add_disjoint(std::vector<SDL_Rect>& rects, SDL_Rect r);

}  // namespace vx::rt
