/*
 * Collects one text line per request in memory and appends the lines to stderr or a file in
 * batches. Threads share a single buffer under a mutex, which is emptied once it reaches 64 KiB,
 * on flush, and at destruction. With logging off there is no output stream, and writes return at
 * once.
 */
#include "access_log.h"

#include <ctime>
#include <stdexcept>

namespace vx::server {
namespace {

constexpr std::size_t flush_above = 64 * 1024;
constexpr std::size_t path_max = 128;

// A path is written as printable ASCII only, so no request can forge or break a log line.
void append_path(std::string& out, std::string_view path) {
  for (char c : path.substr(0, path_max)) {
    // Spaces become '?' too, so a path stays one field. Bytes from 0x80 up fail one of the two
    // bounds whether char is signed or not.
    out += (c > 0x20 && c < 0x7f) ? c : '?';
  }
}

}  // namespace

AccessLog::AccessLog(const std::string& where) {
  if (where == "off") return;
  if (where == "-") {
    out_ = stderr;
    return;
  }
  out_ = std::fopen(where.c_str(), "a");
  if (!out_) throw std::runtime_error("cannot open the access log " + where);
  owned_ = true;
}

AccessLog::~AccessLog() {
  // Buffered lines must go out before the file is closed.
  flush();
  if (owned_) std::fclose(out_);
}

void AccessLog::write(std::string_view path, unsigned status, double ms) {
  if (!out_) return;
  std::time_t now = std::time(nullptr);
  std::tm tm;
  gmtime_r(&now, &tm);
  char head[40], tail[40];
  std::strftime(head, sizeof head, "%Y-%m-%dT%H:%M:%SZ ", &tm);
  std::snprintf(tail, sizeof tail, " %u %.3fms\n", status, ms);
  // The time and tail are formatted before locking, which keeps the lock short.
  std::lock_guard lock(mutex_);
  buffer_ += head;
  append_path(buffer_, path);
  buffer_ += tail;
  if (buffer_.size() >= flush_above) write_out();
}

void AccessLog::flush() {
  std::lock_guard lock(mutex_);
  write_out();
}

void AccessLog::write_out() {
  if (!out_ || buffer_.empty()) return;
  std::fwrite(buffer_.data(), 1, buffer_.size(), out_);
  std::fflush(out_);
  buffer_.clear();
}

}  // namespace vx::server
