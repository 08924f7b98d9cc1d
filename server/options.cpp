/*
 * Turns the command line into an Options value: defaults first, then the database URL from the
 * environment, then the arguments from left to right, so a later source overrides an earlier one.
 * parse_options looks up each option that takes a value in a table of setters, which write into
 * the Options being built; numbers are checked by positive and log_bytes. Words that are no option
 * are gathered in order and left for the caller to interpret. A mistake is thrown as
 * std::invalid_argument.
 */
#include "options.h"

#include <cstdlib>
#include <functional>
#include <map>
#include <stdexcept>

namespace vx::server {

// Printed on stdout for --help, and on stderr after the message of a std::invalid_argument. The
// defaults and limits in it are plain text, so a change to HttpOptions, ServiceOptions, LogOptions
// or log_min_bytes has to be repeated here.
const char* usage_text = R"(usage:
  vexilon-server [serve] [options]      run the game server
  vexilon-server migrate [--db URL]     create or update the database schema, then exit
  vexilon-server promo add CODE --uses N --gift JSON [--db URL]
  vexilon-server promo list [--db URL]

options:
  --listen IP:PORT         address to serve (default 127.0.0.1:8765; port 0 picks a free one)
  --web DIR                serve the files of DIR (the browser build) beside the endpoints
  --db URL                 sqlite:PATH or postgresql://... (default sqlite:vexilon-server.db,
                           or the VEXILON_SERVER_DB environment variable when set)
  --guest-password TEXT    password of the user "Guest" (default: the game's default)
  --threads N              network threads (default 2)
  --workers N              database worker threads (default 2 on SQLite, 8 on PostgreSQL)
  --hash-workers N         password hashing threads, 64 MiB each while busy (default 2)
  --queue N                requests waiting per pool before "busy" answers (default 4096)
  --idle-timeout SECONDS   close keep-alive connections idle this long (default 75)
  --header-timeout SECONDS a request's header must arrive within this (default 10)
  --max-connections N      open connections at most (default 20000)
  --max-connections-per-address N
                           open connections of one client at most, never more than a
                           quarter of --max-connections (default 500); an IPv6 client is
                           counted by its /64
  --trusted-proxy IP       a reverse proxy whose X-Forwarded-For names the client; its own
                           connections are not capped (repeat for several)
  --log FILE               the server's log (errors, and the request lines unless
                           --access-log says otherwise) goes to FILE instead of stderr
  --log-max-bytes N        a log file past N bytes moves to FILE.1 and starts anew, so a
                           log takes at most twice N (default 10485760, at least 4096)
  --access-log -|off|FILE  one line per request: time, path, status, duration (default -,
                           the server's log)
  --self-raise-interval SECONDS
                           a player may raise their own dark energy (by 1, as a null-bomb
                           does) once in this time (default 900)
  --test-clock-file FILE   tests only: wall time runs ahead by the milliseconds in FILE
  --allow-readable-db      start on a SQLite file that other users may read (it holds the
                           password hashes; by default such a file is refused)
  --sqlite-sync normal|full
                           normal: a commit survives a killed server, a power cut may lose
                           the last ones; full: wait for the disk on every commit (default
                           normal)
)";

namespace {

// Accepts 1 to 1000000, which makes the cast to int lossless; name is used only in the message.
int positive(const std::string& name, const std::string& value) {
  char* end = nullptr;
  long v = std::strtol(value.c_str(), &end, 10);
  // end stops at the first character that does not belong to the number: "20s" leaves it on the s
  // and is refused. A number too big for long comes back as LONG_MAX or LONG_MIN and fails the
  // range test, so errno need not be read.
  if (value.empty() || *end || v < 1 || v > 1000000) {
    throw std::invalid_argument(name + " wants a whole number from 1");
  }
  return static_cast<int>(v);
}

std::size_t log_bytes(const std::string& value) {
  char* end = nullptr;
  unsigned long long v = std::strtoull(value.c_str(), &end, 10);
  // strtoull accepts a minus sign and wraps the value: "-18446744073709547520" would come out as
  // 4096 and pass the range test, so the sign has its own test. An overflow gives ULLONG_MAX,
  // which the upper bound of 2^40 refuses.
  if (value.empty() || *end || value[0] == '-' || v < log_min_bytes || v > (1ull << 40)) {
    throw std::invalid_argument("--log-max-bytes wants a number of bytes from 4096");
  }
  return static_cast<std::size_t>(v);
}

}  // namespace

