/*
 * Exercises the HTTP client over real loopback sockets, and form_encode on its own. In each client
 * test but the closed-port one, a LoopbackPeer thread reads the request, stores a copy and writes
 * back raw bytes chosen by the test. The test thread plays the event thread: it posts a request,
 * waits until nothing external is outstanding, then calls run_posted(), which runs the handler
 * made by record() and fills an Outcome. The handler holds the Outcome by reference, so the
 * Outcome has to outlive the answer or the shutdown that drops it.
 */
#include "runtime/http.h"

#include "runtime/loop.h"

#include <arpa/inet.h>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace vx::rt {
namespace {

// ---- A small HTTP peer on a loopback port ----------------------------------------------------

struct Received {
  std::string head;  // request line and headers
  std::string body;
};

// What the peer does with a request: the bytes it sends back before closing the connection,
// or nothing at all while it holds the connection open until the peer stops.
using Reply = std::function<std::string(const Received&)>;

// Serves one connection at a time on its own thread, so reply_ runs there and not on the test
// thread. Only received_ and stop_ change while both threads run: the first is guarded by mutex_,
// the second is atomic.
class LoopbackPeer {
 public:
  explicit LoopbackPeer(Reply reply, bool hold_open = false)
      : reply_(std::move(reply)), hold_open_(hold_open) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays zero, which makes bind() pick a free one, so tests running side by side do
    // not collide.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(listener_, 16);
    // Reads back the port that bind() picked; url() depends on it.
    socklen_t len = sizeof addr;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // Started last, because serve() uses the listening socket at once. A client that connects
    // before the first accept() waits in the backlog.
    thread_ = std::thread([this] { serve(); });
  }

  ~LoopbackPeer() {
    // The order matters: the flag lets readable() give up within one 50 ms poll, the join waits
    // for that, and only then is the socket closed, so the thread never polls a descriptor that is
    // already closed.
    stop_ = true;
    thread_.join();
    ::close(listener_);
  }

  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

  std::vector<Received> received() {
    std::lock_guard lock(mutex_);
    return received_;
  }

 private:
  // Waits for fd to become readable, giving up when the peer is stopped.
  bool readable(int fd) {
    pollfd p{fd, POLLIN, 0};
    while (!stop_) {
      // A hang-up or socket error also makes poll() return above zero, so true means that the next
      // read() will not block, not that there is data.
      if (::poll(&p, 1, 50) > 0) return true;
    }
    return false;
  }

  void serve() {
    while (readable(listener_)) {
      int conn = ::accept(listener_, nullptr, nullptr);
      if (conn < 0) continue;
      handle(conn);
      ::close(conn);
    }
  }

  void handle(int conn) {
    std::string data;
    size_t head_end = std::string::npos;
    size_t wanted = 0;
    char buffer[65536];
    // Reads until the blank line is found and the announced body is in. With a head of 120 bytes
    // and Content-Length 17 the loop ends at 120 + 4 + 17 = 141 bytes. While head_end is npos the
    // first test decides alone, so npos + 4 is never computed.
    while (head_end == std::string::npos || data.size() < head_end + 4 + wanted) {
      if (!readable(conn)) return;
      ssize_t n = ::read(conn, buffer, sizeof buffer);
      // A client that leaves early is not recorded, so received() holds complete requests only.
      if (n <= 0) return;
      data.append(buffer, static_cast<size_t>(n));
      // Searches all of the data, not just the new bytes, because the blank line may be split
      // between two reads.
      if (head_end == std::string::npos && (head_end = data.find("\r\n\r\n")) != std::string::npos) {
        wanted = content_length(data.substr(0, head_end));
      }
    }
    // The head keeps its last line break (+ 2), so even the final header can be looked up as
    // "\r\nName: value\r\n".
    Received r{data.substr(0, head_end + 2), data.substr(head_end + 4, wanted)};
    {
      // Recorded before the reply goes out: a test that has its answer can rely on finding the
      // request in received().
      std::lock_guard lock(mutex_);
      received_.push_back(r);
    }
    if (hold_open_) {
      readable(conn);  // until the client goes away or the peer stops
      return;
    }
    // Reached only when the connection is not held open, so a holding peer may be given a null
    // Reply.
    std::string out = reply_(r);
    (void)!::write(conn, out.data(), out.size());
  }

