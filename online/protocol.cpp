// The common frame of every request to the game server, how its answers are read, the alert
// texts several operations share, and the online refresh timers (500 ms once, then every 60 s).
#include <cmath>

#include "online/online.h"
#include "runtime/settings.h"
#include "runtime/timers.h"
#include "runtime/ui.h"

namespace vx {

// ---- Requests -------------------------------------------------------------------------------

std::string form_body(const FormFields& fields) {
  std::string body;
  for (const auto& [name, value] : fields) {
    // The separator goes in front of a pair, so the first pair gets none and the body never ends
    // in a stray "&". No fields give an empty body.
    if (!body.empty()) body += '&';
    // Name and value are encoded separately, so an "&" or "=" inside a value cannot be taken for a
    // separator.
    body += rt::form_encode(name) + "=" + rt::form_encode(value);
  }
  return body;
}

void send_request(std::string_view path, const FormFields& fields, AnswerHandler on_answer) {
  static const std::vector<rt::HttpHeader> headers = {
      {"Content-Type", "application/x-www-form-urlencoded"},
      {"Accept-Language", "en-US"},
  };
  // The path is appended to the base address as it stands, so the slash between them must come
  // from one of the two; the callers here start their paths with one.
  rt::http_post(rt::settings().serverBaseAddress + std::string(path), headers, form_body(fields),
                std::move(on_answer));
}

bool logged_in() { return main.login && main.pass; }

// Both halves must be present for an account. Only presence is tested, so an empty string still
// counts.
std::optional<Account> account_of(const std::optional<std::string>& login,
                                  const std::optional<std::string>& password) {
  if (!login || !password) return std::nullopt;
  return Account{*login, *password};
}

FormFields account_fields(const Account& account) {
  return {{"login", account.login}, {"pass", account.pass}};
}

// False means nothing was sent and on_answer will not be called; true means only that the request
// was handed over, and its outcome reaches on_answer. The extra fields follow login and pass in
// the order given.
bool send_account_request(const std::optional<std::string>& login,
                          const std::optional<std::string>& password, std::string_view path,
                          FormFields extra, AnswerHandler on_answer) {
  std::optional<Account> account = account_of(login, password);
  if (!account) return false;
  FormFields fields = account_fields(*account);
  fields.insert(fields.end(), extra.begin(), extra.end());
  send_request(path, fields, std::move(on_answer));
  return true;
}

// ---- Answers --------------------------------------------------------------------------------

namespace {

// The 64th open level is still accepted; the 65th refuses the document.
constexpr int json_depth_limit = 64;

std::optional<double> finite(std::optional<double> x) {
  if (x && !std::isfinite(*x)) return std::nullopt;
  return x;
}

// Counts brackets outside strings, so a document nested thousands deep is refused before the
// decoder or anything that walks the document can spend its stack on it.
bool nests_too_deep(std::string_view text) {
  int depth = 0;
  bool in_string = false;
  bool escaped = false;
  for (char c : text) {
    if (in_string) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > json_depth_limit) return true;
    } else if (c == ']' || c == '}') {
      // Bracket kinds are not matched here; a text with mismatched or surplus closers is rejected
      // by the parse that follows.
      --depth;
    }
  }
  return false;
}

}  // namespace

std::optional<double> answer_number(const std::string& text) { return finite(parse_number(text)); }

std::optional<Json> answer_json(const std::string& text) {
  if (nests_too_deep(text)) return std::nullopt;
  // With exceptions off, a syntax error comes back as a discarded value. Valid JSON of any kind
  // passes, even a bare number or null, so callers that need an object check for it.
  Json document = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (document.is_discarded()) return std::nullopt;
  return document;
}

// Text is accepted beside real numbers because the save table writes its numbers as text.
// Booleans, null, arrays and objects give no value.
std::optional<double> json_number(const Json& value) {
  if (value.is_number()) return finite(value.get<double>());
  if (value.is_string()) return finite(parse_number(value.get_ref<const std::string&>()));
  return std::nullopt;
}

// Splits the answer at four fixed markers. For "VAR_NAME=AbcVAR_SLOGAN=HiVAR_TAX=5VAR_LID=7" the
// markers stand at 0, 12, 25 and 34, and the parts are "Abc", "Hi", 5 and "7".
std::optional<ClanRecord> parse_clan_record(const std::string& text) {
  static constexpr std::string_view markers[] = {"VAR_NAME=", "VAR_SLOGAN=", "VAR_TAX=",
                                                 "VAR_LID="};
  constexpr size_t count = std::size(markers);
  size_t at[count];
  for (size_t i = 0; i < count; ++i) {
    at[i] = text.find(markers[i]);
    if (at[i] == std::string::npos) return std::nullopt;
    // Markers must come in order without overlapping. This also keeps "to" from falling below
    // "from" in part(), where the unsigned difference would wrap round.
    if (i > 0 && at[i] < at[i - 1] + markers[i - 1].size()) return std::nullopt;
  }
  auto part = [&](size_t i) {
    size_t from = at[i] + markers[i].size();
    size_t to = i + 1 < count ? at[i + 1] : text.size();
    return text.substr(from, to - from);
  };
  // A tax that is no finite number leaves that one field empty and does not reject the record.
  return ClanRecord{part(0), part(1), answer_number(part(2)), part(3)};
}

