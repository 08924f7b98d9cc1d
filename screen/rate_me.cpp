// The rate-me prompt and its document "rate.txt".
#include "screen/rate_me.h"

#include "core/core.h"
#include "core/driver_paths.h"
#include "runtime/console.h"
#include "runtime/files.h"
#include "runtime/settings.h"
#include "runtime/system.h"
#include "runtime/ui.h"

namespace vx {

RateMeState skipShow;

namespace {

// The first run stores 20 and lowers it to 19 within the same tryToRateMe call. The 19th call
// leaves 1, which fails the "> 1" test on the 20th, so that call shows the prompt.
constexpr double first_count = 20;
// After a "No", 99 calls of tryToRateMe pass quietly, taking 100 down to 1, and the 100th asks
// again.
constexpr double count_after_no = 100;

// The number and the text are written in the form loadRateMeState reads back; the empty state
// becomes empty text.
std::string state_text(const RateMeState& state) {
  if (const double* count = std::get_if<double>(&state)) return number_text(*count);
  if (const std::string* text = std::get_if<std::string>(&state)) return *text;
  return "";
}

// Changes memory and document together, because tryToRateMe reloads the document each time and
// would otherwise bring the old state back.
void set_and_save(RateMeState state) {
  skipShow = std::move(state);
  saveRateMeState();
}

struct Store {
  const char* name;
  std::string page;
};

Store store_of_platform() {
  if (rt::platform_name() == "iPhone OS") return {"App Store", rt::settings().appStorePage};
  return {"Google Play", rt::settings().googlePlayPage};
}

void show_prompt() {
  Store store = store_of_platform();
  std::string name = store.name;
  std::string message =
      selectLang({"Если вам нравится игра, то мы просим вас поддержать разработку - поставить нам заветные "
                  "звёздочки в ",
                  "If you like this game, please, help developer and rate app on "}) +
      name +
      selectLang({" и написать свои пожелания!", ". We also very like to see your review!"});
  // The callback keeps its own copy of the page, since the local store may be gone when the player
  // answers. Any button value but 1 or 2 saves nothing, so the old count stays and the next
  // tryToRateMe prompts again.
  rt::show_alert(selectLang({"Зацените", "Rate me"}), message,
                 {selectLang({"Мне нравится!", "I like it!"}), selectLang({"Нет", "No"})},
                 [page = store.page](int button) {
                   if (button == 1) {
                     rt::open_url(page);
                     set_and_save(std::string("done"));
                   } else if (button == 2) {
                     set_and_save(count_after_no);
                   }
                 });
}

}  // namespace

void loadRateMeState() {
  // A document that exists but cannot be read (a directory, a FIFO, a link) is not a missing
  // one: it reads as no count and is left alone.
  if (rt::document_exists(rate_me_document)) {
    rt::console("read");
    std::optional<std::string> content = rt::read_document(rate_me_document);
    if (content && *content == "done") {
      skipShow = std::string("done");
    } else if (std::optional<double> count = content ? parse_number(*content) : std::nullopt) {
      skipShow = *count;
    } else {
      skipShow = std::monostate{};
    }
    return;
  }
  set_and_save(first_count);
}

void saveRateMeState() {
  rt::console("try to write saveRateMeState");
  rt::write_document(rate_me_document, state_text(skipShow));
}

void tryToRateMe() {
  loadRateMeState();
  const double* count = std::get_if<double>(&skipShow);
  // Both "done" and the empty state stop here, without a prompt or a write.
  if (!count) return;
  // The argument is worked out before skipShow is replaced, which matters because count points
  // into skipShow.
  if (*count > 1) return set_and_save(*count - 1);
  show_prompt();
}

void reset_rate_me() { skipShow = std::monostate{}; }

void register_rate_me_path() {
  register_global_path("skipShow", [](const std::string&) -> rt::Json {
    if (const double* count = std::get_if<double>(&skipShow)) return *count;
    if (const std::string* text = std::get_if<std::string>(&skipShow)) return *text;
    return nullptr;
  });
}

}  // namespace vx
