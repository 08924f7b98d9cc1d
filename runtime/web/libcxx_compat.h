// What the C++ library of Debian's emscripten (libc++ 13) lacks of C++20 and the game uses:
// std::bit_cast and the floating-point std::to_chars / std::from_chars. Force-included into
// every C++ file of the browser build only; a newer libc++ has them and skips all of this.
#pragma once

#include <bit>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
namespace std {

template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}

// Exactly what printf's %g, %f and %e print, which is what to_chars promises too.
inline to_chars_result to_chars(char* first, char* last, double value, chars_format format, int precision) {
  const char* pattern = format == chars_format::fixed ? "%.*f" : format == chars_format::scientific ? "%.*e" : "%.*g";
  int room = static_cast<int>(last - first);
  int n = std::snprintf(first, static_cast<size_t>(room), pattern, precision, value);
  if (n < 0 || n >= room) return {last, errc::value_too_large};
  return {first + n, errc{}};
}

// strtod, held to from_chars' rules: no leading space, no '+', no hexadecimal prefix.
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
  const char* p = first;
  if (p != last && *p == '-') ++p;
  auto is = [&](const char* at, char lower) { return at != last && (*at | 0x20) == lower; };
  bool starts = p != last && ((*p >= '0' && *p <= '9') || *p == '.' || is(p, 'i') || is(p, 'n'));
  if (!starts) return {first, errc::invalid_argument};
  if (*p == '0' && is(p + 1, 'x')) {
    value = *first == '-' ? -0.0 : 0.0;
    return {p + 1, errc{}};
  }
  std::string text(first, last);
  char* end = nullptr;
  errno = 0;
  double parsed = std::strtod(text.c_str(), &end);
  if (end == text.c_str()) return {first, errc::invalid_argument};
  const char* stop = first + (end - text.c_str());
  if (errno == ERANGE) return {stop, errc::result_out_of_range};
  value = parsed;
  return {stop, errc{}};
}

}  // namespace std
#endif
