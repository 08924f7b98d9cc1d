// The font files, found through fontconfig.
#include <cstdio>

#include <fontconfig/fontconfig.h>

#include "runtime/media.h"

namespace vx::rt {
namespace {

std::string fontconfig_file(const char* pattern_text) {
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(pattern_text));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  std::string file;
  FcChar8* path = nullptr;
  if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) file = reinterpret_cast<char*>(path);
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  return file;
}

bool is_dejavu(const std::string& file) { return file.find("DejaVu") != std::string::npos; }

}  // namespace

FontFiles find_font_files() {
  if (!FcInit()) return {};
  FontFiles files{fontconfig_file("DejaVu Sans:style=Book"), fontconfig_file("DejaVu Sans:style=Bold")};
  // fontconfig always offers its closest match, so a missing DejaVu shows up as another family.
  if (!is_dejavu(files.regular) || !is_dejavu(files.bold))
    std::fprintf(stderr, "DejaVu Sans not found; texts use %s\n", files.regular.empty() ? "no font" : files.regular.c_str());
  return files;
}

void release_font_lookup() { FcFini(); }

}  // namespace vx::rt
