// The swipe trail: red and white strokes that follow a finger moving across the screen. It is
// only a picture; enemies react to touches through their own handlers.
#pragma once

namespace vx {

// Start-up: registers the screen-wide touch listener that draws the trail.
void start_swipe_trail();
// Forgets where the trail last drew to.
void reset_swipe_trail();

}  // namespace vx
