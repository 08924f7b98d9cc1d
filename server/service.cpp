/*
 * Carries a request from its raw body to a Reply. handle parses the body, picks the endpoint and
 * makes the quick access check, then either runs the call at once on the reader or queues it on
 * one of two pools. Both ways end in run, which does the password check still owed, calls the
 * handler and turns an exception into a 500. Storage upkeep shares the database pool with the
 * requests.
 */
#include "service.h"

#include "throttle.h"

namespace vx::server {

// Owns copies of the client, login and password, since a worker may run the call after handle has
// returned and its string_view arguments are gone.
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
    : db_url_(options.db_url),
      db_settings_(options.db),
      clock_(clock),
      log_(log),
      self_raise_interval_ms_(std::int64_t{options.self_raise_interval_s} * 1000),
      accounts_(clock, options.guest_password),
      workers_(database_workers(options), options.queue_limit, options.db_url, options.db),
      hashers_(options.hash_workers, options.queue_limit, options.db_url, options.db) {}

void Service::tidy_storage() {
  // The flag stays set until the queued job ends, so calls made meanwhile return at once. It also
  // lets next_forget_ms_ do without a lock, as one job at a time touches it.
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
  // A refused job never runs, so nothing else would clear the flag and upkeep would stop for good.
  if (!queued) tidying_ = false;
}

void Service::stop() {
  workers_.stop();
  hashers_.stop();
}

std::unique_ptr<Db> Service::open_reader() const {
  if (!db_url_.starts_with("sqlite:")) return nullptr;
  DbSettings settings = db_settings_;
  settings.read_only = true;
  return open_db(db_url_, settings);
}

void Service::handle(std::string_view path, std::string_view body, std::string_view client,
                     Db* reader, ReplyFn done) {
  auto form = parse_form(body);
  const Endpoint* endpoint = form ? find_endpoint(path, *form) : nullptr;
  if (!endpoint) return done({400, "no"});

  Call call{endpoint, std::move(*form), std::string(client), {}, {}, false, false, {}};
  Work work = endpoint->work;
  if (endpoint->access != Access::Open) {
    bool sender = endpoint->access == Access::Sender;
    std::string_view login = call.form.at(sender ? "sender_login" : "login");
    std::string_view pass = call.form.at(sender ? "sender_pass" : "pass");
    switch (accounts_.quick_check(login, pass, endpoint->access == Access::Reader)) {
      case Accounts::Check::Refused:
        return done({200, "no"});
      case Accounts::Check::Guest:
        call.guest = true;
        break;
      case Accounts::Check::NeedsHash:
        call.pass = pass;
        call.login = login;
        call.verify = true;
        // A pair to hash decides the pool, even for a read endpoint: run then verifies it and
        // calls the handler in the same job.
        work = Work::Hash;
        break;
      case Accounts::Check::Verified:
        call.login = login;
        break;
    }
  }
  if (work == Work::Read && reader) return done(run(call, *reader));

  call.done = std::move(done);
  // Shared, so the job can be copied and done is still at hand below when the pool refuses it.
  auto queued = std::make_shared<Call>(std::move(call));
  auto job = [this, queued](Db& db) { queued->done(run(*queued, db)); };
  if (!(work == Work::Hash ? hashers_ : workers_).submit(job)) queued->done({503, "no"});
}

Reply Service::run(const Call& call, Db& db) {
  try {
    if (call.verify && !accounts_.verify(db, call.login, call.pass, call.client)) {
      return {200, "no"};
    }
    Request req{call.form,        call.login,  call.guest, clock_.wall_ms(),
                &accounts_,       call.client, self_raise_interval_ms_};
    return {200, call.endpoint->handler(db, req)};
  } catch (const std::exception& e) {
    // The cause goes to the operator's log; it never holds a body, a login or a password.
    log_.error(std::string(call.endpoint->path) + " failed: " + e.what());
    return {500, "no"};
  }
}

}  // namespace vx::server
