// Owns the documents directory and the config directory override.
#include "runtime/files.h"

#include <SDL.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <pwd.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include "runtime/console.h"

namespace vx::rt {
namespace {

namespace fs = std::filesystem;

struct Dirs {
  std::string documents;
  std::string config_override;
  std::set<std::string, std::less<>> unreadable;  // documents whose last read was refused
  std::set<std::string, std::less<>> unwritable;  // documents whose last write failed
  void (*changed)() = nullptr;                     // set_documents_changed_hook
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

// Opens without blocking, since a FIFO in the way would wait for a writer for ever, and reads
// only a regular file. `why` (when given) gets the reason for anything but a missing file.
std::optional<std::string> read_regular(const std::string& path, int flags, std::string* why) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | flags);
  if (fd < 0) {
    int error = errno;
    if (why && error != ENOENT) *why = error == ELOOP ? "a symbolic link" : std::strerror(error);
    return std::nullopt;
  }
  std::optional<std::string> content;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    if (why) *why = std::strerror(errno);
  } else if (!S_ISREG(st.st_mode)) {
    if (why) *why = "not a regular file";
  } else {
    content = read_all(fd);
    if (!content && why) *why = std::strerror(errno);
  }
  ::close(fd);
  return content;
}

// One console line when a document first gives trouble, none while it keeps doing so (a
// periodic save comes back every minute, a document may be read more than once), and a new one
// once it worked in between. An empty trouble is a success.
void report_once(std::set<std::string, std::less<>>& troubled, std::string_view name,
                 const std::string& trouble) {
  auto known = troubled.find(name);
  if (trouble.empty()) {
    if (known != troubled.end()) troubled.erase(known);
  } else if (known == troubled.end()) {
    troubled.emplace(name);
    console(trouble);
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

void documents_changed() {
  if (dirs().changed) dirs().changed();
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
  dirs().unreadable.clear();
  dirs().unwritable.clear();
  remove_stale_temporaries(chosen);
  return "";
}

const std::string& documents_dir() { return dirs().documents; }

std::optional<std::string> read_document(std::string_view name) {
  if (!is_plain_name(name)) return std::nullopt;
  // Links are not followed: a document is a file of this directory, not something elsewhere.
  std::string why;
  std::optional<std::string> content = read_regular(document_path(name), O_NOFOLLOW, &why);
  report_once(dirs().unreadable, name,
              why.empty() ? "" : "document \"" + std::string(name) + "\" skipped: " + why + " (read as no value)");
  return content;
}

bool document_exists(std::string_view name) {
  struct stat st {};
  return is_plain_name(name) && ::lstat(document_path(name).c_str(), &st) == 0;
}

bool document_holds(std::string_view name, std::string_view content) {
  if (!is_plain_name(name)) return false;
  std::optional<std::string> held = read_regular(document_path(name), O_NOFOLLOW, nullptr);
  return held && *held == content;
}

bool write_document(std::string_view name, std::string_view content) {
  if (!is_plain_name(name)) return false;
  bool written = write_file_atomic(document_path(name), content);
  int error = errno;
  report_once(dirs().unwritable, name,
              written ? "" : "cannot write document \"" + std::string(name) + "\": " + std::strerror(error) +
                                 " (said once until a write of it succeeds)");
  if (written) documents_changed();
  errno = error;
  return written;
}

bool delete_document(std::string_view name) {
  if (!is_plain_name(name)) return false;
  if (::unlink(document_path(name).c_str()) == 0) {
    documents_changed();
    return true;
  }
  return errno == ENOENT;
}

void set_documents_changed_hook(void (*hook)()) { dirs().changed = hook; }

std::string user_config_dir() {
  if (!dirs().config_override.empty()) return dirs().config_override;
  // The base directory spec wants an absolute path; a relative one is ignored.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/') return xdg;
  return home_dir() + "/.config";
}

void set_user_config_dir(const std::string& dir) { dirs().config_override = dir; }

std::string app_config_dir() { return user_config_dir() + "/vexilon"; }

std::optional<std::string> read_file(const std::string& path) {
  return read_regular(path, 0, nullptr);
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
  int error = errno;
  ::unlink(temporary.c_str());
  errno = error;
  return false;
}

}  // namespace vx::rt
