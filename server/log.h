// The server's log: one line per request with its time, path, status and duration, and the
// operator's error lines. Nothing more: no body, login, password or client address.
//
// Design decisions:
// - Request lines are buffered and written out every second (or when 64 KiB are waiting), so
//   logging costs no write call per request. Error lines are written at once.
// - A log file is bounded: a line that would take it past max_bytes goes into a new file,
//   and the full one becomes FILE.1 (replacing the one before), so a log never holds more
//   than twice max_bytes on disk.
// - When the server's log is a file, the process's stderr goes into it too, so whatever a
//   library prints lands there instead of in an unbounded redirect.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace vx::server {

struct LogOptions {
  std::string file;           // the server's log: "" for stderr, else a file
  std::string access = "-";   // request lines: "-" into the server's log, "off", or a file
  std::size_t max_bytes = 10 * 1024 * 1024;  // per log file
};

inline constexpr std::size_t log_min_bytes = 4096;

class Log {
 public:
  // Throws std::runtime_error when a file cannot be opened.
  explicit Log(const LogOptions& options);
  ~Log();
  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;

  // Any thread.
  void request(std::string_view path, unsigned status, double ms);
  void error(std::string_view text);
  void flush();

  class File;

 private:
  void write_out();  // with mutex_ held

  std::unique_ptr<File> main_;
  std::unique_ptr<File> own_access_;
  File* access_ = nullptr;  // main_, own_access_ or none
  std::mutex mutex_;
  std::string buffer_;
};

}  // namespace vx::server
