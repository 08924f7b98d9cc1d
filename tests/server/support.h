// Test support: a real vexilon-server process on loopback, and an HTTP client that sends what
// the game sends (POST, form-encoded body, exactly the game's two headers).
#pragma once

#include <sys/types.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runtime/http.h"

namespace vx::test {

using Fields = std::vector<std::pair<std::string, std::string>>;

// Bodies are encoded by the game's own encoder, so the suite speaks exactly what the game sends.
using vx::rt::form_encode;
std::string form_body(const Fields& fields);

struct Answer {
  unsigned status = 0;
  std::string body;
};

class HttpClient {
 public:
  // from: the loopback address the client connects from (any of 127.0.0.0/8), so tests can
  // play several hosts.
  explicit HttpClient(unsigned short port, std::string from = "127.0.0.1");
  ~HttpClient();

  // A header sent with every request from now on (besides the game's two).
  void set_header(const std::string& name, const std::string& value);

  // POST path with the fields form-encoded; reconnects when the server closed the connection.
  Answer post(const std::string& path, const Fields& fields);
  // Any method and raw body, with the game's two headers.
  Answer send(const std::string& method, const std::string& path, const std::string& body);

 private:
  Answer exchange(const std::string& method, const std::string& path, const std::string& body);

  unsigned short port_;
  std::string from_;
  Fields headers_;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A vexilon-server process. The executable comes from VX_SERVER_BIN, the database from
// VX_TEST_DB when set (a PostgreSQL address), else a SQLite file in a fresh temporary folder.
class ServerProcess {
 public:
  // sqlite_name: the SQLite file's name inside the temporary folder (ignored on PostgreSQL).
  explicit ServerProcess(const std::string& sqlite_name = "server.db");
  ~ServerProcess();

  // extra: options added to the server's command line.
  void start(const std::vector<std::string>& extra = {});
  void kill_hard();  // SIGKILL, then reaps it
  void stop();       // SIGTERM, then reaps it
  bool running() const { return pid_ > 0; }

  unsigned short port() const { return port_; }
  const std::string& db_url() const { return db_url_; }
  bool on_sqlite() const { return db_url_.starts_with("sqlite:"); }
  std::string sqlite_path() const { return db_url_.substr(7); }
  // Runs the executable with args and --db; its exit status and what it printed.
  std::pair<int, std::string> admin(const std::vector<std::string>& args) const;

 private:
  std::string db_url_;
  pid_t pid_ = -1;
  unsigned short port_ = 0;
};

// Every server the tests start reads wall time through one file (--test-clock-file); this
// moves it on for all of them.
void advance_server_clock(std::int64_t ms);

std::string server_binary();
// A fresh temporary folder for this test process.
const std::string& temp_dir();

}  // namespace vx::test
