// The save document reader: whatever a document holds reads as text, a number or a flag without
// a fault, the three reads agree, and a number it gives keeps its 14 digits when it is stored
// and read again.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "check.h"
#include "core/core.h"
#include "runtime/files.h"

namespace {

using vx::fuzz::check;

constexpr const char* key = "energyNumber";

// A documents directory of the fuzzer's own, removed when it ends.
void open_documents() {
  static const std::string* dir = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "vx-fuzz-XXXXXX").string();
    check(::mkdtemp(pattern.data()) != nullptr, "temporary directory made");
    std::atexit([] { std::filesystem::remove_all(*dir); });
    return new std::string(pattern);
  }();
  if (vx::rt::documents_dir() != *dir) check(vx::rt::init_documents_dir(*dir).empty(), "documents directory opened");
}

void check_stored_again(double number) {
  vx::saveData(key, number);
  std::optional<double> again = vx::loadData(key);
  check(again.has_value(), "a stored number reads back as a number");
  check(vx::number_text(*again) == vx::number_text(number), "a stored number keeps its 14 digits");
  check(vx::loadDataUnsafe(key) == vx::number_text(number), "a number is stored in the %.14g form");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  open_documents();
  std::string content(vx::fuzz::bytes(data, size));
  check(vx::rt::write_document(key, content), "the document is written");

  check(vx::loadData(key, vx::as_text) == content, "the text read gives the content unchanged");
  std::optional<double> number = vx::loadData(key);
  check(number == vx::parse_number(content), "the numeric read is the parse of the content");
  std::optional<bool> flag = vx::loadFlag(key);
  check(flag.has_value() == number.has_value(), "a flag is read where a number is");
  if (flag) check(*flag == (*number == 1), "a flag is true only for a number equal to 1");
  if (number) check(!std::isnan(*number), "no content reads as not-a-number");
  // Out-of-range contents read as infinity, which the game uses unchanged and the %.14g form
  // does not bring back; every finite number does come back.
  if (number && std::isfinite(*number)) check_stored_again(*number);
  return 0;
}
