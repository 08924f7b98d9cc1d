#include "http_server.h"

#include <boost/asio.hpp>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "client_address.h"
#include "http_request.h"
#include "static_files.h"
#include "string_map.h"

namespace vx::server {
namespace {

namespace net = boost::asio;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;
using error_code = boost::system::error_code;

constexpr std::size_t header_limit = 16 * 1024;
constexpr std::size_t first_buffer_bytes = 4096;
constexpr std::size_t kept_buffer_bytes = 64 * 1024;  // a bigger buffer goes after its request
constexpr std::size_t drain_limit = 16 * 1024 * 1024;
constexpr int requests_per_turn = 16;  // pipelined requests answered before others get a turn
constexpr auto body_timeout = std::chrono::seconds(30);
constexpr auto write_timeout = std::chrono::seconds(30);
constexpr auto drain_timeout = std::chrono::seconds(5);
constexpr auto no_deadline = Clock::time_point::max();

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

// What every network thread shares.
struct Shared {
  Service& service;
  Log& log;
  std::chrono::seconds idle;
  std::chrono::seconds header;
  std::size_t max_connections;
  TrustedProxies proxies;
  ClientSlots slots;
  const StaticFiles* files;  // --web, or nullptr
  std::atomic<std::size_t> connections{0};
};

std::string_view status_line(unsigned status) {
  switch (status) {
    case 200: return "HTTP/1.1 200 OK\r\n";
    case 304: return "HTTP/1.1 304 Not Modified\r\n";
    case 400: return "HTTP/1.1 400 Bad Request\r\n";
    case 404: return "HTTP/1.1 404 Not Found\r\n";
    case 405: return "HTTP/1.1 405 Method Not Allowed\r\n";
    case 411: return "HTTP/1.1 411 Length Required\r\n";
    case 413: return "HTTP/1.1 413 Payload Too Large\r\n";
    case 417: return "HTTP/1.1 417 Expectation Failed\r\n";
    case 431: return "HTTP/1.1 431 Request Header Fields Too Large\r\n";
    case 503: return "HTTP/1.1 503 Service Unavailable\r\n";
    case 505: return "HTTP/1.1 505 HTTP Version Not Supported\r\n";
    default: return "HTTP/1.1 500 Internal Server Error\r\n";
  }
}

std::string_view path_of(std::string_view target) { return target.substr(0, target.find('?')); }

class Session;

// One network thread: its event loop, its acceptor on the shared port, its connections (whose
// deadlines it checks every second), its request lines and its own reading connection.
class Loop {
 public:
  Loop(Shared& shared, const tcp::endpoint& at)
      : shared_(shared), reader_(shared.service.open_reader()), ioc_(1), acceptor_(ioc_), tick_(ioc_) {
    acceptor_.open(at.protocol());
    acceptor_.set_option(net::socket_base::reuse_address(true));
    int one = 1;
    ::setsockopt(acceptor_.native_handle(), SOL_SOCKET, SO_REUSEPORT, &one, sizeof one);
    acceptor_.bind(at);
    acceptor_.listen(net::socket_base::max_listen_connections);
  }

  tcp::endpoint local() const { return acceptor_.local_endpoint(); }
  net::io_context& context() { return ioc_; }
  Shared& shared() { return shared_; }
  Db* reader() { return reader_.get(); }
  Log::Lines& lines() { return lines_; }
  Clock::time_point now() const { return now_; }
  std::string_view date() const { return {date_, date_size_}; }

  void run() {
    stamp();
    accept();
    every_second();
    ioc_.run();
    shared_.log.write(lines_);
  }
  void stop() {
    net::post(ioc_, [this] {
      error_code ignored;
      acceptor_.close(ignored);
      ioc_.stop();
    });
  }

  void enter(Session* s);
  void leave(Session* s);
  // After the service has stopped: lets go of the connections still waiting for an answer
  // that will never come.
  void release_waiting();

 private:
  void accept();
  void admit(tcp::socket s);
  void every_second();
  void stamp();

