// The chat and the three lists the chat panel shows. Each answer is plain lines, newest or
// best first, that stop before the 2000 bytes the panel shows (whole lines only).
#include "handlers.h"
#include "text.h"

namespace vx::server {
namespace {

constexpr std::size_t message_max_bytes = 500;
constexpr std::int64_t post_interval_ms = 2000;

// The heading, then one line per row while the lines fit the panel.
template <class LineOf>
std::string compose(std::string text, const Rows& rows, std::string_view when_empty,
                    LineOf line_of) {
  if (rows.empty()) return text + std::string(when_empty);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    std::string line = line_of(rows[i], i + 1);
    if (text.size() + (text.empty() ? 0 : 1) + line.size() > display_text_max) break;
    if (!text.empty()) text += '\n';
    text += line;
  }
  return text;
}

}  // namespace

std::string handle_chat_read(Db& db, const Request&) {
  auto rows = db.query(
      "SELECT c.login, a.clan, c.message FROM chat c LEFT JOIN accounts a ON a.login = c.login"
      " ORDER BY c.id DESC LIMIT 100");
  return compose("", rows, "No messages yet.", [](const Row& r, std::size_t) {
    std::string who = r.text(0);
    if (!r.null(1)) who += " [" + r.text(1) + "]";
    return who + ": " + one_line(r.text(2));
  });
}

std::string handle_chat_post(Db& db, const Request& req) {
  std::string_view message = req.form.at("message");
  if (message.size() > message_max_bytes || !valid_utf8(message)) return "no";
  return write_transaction(db, [&]() -> std::string {
    // One post per account every two seconds, counted in the database so that every server
    // process behind a load balancer applies the same limit.
    if (db.exec("UPDATE accounts SET last_post_ms = ? WHERE login = ? AND last_post_ms <= ?",
                {req.now_ms, req.login, req.now_ms - post_interval_ms}) == 0) {
      return "no";
    }
    db.exec("INSERT INTO chat (login, message, posted_ms) VALUES (?, ?, ?)",
            {req.login, message, req.now_ms});
    return "ok";
  });
}

std::string handle_rating(Db& db, const Request&) {
  auto rows = db.query(
      "SELECT login, dark_energy FROM accounts ORDER BY dark_energy DESC, login LIMIT 100");
  return compose("Players rating (dark energy):", rows, "\nNo players yet.",
                 [](const Row& r, std::size_t place) {
                   return std::to_string(place) + ". " + r.text(0) + " " +
                          format_number(r.number(1));
                 });
}

std::string handle_clan_list(Db& db, const Request&) {
  auto rows = db.query(
      "SELECT name, members, fee, slogan FROM clans ORDER BY members DESC, name LIMIT 100");
  return compose("Clans:", rows, "\nNo clans yet.", [](const Row& r, std::size_t place) {
    std::string line = std::to_string(place) + ". " + r.text(0) + ": " + r.text(1) +
                       " members, entry fee " + format_number(r.number(2));
    if (!r.text(3).empty()) line += ". " + one_line(r.text(3));
    return line;
  });
}

std::string handle_clan_members(Db& db, const Request& req) {
  std::string_view clan = req.form.at("clan_name");
  auto leader = db.query("SELECT leader FROM clans WHERE name = ?", {clan});
  if (leader.empty()) return "no";
  auto rows = db.query(
      "SELECT login, dark_energy FROM accounts WHERE clan = ?"
      " ORDER BY dark_energy DESC, login LIMIT 200",
      {clan});
  const std::string& lead = leader[0].text(0);
  return compose("Clan member list:", rows, "", [&](const Row& r, std::size_t place) {
    std::string line = std::to_string(place) + ". " + r.text(0) + " " + format_number(r.number(1));
    if (r.text(0) == lead) line += " (leader)";
    return line;
  });
}

}  // namespace vx::server
