// Owns the HTTP worker thread and its libcurl multi handle.
#include "runtime/http.h"

#include "runtime/loop.h"

#include <algorithm>
#include <curl/curl.h>
#include <memory>
#include <mutex>
#include <strings.h>
#include <thread>

namespace vx::rt {
namespace {

constexpr long connect_timeout_ms = 5000;
constexpr long request_timeout_ms = 20000;
constexpr int idle_poll_ms = 1000;

struct Transfer {
  std::string url;
  std::vector<HttpHeader> headers;
  std::string body;
  HttpHandler on_answer;
  std::string answer;
  bool headers_ended = false;  // curl accepts a peer closing inside the headers; we do not
  CURL* easy = nullptr;
  curl_slist* header_list = nullptr;

  ~Transfer() {
    curl_slist_free_all(header_list);
    if (easy) curl_easy_cleanup(easy);
  }
};

size_t collect_answer(char* data, size_t size, size_t count, void* user) {
  static_cast<Transfer*>(user)->answer.append(data, size * count);
  return size * count;
}

// Called once per header line; a status line starts a header block, a blank line ends it.
size_t watch_headers(char* data, size_t size, size_t count, void* user) {
  Transfer& t = *static_cast<Transfer*>(user);
  std::string_view line(data, size * count);
  if (line.starts_with("HTTP/")) t.headers_ended = false;
  if (line == "\r\n" || line == "\n") t.headers_ended = true;
  return size * count;
}

void configure(Transfer& t) {
  for (const HttpHeader& h : t.headers) {
    t.header_list = curl_slist_append(t.header_list, (h.name + ": " + h.value).c_str());
  }
  // Without this curl asks for "100 Continue" on bodies over 1 KiB and waits a second for it.
  t.header_list = curl_slist_append(t.header_list, "Expect:");
  // curl's own "Accept: */*" goes too, unless the caller sends an Accept of its own: a request
  // carries the caller's headers and HTTP's Host and Content-Length, nothing else.
  bool caller_accepts = std::any_of(t.headers.begin(), t.headers.end(), [](const HttpHeader& h) {
    return strcasecmp(h.name.c_str(), "Accept") == 0;
  });
  if (!caller_accepts) t.header_list = curl_slist_append(t.header_list, "Accept:");
  CURL* e = t.easy;
  curl_easy_setopt(e, CURLOPT_URL, t.url.c_str());
  curl_easy_setopt(e, CURLOPT_POST, 1L);
  curl_easy_setopt(e, CURLOPT_POSTFIELDS, t.body.data());
  curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.body.size()));
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.header_list);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, collect_answer);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, watch_headers);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(e, CURLOPT_PRIVATE, &t);  // finds the transfer again when it is done
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, connect_timeout_ms);
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, request_timeout_ms);
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
}

class Client {
 public:
  Client() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi_ = curl_multi_init();
    worker_ = std::thread([this] { run(); });
  }

  ~Client() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    curl_multi_wakeup(multi_);
    worker_.join();
    for (std::unique_ptr<Transfer>& t : queued_) drop(std::move(t));
    curl_multi_cleanup(multi_);
    curl_global_cleanup();
  }

  void enqueue(std::unique_ptr<Transfer> t) {
    {
      std::lock_guard lock(mutex_);
      queued_.push_back(std::move(t));
    }
    curl_multi_wakeup(multi_);
  }

 private:
  // Worker thread.
  void run() {
    for (;;) {
      if (!start_queued()) break;
      int running = 0;
      curl_multi_perform(multi_, &running);
      finish_done();
      curl_multi_poll(multi_, nullptr, 0, idle_poll_ms, nullptr);
    }
    drop_running();
  }

  // Moves queued transfers into the multi handle; false once shutdown was asked for.
  bool start_queued() {
    std::vector<std::unique_ptr<Transfer>> batch;
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return false;
      batch.swap(queued_);
    }
    for (std::unique_ptr<Transfer>& t : batch) {
      t->easy = curl_easy_init();
      configure(*t);
      curl_multi_add_handle(multi_, t->easy);
      running_.push_back(std::move(t));
    }
    return true;
  }

  void finish_done() {
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      std::unique_ptr<Transfer> t = detach(msg->easy_handle);
      bool transport_error = msg->data.result != CURLE_OK || !t->headers_ended;
      post([handler = std::move(t->on_answer), transport_error, body = std::move(t->answer)] {
        handler(transport_error, body);
      });
      external_work_finished();
    }
  }

  std::unique_ptr<Transfer> detach(CURL* easy) {
    Transfer* done = nullptr;
    curl_easy_getinfo(easy, CURLINFO_PRIVATE, &done);
    curl_multi_remove_handle(multi_, easy);
    auto it = std::find_if(running_.begin(), running_.end(),
                           [done](const std::unique_ptr<Transfer>& t) { return t.get() == done; });
    std::unique_ptr<Transfer> t = std::move(*it);
    running_.erase(it);
    return t;
  }

  void drop_running() {
    while (!running_.empty()) drop(detach(running_.back()->easy));
  }

  static void drop(std::unique_ptr<Transfer>) { external_work_finished(); }

  CURLM* multi_ = nullptr;
  std::thread worker_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<Transfer>> queued_;  // guarded by mutex_
  bool stopping_ = false;                           // guarded by mutex_
  std::vector<std::unique_ptr<Transfer>> running_;  // worker thread only
};

std::unique_ptr<Client>& client() {
  static std::unique_ptr<Client> c;
  return c;
}

}  // namespace

void http_post(const std::string& url, const std::vector<HttpHeader>& headers, std::string body,
               HttpHandler on_answer) {
  // Counted before the client exists: this also builds the event-thread inbox first, so at exit
  // the inbox outlives the client, whose shutdown still reports dropped work to it.
  external_work_started();
  if (!client()) client() = std::make_unique<Client>();
  auto t = std::make_unique<Transfer>();
  t->url = url;
  t->headers = headers;
  t->body = std::move(body);
  t->on_answer = std::move(on_answer);
  client()->enqueue(std::move(t));
}

void http_shutdown() { client().reset(); }

}  // namespace vx::rt
