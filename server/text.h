// Texts and numbers as the game sends and reads them: the accepted logins and clan names,
// UTF-8 checks, the %.14g number form, and JSON checked with a nesting limit.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace vx::server {

// Logins: 1-32 letters (Latin or Cyrillic) or digits.
bool valid_login(std::string_view login);
// Clan names: 1-32 letters (Latin or Cyrillic), digits or spaces, not all spaces.
bool valid_clan_name(std::string_view name);
// Passwords: 1-128 bytes.
bool valid_password(std::string_view pass);

// Well-formed UTF-8 with no NUL byte.
bool valid_utf8(std::string_view text);
// The longest prefix of at most max_bytes that ends on a character boundary; a text cut
// mid-character by the game (it cuts by bytes) loses the broken tail instead of being refused.
std::string_view utf8_prefix(std::string_view text, std::size_t max_bytes);
// Line breaks, tabs and other control characters become blanks, so a text stays one line.
std::string one_line(std::string_view text);

// The number form the game reads and writes: %.14g.
std::string format_number(double v);
// A finite decimal number in the whole text ("5", "-2.5", "1e+20"); nothing else.
std::optional<double> parse_number(std::string_view text);
// A whole number from 0 to 10^15 (levels, the entry fee).
std::optional<double> parse_whole(std::string_view text);
bool is_whole_in_range(double v);

// JSON nested deeper than this is refused before a document is built.
constexpr int json_max_depth = 64;
// JSON the game reads back as it was sent: within the nesting limit, every number within the
// double range (the game would read 1e400 as infinite) and no key twice in one object (the
// game would keep the last; which one counts is not ours to guess).
// The document, when text is such JSON.
std::optional<nlohmann::json> parse_json(std::string_view text);
// True when text is such JSON and an object (checked without building it).
bool is_json_object(std::string_view text);

}  // namespace vx::server
