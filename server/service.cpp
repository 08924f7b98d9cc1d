#include "service.h"

#include "throttle.h"

namespace vx::server {

struct Service::Call {
  const Endpoint* endpoint;
  Form form;
  std::string client;
  std::string login;
  std::string pass;  // kept only while the pair still has to be verified
  bool verify = false;
  bool guest = false;
  ReplyFn done;
};

namespace {

int database_workers(const ServiceOptions& o) {
  if (o.workers > 0) return o.workers;
  return o.db_url.starts_with("sqlite:") ? 2 : 8;
}

}  // namespace

Service::Service(const ServiceOptions& options, const Clock& clock, Log& log)
    : clock_(clock),
      log_(log),
      self_raise_interval_ms_(std::int64_t{options.self_raise_interval_s} * 1000),
      accounts_(clock, options.guest_password),
      workers_(database_workers(options), options.queue_limit, options.db_url, options.db),
      hashers_(options.hash_workers, options.queue_limit, options.db_url, options.db) {}

void Service::tidy_storage() {
  if (tidying_.exchange(true)) return;
  bool queued = workers_.submit([this](Db& db) {
    try {
      db.tidy();
      std::int64_t now = clock_.wall_ms();
      if (now >= next_forget_ms_) {
        forget_old_guesses(db, now);
        next_forget_ms_ = now + minute_ms;
      }
    } catch (const std::exception& e) {
      log_.error(std::string("storage upkeep failed: ") + e.what());
    }
    tidying_ = false;
  });
  if (!queued) tidying_ = false;
}

void Service::stop() {
  workers_.stop();
  hashers_.stop();
}

void Service::handle(std::string_view path, std::string_view body, std::string_view client,
                     ReplyFn done) {
  auto form = parse_form(body);
  const Endpoint* endpoint = form ? find_endpoint(path, *form) : nullptr;
  if (!endpoint) return done({400, "no"});

  auto call = std::make_shared<Call>(
      Call{endpoint, std::move(*form), std::string(client), {}, {}, false, false, std::move(done)});
  bool hashing = endpoint->hashes;
  if (endpoint->access != Access::Open) {
    bool sender = endpoint->access == Access::Sender;
    std::string_view login = call->form.at(sender ? "sender_login" : "login");
    std::string_view pass = call->form.at(sender ? "sender_pass" : "pass");
    switch (accounts_.quick_check(login, pass, endpoint->access == Access::Reader)) {
      case Accounts::Check::Refused:
        return call->done({200, "no"});
      case Accounts::Check::Guest:
        call->guest = true;
        break;
      case Accounts::Check::NeedsHash:
        call->pass = pass;
        call->login = login;
        call->verify = hashing = true;
        break;
      case Accounts::Check::Verified:
        call->login = login;
        break;
    }
  }
  auto job = [this, call](Db& db) { run(*call, db); };
  if (!(hashing ? hashers_ : workers_).submit(job)) call->done({503, "no"});
}

void Service::run(const Call& call, Db& db) {
  Reply reply;
  try {
    if (call.verify && !accounts_.verify(db, call.login, call.pass, call.client)) {
      reply.body = "no";
    } else {
      Request req{call.form,   call.login,  call.guest,
                  clock_.wall_ms(), &accounts_, call.client,
                  self_raise_interval_ms_};
      reply.body = call.endpoint->handler(db, req);
    }
  } catch (const std::exception& e) {
    // The cause goes to the operator's log; it never holds a body, a login or a password.
    log_.error(std::string(call.endpoint->path) + " failed: " + e.what());
    reply = {500, "no"};
  }
  call.done(std::move(reply));
}

}  // namespace vx::server
