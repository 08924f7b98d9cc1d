// The JSON records of the game checked before they are stored: the save record, the clan
// goods record, the finished-cycle list and the gift of a promo code. Each refuses what the
// game could not read back as sent (text.h: nesting, number range, repeated keys).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace vx::server {

inline constexpr std::size_t save_max_bytes = 256 * 1024;
inline constexpr std::size_t cycles_max = 100000;

// The save record: a JSON object of at most save_max_bytes.
bool valid_save_record(std::string_view text);

// The clan goods levels in the order clanGoodStartPower, clanGoodStartSupply, clanGoodLongTap;
// a level the record leaves out is empty.
using ClanGoodsLevels = std::array<std::optional<std::int64_t>, 3>;
inline constexpr std::string_view clan_goods_fields[] = {
    "clanGoodStartPower", "clanGoodStartSupply", "clanGoodLongTap"};
// A JSON object whose levels are whole numbers from 0 to 10^15; other fields are ignored.
std::optional<ClanGoodsLevels> parse_clan_goods(std::string_view text);

// A JSON array of at most cycles_max ids, each a number or a decimal text; the ids sorted,
// each once.
std::optional<std::vector<double>> parse_game_cycles(std::string_view text);

// The gift of a promo code: a JSON object.
bool valid_gift_record(std::string_view text);

}  // namespace vx::server