  // Sessions still queued in ioc_ leave sessions_ when it goes, so it is declared after.
  Shared& shared_;
  std::vector<Session*> sessions_;
  Log::Lines lines_;
  Clock::time_point now_;
  std::time_t date_second_ = 0;
  char date_[40] = {};
  std::size_t date_size_ = 0;
  std::unique_ptr<Db> reader_;
  net::io_context ioc_;
  tcp::acceptor acceptor_;
  net::steady_timer tick_;
};

// One connection: one request at a time, read by parse_http_request and answered with a
// response written straight from this thread.
class Session : public std::enable_shared_from_this<Session> {
 public:
  // slot: the client whose slot this connection holds, "" for a trusted proxy (not counted).
  Session(tcp::socket&& socket, Loop& loop, net::ip::address peer, std::string slot)
      : socket_(std::move(socket)), loop_(loop), peer_(peer), slot_(std::move(slot)) {
    ++loop_.shared().connections;
    loop_.enter(this);
  }
  ~Session() {
    loop_.leave(this);
    if (!slot_.empty()) loop_.shared().slots.give_back(slot_);
    --loop_.shared().connections;
  }

  void start() {
    error_code ignored;
    socket_.set_option(tcp::no_delay(true), ignored);
    socket_.non_blocking(true, ignored);
    deadline_ = loop_.now() + loop_.shared().header;
    read_more();
  }

  std::size_t index = 0;  // in the loop's list
  Clock::time_point deadline() const { return deadline_; }
  void expire() { close(); }
  std::shared_ptr<Session> release() { return std::move(waiting_); }

 private:
  // Reading and reading on: one step per request, in a loop, so that pipelined requests are
  // answered one after another without the stack growing.
  void process() {
    if (processing_) {
      again_ = true;
      return;
    }
    processing_ = true;
    for (int turn = 0;; ++turn) {
      again_ = false;
      if (turn == requests_per_turn) {
        net::post(loop_.context(), [self = shared_from_this()] { self->process(); });
        break;
      }
      step();
      if (!again_) break;
    }
    processing_ = false;
  }

  void step() {
    if (wanted_ > size_) return read_more();
    std::string_view bytes(buffer_.get(), size_);
    HttpParse p = parse_http_request(bytes, header_limit, body_limit, searched_);
    switch (p.state) {
      case HttpParse::State::NeedHeader:
        searched_ = size_;
        return read_more();
      case HttpParse::State::NeedBody:
        wanted_ = p.wanted;
        if (p.request.expect_continue && !continued_) {
          continued_ = true;
          static constexpr std::string_view go_on = "HTTP/1.1 100 Continue\r\n\r\n";
          error_code ignored;
          net::write(socket_, net::buffer(go_on), ignored);
        }
        deadline_ = loop_.now() + body_timeout;
        return read_more();
      case HttpParse::State::Refused:
        if (logging_) started_ = Clock::now();
        used_ = size_;
        path_ = "-";
        return answer(p.status, "no", false);
      case HttpParse::State::Done:
        used_ = p.used;
        return serve(p.request);
    }
  }

  void read_more() {
    if (size_ == capacity_) grow(capacity_ ? capacity_ * 2 : first_buffer_bytes);
    if (wanted_ > capacity_) grow(wanted_);
    socket_.async_read_some(net::buffer(buffer_.get() + size_, capacity_ - size_),
                            [self = shared_from_this()](error_code ec, std::size_t n) {
                              self->on_bytes(ec, n);
                            });
  }

  void on_bytes(error_code ec, std::size_t n) {
    if (ec) return close();
    // A request begins: from its first byte its header has the header time.
    if (size_ == 0 && idle_) {
      idle_ = false;
      deadline_ = loop_.now() + loop_.shared().header;
    }
    size_ += n;
    process();
  }

  void grow(std::size_t capacity) {
    auto bigger = std::make_unique<char[]>(capacity);
    if (size_) std::memcpy(bigger.get(), buffer_.get(), size_);
    buffer_ = std::move(bigger);
    capacity_ = capacity;
  }

