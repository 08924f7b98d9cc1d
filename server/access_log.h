// The access log: one line per request with its time, path, status and duration, nothing more
// (no body, login, password or address). Lines are buffered and written out every second, so
// logging costs no write call per request.
#pragma once

#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

namespace vx::server {

class AccessLog {
 public:
  // "-" for stderr, "off" for none, else a file appended to.
  explicit AccessLog(const std::string& where);
  ~AccessLog();
  AccessLog(const AccessLog&) = delete;
  AccessLog& operator=(const AccessLog&) = delete;

  // Any thread.
  void write(std::string_view path, unsigned status, double ms);
  void flush();

 private:
  void write_out();  // with mutex_ held

  std::FILE* out_ = nullptr;
  bool owned_ = false;
  std::mutex mutex_;
  std::string buffer_;
};

}  // namespace vx::server
