// A hash map keyed by text that is searched with a string_view, so a lookup allocates
// nothing (the hot path looks up logins and statements on every request).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace vx::server {

struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

template <class Value>
using StringMap = std::unordered_map<std::string, Value, TextHash, std::equal_to<>>;

}  // namespace vx::server
