#include "http_server.h"

#include <array>
#include <atomic>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "client_address.h"
#include "string_map.h"

namespace vx::server {
namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;

constexpr std::size_t header_limit = 16 * 1024;
constexpr std::size_t drain_limit = 16 * 1024 * 1024;
constexpr std::size_t first_read_bytes = 4096;
constexpr auto body_timeout = std::chrono::seconds(30);
constexpr auto write_timeout = std::chrono::seconds(30);
constexpr auto drain_timeout = std::chrono::seconds(5);

// Open connections per client; taken at accept, given back when the connection ends.
class ClientSlots {
 public:
  explicit ClientSlots(std::size_t cap) : cap_(cap) {}

  bool take(const std::string& client) {
    std::lock_guard lock(mutex_);
    std::size_t& held = held_[client];
    if (held >= cap_) return false;
    ++held;
    return true;
  }
  void give_back(const std::string& client) {
    std::lock_guard lock(mutex_);
    auto it = held_.find(client);
    if (it != held_.end() && --it->second == 0) held_.erase(it);
  }

 private:
  std::size_t cap_;
  std::mutex mutex_;
  StringMap<std::size_t> held_;
};

struct Shared {
  Service& service;
  Log& log;
  std::chrono::seconds idle;
  std::chrono::seconds header;
  TrustedProxies proxies;
  ClientSlots slots;
  std::atomic<std::size_t> connections{0};
};

// Socket errors and timeouts end a connection quietly; anything else is a malformed request.
bool transport_error(const beast::error_code& ec) {
  return ec == http::error::end_of_stream || ec == beast::error::timeout ||
         ec == net::error::eof || ec.category() == net::error::get_system_category() ||
         ec.category() == net::error::get_misc_category();
}

std::string path_of(beast::string_view target) {
  std::string_view t(target.data(), target.size());
  return std::string(t.substr(0, t.find('?')));
}

class Session : public std::enable_shared_from_this<Session> {
 public:
  // slot: the client whose slot this connection holds, "" for a trusted proxy (not counted).
  Session(tcp::socket&& socket, Shared& shared, net::ip::address peer, std::string slot)
      : stream_(std::move(socket)),
        shared_(shared),
        peer_(peer),
        slot_(std::move(slot)),
        client_(slot_) {
    ++shared_.connections;
  }
  ~Session() {
    if (!slot_.empty()) shared_.slots.give_back(slot_);
    --shared_.connections;
  }

  void start() {
    net::dispatch(stream_.get_executor(),
                  beast::bind_front_handler(&Session::read_next, shared_from_this()));
  }

 private:
  // A keep-alive connection waits up to the idle time for the next request to begin; a fresh
  // one has only the header time, as its client connected to send a request.
  void read_next() {
    parser_.emplace();
    parser_->body_limit(body_limit);
    parser_->header_limit(header_limit);
    if (buffer_.size() > 0) return read_header();
    stream_.expires_after(served_ ? shared_.idle : shared_.header);
    stream_.async_read_some(buffer_.prepare(first_read_bytes),
                            [self = shared_from_this()](beast::error_code ec, std::size_t n) {
                              if (ec) return self->close();
                              self->buffer_.commit(n);
                              self->read_header();
                            });
  }

  void read_header() {
    stream_.expires_after(shared_.header);
    http::async_read_header(stream_, buffer_, *parser_,
                            beast::bind_front_handler(&Session::on_header, shared_from_this()));
  }

  void on_header(beast::error_code ec, std::size_t) {
    if (ec) return on_read(ec, 0);
    stream_.expires_after(body_timeout);
    http::async_read(stream_, buffer_, *parser_,
                     beast::bind_front_handler(&Session::on_read, shared_from_this()));
  }

  void on_read(beast::error_code ec, std::size_t) {
    started_ = Clock::now();
    path_ = parser_->is_header_done() ? path_of(parser_->get().target()) : "-";
    if (ec == http::error::body_limit) return answer({413, "no"}, false);
    if (ec) {
      if (transport_error(ec)) return close();
      return answer({400, "no"}, false);
    }
    stream_.expires_never();
    served_ = true;
    auto& req = parser_->get();
    bool keep_alive = req.keep_alive();
    if (path_ == "/health") {
      bool get = req.method() == http::verb::get;
      return answer(get ? Reply{200, "ok"} : Reply{405, "no"}, keep_alive);
    }
    if (!known_path(path_)) return answer({404, "no"}, keep_alive);
    if (req.method() != http::verb::post) return answer({405, "no"}, keep_alive);
    if (slot_.empty()) {
      auto forwarded = req["X-Forwarded-For"];
      client_ = client_key(shared_.proxies.client(
          peer_, std::string_view(forwarded.data(), forwarded.size())));
    }
    shared_.service.handle(path_, req.body(), client_,
                           [self = shared_from_this(), keep_alive](Reply r) {
      net::post(self->stream_.get_executor(), [self, keep_alive, r = std::move(r)]() mutable {
        self->answer(std::move(r), keep_alive);
      });
    });
  }

  void answer(Reply reply, bool keep_alive) {
    res_ = {};
    res_.version(11);
    res_.result(reply.status);
    res_.set(http::field::content_type, "text/plain; charset=utf-8");
    res_.keep_alive(keep_alive);
    res_.body() = std::move(reply.body);
    res_.prepare_payload();
    stream_.expires_after(write_timeout);
    http::async_write(stream_, res_,
                      beast::bind_front_handler(&Session::on_write, shared_from_this()));
  }

