/*
 * Gathers the facts the asset tests compare: the generator's own listing, files decoded to plain
 * pixels or samples, and the asset literals found in C++ sources. The listing comes through run()
 * into table(), which keeps it for the whole process. Images, WAV files and sources are read whole
 * by read_file() and then parsed from memory, while MP3 files are opened by mpg123 from their
 * path. Decoders report failure as an empty result, so a caller tests for emptiness before using
 * sizes or rates.
 */
#include "tests/assets/asset_support.h"

#include <mpg123.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <sys/wait.h>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_FAILURE_USERMSG
#include <stb/stb_image.h>

namespace fs = std::filesystem;

namespace vxt {

// The command goes through the shell, so callers quote paths themselves. Only stdout is captured
// unless the command redirects stderr. *status becomes -1 when the pipe cannot be opened or the
// command does not exit normally, such as by a signal.
std::string run(const std::string& command, int* status) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) {
    *status = -1;
    return out;
  }
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
  int rc = pclose(p);
  *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return out;
}

const std::vector<Listed>& table() {
  // A static local, so the generator runs once per process and the returned reference stays valid
  // for every later caller.
  static const std::vector<Listed> rows = [] {
    std::vector<Listed> out;
    int status = 0;
    std::istringstream in(run(std::string("'") + VX_ASSET_GEN + "' --list", &status));
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream f(line);
      Listed l;
      std::string w, h, s;
      std::getline(f, l.path, '\t');
      std::getline(f, l.kind, '\t');
      std::getline(f, w, '\t');
      std::getline(f, h, '\t');
      std::getline(f, s, '\t');
      // Each row needs all five tab-separated fields: stoi and stod throw on an empty one, so a
      // sound's row still has to carry numbers for width and height.
      l.width = std::stoi(w);
      l.height = std::stoi(h);
      l.seconds = std::stod(s);
      out.push_back(l);
    }
    return out;
  }();
  return rows;
}

fs::path asset_root() { return VX_ASSET_DIR; }

std::string read_file(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

Pixels decode_image(const fs::path& p) {
  Pixels px;
  std::string bytes = read_file(p);
  int w, h, n;
  // The final 0 asks for the file's own channel count, which lets a test tell a grey JPEG (1) from
  // a colour one (3).
  stbi_uc* d = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()),
                                     &w, &h, &n, 0);
  if (!d) return px;
  px.width = w;
  px.height = h;
  px.channels = n;
  // Widening to size_t first keeps the product out of int arithmetic. The pixels are copied
  // because stb's buffer is freed next.
  px.data.assign(d, d + static_cast<size_t>(w) * h * n);
  stbi_image_free(d);
  return px;
}

namespace {
// Built byte by byte, so the host's byte order does not matter: 44 AC 00 00 in hex gives 44100.
// The uint8_t casts stop bytes above 127 from sign-extending. The caller makes sure four bytes
// remain at `at`.
std::uint32_t le32(const std::string& s, size_t at) {
  return static_cast<std::uint8_t>(s[at]) | static_cast<std::uint8_t>(s[at + 1]) << 8 |
         static_cast<std::uint8_t>(s[at + 2]) << 16 | static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[at + 3])) << 24;
}
std::uint16_t le16(const std::string& s, size_t at) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(s[at]) | static_cast<std::uint8_t>(s[at + 1]) << 8);
}
}  // namespace

Pcm read_wav(const fs::path& p) {
  Pcm pcm;
  std::string s = read_file(p);
  if (s.size() < 12 || s.compare(0, 4, "RIFF") != 0 || s.compare(8, 4, "WAVE") != 0) return pcm;
  int rate = 0, channels = 0, bits = 0, format = 0;
  // Walks the RIFF chunks after the 12-byte header. The loop condition guarantees a full 8-byte
  // chunk header, and the length check below keeps body reads inside the file.
  for (size_t at = 12; at + 8 <= s.size();) {
    std::string id = s.substr(at, 4);
    std::uint32_t len = le32(s, at + 4);
    size_t body = at + 8;
    if (body + len > s.size()) return pcm;
    if (id == "fmt " && len >= 16) {
      format = le16(s, body);
      channels = le16(s, body + 2);
      rate = static_cast<int>(le32(s, body + 4));
      bits = le16(s, body + 14);
    } else if (id == "data") {
      // The format fields are still 0 if no "fmt " chunk came before the data, so such a file is
      // also refused here.
      if (format != 1 || bits != 16 || channels < 1) return pcm;
      pcm.rate = rate;
      pcm.channels = channels;
      pcm.samples.resize(len / 2);
      for (size_t i = 0; i < pcm.samples.size(); ++i) pcm.samples[i] = static_cast<std::int16_t>(le16(s, body + i * 2));
      return pcm;
    }
    // Chunk bodies are padded to an even length: one of 5 bytes with its body at 20 puts the next
    // header at 26.
    at = body + len + (len & 1);
  }
  return pcm;
}

