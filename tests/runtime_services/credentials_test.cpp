/*
 * Tests how credentials are kept in an owner-only file, and how the choice falls between that file
 * and the Secret Service. The file tests put the config and documents directories side by side in
 * one temporary directory, then store, read, damage and delete entries. The choice tests change
 * the session bus address in the environment and start a private dbus-daemon, on which a
 * connection of the test's own takes the service's name.
 */
#include "runtime/credentials.h"

#include "runtime/files.h"
#include "temp_dir.h"

#include <fstream>
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vx::rt {
namespace {

using test::TempDir;

// Permission bits only, without the file type. A path that cannot be examined gives 0, which fails
// the comparisons with 0600 and 0700.
mode_t mode_of(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// File backend, with the config directory and the documents directory apart in one temp dir.
class CredentialFile : public ::testing::Test {
 protected:
  void SetUp() override {
    set_user_config_dir(base / "config");
    // An empty result means success; otherwise it is the error text, which the assertion prints.
    ASSERT_EQ(init_documents_dir(base / "documents"), "");
    use_credential_backend(CredentialBackend::file);
  }
  void TearDown() override { set_user_config_dir(""); }
  TempDir base;
};

TEST_F(CredentialFile, GetAfterSetFromAnOwnerOnlyFileOutsideTheDocuments) {
  ASSERT_TRUE(credential_set("pass", "s3cret&=+%"));
  EXPECT_EQ(credential_get("pass"), "s3cret&=+%");

  std::string file = credential_file_path();
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test.
  EXPECT_EQ(file.rfind(base / "config/vexilon/", 0), 0u) << file;
  EXPECT_EQ(mode_of(file), 0600u);
  EXPECT_EQ(mode_of(base / "config/vexilon"), 0700u);
  for (const auto& e : std::filesystem::recursive_directory_iterator(base / "documents")) {
    EXPECT_EQ(slurp(e.path()).find("s3cret"), std::string::npos) << e.path();
  }
}

TEST_F(CredentialFile, DeleteRemovesOnlyThatName) {
  ASSERT_TRUE(credential_set("pass", "one"));
  ASSERT_TRUE(credential_set("other", "two"));
  EXPECT_TRUE(credential_delete("pass"));
  EXPECT_EQ(credential_get("pass"), std::nullopt);
  EXPECT_EQ(credential_get("other"), "two");
  EXPECT_TRUE(credential_delete("pass")) << "deleting an absent entry is not a failure";
}

TEST_F(CredentialFile, ValuesSurviveWhateverTheyHold) {
  // The empty value must come back as a value, not as absent. The last one is built with its
  // length, 10, since a plain literal would end at the NUL.
  const std::string values[] = {"", "with \"quotes\" and \\", "line\nbreak", "Пароль123",
                                std::string("nul\0inside", 10)};
  for (const std::string& value : values) {
    ASSERT_TRUE(credential_set("pass", value));
    EXPECT_EQ(credential_get("pass"), value);
  }
}

TEST_F(CredentialFile, ReplacingKeepsTheFileOwnerOnly) {
  ASSERT_TRUE(credential_set("pass", "first"));
  ::chmod(credential_file_path().c_str(), 0644);  // as if someone had loosened it
  ASSERT_TRUE(credential_set("pass", "second"));
  EXPECT_EQ(mode_of(credential_file_path()), 0600u);
  EXPECT_EQ(credential_get("pass"), "second");
}

TEST_F(CredentialFile, DamagedFileReadsAsEmptyAndIsRewritten) {
  // No credential has been set yet, so the directory is made by hand to hold the damaged file.
  std::filesystem::create_directories(base / "config/vexilon");
  std::ofstream(credential_file_path()) << "{not json";
  EXPECT_EQ(credential_get("pass"), std::nullopt);
  ASSERT_TRUE(credential_set("pass", "fresh"));
  EXPECT_EQ(credential_get("pass"), "fresh");
}

TEST_F(CredentialFile, UnwritableConfigDirectoryFailsTheSet) {
  // A regular file takes the place of the config directory, so nothing can be created beneath it.
  // This fails for root too, unlike a directory without write permission.
  std::ofstream(base / "config") << "a file where the directory should be";
  EXPECT_FALSE(credential_set("pass", "x"));
  EXPECT_EQ(credential_get("pass"), std::nullopt);
}

// ---- Backend choice --------------------------------------------------------------------------

TEST(CredentialBackendChoice, NoSessionBusMeansTheFile) {
  ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
  EXPECT_EQ(detect_credential_backend(), CredentialBackend::file);
  ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/vx-bus", 1);
  EXPECT_EQ(detect_credential_backend(), CredentialBackend::file);
}

// A private session bus, stopped when the test ends.
class PrivateBus {
 public:
  PrivateBus() {
    int out[2];
    if (::pipe(out) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], 1);
      ::execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--print-address=1",
               static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(out[1]);
    char buffer[512];
    // Blocks until the daemon prints its address or exits. The parent has closed its own write
    // end, so a daemon that could not be started gives end of file here, and the address stays
    // empty.
    ssize_t n = ::read(out[0], buffer, sizeof buffer - 1);
    ::close(out[0]);
    if (n > 0) address_.assign(buffer, static_cast<size_t>(n));
    while (!address_.empty() && address_.back() == '\n') address_.pop_back();
  }
  ~PrivateBus() {
    // pid_ is still -1 if the pipe or the fork failed, and kill with -1 would signal every process
    // this user may signal. The wait reaps the daemon.
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& address() const { return address_; }

 private:
  pid_t pid_ = -1;
  std::string address_;
};

// Takes a well-known name on the bus, as a running service would.
GDBusConnection* own_name(const std::string& address, const char* name) {
  // The connection has to authenticate as a client and also register with the bus, since a message
  // bus accepts no other call before that. The caller owns the returned reference.
  GDBusConnection* c = g_dbus_connection_new_for_address_sync(
      address.c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, nullptr);
  if (!c) return nullptr;
  // Waits up to 2000 ms for the reply, so the request has been answered before the caller looks
  // for the name's owner.
  GVariant* r = g_dbus_connection_call_sync(c, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                            "org.freedesktop.DBus", "RequestName",
                                            g_variant_new("(su)", name, 0u), nullptr,
                                            G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
  if (r) g_variant_unref(r);
  return c;
}

TEST(CredentialBackendChoice, BusWithTheServiceMeansTheSecretService) {
  PrivateBus bus;
  if (bus.address().empty()) GTEST_SKIP() << "dbus-daemon is not available";
  ::setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), 1);
  EXPECT_EQ(detect_credential_backend(), CredentialBackend::file) << "nobody owns the name yet";

  GDBusConnection* service = own_name(bus.address(), "org.freedesktop.secrets");
  ASSERT_NE(service, nullptr);
  EXPECT_EQ(detect_credential_backend(), CredentialBackend::secret_service);
  // Released while bus is still alive, as its destructor stops the daemon only at the end of the
  // test.
  g_object_unref(service);
}

}  // namespace
}  // namespace vx::rt