  void on_write(beast::error_code ec, std::size_t) {
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - started_).count();
    shared_.log.request(path_, res_.result_int(), ms);
    if (ec) return close();
    if (res_.keep_alive()) return read_next();
    if (res_.result() == http::status::payload_too_large) return drain();
    close();
  }

  // After a refused body: stop sending, then read and drop what the client still sends.
  void drain() {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    stream_.expires_after(drain_timeout);
    discard();
  }

  void discard() {
    stream_.async_read_some(net::buffer(scratch_), [self = shared_from_this()](
                                                       beast::error_code ec, std::size_t n) {
      self->drained_ += n;
      if (ec || self->drained_ > drain_limit) return self->close();
      self->discard();
    });
  }

  void close() {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
    stream_.close();
  }

  beast::tcp_stream stream_;
  Shared& shared_;
  net::ip::address peer_;
  std::string slot_;
  std::string client_;  // the client of the current request
  bool served_ = false;  // a request was read on this connection
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  http::response<http::string_body> res_;
  std::string path_;
  Clock::time_point started_;
  std::array<char, 16384> scratch_;
  std::size_t drained_ = 0;
};

class Listener {
 public:
  Listener(net::io_context& ioc, const tcp::endpoint& at, Shared& shared, std::size_t max)
      : ioc_(ioc), acceptor_(ioc), retry_(ioc), shared_(shared), max_connections_(max) {
    acceptor_.open(at.protocol());
    acceptor_.set_option(net::socket_base::reuse_address(true));
    acceptor_.bind(at);
    acceptor_.listen(net::socket_base::max_listen_connections);
  }

  tcp::endpoint local() const { return acceptor_.local_endpoint(); }
  void close() { acceptor_.close(); }

  void accept() {
    acceptor_.async_accept(net::make_strand(ioc_), [this](beast::error_code ec, tcp::socket s) {
      if (ec == net::error::operation_aborted) return;
      if (ec) {
        // Out of descriptors or similar: wait a moment instead of spinning on the error.
        retry_.expires_after(std::chrono::milliseconds(100));
        retry_.async_wait([this](beast::error_code e) { if (!e) accept(); });
        return;
      }
      admit(std::move(s));
      accept();
    });
  }

 private:
  // A connection beyond the caps is closed at once.
  void admit(tcp::socket s) {
    beast::error_code ec;
    auto peer = s.remote_endpoint(ec).address();
    if (ec || shared_.connections >= max_connections_) return;
    std::string slot;
    if (!shared_.proxies.contains(peer)) {
      slot = client_key(peer);
      if (!shared_.slots.take(slot)) return;
    }
    s.set_option(tcp::no_delay(true), ec);
    std::make_shared<Session>(std::move(s), shared_, peer, std::move(slot))->start();
  }

  net::io_context& ioc_;
  tcp::acceptor acceptor_;
  net::steady_timer retry_;
  Shared& shared_;
  std::size_t max_connections_;
};

tcp::endpoint parse_listen(const std::string& listen) {
  auto colon = listen.rfind(':');
  if (colon == std::string::npos) throw std::runtime_error("--listen wants IP:PORT");
  std::string host = listen.substr(0, colon);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
  }
  beast::error_code ec;
  auto address = net::ip::make_address(host, ec);
  int port = std::atoi(listen.c_str() + colon + 1);
  if (ec || port < 0 || port > 65535) throw std::runtime_error("--listen wants IP:PORT");
  return {address, static_cast<unsigned short>(port)};
}

void every_second(net::steady_timer& timer, Log& log, Service& service) {
  timer.expires_after(std::chrono::seconds(1));
  timer.async_wait([&](beast::error_code ec) {
    if (ec) return;
    log.flush();
    service.tidy_storage();
    every_second(timer, log, service);
  });
}

}  // namespace

std::size_t connections_per_client(const HttpOptions& options) {
  return std::max<std::size_t>(
      1, std::min(options.max_connections_per_address, options.max_connections / 4));
}

void serve_http(const HttpOptions& options, Service& service, Log& log) {
  // Declared before the io_context: sessions still queued in it refer to it when it goes.
  Shared shared{service,
                log,
                std::chrono::seconds(options.idle_timeout_s),
                std::chrono::seconds(options.header_timeout_s),
                TrustedProxies(options.trusted_proxies),
                ClientSlots(connections_per_client(options))};
  net::io_context ioc(options.threads);
  Listener listener(ioc, parse_listen(options.listen), shared, options.max_connections);
  auto at = listener.local();
  std::printf("listening on %s\n", (at.address().is_v6() ? "[" + at.address().to_string() + "]"
                                                         : at.address().to_string())
                                       .append(":" + std::to_string(at.port()))
                                       .c_str());
  std::fflush(stdout);

  net::signal_set signals(ioc, SIGINT, SIGTERM);
  net::steady_timer flusher(ioc);
  signals.async_wait([&](beast::error_code, int) {
    listener.close();
    flusher.cancel();
    ioc.stop();
  });
  every_second(flusher, log, service);
  listener.accept();

  std::vector<std::thread> threads;
  for (int i = 1; i < options.threads; ++i) threads.emplace_back([&] { ioc.run(); });
  ioc.run();
  for (auto& t : threads) t.join();
  // Work still queued finishes now; its answers go to the stopped io_context and are dropped
  // with it.
  service.stop();
  log.flush();
}

}  // namespace vx::server
