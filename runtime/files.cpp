// Owns the documents directory and the config directory override.
#include "runtime/files.h"

#include <SDL.h>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <pwd.h>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace vx::rt {
namespace {

namespace fs = std::filesystem;

struct Dirs {
  std::string documents;
  std::string config_override;
};

Dirs& dirs() {
  static Dirs d;
  return d;
}

std::string sdl_pref_path() {
  char* path = SDL_GetPrefPath("", "vexilon");
  if (!path) return "";
  std::string result = path;
  SDL_free(path);
  return result;
}

bool is_plain_name(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

std::string document_path(std::string_view name) {
  return (fs::path(dirs().documents) / std::string(name)).string();
}

bool write_all(int fd, std::string_view content) {
  while (!content.empty()) {
    ssize_t n = ::write(fd, content.data(), content.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    content.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

std::optional<std::string> read_all(int fd) {
  std::string content;
  char buffer[4096];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) return content;
    content.append(buffer, static_cast<size_t>(n));
  }
}

// A name no other writer (another process on the same directory included) can hold.
std::string temporary_path_for(const fs::path& target) {
  static unsigned counter = 0;
  std::string name(1, '.');  // built by appending: GCC 12 warns falsely on "literal" + string
  name += target.filename().string();
  name += '.';
  name += std::to_string(::getpid());
  name += '.';
  name += std::to_string(++counter);
  name += ".tmp";
  return (target.parent_path() / name).string();
}

// The process id inside one of our temporary names, or 0 when the name is not one of them.
pid_t writer_of_temporary(const std::string& name) {
  if (name.size() < 6 || name[0] != '.' || !name.ends_with(".tmp")) return 0;
  std::string_view rest(name.data(), name.size() - 4);  // ".KEY.PID.N"
  size_t counter_dot = rest.rfind('.');
  if (counter_dot == std::string_view::npos || counter_dot == 0) return 0;
  size_t pid_dot = rest.rfind('.', counter_dot - 1);
  if (pid_dot == std::string_view::npos || pid_dot == 0) return 0;
  std::string pid_text(rest.substr(pid_dot + 1, counter_dot - pid_dot - 1));
  if (pid_text.empty() || pid_text.find_first_not_of("0123456789") != std::string::npos) return 0;
  return static_cast<pid_t>(std::strtol(pid_text.c_str(), nullptr, 10));
}

// A writer killed between creating its temporary file and the rename leaves the file behind;
// sweep those of processes that no longer run, so kills over months do not pile them up.
void remove_stale_temporaries(const std::string& dir) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    pid_t writer = writer_of_temporary(entry.path().filename().string());
    if (writer <= 0 || writer == ::getpid()) continue;
    if (::kill(writer, 0) != 0 && errno == ESRCH) fs::remove(entry.path(), ec);
  }
}

std::string home_dir() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return ".";
}

}  // namespace

std::string init_documents_dir(const std::string& dir) {
  std::string chosen = dir.empty() ? sdl_pref_path() : dir;
  if (chosen.empty()) return std::string("cannot find a per-user data directory: ") + SDL_GetError();
  std::error_code ec;
  fs::create_directories(chosen, ec);
  if (ec || !fs::is_directory(chosen)) {
    return "cannot create the documents directory " + chosen + ": " +
           (ec ? ec.message() : std::string("not a directory"));
  }
  dirs().documents = chosen;
  remove_stale_temporaries(chosen);
  return "";
}

const std::string& documents_dir() { return dirs().documents; }

std::optional<std::string> read_document(std::string_view name) {
  if (!is_plain_name(name)) return std::nullopt;
  return read_file(document_path(name));
}

bool write_document(std::string_view name, std::string_view content) {
  if (!is_plain_name(name)) return false;
  return write_file_atomic(document_path(name), content);
}

bool delete_document(std::string_view name) {
  if (!is_plain_name(name)) return false;
  return ::unlink(document_path(name).c_str()) == 0 || errno == ENOENT;
}

std::string user_config_dir() {
  if (!dirs().config_override.empty()) return dirs().config_override;
  // The base directory spec wants an absolute path; a relative one is ignored.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/') return xdg;
  return home_dir() + "/.config";
}

void set_user_config_dir(const std::string& dir) { dirs().config_override = dir; }

std::string app_config_dir() { return user_config_dir() + "/vexilon"; }

std::optional<std::string> read_file(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::optional<std::string> content;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) content = read_all(fd);
  ::close(fd);
  return content;
}

// No fsync: rename() within one directory is atomic for any process, so a crash or SIGKILL of
// the game leaves either the old or the new file. Only a power cut before the kernel writes the
// data back could lose the new content, and the game writes dozens of documents a minute, each
// fsync costing milliseconds on a phone's flash.
bool write_file_atomic(const std::string& path, std::string_view content, mode_t mode) {
  std::string temporary = temporary_path_for(fs::path(path));
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) return false;
  bool written = write_all(fd, content);
  bool closed = ::close(fd) == 0;
  if (written && closed && ::rename(temporary.c_str(), path.c_str()) == 0) return true;
  ::unlink(temporary.c_str());
  return false;
}

}  // namespace vx::rt