Pcm decode_mp3(const fs::path& p) {
  Pcm pcm;
  static const bool init = mpg123_init() == MPG123_OK;
  if (!init) return pcm;
  int err = 0;
  mpg123_handle* mh = mpg123_new(nullptr, &err);
  if (!mh) return pcm;
  mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0);
  // Clearing the accepted formats first leaves 16-bit signed output as the only choice, which the
  // int16_t cast in the read loop depends on.
  mpg123_format_none(mh);
  mpg123_format(mh, 44100, MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
  if (mpg123_open(mh, p.c_str()) == MPG123_OK) {
    long rate;
    int channels, enc;
    if (mpg123_getformat(mh, &rate, &channels, &enc) == MPG123_OK) {
      std::vector<unsigned char> buf(1 << 16);
      size_t done = 0;
      int rc;
      // The last read can return an end code together with bytes, so those are stored before the
      // break. `done` counts bytes, hence the halving.
      while ((rc = mpg123_read(mh, buf.data(), buf.size(), &done)) == MPG123_OK || done > 0) {
        const auto* s = reinterpret_cast<const std::int16_t*>(buf.data());
        pcm.samples.insert(pcm.samples.end(), s, s + done / 2);
        if (rc != MPG123_OK) break;
      }
      pcm.rate = static_cast<int>(rate);
      pcm.channels = channels;
    }
    mpg123_close(mh);
  }
  mpg123_delete(mh);
  return pcm;
}

namespace {

// The literals of one source text that start with images/ or sounds/. Asset paths carry no
// escaped quotes, so a literal ends at the next quote.
void scan_literals(const std::string& text, std::set<std::string>& found) {
  // The opening quote is part of the search text, so images/ in the middle of a longer literal
  // does not match.
  for (const char* head : {"\"images/", "\"sounds/"})
    for (size_t at = text.find(head); at != std::string::npos; at = text.find(head, at + 1)) {
      // A backslash or line end met before the closing quote drops the literal.
      size_t end = text.find_first_of("\"\\\n", at + 1);
      if (end != std::string::npos && text[end] == '"') found.insert(text.substr(at + 1, end - at - 1));
    }
}

bool ends_with(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

// The set removes duplicates and sorts, so the result does not depend on the order the directories
// are walked in.
std::vector<std::string> literal_asset_paths(const std::vector<fs::path>& folders) {
  std::set<std::string> found;
  for (const fs::path& dir : folders) {
    if (!fs::is_directory(dir)) continue;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
      std::string ext = e.path().extension().string();
      if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h" && ext != ".hpp" && ext != ".cc")) continue;
      scan_literals(read_file(e.path()), found);
    }
  }
  return {found.begin(), found.end()};
}

std::vector<std::string> uncovered(const std::vector<std::string>& literals, const std::vector<Listed>& rows) {
  std::vector<std::string> out;
  for (const std::string& lit : literals) {
    // A format placeholder turns a literal into a prefix: "images/planets/%d.png".
    std::string text = lit.substr(0, lit.find_first_of("%{"));
    // Only an uncut literal with a known extension must equal a listed path. "images/ships/%d.png"
    // is cut to "images/ships/" and counts as a prefix, as does "images/ships".
    bool is_whole = text.size() == lit.size() &&
                    (ends_with(lit, ".png") || ends_with(lit, ".jpg") || ends_with(lit, ".wav") || ends_with(lit, ".mp3"));
    bool hit = false;
    for (const Listed& r : rows)
      if (is_whole ? r.path == text : r.path.rfind(text, 0) == 0) {
        hit = true;
        break;
      }
    if (!hit) out.push_back(lit);
  }
  return out;
}

}  // namespace vxt
