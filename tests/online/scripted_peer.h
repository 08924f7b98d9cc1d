// A scripted HTTP peer on a loopback port, for what a real game server never does: answers
// picked per request (odd bytes, 10 MB, "ok\n"), or no answer at all while it holds every
// connection open. It records each request as it arrived.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace vx::test {

class ScriptedPeer {
 public:
  struct Request {
    std::string method;
    std::string path;
    std::vector<std::pair<std::string, std::string>> headers;  // in the order sent
    std::string body;
  };
  // The body of a "200 OK" answer to a request.
  using Reply = std::function<std::string(const Request&)>;

  // Without a reply the peer reads each request and then says nothing, holding the connection.
  explicit ScriptedPeer(Reply reply = nullptr) : reply_(std::move(reply)) {
    accept_next();
    thread_ = std::thread([this] { ioc_.run(); });
  }
  ~ScriptedPeer() {
    ioc_.stop();
    thread_.join();
  }

  unsigned short port() const { return port_; }

  std::vector<Request> requests() {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  std::vector<std::string> paths() {
    std::vector<std::string> out;
    for (const Request& r : requests()) out.push_back(r.path);
    return out;
  }

  // Waits (real time, at most 10 s) until n requests have arrived; false when they did not.
  bool wait_for_requests(size_t n) {
    for (int tries = 0; tries < 1000; ++tries) {
      if (requests().size() >= n) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

 private:
  struct Connection {
    explicit Connection(boost::asio::io_context& ioc) : socket(ioc) {}
    boost::asio::ip::tcp::socket socket;
    boost::beast::flat_buffer buffer;
    boost::beast::http::request_parser<boost::beast::http::string_body> parser;
    boost::beast::http::response<boost::beast::http::string_body> response;
  };

  void accept_next() {
    auto conn = std::make_shared<Connection>(ioc_);
    acceptor_.async_accept(conn->socket, [this, conn](boost::system::error_code ec) {
      if (ec) return;
      read(conn);
      accept_next();
    });
  }

  void read(const std::shared_ptr<Connection>& conn) {
    conn->parser.body_limit(64 * 1024 * 1024);
    boost::beast::http::async_read(
        conn->socket, conn->buffer, conn->parser,
        [this, conn](boost::system::error_code ec, size_t) {
          if (ec) return;
          Request r = record(conn->parser.get());
          if (!reply_) return hold(conn);
          answer(conn, reply_(r));
        });
  }

  Request record(const boost::beast::http::request<boost::beast::http::string_body>& req) {
    Request r{std::string(req.method_string()), std::string(req.target()), {}, req.body()};
    for (const auto& field : req) r.headers.emplace_back(field.name_string(), field.value());
    std::lock_guard lock(mutex_);
    requests_.push_back(r);
    return r;
  }

  // Keeps the connection open until the peer stops: the client waits for an answer.
  void hold(const std::shared_ptr<Connection>& conn) {
    conn->socket.async_wait(boost::asio::ip::tcp::socket::wait_error,
                            [conn](boost::system::error_code) {});
  }

  void answer(const std::shared_ptr<Connection>& conn, std::string body) {
    auto& res = conn->response;
    res.result(boost::beast::http::status::ok);
    res.version(11);
    res.keep_alive(false);
    res.body() = std::move(body);
    res.prepare_payload();
    boost::beast::http::async_write(conn->socket, res, [conn](boost::system::error_code, size_t) {
      boost::system::error_code ignored;
      conn->socket.shutdown(boost::asio::ip::tcp::socket::shutdown_both, ignored);
    });
  }

  Reply reply_;
  boost::asio::io_context ioc_;
  boost::asio::ip::tcp::acceptor acceptor_{
      ioc_, {boost::asio::ip::make_address("127.0.0.1"), 0}};
  unsigned short port_ = acceptor_.local_endpoint().port();
  std::thread thread_;
  std::mutex mutex_;
  std::vector<Request> requests_;
};

}  // namespace vx::test
