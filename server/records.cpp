/*
 * Parses and checks JSON records without touching the database; a record that breaks a rule gives
 * false or an empty optional, never a partly filled result.
 */
#include "records.h"

#include <algorithm>
#include <string>

#include "text.h"

namespace vx::server {
namespace {

// A finished-cycle id: a JSON number, or a decimal text as the game may hold it.
std::optional<double> cycle_id(const nlohmann::json& v) {
  if (v.is_number()) return v.get<double>();
  if (v.is_string()) return parse_number(v.get_ref<const std::string&>());
  return std::nullopt;
}

}  // namespace

bool valid_save_record(std::string_view text) {
  return text.size() <= save_max_bytes && is_json_object(text);
}

std::optional<ClanGoodsLevels> parse_clan_goods(std::string_view text) {
  auto doc = parse_json(text);
  if (!doc || !doc->is_object()) return std::nullopt;
  ClanGoodsLevels levels;
  for (std::size_t i = 0; i < levels.size(); ++i) {
    auto it = doc->find(std::string(clan_goods_fields[i]));
    if (it == doc->end()) continue;
    // Only a missing field leaves its level empty; one that is present but null, text or out of
    // range refuses the whole record.
    if (!it->is_number() || !is_whole_in_range(it->get<double>())) return std::nullopt;
    levels[i] = static_cast<std::int64_t>(it->get<double>());
  }
  return levels;
}

std::optional<std::vector<double>> parse_game_cycles(std::string_view text) {
  auto doc = parse_json(text);
  if (!doc || !doc->is_array() || doc->size() > cycles_max) return std::nullopt;
  std::vector<double> ids;
  ids.reserve(doc->size());
  for (const auto& v : *doc) {
    auto id = cycle_id(v);
    if (!id) return std::nullopt;
    // -0.0 equals 0, so it is stored as plain 0.0 and the id has one form.
    ids.push_back(*id == 0 ? 0.0 : *id);
  }
  std::sort(ids.begin(), ids.end());
  // unique drops only equal neighbours, so the sort must come first: 3, 1, 3 becomes 1, 3.
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return ids;
}

bool valid_gift_record(std::string_view text) { return is_json_object(text); }

}  // namespace vx::server
