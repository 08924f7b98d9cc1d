// HTTP on Boost.Asio.
//
// Design decisions:
// - One event loop per network thread, each with its own acceptor on the shared port
//   (SO_REUSEPORT), so a connection lives on one thread from accept to close: no strands, no
//   locks and no hand-over between threads on the way of a request. Thousands of idle
//   keep-alive clients (each game polls the chat every 5 s) cost memory, not threads.
// - Requests are read by parse_http_request (http_request.h) from the connection's own
//   buffer and answered with a response written straight from the thread; only what the
//   socket cannot take at once waits for it.
// - Reads are answered on the network thread through its own SQLite connection; writes and
//   password hashes go to the service's pools, and their answer comes back to the
//   connection's loop (service.h).
// - One request at a time per connection. Between requests a keep-alive connection may idle
//   for idle_timeout; once a request has begun (and on a fresh connection from the start) its
//   header must arrive within header_timeout, so half-sent requests cannot hold slots. Each
//   loop checks its connections' deadlines once a second.
// - One client (client_address.h) holds at most max_connections_per_address connections, and
//   never more than a quarter of max_connections, so no single host can shut everyone out.
//   Trusted proxies carry many clients and are not capped.
// - Bodies over 1 MiB are refused with 413 before they are read; the rest of such a body is
//   read and dropped (up to a bound) so the client sees the answer rather than a reset.
// - GET /health answers "ok" without any database work, for load balancers.
// - With web_dir, GET and HEAD of its files are answered from memory (static_files.h).
// - Each request gives one log line: time, path, status, duration, gathered per loop.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "log.h"
#include "service.h"

namespace vx::server {

struct HttpOptions {
  std::string listen = "127.0.0.1:8765";  // IP:PORT or [IPv6]:PORT; port 0 picks a free one
  int threads = 2;
  int idle_timeout_s = 75;
  int header_timeout_s = 10;
  std::size_t max_connections = 20000;
  std::size_t max_connections_per_address = 500;
  std::vector<std::string> trusted_proxies;  // whose X-Forwarded-For names the client
  std::string web_dir;                        // --web DIR: the browser build, or none
};

// The connections one client may hold: its setting, at most a quarter of all (and at least 1).
std::size_t connections_per_client(const HttpOptions& options);

inline constexpr std::size_t body_limit = 1024 * 1024;

// Binds the address, prints "listening on ADDR:PORT" on stdout, and serves until SIGINT or
// SIGTERM. Throws when the address cannot be bound.
void serve_http(const HttpOptions& options, Service& service, Log& log);

}  // namespace vx::server
