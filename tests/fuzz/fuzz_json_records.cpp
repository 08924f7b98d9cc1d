// The server's JSON checks on the records the game sends (save, clan goods, finished cycles)
// and on the gift record of a promo code: the quick object check and the parse with its
// nesting limit agree with each other and with the full parser, for any text.
#include <variant>

#include <nlohmann/json.hpp>

#include "check.h"
#include "server/text.h"

using vx::fuzz::check;

namespace {

int depth(const nlohmann::json& doc) {
  int deepest = 0;
  if (doc.is_structured())
    for (const auto& child : doc) deepest = std::max(deepest, depth(child));
  return doc.is_structured() ? deepest + 1 : 0;
}

// The full parser's document, or the id of its refusal.
std::variant<nlohmann::json, int> full_parse(std::string_view text) {
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    return e.id;
  }
}

constexpr int number_overflow = 406;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  std::string_view text = vx::fuzz::bytes(data, size);
  std::optional<nlohmann::json> parsed = vx::server::parse_json(text);
  auto full = full_parse(text);
  const nlohmann::json* doc = std::get_if<nlohmann::json>(&full);
  const int* refusal = std::get_if<int>(&full);
  if (parsed) check(doc && *parsed == *doc, "what the check accepts is the full parser's JSON");

  // A number beyond a double (1e400) is JSON by the grammar, which the quick check follows, and
  // the full parser refuses it: the one known way the two differ.
  if (!refusal || *refusal != number_overflow)
    check(vx::server::is_json_object(text) == (parsed && parsed->is_object()),
          "the quick object check agrees with the parse");

  // The full parser takes a NUL byte for the end of the input and so accepts "1 \0 garbage";
  // the check rightly refuses that, so only texts without one measure it here.
  bool has_nul = text.find('\0') != std::string_view::npos;
  if (doc && !has_nul && depth(*doc) <= vx::server::json_max_depth)
    check(parsed.has_value(), "JSON within the nesting limit is accepted");
  return 0;
}
