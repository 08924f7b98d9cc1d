// HTTP client: asynchronous POST with custom headers and a text body.
//
// Design decisions:
// - One worker thread drives every transfer through a libcurl multi handle, so several requests
//   are in flight together. The answer handler runs on the event thread, posted through
//   loop.h's post(); each request counts as outside work from queueing until its answer is
//   posted, so the headless loop can wait for it.
// - A request carries exactly the caller's headers, and HTTP's own Host and Content-Length;
//   libcurl's default Accept and Expect are not sent.
// - An answer is a transport-error flag (set when no complete HTTP response arrived: refused,
//   timed out, peer closed mid-answer) and the response body. The status code is not examined:
//   an error page is just a body.
// - Time-outs: 5 s to connect, 20 s for the whole request. Redirects are not followed (a POST
//   carries credentials and must not be sent on to another address).
// - Nothing of a request (address, body, headers) is written to the console.
// - Requests still in flight at shutdown are dropped; their handlers never run.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vx::rt {

struct HttpHeader {
  std::string name;   // "Content-Type"
  std::string value;  // "application/x-www-form-urlencoded"
};

using HttpHandler = std::function<void(bool transport_error, const std::string& body)>;

// Event thread: queues a POST of body to url; on_answer runs later on the event thread.
void http_post(const std::string& url, const std::vector<HttpHeader>& headers, std::string body,
               HttpHandler on_answer);

// Stops the worker and drops what is in flight. The next http_post starts a new worker; exit
// does this by itself.
void http_shutdown();

// A form value percent-encoded as application/x-www-form-urlencoded wants it: letters, digits
// and "*-._" unchanged, space as "+", every other byte as %XX.
std::string form_encode(std::string_view value);

}  // namespace vx::rt
