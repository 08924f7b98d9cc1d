// A scripted HTTP peer on a loopback port, for what a real game server never does: answers
// picked per request (odd bytes, 10 MB, "ok\n"), or no answer at all while it holds every
// connection open. It records each request as it arrived.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/write.hpp>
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
  // A reply of this text closes the connection without an answer: a transport error.
  static constexpr const char* hang_up = "\x01hang up";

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
    std::string data;  // what has been read
    std::string out;   // the answer being written
  };

  void accept_next() {
    auto conn = std::make_shared<Connection>(ioc_);
    acceptor_.async_accept(conn->socket, [this, conn](boost::system::error_code ec) {
      if (ec) return;
      read(conn);
      accept_next();
    });
  }

  // The head up to its blank line, then exactly Content-Length bytes of body.
  void read(const std::shared_ptr<Connection>& conn) {
    boost::asio::async_read_until(
        conn->socket, boost::asio::dynamic_buffer(conn->data), "\r\n\r\n",
        [this, conn](boost::system::error_code ec, size_t head_size) {
          if (ec) return;
          auto r = std::make_shared<Request>(parse_head(conn->data.substr(0, head_size)));
          size_t length = content_length(*r);
          size_t have = conn->data.size() - head_size;
          boost::asio::async_read(
              conn->socket, boost::asio::dynamic_buffer(conn->data),
              boost::asio::transfer_exactly(length > have ? length - have : 0),
              [this, conn, r, head_size, length](boost::system::error_code ec, size_t) {
                if (ec) return;
                r->body = conn->data.substr(head_size, length);
                record(*r);
                if (!reply_) return hold(conn);
                std::string body = reply_(*r);
                if (body == hang_up) return conn->socket.close();
                answer(conn, body);
              });
        });
  }

  static Request parse_head(const std::string& head) {
    Request r;
    size_t line_end = head.find("\r\n");
    std::string request_line = head.substr(0, line_end);
    size_t space = request_line.find(' ');
    r.method = request_line.substr(0, space);
    r.path = request_line.substr(space + 1, request_line.rfind(' ') - space - 1);
    for (size_t at = line_end + 2; at < head.size();) {
      size_t end = head.find("\r\n", at);
      std::string line = head.substr(at, end - at);
      at = end + 2;
      size_t colon = line.find(": ");
      if (colon != std::string::npos) r.headers.emplace_back(line.substr(0, colon), line.substr(colon + 2));
    }
    return r;
  }

  static size_t content_length(const Request& r) {
    for (const auto& [name, value] : r.headers)
      if (name == "Content-Length") return std::stoul(value);
    return 0;
  }

  void record(const Request& r) {
    std::lock_guard lock(mutex_);
    requests_.push_back(r);
  }

  // Keeps the connection open until the peer stops: the client waits for an answer.
  void hold(const std::shared_ptr<Connection>& conn) {
    conn->socket.async_wait(boost::asio::ip::tcp::socket::wait_error,
                            [conn](boost::system::error_code) {});
  }

  void answer(const std::shared_ptr<Connection>& conn, const std::string& body) {
    conn->out = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                "\r\nConnection: close\r\n\r\n" + body;
    boost::asio::async_write(conn->socket, boost::asio::buffer(conn->out),
                             [conn](boost::system::error_code, size_t) {
                               boost::system::error_code ignored;
                               conn->socket.shutdown(boost::asio::ip::tcp::socket::shutdown_both,
                                                     ignored);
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
