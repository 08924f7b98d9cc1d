// The rate-me prompt: once in a while the game asks the player to rate it in the store.
//
// Owns `skipShow` and its document "rate.txt" in the documents directory: the number of starts
// left before the prompt, or "done" once the player went to the store.
#pragma once

#include <string>
#include <variant>

namespace vx {

// A count of starts, the text "done", or nothing when "rate.txt" holds neither.
using RateMeState = std::variant<std::monostate, double, std::string>;
extern RateMeState skipShow;

inline constexpr const char* rate_me_document = "rate.txt";

// Reads "rate.txt"; a missing document starts the count at 20 and writes it.
void loadRateMeState();
// Replaces the content of "rate.txt" by the text of skipShow.
void saveRateMeState();
// Counts this start and shows the prompt when the count has run out.
void tryToRateMe();

// Start-up: the driver path global.skipShow.
void register_rate_me_path();
// No state read yet.
void reset_rate_me();

}  // namespace vx
