/*
 * Runs the server under test as a child process and talks to it over HTTP on loopback. Starting it
 * spawns the executable, reads its stdout through a pipe until it names its port, and keeps the
 * pid; stopping it reaps that pid, after which it no longer counts as running. The client keeps
 * one connection open between requests and opens a new one when the old one fails or is closed.
 * The access log, the clock file and a SQLite database share one temporary folder, so separate
 * processes see the same time and data.
 */
#include "support.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/beast/http.hpp>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

extern char** environ;

namespace vx::test {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

std::string form_body(const Fields& fields) {
  std::string body;
  for (const auto& [name, value] : fields) {
    if (!body.empty()) body += '&';
    body += form_encode(name) + "=" + form_encode(value);
  }
  return body;
}

struct HttpClient::Impl {
  net::io_context ioc;
  // Declared after ioc because it works on that context and must be destroyed before it.
  beast::tcp_stream stream{ioc};
  beast::flat_buffer buffer;
  bool connected = false;
};

HttpClient::HttpClient(unsigned short port, std::string from)
    : port_(port), from_(std::move(from)), impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is complete, as unique_ptr needs the full type to delete it.
HttpClient::~HttpClient() = default;

void HttpClient::set_header(const std::string& name, const std::string& value) {
  headers_.emplace_back(name, value);
}

Answer HttpClient::post(const std::string& path, const Fields& fields) {
  return send("POST", path, form_body(fields));
}

Answer HttpClient::send(const std::string& method, const std::string& path,
                        const std::string& body) {
  try {
    return exchange(method, path, body);
  } catch (const beast::system_error&) {
    // A keep-alive connection the server closed in between: one fresh try.
    impl_->connected = false;
    // An error from this second exchange reaches the caller.
    return exchange(method, path, body);
  }
}

Answer HttpClient::exchange(const std::string& method, const std::string& path,
                            const std::string& body) {
  auto& s = impl_->stream;
  if (!impl_->connected) {
    beast::error_code ignored;
    s.socket().close(ignored);
    // Bytes left from the old connection would be read as the start of the next response.
    impl_->buffer.clear();
    s.socket().open(net::ip::tcp::v4());
    // Port 0 lets the system choose the port; only the source address is fixed, and that has to
    // happen before connect.
    s.socket().bind(net::ip::tcp::endpoint(net::ip::make_address(from_), 0));
    s.connect(net::ip::tcp::endpoint(net::ip::make_address("127.0.0.1"), port_));
    impl_->connected = true;
  }
  http::request<http::string_body> req{http::string_to_verb(method), path, 11};
  req.set(http::field::host, "127.0.0.1");
  req.set("Content-Type", "application/x-www-form-urlencoded");
  req.set("Accept-Language", "en-US");
  for (const auto& [name, value] : headers_) req.set(name, value);
  req.body() = body;
  // Sets Content-Length from the body, so the body must be in place by now.
  req.prepare_payload();
  s.expires_after(std::chrono::seconds(60));
  http::write(s, req);
  http::response_parser<http::string_body> parser;
  parser.body_limit(64 * 1024 * 1024);
  http::read(s, impl_->buffer, parser);
  auto res = parser.release();
  if (!res.keep_alive()) impl_->connected = false;
  return {res.result_int(), res.body()};
}

std::string server_binary() {
  const char* bin = std::getenv("VX_SERVER_BIN");
  if (!bin || !*bin) throw std::runtime_error("VX_SERVER_BIN is not set");
  return bin;
}

const std::string& temp_dir() {
  static const std::string dir = [] {
    // mkdtemp overwrites the X's in place, and the static runs this once per process.
    std::string tmpl = "/tmp/vx-server-test-XXXXXX";
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    return tmpl;
  }();
  return dir;
}

namespace {

std::string clock_file() { return temp_dir() + "/clock-shift-ms"; }

}  // namespace

void advance_server_clock(std::int64_t ms) {
  static std::int64_t shift = 0;
  // The file holds the total shift, not the step: two calls with 900000 write 1800000.
  shift += ms;
  std::FILE* f = std::fopen((clock_file() + ".new").c_str(), "w");
  if (!f) throw std::runtime_error("cannot write the clock file");
  std::fprintf(f, "%lld\n", static_cast<long long>(shift));
  std::fclose(f);
  // Renamed into place, so a server never reads a half-written number.
  std::rename((clock_file() + ".new").c_str(), clock_file().c_str());
}

ServerProcess::ServerProcess(const std::string& sqlite_name) {
  const char* pg = std::getenv("VX_TEST_DB");
  db_url_ = pg && *pg ? std::string(pg) : "sqlite:" + temp_dir() + "/" + sqlite_name;
}

ServerProcess::~ServerProcess() {
  if (running()) stop();
}

namespace {

// Starts args[0] with its stdout (and stderr when both) going into a new pipe; returns the
// reading end.
int spawn(const std::vector<std::string>& args, pid_t& pid, bool with_stderr) {
  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("pipe failed");
  // argv points into these strings, so copy must live until posix_spawn returns.
  std::vector<std::string> copy = args;
  std::vector<char*> argv;
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  if (with_stderr) posix_spawn_file_actions_adddup2(&actions, out[1], 2);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // If the parent kept this writing end, read would not report end of file after the child exits.
  close(out[1]);
  if (rc != 0) {
    close(out[0]);
    throw std::runtime_error("cannot start " + args[0]);
  }
  return out[0];
}

}  // namespace

void ServerProcess::start(const std::vector<std::string>& extra) {
  std::vector<std::string> args = {server_binary(),   "--listen",          "127.0.0.1:0",
                                   "--db",            db_url_,             "--access-log",
                                   temp_dir() + "/access.log", "--test-clock-file", clock_file()};
  args.insert(args.end(), extra.begin(), extra.end());
  int out = spawn(args, pid_, false);
  // The server says where it listens once it is ready; wait for that line (or its exit).
  std::string line;
  // The 60 seconds apply to each byte, not to the whole line; a server that exits ends the loop
  // through a read of 0.
  pollfd p{out, POLLIN, 0};
  char c;
  while (line.find('\n') == std::string::npos && poll(&p, 1, 60000) > 0 && read(out, &c, 1) == 1) {
    line += c;
  }
  close(out);
  auto colon = line.rfind(':');
  if (!line.starts_with("listening on ") || colon == std::string::npos) {
    kill_hard();
    throw std::runtime_error("the server did not start: " + line);
  }
  port_ = static_cast<unsigned short>(std::atoi(line.c_str() + colon + 1));
}

void ServerProcess::kill_hard() {
  // kill with -1 would signal every process this user may signal, and 0 the whole process group.
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

void ServerProcess::stop() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

std::pair<int, std::string> ServerProcess::admin(const std::vector<std::string>& args) const {
  std::vector<std::string> all = {server_binary()};
  all.insert(all.end(), args.begin(), args.end());
  all.insert(all.end(), {"--db", db_url_});
  pid_t pid;
  int out = spawn(all, pid, true);
  std::string text;
  char buf[4096];
  while (true) {
    // Reads to the end before waitpid, since a child blocked on a full pipe would not exit.
    ssize_t n = read(out, buf, sizeof buf);
    if (n <= 0) break;
    text.append(buf, static_cast<std::size_t>(n));
  }
  close(out);
  int status = 0;
  waitpid(pid, &status, 0);
  // -1 stands for a child ended by a signal.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
}

}  // namespace vx::test
