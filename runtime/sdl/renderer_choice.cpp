// The renderer choice: the names of software GLs, the decision, and the probe in a child process.
#include "runtime/sdl/renderer_choice.h"

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace vx::rt {
namespace {

constexpr int probe_timeout_ms = 5000;  // a GL that takes longer is no GPU worth waiting for
constexpr size_t probe_answer_max = 256;

std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// The child: one hidden window with a GL context, its GL_RENDERER written to fd. What the GL
// libraries say while they look for a device is not the player's business.
[[noreturn]] void answer_probe(int fd) {
  int quiet = open("/dev/null", O_WRONLY);
  if (quiet >= 0) {
    dup2(quiet, STDOUT_FILENO);
    dup2(quiet, STDERR_FILENO);
  }
  std::string answer;
  if (SDL_Init(SDL_INIT_VIDEO) == 0) {
    SDL_Window* w = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext gl = w ? SDL_GL_CreateContext(w) : nullptr;
    using GetString = const unsigned char* (*)(unsigned);
    auto get_string = gl ? reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString")) : nullptr;
    constexpr unsigned gl_renderer = 0x1F01;  // GL_RENDERER
    if (const unsigned char* name = get_string ? get_string(gl_renderer) : nullptr)
      answer = reinterpret_cast<const char*>(name);
  }
  answer = answer.substr(0, probe_answer_max);
  ssize_t written = answer.empty() ? 0 : write(fd, answer.data(), answer.size());
  _exit(written < 0 ? 1 : 0);  // nothing of the parent's to flush or tear down here
}

// What the child wrote before it closed the pipe, within the timeout; empty otherwise.
std::string read_probe(int fd) {
  std::string got;
  char buf[probe_answer_max];
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, probe_timeout_ms) <= 0) return "";
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return got;
    got.append(buf, static_cast<size_t>(n));
  }
}

}  // namespace

bool is_software_gl(std::string_view gl_renderer) {
  std::string name = lower(gl_renderer);
  for (const char* soft : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
    if (name.find(soft) != std::string::npos) return true;
  return false;
}

std::optional<RendererChoice> choice_without_gl(RendererRequest request, std::string_view video_driver,
                                                std::string_view render_driver) {
  if (request == RendererRequest::soft) return RendererChoice{true, "--renderer soft"};
  if (request == RendererRequest::gpu) return RendererChoice{false, "--renderer gpu"};
  if (lower(render_driver) == "software") return RendererChoice{true, "SDL_RENDER_DRIVER=software"};
  std::string driver = lower(video_driver);
  if (driver == "dummy" || driver == "offscreen") return RendererChoice{true, "the " + driver + " video driver has no GPU"};
  return std::nullopt;
}

RendererChoice decide_renderer(RendererRequest request, std::string_view video_driver,
                               std::string_view render_driver, const std::optional<std::string>& gl_renderer) {
  if (auto known = choice_without_gl(request, video_driver, render_driver)) return *known;
  if (!gl_renderer || gl_renderer->empty()) return {true, "no OpenGL on this display"};
  if (is_software_gl(*gl_renderer)) return {true, "GL is " + *gl_renderer + ", a software rasteriser"};
  return {false, *gl_renderer};
}

std::optional<std::string> probe_gl_renderer() {
  if (const char* told = std::getenv("VEXILON_GL_RENDERER")) return std::string(told);
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return std::nullopt;
  pid_t child = fork();
  if (child == 0) {
    close(pipe_fds[0]);
    answer_probe(pipe_fds[1]);
  }
  close(pipe_fds[1]);
  if (child < 0) {
    close(pipe_fds[0]);
    return std::nullopt;
  }
  std::string answer = read_probe(pipe_fds[0]);
  close(pipe_fds[0]);
  kill(child, SIGKILL);  // done or stuck, it has nothing more to say
  while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
  }
  if (answer.empty()) return std::nullopt;
  return answer;
}

RendererChoice choose_renderer(RendererRequest request) {
  std::string video = env("SDL_VIDEODRIVER"), render = env("SDL_RENDER_DRIVER");
  if (auto known = choice_without_gl(request, video, render)) return *known;
  return decide_renderer(request, video, render, probe_gl_renderer());
}

}  // namespace vx::rt