  void serve(const HttpRequest& req) {
    if (logging_) started_ = Clock::now();
    path_ = path_of(req.target);
    keep_alive_ = req.keep_alive;
    http_1_0_ = req.http_1_0;
    if (path_ == "/health") {
      bool get = req.method == "GET";
      return answer(get ? 200 : 405, get ? "ok" : "no");
    }
    if (serve_file(req)) return;
    if (!known_path(path_)) return answer(404, "no");
    if (req.method != "POST") return answer(405, "no");
    std::string forwarded;
    std::string_view client = slot_;
    if (slot_.empty()) {
      forwarded = client_key(loop_.shared().proxies.client(peer_, req.forwarded_for));
      client = forwarded;
    }
    deadline_ = no_deadline;
    // The answer comes now (a read, a refusal) or from a worker thread; the session stays alive
    // through waiting_ until then, so the callback holds no reference count of its own.
    waiting_ = shared_from_this();
    loop_.shared().service.handle(path_, req.body, client, loop_.reader(),
                                  [this](Reply r) { on_reply(std::move(r)); });
  }

  // The browser build's files (--web), answered as StaticFiles composes them.
  bool serve_file(const HttpRequest& req) {
    const StaticFiles* files = loop_.shared().files;
    const StaticFile* file = files ? files->find(req.method, path_) : nullptr;
    if (!file) return false;
    StaticAnswer a = StaticFiles::respond(*file, req.method, header_value(req.headers, "accept-encoding"),
                                          header_value(req.headers, "if-none-match"));
    status_ = a.status;
    out_.assign(status_line(a.status));
    out_ += a.head;
    out_ += keep_alive_ ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
    out_ += a.body;
    sent_ = 0;
    send();
    return true;
  }

  void on_reply(Reply r) {
    if (loop_.context().get_executor().running_in_this_thread()) {
      return answer_waiting(std::move(r));
    }
    net::post(loop_.context(), [this, r = std::move(r)]() mutable { answer_waiting(std::move(r)); });
  }

  void answer_waiting(Reply r) {
    auto self = std::move(waiting_);
    answer(r.status, r.body);
  }

  void answer(unsigned status, std::string_view body, bool keep_alive = true) {
    keep_alive_ = keep_alive_ && keep_alive;
    status_ = status;
    char length[24];
    int n = std::snprintf(length, sizeof length, "%zu", body.size());
    out_.clear();
    out_ += status_line(status);
    out_ += "Content-Type: text/plain; charset=utf-8\r\nDate: ";
    out_ += loop_.date();
    out_ += "\r\nContent-Length: ";
    out_.append(length, static_cast<std::size_t>(n));
    if (!keep_alive_) {
      out_ += "\r\nConnection: close";
    } else if (http_1_0_) {
      out_ += "\r\nConnection: keep-alive";
    }
    out_ += "\r\n\r\n";
    out_ += body;
    sent_ = 0;
    send();
  }

  // Straight from this thread; only what the socket cannot take at once waits for it.
  void send() {
    error_code ec;
    while (sent_ < out_.size()) {
      std::size_t n = socket_.write_some(net::buffer(out_.data() + sent_, out_.size() - sent_), ec);
      if (ec) break;
      sent_ += n;
    }
    if (sent_ == out_.size()) return on_sent({});
    if (ec != net::error::would_block) return on_sent(ec);
    deadline_ = loop_.now() + write_timeout;
    net::async_write(socket_, net::buffer(out_.data() + sent_, out_.size() - sent_),
                     [self = shared_from_this()](error_code e, std::size_t) { self->on_sent(e); });
  }

  void on_sent(error_code ec) {
    if (logging_) {
      auto ms = std::chrono::duration<double, std::milli>(Clock::now() - started_).count();
      loop_.lines().add(path_, status_, ms);
    }
    // A big answer (a file of the browser build) does not stay with an idle connection.
    if (out_.capacity() > kept_buffer_bytes) std::string().swap(out_);
    if (ec) return close();
    if (!keep_alive_) return status_ == 413 ? drain() : close();
    next_request();
    process();
  }

