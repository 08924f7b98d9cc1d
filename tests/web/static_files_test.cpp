// Serving the browser build's folder: which requests name a file, what is compressed, the
// answers' headers, and that nothing outside the folder can be named.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "static_files.h"

namespace vx::server {
namespace {

namespace fs = std::filesystem;

// A fresh fixture object and a fresh folder for each test. The served folder sits one level below
// the temporary root, so a real file can lie just outside it for the escape attempts to aim at.
class Folder : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/vexilon-static-XXXXXX";
    root = mkdtemp(pattern);
    dir = root + "/site";
    fs::create_directories(dir + "/sub");
    put(dir + "/index.html", page);
    put(dir + "/vexilon.wasm", std::string(20000, 'w'));
    put(dir + "/sub/a.png", std::string(3000, 'p'));
    put(root + "/secret.txt", "not to be served");
    // The link's target exists, so a refusal of /link.txt can't be put down to a missing file.
    fs::create_symlink(root + "/secret.txt", dir + "/link.txt");
  }
  void TearDown() override { fs::remove_all(root); }

  static void put(const std::string& path, const std::string& content) { std::ofstream(path) << content; }

  // 15 + 16 asks zlib for the largest window and a gzip wrapper, so a bare deflate or zlib stream
  // ends as "not gzip". Everything is unpacked in one call, so content over 1 MiB would give "not
  // gzip" too.
  static std::string inflate(std::string_view packed) {
    z_stream z{};
    inflateInit2(&z, 15 + 16);
    std::string out(1 << 20, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    z.avail_in = static_cast<uInt>(packed.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    int result = ::inflate(&z, Z_FINISH);
    out.resize(z.total_out);
    inflateEnd(&z);
    return result == Z_STREAM_END ? out : "not gzip";
  }

  // The line end is part of the match, so "Content-Length: 200" isn't found in "Content-Length:
  // 20000".
  static bool has(const StaticAnswer& a, const std::string& line) { return a.head.find(line + "\r\n") != std::string::npos; }

  std::string root, dir;
  std::string page = "<!doctype html><title>Vexilon</title>" + std::string(500, ' ');
};

TEST_F(Folder, OnlyGetAndHeadOfItsRegularFilesAreFiles) {
  StaticFiles files(dir);
  EXPECT_EQ(files.size(), 3u) << "index.html, vexilon.wasm, sub/a.png; not the link";
  struct Case {
    const char* method;
    const char* path;
    bool file;
  };
  // /sub/../index.html would land on a served file and still has to be refused: a dot-dot step
  // counts against the path wherever it leads.
  for (const Case& c : {Case{"GET", "/", true}, {"HEAD", "/index.html", true}, {"GET", "/sub/a.png", true},
                        {"POST", "/index.html", false}, {"GET", "/link.txt", false},
                        {"GET", "/../secret.txt", false}, {"GET", "/sub/../index.html", false},
                        {"GET", "/missing.js", false}, {"GET", "", false}}) {
    EXPECT_EQ(files.find(c.method, c.path) != nullptr, c.file) << c.method << " " << c.path;
  }
}

TEST_F(Folder, CompressedWhenAcceptedAndWorthIt) {
  StaticFiles files(dir);
  const StaticFile& wasm = *files.find("GET", "/vexilon.wasm");
  EXPECT_EQ(wasm.content_type, "application/wasm");
  StaticAnswer packed = StaticFiles::respond(wasm, "GET", "gzip, deflate, br", "");
  EXPECT_TRUE(has(packed, "Content-Encoding: gzip"));
  EXPECT_TRUE(has(packed, "Content-Length: " + std::to_string(packed.body.size())));
  EXPECT_LT(packed.body.size(), 1000u);
  EXPECT_EQ(inflate(packed.body), std::string(20000, 'w'));
  // "gzip;q=0" names gzip in order to refuse it, so a plain search for the word would fail here.
  for (const char* refuses : {"", "identity", "gzip;q=0, br"}) {
    StaticAnswer plain = StaticFiles::respond(wasm, "GET", refuses, "");
    EXPECT_FALSE(has(plain, "Content-Encoding: gzip")) << refuses;
    EXPECT_EQ(plain.body, std::string(20000, 'w')) << refuses;
  }
  // Images are compressed already.
  StaticAnswer png = StaticFiles::respond(*files.find("GET", "/sub/a.png"), "GET", "gzip", "");
  // Its 3000 equal bytes would shrink well, so a choice made on gain alone fails here.
  EXPECT_FALSE(has(png, "Content-Encoding: gzip"));
  EXPECT_TRUE(has(png, "Content-Type: image/png"));
}

TEST_F(Folder, RevalidatedByTheTagOfTheFormSent) {
  StaticFiles files(dir);
  const StaticFile& index = *files.find("GET", "/");
  StaticAnswer first = StaticFiles::respond(index, "GET", "gzip", "");
  EXPECT_EQ(first.status, 200u);
  EXPECT_TRUE(has(first, "Cache-Control: no-cache"));
  EXPECT_TRUE(has(first, "Content-Type: text/html; charset=utf-8"));
  std::string tag = first.head.substr(first.head.find("ETag: ") + 6);
  tag = tag.substr(0, tag.find("\r\n"));
  StaticAnswer again = StaticFiles::respond(index, "GET", "gzip", tag);
  EXPECT_EQ(again.status, 304u);
  EXPECT_TRUE(again.body.empty());
  // With one tag for both forms, a client that can't unpack gzip could be told its copy is still
  // good.
  EXPECT_EQ(StaticFiles::respond(index, "GET", "", tag).status, 200u) << "the plain form has its own tag";
  // HEAD: the length a GET would send, and no body.
  StaticAnswer head = StaticFiles::respond(index, "HEAD", "", "");
  EXPECT_TRUE(head.body.empty());
  EXPECT_TRUE(has(head, "Content-Length: " + std::to_string(page.size())));
}

// Two ways to fail: a path that doesn't exist, and one that exists but is a file.
TEST_F(Folder, AFolderThatIsNotThereStopsTheStart) {
  EXPECT_THROW(StaticFiles(root + "/nothing"), std::runtime_error);
  EXPECT_THROW(StaticFiles(dir + "/index.html"), std::runtime_error);
}

}  // namespace
}  // namespace vx::server