  // The name is matched in exactly this spelling. 16 is the length of "Content-Length: ", and
  // stoul stops at the line break after the digits. A request without the header counts as having
  // no body.
  static size_t content_length(const std::string& head) {
    size_t at = head.find("Content-Length: ");
    return at == std::string::npos ? 0 : std::stoul(head.substr(at + 16));
  }

  Reply reply_;
  bool hold_open_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::mutex mutex_;
  std::vector<Received> received_;
};

std::string answer(const std::string& status, const std::string& body) {
  return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n\r\n" + body;
}

// Ignores the request. The bytes are captured by value, so the caller's string may go away first.
Reply always(std::string raw) {
  return [raw](const Received&) { return raw; };
}

// ---- The event thread's side -----------------------------------------------------------------

struct Outcome {
  // A count rather than a flag, so that an answer delivered twice shows up as well as one that
  // never came.
  int calls = 0;
  bool transport_error = false;
  std::string body;
  std::thread::id thread;
};

HttpHandler record(Outcome& o) {
  return [&o](bool transport_error, const std::string& body) {
    ++o.calls;
    o.transport_error = transport_error;
    o.body = body;
    o.thread = std::this_thread::get_id();
  };
}

const std::vector<HttpHeader> form_headers = {
    {"Content-Type", "application/x-www-form-urlencoded"}, {"Accept-Language", "en-US"}};

// Waits (bounded, real time) until every answer has been posted, then runs them here.
void deliver_answers() {
  // A failed assertion leaves only this helper, not the test that called it; the callers check
  // Outcome::calls afterwards.
  ASSERT_TRUE(wait_external_idle(10.0)) << "no answer within 10 s";
  run_posted();
}

class Http : public ::testing::Test {
 protected:
  // Runs once the test's own peers and outcomes are gone, and keeps one test's requests from
  // reaching into the next.
  void TearDown() override { http_shutdown(); }
};

TEST_F(Http, AnswerRunsOnTheEventThreadWithTheBodyAndTheServerSeesTheRequest) {
  LoopbackPeer peer(always(answer("200 OK", "ok")));
  Outcome o;
  http_post(peer.url("/vexilon/try_login.php"), form_headers, "login=Ann&pass=x1", record(o));

  // Spelled out instead of calling deliver_answers(), to look at the moment when the answer has
  // arrived but has not been run.
  ASSERT_TRUE(wait_external_idle(10.0));
  EXPECT_EQ(o.calls, 0) << "an answer may only run from run_posted()";
  run_posted();

  EXPECT_EQ(o.calls, 1);
  EXPECT_FALSE(o.transport_error);
  EXPECT_EQ(o.body, "ok");
  EXPECT_EQ(o.thread, std::this_thread::get_id());
  std::vector<Received> got = peer.received();
  ASSERT_EQ(got.size(), 1u);
  // rfind() from position 0 can match only at the start, so this checks that the head begins with
  // the request line.
  EXPECT_EQ(got[0].head.rfind("POST /vexilon/try_login.php HTTP/1.1\r\n", 0), 0u) << got[0].head;
  EXPECT_NE(got[0].head.find("\r\nContent-Type: application/x-www-form-urlencoded\r\n"),
            std::string::npos);
  EXPECT_NE(got[0].head.find("\r\nAccept-Language: en-US\r\n"), std::string::npos);
  EXPECT_EQ(got[0].body, "login=Ann&pass=x1");
}

TEST_F(Http, BodiesArriveByteForByte) {
  struct Case {
    const char* what;
    std::string body;
  };
  const Case cases[] = {
      {"form specials unencoded", "a&b=c+d%e"},
      {"encoded chat message", "login=Ann&pass=p&message=" + form_encode("1+1=2 & 100%")},
      {"Cyrillic", "message=Привет"},
      {"empty", ""},
      {"10 KiB save record", "save=" + std::string(10240, 'x')},
  };
  LoopbackPeer peer(always(answer("200 OK", "ok")));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Outcome o;
    http_post(peer.url("/chat/try_save.php"), form_headers, c.body, record(o));
    deliver_answers();
    ASSERT_EQ(o.calls, 1);
    EXPECT_FALSE(o.transport_error);
    std::vector<Received> got = peer.received();
    // One peer serves all the cases, so its list grows and the current request is the last entry.
    EXPECT_EQ(got.back().body, c.body);
    // A large body must not wait for a "100 Continue" the server never sends.
    EXPECT_EQ(got.back().head.find("Expect:"), std::string::npos);
  }
}