namespace {

// The length of the character a lead byte starts; 0 for a byte that starts none.
size_t utf8_length(unsigned char lead) {
  // The tests after this one run from the highest bound down, so each needs only a lower limit:
  // 0xE2 fails 0xF8 and 0xF0 and gives 3. Continuation bytes, 0x80 to 0xBF, fall through to 0.
  if (lead < 0x80) return 1;
  if (lead >= 0xF8) return 0;
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 0;
}

}  // namespace

// Cuts to at most max_bytes without leaving half a character at the end, so the result may be up
// to three bytes shorter than the limit.
std::string utf8_prefix(std::string_view text, size_t max_bytes) {
  if (text.size() <= max_bytes) return std::string(text);
  size_t start = max_bytes;  // where the last character before the cut begins
  while (start > 0 && max_bytes - start < 3 && (text[start - 1] & 0xC0) == 0x80) --start;
  // After stepping back over at most three continuation bytes, text[start - 1] is the byte that
  // should lead the last character.
  if (start > 0) {
    size_t length = utf8_length(static_cast<unsigned char>(text[start - 1]));
    // Compares the bytes kept with the bytes needed. Two 2-byte letters cut at 3 leave start at 3:
    // one byte is kept of two, so the result is the first 2 bytes.
    bool broken = length > 1 && max_bytes - (start - 1) < length;
    if (broken) return std::string(text.substr(0, start - 1));
  }
  return std::string(text.substr(0, max_bytes));
}

// ---- Alerts ---------------------------------------------------------------------------------

void online_alert(const std::string& title, const TextPair& message) {
  rt::show_alert(title, selectLang(message), {"OK"});
}

const TextPair server_not_responding = {
    "Сервер недоступен или не работает. Проверьте доступ к Интернету.",
    "Server not responding. Check Internet connection."};
const TextPair promo_not_responding = {
    "Сервер недоступен или не работает. Приносим свои извинения.",
    "Server not responding. Sorry about that."};
const TextPair save_error = {
    "Ошибка сохранения. Вероятно, был изменён пароль. Попробуйте войти в аккаунт ещё раз.",
    "Save error. Try to relogin."};
const TextPair log_in_please = {"Пожалуйста, войдите в свой аккаунт.", "Log in, please."};

const TextPair makeLogin_not_responding = {
    "Сервер недоступен или не работает makeLogin. Приносим свои извинения.",
    "Server not responding makeLogin. Sorry about that. "};
const TextPair makeRegister_not_responding = {
    "Сервер недоступен или не работает makeRegister. Приносим свои извинения.",
    "Server not responding makeRegister. Sorry about that."};
const TextPair loadSave_not_responding = {
    "Сервер недоступен или не работает loadSave. Приносим свои извинения.",
    "Server not responding loadSave. Sorry about that."};
const TextPair try_create_clan_not_responding = {
    "Сервер недоступен или не работает try_create_clan. Приносим свои извинения.",
    "Server not responding try_create_clan. Sorry about that."};
const TextPair try_join_clan_not_responding = {
    "Сервер недоступен или не работает try_join_clan. Приносим свои извинения.",
    "Server not responding try_join_clan. Sorry about that."};
const TextPair tryToLeaveClan_not_responding = {
    "Сервер недоступен или не работает tryToLeaveClan. Приносим свои извинения.",
    "Server not responding tryToLeaveClan. Sorry about that."};

// ---- Online refresh -------------------------------------------------------------------------

namespace {

constexpr double first_refresh_ms = 500;
constexpr double refresh_period_ms = 60000;
constexpr double refresh_step_ms = 1000;

// These wrappers read the login and password when they run, so a delayed read uses the account of
// that moment.
void sync_achievements() { loadAchievState(main.login, main.pass); }
void read_dark_energy() { loadDarkEnergy(main.login, main.pass); }
void read_clan_state() { loadClanState(main.login, main.pass); }
void read_clan_goods() { loadClanSave(main.login, main.pass); }

// The reads of a refresh, in sending order.
using RefreshRead = void (*)();
const RefreshRead refresh_reads[] = {sync_achievements, read_dark_energy, read_clan_state,
                                     read_clan_goods};

}  // namespace

// Sends the reads back to back and does not check the login itself.
void refresh_online_state() {
  for (RefreshRead read : refresh_reads) read();
}

void start_online_refresh() {
  rt::after(first_refresh_ms, [] {
    if (logged_in()) refresh_online_state();
  });
  rt::every(refresh_period_ms, [] {
    // The login is checked once per round, before its reads are scheduled.
    if (!logged_in()) return;
    double delay = 0;
    // The delay grows before each use, so the four reads start 1000, 2000, 3000 and 4000 ms after
    // the tick, well inside the 60000 ms period.
    for (RefreshRead read : refresh_reads) rt::after(delay += refresh_step_ms, read);
  });
}

}  // namespace vx
