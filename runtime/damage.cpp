// Damage between two frames: matching objects by serial, the drawing order, merging rectangles.
#include "runtime/damage.h"

#include <algorithm>

namespace vx::rt {
namespace {

constexpr int merge_slack = 8;            // px: rectangles this close are drawn as one
constexpr size_t max_rects = 16;          // more cost more walks of the frame's list than they save
constexpr double whole_screen_share = 0.6;  // of the screen's area: then one rectangle for it all

long long area_of(const SDL_Rect& r) { return static_cast<long long>(r.w) * r.h; }

SDL_Rect union_of(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect u;
  SDL_UnionRect(&a, &b, &u);
  return u;
}

bool near(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect grown{a.x - merge_slack, a.y - merge_slack, a.w + 2 * merge_slack, a.h + 2 * merge_slack};
  return SDL_HasIntersection(&grown, &b);
}

// Merges the pair that grows the covered area least until at most max_rects are left.
void cap_count(std::vector<SDL_Rect>& rects) {
  while (rects.size() > max_rects) {
    size_t best_i = 0, best_j = 1;
    long long best = -1;
    for (size_t i = 0; i < rects.size(); ++i)
      for (size_t j = i + 1; j < rects.size(); ++j) {
        long long growth = area_of(union_of(rects[i], rects[j])) - area_of(rects[i]) - area_of(rects[j]);
        if (best < 0 || growth < best) best = growth, best_i = i, best_j = j;
      }
    SDL_Rect merged = union_of(rects[best_i], rects[best_j]);
    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(best_j));
    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(best_i));
    add_disjoint(rects, merged);
  }
}

// Places (in order) of the values that are not part of one longest increasing run through
// them: for the last-frame places of the unchanged objects in this frame's order, the objects
// that moved against the others.
std::vector<size_t> out_of_order(const std::vector<int>& values) {
  std::vector<size_t> tails;  // tails[k]: place of the smallest end of a rising run of length k+1
  std::vector<int> before(values.size(), -1);
  for (size_t i = 0; i < values.size(); ++i) {
    auto at = std::lower_bound(tails.begin(), tails.end(), values[i],
                               [&](size_t t, int v) { return values[t] < v; });
    if (at != tails.begin()) before[i] = static_cast<int>(*(at - 1));
    if (at == tails.end()) tails.push_back(i);
    else *at = i;
  }
  std::vector<bool> in_run(values.size(), false);
  for (int i = tails.empty() ? -1 : static_cast<int>(tails.back()); i >= 0; i = before[static_cast<size_t>(i)])
    in_run[static_cast<size_t>(i)] = true;
  std::vector<size_t> out;
  for (size_t i = 0; i < values.size(); ++i)
    if (!in_run[i]) out.push_back(i);
  return out;
}

}  // namespace

void add_disjoint(std::vector<SDL_Rect>& rects, SDL_Rect r) {
  for (size_t i = 0; i < rects.size();) {
    if (!near(rects[i], r)) {
      ++i;
      continue;
    }
    r = union_of(r, rects[i]);
    rects[i] = rects.back();
    rects.pop_back();
    i = 0;  // the grown rectangle may now meet one passed over
  }
  rects.push_back(r);
}

void Damage::damage(const SDL_Rect& area) { add_disjoint(rects_, area); }

std::vector<SDL_Rect> Damage::changes(const std::vector<Drawn>& frame, const SDL_Rect& screen) {
  rects_.clear();
  bool whole = !known_ || !(screen == screen_);
  if (!whole) {
    std::vector<bool> still_there(last_.size(), false);
    std::vector<int> unchanged_last_place;   // of the objects drawn alike in both frames
    std::vector<size_t> unchanged_here;      // their places in this frame
    for (size_t i = 0; i < frame.size(); ++i) {
      const Drawn& now = frame[i];
      auto was = last_index_.find(now.state.serial);
      if (was == last_index_.end()) {
        damage(now.area);
        continue;
      }
      const Drawn& then = last_[static_cast<size_t>(was->second)];
      still_there[static_cast<size_t>(was->second)] = true;
      if (then.state == now.state) {
        unchanged_last_place.push_back(was->second);
        unchanged_here.push_back(i);
      } else {
        damage(then.area);
        damage(now.area);
      }
    }
    for (size_t j = 0; j < last_.size(); ++j)
      if (!still_there[j]) damage(last_[j].area);
    for (size_t k : out_of_order(unchanged_last_place)) damage(frame[unchanged_here[k]].area);
    cap_count(rects_);
    long long covered = 0;
    for (const SDL_Rect& r : rects_) covered += area_of(r);
    whole = covered > whole_screen_share * static_cast<double>(area_of(screen));
  }
  if (whole) rects_.assign(1, screen);
  if (area_of(screen) <= 0) rects_.clear();
  return rects_;
}

void Damage::remember(std::vector<Drawn>& frame, const SDL_Rect& screen) {
  known_ = true;
  screen_ = screen;
  last_.swap(frame);
  last_index_.clear();
  for (size_t j = 0; j < last_.size(); ++j) last_index_[last_[j].state.serial] = static_cast<int>(j);
}

}  // namespace vx::rt