// The handler gets no status code. A complete 500 response reaches it just as a 200 would, with
// the error flag false and the page as the body.
TEST_F(Http, ErrorStatusIsStillAnAnswer) {
  LoopbackPeer peer(always(answer("500 Internal Server Error", "<h1>oops</h1>")));
  Outcome o;
  http_post(peer.url("/vexilon/try_save.php"), form_headers, "x=1", record(o));
  deliver_answers();
  EXPECT_EQ(o.calls, 1);
  EXPECT_FALSE(o.transport_error);
  EXPECT_EQ(o.body, "<h1>oops</h1>");
}

TEST_F(Http, NoCompleteResponseIsATransportError) {
  struct Case {
    const char* what;
    std::string raw;
  };
  // The second case announces 100 body bytes and sends 3, so the missing length is the only sign
  // that the answer was cut short.
  const Case cases[] = {
      {"closed before answering", ""},
      {"closed mid-answer", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nabc"},
      {"closed inside the headers", "HTTP/1.1 200 OK\r\nContent-Len"},
      {"not HTTP", "hello there\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoopbackPeer peer(always(c.raw));
    Outcome o;
    http_post(peer.url("/vexilon/try_load.php"), form_headers, "login=a&pass=b", record(o));
    deliver_answers();
    EXPECT_EQ(o.calls, 1);
    EXPECT_TRUE(o.transport_error);
  }
}

TEST_F(Http, ClosedPortIsATransportError) {
  int port;
  {
    // Take a free port, then release it so nothing listens there.
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    ::close(s);
  }
  Outcome o;
  http_post("http://127.0.0.1:" + std::to_string(port) + "/vexilon/try_login.php", form_headers,
            "login=a&pass=b", record(o));
  deliver_answers();
  EXPECT_EQ(o.calls, 1);
  EXPECT_TRUE(o.transport_error);
  EXPECT_EQ(o.body, "");
}

TEST_F(Http, RequestsInFlightTogetherEachGetTheirOwnAnswer) {
  // Echoing the body makes each answer unique, so a mix-up between requests shows even though the
  // peer takes the connections one after another.
  LoopbackPeer peer([](const Received& r) { return answer("200 OK", "echo " + r.body); });
  Outcome outcomes[4];
  for (int i = 0; i < 4; ++i) {
    http_post(peer.url("/vexilon/try_load_darkenergy.php"), form_headers,
              "n=" + std::to_string(i), record(outcomes[i]));
  }
  deliver_answers();
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(outcomes[i].calls, 1);
    EXPECT_EQ(outcomes[i].body, "echo n=" + std::to_string(i));
  }
}

TEST_F(Http, ShutdownDropsARequestInFlight) {
  LoopbackPeer peer(nullptr, /*hold_open=*/true);
  Outcome o;
  http_post(peer.url("/chat/try_load.php"), form_headers, "login=Guest", record(o));
  // The wait doubles as the sleep between looks: 1000 rounds of 10 ms make the 10 s limit. It has
  // to return false, since the held request is still outstanding. Without this loop the shutdown
  // could come before the request was ever sent.
  for (int tries = 0; peer.received().empty(); ++tries) {
    ASSERT_LT(tries, 1000) << "the peer saw no request within 10 s";
    ASSERT_FALSE(wait_external_idle(0.01)) << "the request ended before the peer held it";
  }
  http_shutdown();
  EXPECT_TRUE(wait_external_idle(0.0)) << "a dropped request must not stay counted";
  run_posted();
  EXPECT_EQ(o.calls, 0);

  // The client starts again on the next request.
  LoopbackPeer answering(always(answer("200 OK", "ok")));
  http_post(answering.url("/chat/try_load.php"), form_headers, "login=Guest", record(o));
  deliver_answers();
  EXPECT_EQ(o.calls, 1);
  EXPECT_EQ(o.body, "ok");
}

TEST(FormEncode, EncodesAsTheFormMediaTypeWants) {
  struct Case {
    std::string in, out;
  };
  // A space becomes "+", while "*", "-", "." and "_" stay as they are and "~" is escaped, unlike
  // in plain URL encoding. Text beyond ASCII is escaped byte by byte, so the two UTF-8 bytes of
  // one Cyrillic letter give two escapes.
  const Case cases[] = {
      {"Login42xyz", "Login42xyz"},
      {"a b", "a+b"},
      {"&=+%", "%26%3D%2B%25"},
      {"*-._~", "*-._%7E"},
      {"{\"a\":1}", "%7B%22a%22%3A1%7D"},
      {"Я", "%D0%AF"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(form_encode(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace vx::rt
