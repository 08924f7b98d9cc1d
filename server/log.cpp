#include "log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <stdexcept>

namespace vx::server {
namespace {

constexpr std::size_t path_max = 128;

// A path is written as printable ASCII only, so no request can forge or break a log line.
void append_path(std::string& out, std::string_view path) {
  for (char c : path.substr(0, path_max)) {
    out += (c > 0x20 && c < 0x7f) ? c : '?';
  }
}

std::size_t format_time(std::time_t t, char* out, std::size_t size) {
  std::tm tm;
  gmtime_r(&t, &tm);
  return std::strftime(out, size, "%Y-%m-%dT%H:%M:%SZ ", &tm);
}

// The bytes of the whole lines at the start of text that fit into room.
std::size_t whole_lines_within(std::string_view text, std::size_t room) {
  if (text.size() <= room) return text.size();
  if (room == 0) return 0;
  std::size_t end = text.rfind('\n', room - 1);
  return end == std::string_view::npos ? 0 : end + 1;
}

void write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t n = ::write(fd, text.data(), text.size());
    if (n <= 0) return;  // a full disk loses log lines, never the service
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace

// stderr, or a file of at most max_bytes that rotates into FILE.1.
class Log::File {
 public:
  File() : fd_(2) {}
  File(std::string path, std::size_t max_bytes, bool take_stderr)
      : path_(std::move(path)), max_bytes_(max_bytes), take_stderr_(take_stderr) {
    open();
  }
  ~File() {
    if (!path_.empty()) ::close(fd_);
  }

  // Whole lines: a line that does not fit starts the next file.
  void write(std::string_view lines) {
    if (path_.empty()) return write_all(fd_, lines);
    while (!lines.empty()) {
      std::size_t used = size();
      std::size_t fits = whole_lines_within(lines, used < max_bytes_ ? max_bytes_ - used : 0);
      if (fits == 0 && used > 0) {
        rotate();
        continue;
      }
      if (fits == 0) fits = std::min(lines.size(), max_bytes_);  // a line longer than a file
      write_all(fd_, lines.substr(0, fits));
      lines.remove_prefix(fits);
    }
  }

 private:
  void open() {
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0640);
    if (fd_ < 0) throw std::runtime_error("cannot open the log " + path_);
    if (take_stderr_) ::dup2(fd_, 2);
  }

  // Counted from the file, so what others write to stderr counts too.
  std::size_t size() const {
    struct stat st;
    return ::fstat(fd_, &st) == 0 ? static_cast<std::size_t>(st.st_size) : 0;
  }

  void rotate() {
    ::close(fd_);
    std::rename(path_.c_str(), (path_ + ".1").c_str());
    open();
  }

  std::string path_;  // "" for stderr
  std::size_t max_bytes_ = 0;
  bool take_stderr_ = false;
  int fd_ = -1;
};

Log::Log(const LogOptions& options) {
  std::size_t max = std::max(options.max_bytes, log_min_bytes);
  main_ = options.file.empty() ? std::make_unique<File>()
                               : std::make_unique<File>(options.file, max, true);
  if (options.access == "-") {
    access_ = main_.get();
  } else if (options.access != "off") {
    own_access_ = std::make_unique<File>(options.access, max, false);
    access_ = own_access_.get();
  }
}

Log::~Log() = default;

void Log::Lines::add(std::string_view path, unsigned status, double ms) {
  std::time_t now = std::time(nullptr);
  if (now != second_) {
    second_ = now;
    stamp_size_ = format_time(now, stamp_, sizeof stamp_);
  }
  char tail[40];
  int n = std::snprintf(tail, sizeof tail, " %u %.3fms\n", status, ms);
  text_.append(stamp_, stamp_size_);
  append_path(text_, path);
  text_.append(tail, static_cast<std::size_t>(n));
}

void Log::write(Lines& lines) {
  if (lines.text_.empty()) return;
  if (access_) {
    std::lock_guard lock(mutex_);
    access_->write(lines.text_);
  }
  lines.text_.clear();
}

void Log::error(std::string_view text) {
  char stamp[24];
  std::string line(stamp, format_time(std::time(nullptr), stamp, sizeof stamp));
  line += "vexilon-server: ";
  line += text;
  line += '\n';
  std::lock_guard lock(mutex_);
  main_->write(line);
}

}  // namespace vx::server
