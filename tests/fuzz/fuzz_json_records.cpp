// The server's checks of the JSON records the game sends (the save record, the clan goods, the
// finished cycles) and of a promo code's gift. For any text: the quick object check agrees with
// the parse; what the parse takes the full parser reads the same, and it takes all JSON the game
// reads back as sent (nesting within the limit, every number a double, no key twice); what the
// record checks take is such JSON, and they keep what it holds.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "check.h"
#include "server/records.h"
#include "server/text.h"

using nlohmann::json;
using vx::fuzz::check;

namespace {

// The full parser's reading of the text, noting whether some object names a key twice.
struct Reading : json::json_sax_t {
  std::vector<std::set<std::string>> open;  // keys of every container being read (none for arrays)
  int deepest = 0;
  bool repeated_key = false;
  bool opened() {
    open.emplace_back();
    deepest = std::max(deepest, static_cast<int>(open.size()));
    return true;
  }
  bool closed() {
    open.pop_back();
    return true;
  }
  bool start_object(std::size_t) override { return opened(); }
  bool start_array(std::size_t) override { return opened(); }
  bool end_object() override { return closed(); }
  bool end_array() override { return closed(); }
  bool key(string_t& name) override {
    repeated_key = repeated_key || !open.back().insert(name).second;
    return true;
  }
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }
};

void check_clan_goods(std::string_view text, const std::optional<json>& parsed) {
  auto levels = vx::server::parse_clan_goods(text);
  bool expected = parsed && parsed->is_object();
  for (std::size_t i = 0; expected && i < std::size(vx::server::clan_goods_fields); ++i) {
    auto field = parsed->find(std::string(vx::server::clan_goods_fields[i]));
    if (field == parsed->end()) continue;
    expected = field->is_number() && vx::server::is_whole_in_range(field->get<double>());
    if (expected && levels) check((*levels)[i] == field->get<double>(), "a goods level is kept as sent");
  }
  check(levels.has_value() == expected, "goods are taken exactly when every level is whole, 0 to 10^15");
}

void check_game_cycles(const std::optional<json>& parsed, std::string_view text) {
  auto ids = vx::server::parse_game_cycles(text);
  if (!ids) return;
  check(parsed && parsed->is_array() && parsed->size() <= vx::server::cycles_max, "cycles are a JSON array");
  check(std::is_sorted(ids->begin(), ids->end()) && std::adjacent_find(ids->begin(), ids->end()) == ids->end(),
        "cycle ids come sorted, each once");
  check(ids->size() <= parsed->size(), "no cycle id is made up");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  std::string_view text = vx::fuzz::bytes(data, size);
  std::optional<json> parsed = vx::server::parse_json(text);
  bool object = parsed && parsed->is_object();
  check(vx::server::is_json_object(text) == object, "the quick object check agrees with the parse");

  Reading reading;
  bool read = json::sax_parse(text, &reading);
  if (parsed) check(read && *parsed == json::parse(text), "what the parse takes the full parser reads the same");
  // The full parser takes a NUL byte for the end of the input and so reads "1 \0 garbage" as 1;
  // the check rightly refuses that, so only texts without one measure it here.
  bool has_nul = text.find('\0') != std::string_view::npos;
  if (read && !has_nul)
    check(parsed.has_value() == (reading.deepest <= vx::server::json_max_depth && !reading.repeated_key),
          "JSON is taken exactly when it is within the nesting limit and names no key twice");

  check(vx::server::valid_save_record(text) == (object && size <= vx::server::save_max_bytes),
        "a save record is a JSON object within its size");
  check(vx::server::valid_gift_record(text) == object, "a gift is a JSON object");
  check_clan_goods(text, parsed);
  check_game_cycles(parsed, text);
  return 0;
}
