/*
 * Tests for the phone board's access token, request routing, response headers and per-address rate
 * limiter. newToken draws four 32-bit words from a CryptoRandom. tokenMatches compares a presented
 * token with the stored one. routeOf maps a method and path under /b/<token> to a kind of
 * response, looking assets up in the embedded file list. RateLimiter admits requests per address
 * from a bucket that refills over time.
 */
#include <gtest/gtest.h>

#include <deque>
#include <set>

#include "phone/phone_routes.h"
#include "phone/phone_token.h"
#include "phone/rate_limit.h"

namespace plumora::phone {
namespace {

// Returns the given values in order, so the token text can be checked exactly.
class ScriptedCrypto final : public platform::CryptoRandom {
 public:
  explicit ScriptedCrypto(std::deque<std::uint32_t> values) : values_(std::move(values)) {}
  std::uint32_t nextUint32() override {
    const std::uint32_t value = values_.front();
    values_.pop_front();
    return value;
  }

 private:
  std::deque<std::uint32_t> values_;
};

TEST(PhoneToken, IsAllFourWordsAsThirtyTwoHexDigits) {
  ScriptedCrypto crypto({0x00000000u, 0xffffffffu, 0x12345678u, 0x9abcdef0u});
  // Each word becomes eight hex digits, lowest digit first: 0x12345678 gives 87654321 and
  // 0x9abcdef0 gives 0fedcba9.
  EXPECT_EQ(newToken(crypto), "00000000ffffffff876543210fedcba9");
}

TEST(PhoneToken, DrawsFromTheOperatingSystemAndDiffersEachTime) {
  platform::OsCryptoRandom crypto;
  std::set<std::string> tokens;
  // Fifty draws from the operating system source give fifty distinct tokens, each of 32 lowercase
  // hex digits.
  for (int i = 0; i < 50; ++i) tokens.insert(newToken(crypto));
  EXPECT_EQ(tokens.size(), 50u);
  for (const auto& token : tokens) {
    EXPECT_EQ(token.size(), 32u);
    EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos);
  }
}

TEST(PhoneToken, MatchesOnlyTheWholeToken) {
  const std::string token = "0123456789abcdef0123456789abcdef";
  struct Case {
    std::string given;
    bool matches;
  };
  // Only the exact text matches. A shorter or longer text, an upper-case digit, or a NUL in place
  // of the last digit does not.
  const Case cases[] = {
      {token, true},
      {"", false},
      {token.substr(0, 31), false},
      {token + "0", false},
      {"0123456789abcdef0123456789abcdeF", false},
      {std::string("0123456789abcdef0123456789abcde\0", 32), false},
  };
  for (const auto& c : cases) EXPECT_EQ(tokenMatches(c.given, token), c.matches) << c.given;
  EXPECT_FALSE(tokenMatches("", "")) << "no token opens nothing";
}

TEST(PhoneRoutes, ServeOnlyTheBoardsOwnPathsUnderTheToken) {
  const std::string token = "00112233445566778899aabbccddeeff";
  const embedded::File files[] = {{"/index.html", "text/html", "<p>"},
                                  {"/phone.js", "text/javascript", "js"}};
  struct Case {
    std::string method;
    std::string path;
    RouteKind kind;
  };
  const std::string base = "/b/" + token;
  // The page answers at base/ for GET and HEAD, ignoring the query, and base without the slash is
  // a kind of its own. index.html, dot segments, doubled slashes, a trailing slash on events and a
  // token differing in one digit all give NotFound. Any method but GET or HEAD gives
  // MethodNotAllowed, including lowercase get and paths that would otherwise not be found.
  const Case cases[] = {
      {"GET", base + "/", RouteKind::Page},
      {"HEAD", base + "/", RouteKind::Page},
      {"GET", base + "/?from=qr", RouteKind::Page},
      {"GET", base, RouteKind::PageWithoutSlash},
      {"GET", base + "/board.json", RouteKind::Board},
      {"GET", base + "/events", RouteKind::Events},
      {"GET", base + "/phone.js", RouteKind::Asset},
      // The page itself only at the board's address.
      {"GET", base + "/index.html", RouteKind::NotFound},
      {"GET", base + "/../index.html", RouteKind::NotFound},
      {"GET", base + "//phone.js", RouteKind::NotFound},
      {"GET", base + "/events/", RouteKind::NotFound},
      {"GET", "/b/00112233445566778899aabbccddeefe/", RouteKind::NotFound},
      {"GET", "/b//", RouteKind::NotFound},
      {"GET", "/b/", RouteKind::NotFound},
      {"GET", "/", RouteKind::NotFound},
      {"GET", "/phone.js", RouteKind::NotFound},
      {"GET", "/index.html", RouteKind::NotFound},
      {"GET", "", RouteKind::NotFound},
      {"POST", base + "/", RouteKind::MethodNotAllowed},
      {"PUT", base + "/board.json", RouteKind::MethodNotAllowed},
      {"DELETE", "/", RouteKind::MethodNotAllowed},
      {"OPTIONS", base + "/", RouteKind::MethodNotAllowed},
      {"get", base + "/", RouteKind::MethodNotAllowed},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(routeOf(c.method, c.path, token, files).kind, c.kind) << c.method << " " << c.path;
  }
  // An asset route carries the bytes of the matching embedded file.
  EXPECT_EQ(routeOf("GET", base + "/phone.js", token, files).asset.bytes, "js");
}

TEST(PhoneRoutes, HeadersForbidWhatThePageDoesNotNeed) {
  // Copied into a map so each header can be looked up by name.
  std::map<std::string, std::string> headers(securityHeaders().begin(), securityHeaders().end());
  EXPECT_EQ(headers["X-Content-Type-Options"], "nosniff");
  EXPECT_EQ(headers["Referrer-Policy"], "no-referrer");
  EXPECT_EQ(headers["Cache-Control"], "no-store");
  const std::string& policy = headers["Content-Security-Policy"];
  // Everything is denied by default, and only the listed sources are allowed back.
  EXPECT_TRUE(policy.starts_with("default-src 'none';")) << policy;
  for (const char* part : {"script-src 'self'", "connect-src 'self'", "frame-ancestors 'none'",
                           "form-action 'none'", "base-uri 'none'"}) {
    EXPECT_NE(policy.find(part), std::string::npos) << part;
  }
  EXPECT_EQ(policy.find("unsafe"), std::string::npos) << "no inline script or style";
}

TEST(RateLimiter, AllowsABurstThenTheRefillRate) {
  // The bucket holds 30 and refills one request every 100 ms. At 1099 ms, 99 ms after the burst,
  // nothing is back; at 1100 ms one request is.
  RateLimiter limiter(10, 30);
  int admitted = 0;
  for (int i = 0; i < 40; ++i) admitted += limiter.admit("10.0.0.2", 1000);
  EXPECT_EQ(admitted, 30);
  EXPECT_FALSE(limiter.admit("10.0.0.2", 1099)) << "less than one request refilled";
  EXPECT_TRUE(limiter.admit("10.0.0.2", 1100));
  EXPECT_FALSE(limiter.admit("10.0.0.2", 1100));
  EXPECT_TRUE(limiter.admit("10.0.0.3", 1100)) << "each address has its own bucket";
  // After a long pause the bucket is full again, never fuller.
  admitted = 0;
  for (int i = 0; i < 40; ++i) admitted += limiter.admit("10.0.0.2", 100'000);
  EXPECT_EQ(admitted, 30);
}

TEST(RateLimiter, ForgetsIdleAddressesSoThousandsOfThemStayBounded) {
  RateLimiter limiter(10, 30);
  for (int i = 0; i < 20'000; ++i) {
    // 20,000 addresses, each seen once and 10 ms after the one before. The number tracked stays at
    // or below 4096.
    limiter.admit("10.1." + std::to_string(i / 256) + "." + std::to_string(i % 256), i * 10);
  }
  EXPECT_LE(limiter.trackedAddresses(), 4096u);
}

}  // namespace
}  // namespace plumora::phone
