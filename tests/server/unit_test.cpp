// The server's parts on their own: body decoding, the text and number rules, and the rules
// that depend on time, driven by a clock the test sets.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "accounts.h"
#include "form.h"
#include "handlers.h"
#include "storage.h"
#include "text.h"

namespace vx::server {
namespace {

TEST(Form, DecodesAsTheGameEncodes) {
  auto f = parse_form("login=a%2Bb&pass=x+y%3D%26z&empty=&&message=%D0%96");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->at("login"), "a+b");
  EXPECT_EQ(f->at("pass"), "x y=&z");
  EXPECT_EQ(f->get("empty"), std::optional<std::string_view>(""));
  EXPECT_EQ(f->at("message"), "Ж");
  EXPECT_FALSE(f->has("absent"));
  for (const char* bad : {"a=%", "a=%4", "a=%G1", "a=1&a=2", "novalue", "a=1&b"}) {
    EXPECT_FALSE(parse_form(bad)) << bad;
  }
}

std::string numbered_fields(std::size_t n) {
  std::string body;
  for (std::size_t i = 0; i < n; ++i) body += "f" + std::to_string(i) + "=&";
  return body;
}

TEST(Form, RefusesMoreFieldsThanAnyEndpointTakes) {
  EXPECT_TRUE(parse_form(numbered_fields(form_max_fields)));
  EXPECT_FALSE(parse_form(numbered_fields(form_max_fields + 1)));
  EXPECT_FALSE(parse_form("a=1&b=2&c=3&d=4&b=5")) << "a repeat far from its first";
  EXPECT_TRUE(parse_form("a=1&&&&&&b=2")) << "empty pairs are no fields";
}

// A body of many tiny fields must cost no more than one field of the same size: the decoder
// once compared every field with every one before it.
TEST(Form, ManyFieldsCostNoMoreThanOneBigOne) {
  const std::string flood = numbered_fields(125000);
  const std::string one = "pad=" + std::string(flood.size() - 4, 'x');
  auto fastest_ms = [](const std::string& body) {
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
      auto t0 = std::chrono::steady_clock::now();
      auto form = parse_form(body);
      best = std::min(best, std::chrono::duration<double, std::milli>(
                                std::chrono::steady_clock::now() - t0).count());
    }
    return best;
  };
  double one_ms = fastest_ms(one), flood_ms = fastest_ms(flood);
  EXPECT_LT(flood_ms, 2 * one_ms + 0.05) << flood_ms << " ms against " << one_ms << " ms";
  EXPECT_FALSE(parse_form(flood));
}

TEST(Text, NumbersInTheGamesForm) {
  struct Case {
    double v;
    const char* text;
  };
  for (const Case& c : std::initializer_list<Case>{{5, "5"}, {2.5, "2.5"}, {1e20, "1e+20"},
                                                   {123456789012345678.0, "1.2345678901235e+17"},
                                                   {0.0001, "0.0001"}, {1.0 / 3, "0.33333333333333"}}) {
    EXPECT_EQ(format_number(c.v), c.text);
  }
  EXPECT_EQ(parse_number("12"), 12.0);
  EXPECT_EQ(parse_number("-2.5e1"), -25.0);
  EXPECT_EQ(format_number(*parse_number("-0")), "0");
  for (const char* bad : {"", " 1", "1 ", "+1", "1,5", "nan", "inf", "1e999", "0x10", "12abc"}) {
    EXPECT_FALSE(parse_number(bad)) << bad;
  }
  EXPECT_EQ(parse_whole("12"), 12.0);
  for (const char* bad : {"12.7", "-1", "1e16"}) EXPECT_FALSE(parse_whole(bad)) << bad;
}

TEST(Text, Utf8PrefixNeverSplitsACharacter) {
  EXPECT_EQ(utf8_prefix("abc", 10), "abc");
  EXPECT_EQ(utf8_prefix("aЖb", 2), "a");  // Ж is two bytes
  EXPECT_EQ(utf8_prefix("aЖb", 3), "aЖ");
  EXPECT_EQ(utf8_prefix("ok\xFFtail", 10), "ok");
  EXPECT_FALSE(valid_utf8("\xC0\xAF"));      // overlong "/"
  EXPECT_FALSE(valid_utf8("\xED\xA0\x80"));  // a surrogate
  EXPECT_FALSE(valid_utf8(std::string_view("a\0b", 3)));
  EXPECT_TRUE(valid_utf8("Ж€𝄞"));
}

TEST(Text, JsonDepthIsLimitedBeforeParsing) {
  auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  EXPECT_TRUE(parse_json(nested(json_max_depth)));
  EXPECT_FALSE(parse_json(nested(json_max_depth + 1)));
  EXPECT_FALSE(parse_json(nested(100000)));
  EXPECT_TRUE(is_json_object(R"({"a":[1,{"b":2}]})"));
  EXPECT_FALSE(is_json_object("[{}]"));
  EXPECT_FALSE(is_json_object(R"({"a":1} trailing)"));
}