Options parse_options(int argc, char** argv) {
  Options o;
  o.service.guest_password = default_guest_password;
  const char* env_db = std::getenv("VEXILON_SERVER_DB");
  // A variable that is set but empty counts as unset. --db is applied later and overrides both.
  o.service.db_url = env_db && *env_db ? env_db : default_db;

  using Set = std::function<void(const std::string&)>;
  // The setters hold o by reference, so the table must not outlive this call. A repeated option
  // overwrites its earlier value, except --trusted-proxy, which adds to a list.
  const std::map<std::string, Set> setters = {
      {"--listen", [&](const std::string& v) { o.http.listen = v; }},
      {"--web", [&](const std::string& v) { o.http.web_dir = v; }},
      {"--db", [&](const std::string& v) { o.service.db_url = v; }},
      {"--guest-password", [&](const std::string& v) { o.service.guest_password = v; }},
      {"--threads", [&](const std::string& v) { o.http.threads = positive("--threads", v); }},
      {"--workers", [&](const std::string& v) { o.service.workers = positive("--workers", v); }},
      {"--hash-workers",
       [&](const std::string& v) { o.service.hash_workers = positive("--hash-workers", v); }},
      {"--queue", [&](const std::string& v) { o.service.queue_limit = positive("--queue", v); }},
      {"--self-raise-interval",
       [&](const std::string& v) {
         o.service.self_raise_interval_s = positive("--self-raise-interval", v);
       }},
      {"--idle-timeout",
       [&](const std::string& v) { o.http.idle_timeout_s = positive("--idle-timeout", v); }},
      {"--header-timeout",
       [&](const std::string& v) { o.http.header_timeout_s = positive("--header-timeout", v); }},
      {"--max-connections",
       [&](const std::string& v) { o.http.max_connections = positive("--max-connections", v); }},
      {"--max-connections-per-address",
       [&](const std::string& v) {
         o.http.max_connections_per_address = positive("--max-connections-per-address", v);
       }},
      {"--trusted-proxy", [&](const std::string& v) { o.http.trusted_proxies.push_back(v); }},
      {"--log", [&](const std::string& v) { o.log.file = v; }},
      {"--log-max-bytes", [&](const std::string& v) { o.log.max_bytes = log_bytes(v); }},
      {"--access-log", [&](const std::string& v) { o.log.access = v; }},
      {"--test-clock-file", [&](const std::string& v) { o.test_clock_file = v; }},
      {"--sqlite-sync",
       [&](const std::string& v) {
         if (v != "normal" && v != "full") {
           throw std::invalid_argument("--sqlite-sync wants normal or full");
         }
         o.service.db.sqlite_full_sync = v == "full";
       }},
      {"--uses", [&](const std::string& v) { o.uses = v; }},
      {"--gift", [&](const std::string& v) { o.gift = v; }},
  };
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      // Only sets a flag: parsing goes on, so a bad option after --help still throws.
      o.help = true;
    } else if (arg == "--allow-readable-db") {
      o.service.db.allow_readable_sqlite_file = true;
    } else if (auto it = setters.find(arg); it != setters.end()) {
      // The next argument is taken as the value whatever it looks like: "--log --web" names the
      // log file "--web". The ++i below steps over it, so it is not parsed again.
      if (i + 1 >= argc) throw std::invalid_argument(arg + " wants a value");
      it->second(argv[++i]);
    } else if (arg.starts_with("--")) {
      // Keeps a mistyped option from being taken for a command word. A single dash is not caught:
      // "-x" ends up in words.
      throw std::invalid_argument("unknown option " + arg);
    } else {
      o.words.push_back(arg);
    }
  }
  return o;
}

}  // namespace vx::server
