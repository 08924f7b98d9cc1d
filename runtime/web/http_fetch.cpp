// HTTP in the browser: the page's fetch, so requests go the way every page's do (the browser's
// connection pool, its TLS, its proxy). Same contract as the libcurl client (http.h): a
// transport error when no HTTP answer came (refused, offline, 20 s without an answer), else the
// body whatever the status; redirects are not followed; nothing of a request is logged.
//
// Under the headless driver the answer must be there at the next frame, as the driver promises,
// and a page cannot wait for fetch inside a frame: there the request goes as a synchronous
// XMLHttpRequest, whose answer is posted at once and run by the next frame.
#include <emscripten.h>

#include <map>
#include <nlohmann/json.hpp>

#include "runtime/clock.h"
#include "runtime/http.h"
#include "runtime/loop.h"

namespace vx::rt {
namespace {

constexpr int request_timeout_ms = 20000;

struct Requests {
  int next_id = 1;
  std::map<int, HttpHandler> waiting;  // by request id, until the answer comes
};

Requests& requests() {
  static Requests r;
  return r;
}

EM_JS(void, js_http_post, (int id, const char* url, const char* headers_json, const char* body, int synchronous, int timeout_ms), {
  var address = UTF8ToString(url);
  var headers = JSON.parse(UTF8ToString(headers_json));
  var text = UTF8ToString(body);
  function answer(error, reply) {
    Module.ccall('vx_web_http_answer', null, ['number', 'number', 'string'], [id, error ? 1 : 0, reply]);
  }
  if (synchronous) {
    var xhr = new XMLHttpRequest();
    try {
      xhr.open('POST', address, false);
      headers.forEach(function(h) { xhr.setRequestHeader(h[0], h[1]); });
      xhr.send(text);
    } catch (e) { answer(true, ""); return; }
    answer(xhr.status === 0, xhr.status === 0 ? "" : xhr.responseText);
    return;
  }
  var abort = new AbortController();
  var timer = setTimeout(function() { abort.abort(); }, timeout_ms);
  var init = {method: 'POST', headers: headers, body: text, redirect: 'manual', signal: abort.signal,
              cache: 'no-store'};
  fetch(address, init).then(function(response) {
    return response.type === 'opaqueredirect' ? "" : response.text();
  }).then(function(reply) {
    clearTimeout(timer);
    answer(false, reply);
  }, function() {
    clearTimeout(timer);
    answer(true, "");
  });
});

}  // namespace

void http_post(const std::string& url, const std::vector<HttpHeader>& headers, std::string body,
               HttpHandler on_answer) {
  Requests& r = requests();
  int id = r.next_id++;
  r.waiting.emplace(id, std::move(on_answer));
  nlohmann::json list = nlohmann::json::array();
  for (const HttpHeader& h : headers) list.push_back({h.name, h.value});
  external_work_started();
  js_http_post(id, url.c_str(), list.dump().c_str(), body.c_str(), clock_is_simulated() ? 1 : 0, request_timeout_ms);
}

// Answers still on their way find no handler and are dropped.
void http_shutdown() { requests().waiting.clear(); }

}  // namespace vx::rt

extern "C" EMSCRIPTEN_KEEPALIVE void vx_web_http_answer(int id, int transport_error, const char* body) {
  using namespace vx::rt;
  auto it = requests().waiting.find(id);
  if (it != requests().waiting.end()) {
    HttpHandler handler = std::move(it->second);
    requests().waiting.erase(it);
    post([handler = std::move(handler), error = transport_error != 0, text = std::string(body)] { handler(error, text); });
  }
  external_work_finished();
}