// The quick check must agree with the full parser on what is JSON (within the depth limit).
TEST(Text, JsonCheckAgreesWithTheFullParser) {
  const char* cases[] = {
      "{}", "[]", " { \"a\" : [ 1 , -0.5e+3 , true , false , null ] } ", "\"text\"", "0", "-0",
      "12.50", "1E9", R"({"a":{"b":{"c":[]}}})", R"(["\u00e9\n\t\"\\\/"])",
      R"(["\ud83d\ude00"])", "[\"Жё€\"]", "{\"k\":1,\"k\":2}",
      // and what is not
      "", " ", "{", "}", "[1,]", "[,1]", "{\"a\"}", "{\"a\":}", "{1:2}", "{\"a\":1,}", "[1 2]",
      "01", "1.", ".5", "-", "1e", "+1", "NaN", "tru", "nulll", "[\"\x01\"]", "\"unclosed",
      R"(["\x"])", R"(["\u12"])", R"(["\ud83d"])", R"(["\ude00"])", R"(["\ud83dx"])",
      "[\"\xC3\x28\"]", "[\"\xED\xA0\x80\"]", "{} {}", "[1]]", "[[1]", "{\"a\":1]"};
  for (std::string c : cases) {
    // Inside an object, so the quick check alone decides (is_json_object parses nothing).
    std::string wrapped = "{\"v\":" + c + "}";
    EXPECT_EQ(is_json_object(wrapped), nlohmann::json::accept(wrapped)) << c;
    EXPECT_EQ(parse_json(c).has_value(), nlohmann::json::accept(c)) << c;
  }
}

class FakeClock : public Clock {
 public:
  std::int64_t wall_ms() const override { return now; }
  std::int64_t steady_ms() const override { return now; }
  std::int64_t now = 1'700'000'000'000;
};

// A real SQLite file with the schema and one account, for the rules that read the database.
class WithDatabase : public ::testing::Test {
 protected:
  void SetUp() override {
    char dir[] = "/tmp/vx-server-unit-XXXXXX";
    ASSERT_TRUE(mkdtemp(dir));
    dir_ = dir;
    db_ = open_db("sqlite:" + dir_ + "/unit.db");
    migrate(*db_);
    ASSERT_EQ(accounts_.register_account(*db_, "pilot", "secret"), "ok");
  }
  void TearDown() override {
    db_.reset();
    std::filesystem::remove_all(dir_);
  }

  FakeClock clock_;
  Accounts accounts_{clock_, "427"};
  std::string dir_;
  std::unique_ptr<Db> db_;
};

TEST_F(WithDatabase, RememberedPairExpires) {
  using C = Accounts::Check;
  EXPECT_EQ(accounts_.quick_check("pilot", "secret", false), C::Verified) << "after register";
  EXPECT_EQ(accounts_.quick_check("pilot", "other", false), C::NeedsHash);
  clock_.now += Accounts::remember_ms;
  EXPECT_EQ(accounts_.quick_check("pilot", "secret", false), C::NeedsHash);
  EXPECT_TRUE(accounts_.verify(*db_, "pilot", "secret"));
  EXPECT_EQ(accounts_.quick_check("pilot", "secret", false), C::Verified);
  EXPECT_EQ(accounts_.quick_check("Guest", "427", true), C::Guest);
  EXPECT_EQ(accounts_.quick_check("Guest", "427", false), C::Refused);
  EXPECT_EQ(accounts_.quick_check("Guest", "428", true), C::Refused);
  EXPECT_EQ(accounts_.quick_check("bad name", "x", true), C::Refused);
}

TEST_F(WithDatabase, LockOutAfterTenFailuresWithinAMinute) {
  using C = Accounts::Check;
  // Nine failures, then a pause past the minute: the count starts over.
  for (int i = 0; i < 9; ++i) EXPECT_FALSE(accounts_.verify(*db_, "pilot", "guess"));
  clock_.now += Accounts::failure_window_ms;
  for (int i = 0; i < 9; ++i) EXPECT_FALSE(accounts_.verify(*db_, "pilot", "guess"));
  EXPECT_EQ(accounts_.quick_check("pilot", "fresh", false), C::NeedsHash);
  EXPECT_FALSE(accounts_.verify(*db_, "pilot", "guess"));  // the tenth within a minute
  EXPECT_EQ(accounts_.quick_check("pilot", "fresh", false), C::Refused);
  EXPECT_EQ(accounts_.quick_check("pilot", "secret", false), C::Verified)
      << "a pair remembered before the lock-out still passes";
  clock_.now += Accounts::lockout_ms;
  EXPECT_EQ(accounts_.quick_check("pilot", "fresh", false), C::NeedsHash);
}

TEST_F(WithDatabase, OneChatPostEveryTwoSeconds) {
  auto post = [&](const char* message) {
    Form form;
    form.fields = {{"message", message}};
    return handle_chat_post(*db_, Request{form, "pilot", false, clock_.wall_ms(), &accounts_});
  };
  EXPECT_EQ(post("first"), "ok");
  clock_.now += 1999;
  EXPECT_EQ(post("too soon"), "no");
  clock_.now += 1;
  EXPECT_EQ(post("second"), "ok");
  Form none;
  std::string chat = handle_chat_read(*db_, Request{none, "", true, clock_.wall_ms(), nullptr});
  EXPECT_EQ(chat, "pilot: second\npilot: first");
}

}  // namespace
}  // namespace vx::server
