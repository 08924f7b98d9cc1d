// vexilon-server: the game server, and its operator commands.
#include <sys/resource.h>

#include <cstdio>
#include <exception>

#include "admin.h"
#include "options.h"

namespace {

// Every keep-alive client holds a descriptor; take all the system allows.
void raise_descriptor_limit() {
  rlimit lim;
  if (getrlimit(RLIMIT_NOFILE, &lim) == 0 && lim.rlim_cur < lim.rlim_max) {
    // Raising the soft limit up to the hard one needs no privilege. The result of the call is
    // ignored, so on failure the server runs with the limit it had.
    lim.rlim_cur = lim.rlim_max;
    setrlimit(RLIMIT_NOFILE, &lim);
  }
}

int serve(const vx::server::Options& o) {
  using namespace vx::server;
  raise_descriptor_limit();
  {
    // The block closes this connection once the schema is current, before Service is built with
    // the same URL.
    auto db = open_db(o.service.db_url, o.service.db);
    migrate(*db);
  }
  Log log(o.log);
  ShiftedClock shifted(o.test_clock_file);
  Service service(o.service, o.test_clock_file.empty() ? system_clock() : shifted, log);
  serve_http(o.http, service, log);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vx::server;
  try {
    Options o = parse_options(argc, argv);
    if (o.help) {
      std::fputs(usage_text, stdout);
      return 0;
    }
    if (o.words.empty() || (o.words.size() == 1 && o.words[0] == "serve")) return serve(o);
    return run_admin(o);
  } catch (const std::invalid_argument& e) {
    // invalid_argument derives from std::exception, so this handler must stand first; it alone
    // adds the usage text and exits with 2.
    std::fprintf(stderr, "vexilon-server: %s\n%s", e.what(), usage_text);
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vexilon-server: %s\n", e.what());
    return 1;
  }
}