  // Forgets the request answered; pipelined bytes after it stay.
  void next_request() {
    size_ -= used_;
    if (size_) std::memmove(buffer_.get(), buffer_.get() + used_, size_);
    used_ = searched_ = wanted_ = 0;
    continued_ = false;
    keep_alive_ = true;
    if (capacity_ > kept_buffer_bytes && size_ <= first_buffer_bytes) {
      auto smaller = std::make_unique<char[]>(first_buffer_bytes);
      std::memcpy(smaller.get(), buffer_.get(), size_);
      buffer_ = std::move(smaller);
      capacity_ = first_buffer_bytes;
    }
    idle_ = size_ == 0;
    deadline_ = loop_.now() + (idle_ ? loop_.shared().idle : loop_.shared().header);
  }

  // After a refused body: stop sending, then read and drop what the client still sends, so it
  // sees the answer rather than a reset.
  void drain() {
    error_code ignored;
    socket_.shutdown(tcp::socket::shutdown_send, ignored);
    deadline_ = loop_.now() + drain_timeout;
    discard();
  }

  void discard() {
    if (capacity_ == 0) grow(first_buffer_bytes);
    socket_.async_read_some(net::buffer(buffer_.get(), capacity_),
                            [self = shared_from_this()](error_code ec, std::size_t n) {
                              self->drained_ += n;
                              if (ec || self->drained_ > drain_limit) return self->close();
                              self->discard();
                            });
  }

  void close() {
    error_code ignored;
    socket_.shutdown(tcp::socket::shutdown_both, ignored);
    socket_.close(ignored);
  }

  tcp::socket socket_;
  Loop& loop_;
  bool logging_ = loop_.shared().log.keeps_requests();  // whether requests are timed at all
  net::ip::address peer_;
  std::string slot_;
  std::shared_ptr<Session> waiting_;  // held while the service works on a request
  Clock::time_point deadline_ = no_deadline;
  bool idle_ = false;       // between requests: the idle time applies
  bool processing_ = false;
  bool again_ = false;
  // The bytes received: a request and whatever came after it.
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_ = 0, size_ = 0;
  std::size_t searched_ = 0;  // bytes known to hold no end of header
  std::size_t wanted_ = 0;    // header and body of a request whose body is on its way
  std::size_t used_ = 0;      // bytes of the request being answered
  bool continued_ = false;    // "100 Continue" sent for this request
  // The request being answered and its answer.
  std::string_view path_ = "-";  // into buffer_ (or static) until the answer is sent
  bool keep_alive_ = true;
  bool http_1_0_ = false;
  unsigned status_ = 0;
  std::string out_;
  std::size_t sent_ = 0;
  Clock::time_point started_;
  std::size_t drained_ = 0;
};

void Loop::enter(Session* s) {
  s->index = sessions_.size();
  sessions_.push_back(s);
}

void Loop::leave(Session* s) {
  Session* last = sessions_.back();
  sessions_[s->index] = last;
  last->index = s->index;
  sessions_.pop_back();
}

void Loop::release_waiting() {
  std::vector<std::shared_ptr<Session>> held;
  for (Session* s : sessions_) {
    if (auto self = s->release()) held.push_back(std::move(self));
  }
}

void Loop::accept() {
  acceptor_.async_accept(ioc_, [this](error_code ec, tcp::socket s) {
    if (ec == net::error::operation_aborted) return;
    if (ec) {
      // Out of descriptors or similar: wait a moment instead of spinning on the error.
      auto retry = std::make_shared<net::steady_timer>(ioc_, std::chrono::milliseconds(100));
      retry->async_wait([this, retry](error_code e) {
        if (!e) accept();
      });
      return;
    }
    admit(std::move(s));
    accept();
  });
}

// A connection beyond the caps is closed at once.
void Loop::admit(tcp::socket s) {
  error_code ec;
  auto peer = s.remote_endpoint(ec).address();
  if (ec || shared_.connections >= shared_.max_connections) return;
  std::string slot;
  if (!shared_.proxies.contains(peer)) {
    slot = client_key(peer);
    if (!shared_.slots.take(slot)) return;
  }
  std::make_shared<Session>(std::move(s), *this, peer, std::move(slot))->start();
}

// Closes the connections past their deadline, hands the request lines to the log, and keeps
// the clock the sessions read (so no request reads the time for its deadline).
void Loop::every_second() {
  tick_.expires_after(std::chrono::seconds(1));
  tick_.async_wait([this](error_code ec) {
    if (ec) return;
    stamp();
    for (std::size_t i = 0; i < sessions_.size(); ++i) {
      if (sessions_[i]->deadline() <= now_) sessions_[i]->expire();
    }
    shared_.log.write(lines_);
    every_second();
  });
}

void Loop::stamp() {
  now_ = Clock::now();
  std::time_t t = std::time(nullptr);
  if (t == date_second_) return;
  date_second_ = t;
  std::tm tm;
  gmtime_r(&t, &tm);
  date_size_ = std::strftime(date_, sizeof date_, "%a, %d %b %Y %H:%M:%S GMT", &tm);
}

tcp::endpoint parse_listen(const std::string& listen) {
  auto colon = listen.rfind(':');
  if (colon == std::string::npos) throw std::runtime_error("--listen wants IP:PORT");
  std::string host = listen.substr(0, colon);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
  }
  error_code ec;
  auto address = net::ip::make_address(host, ec);
  int port = std::atoi(listen.c_str() + colon + 1);
  if (ec || port < 0 || port > 65535) throw std::runtime_error("--listen wants IP:PORT");
  return {address, static_cast<unsigned short>(port)};
}

// Binds the address alone first: the loops share their port through SO_REUSEPORT, which
// would also let a second server of the same user quietly take half of an address in use.
// This fails on an address in use instead, and picks the free port for port 0.
tcp::endpoint claim(tcp::endpoint at) {
  net::io_context ioc;
  tcp::acceptor probe(ioc);
  probe.open(at.protocol());
  probe.set_option(net::socket_base::reuse_address(true));
  probe.bind(at);
  return probe.local_endpoint();
}

std::string printable(const tcp::endpoint& at) {
  std::string host = at.address().to_string();
  if (at.address().is_v6()) host = "[" + host + "]";
  return host + ":" + std::to_string(at.port());
}

}  // namespace

