// The server's log: one line per request with its time, path, status and duration, and the
// operator's error lines. Nothing more: no body, login, password or client address.
//
// Design decisions:
// - Request lines are gathered by each network thread on its own (Lines) and handed to the
//   log every second or when 64 KiB are waiting, so a request costs no lock and no write
//   call. Error lines are written at once.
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
  // Request lines gathered by one thread.
  class Lines {
   public:
    void add(std::string_view path, unsigned status, double ms);
    bool full() const { return text_.size() >= 64 * 1024; }

   private:
    friend class Log;
    std::string text_;
    long long second_ = -1;  // of the time stamp below
    char stamp_[24] = {};
    std::size_t stamp_size_ = 0;
  };

  // Throws std::runtime_error when a file cannot be opened.
  explicit Log(const LogOptions& options);
  ~Log();
  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;

  // Any thread: whether request lines are kept at all.
  bool keeps_requests() const { return access_ != nullptr; }
  // Any thread: writes out lines and empties them.
  void write(Lines& lines);
  void error(std::string_view text);

  class File;

 private:
  std::unique_ptr<File> main_;
  std::unique_ptr<File> own_access_;
  File* access_ = nullptr;  // main_, own_access_ or none
  std::mutex mutex_;
};

}  // namespace vx::server
