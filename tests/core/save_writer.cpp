// Child process of the crash-safety test: writes the autosave's first group and one large text
// document over and over, each round with new values, and reports every finished round with one
// byte on stdout. It runs until it is killed.
#include <string>
#include <unistd.h>

#include "core/core.h"
#include "runtime/files.h"

int main(int argc, char** argv) {
  using namespace vx;
  if (argc < 2 || !rt::init_documents_dir(argv[1]).empty()) return 2;
  for (long round = 1;; ++round) {
    for (const NumberKey& row : number_keys())
      if (row.field) vx::main.*row.field = 1e13 + round;
    save_group(autosave_group);
    saveData("login", std::string(64 * 1024, static_cast<char>('a' + round % 26)));
    if (::write(1, "r", 1) != 1) return 1;
  }
}