std::size_t connections_per_client(const HttpOptions& options) {
  return std::max<std::size_t>(
      1, std::min(options.max_connections_per_address, options.max_connections / 4));
}

void serve_http(const HttpOptions& options, Service& service, Log& log) {
  std::optional<StaticFiles> files;
  if (!options.web_dir.empty()) files.emplace(options.web_dir);
  Shared shared{service,
                log,
                std::chrono::seconds(options.idle_timeout_s),
                std::chrono::seconds(options.header_timeout_s),
                options.max_connections,
                TrustedProxies(options.trusted_proxies),
                ClientSlots(connections_per_client(options)),
                files ? &*files : nullptr};
  tcp::endpoint at = claim(parse_listen(options.listen));
  std::vector<std::unique_ptr<Loop>> loops;
  for (int i = 0; i < options.threads; ++i) loops.push_back(std::make_unique<Loop>(shared, at));
  std::printf("listening on %s\n", printable(at).c_str());
  std::fflush(stdout);

  // Signals and storage upkeep belong to the first loop.
  net::signal_set signals(loops[0]->context(), SIGINT, SIGTERM);
  net::steady_timer upkeep(loops[0]->context());
  signals.async_wait([&](error_code, int) {
    upkeep.cancel();
    for (auto& loop : loops) loop->stop();
  });
  std::function<void()> every_second = [&] {
    upkeep.expires_after(std::chrono::seconds(1));
    upkeep.async_wait([&](error_code ec) {
      if (ec) return;
      service.tidy_storage();
      every_second();
    });
  };
  every_second();

  std::vector<std::thread> threads;
  for (std::size_t i = 1; i < loops.size(); ++i) threads.emplace_back([&, i] { loops[i]->run(); });
  loops[0]->run();
  for (auto& t : threads) t.join();
  // Work still queued finishes now; its answers go to the stopped loops and are dropped with
  // them.
  service.stop();
  for (auto& loop : loops) loop->release_waiting();
}

}  // namespace vx::server
