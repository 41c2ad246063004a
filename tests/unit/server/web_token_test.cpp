// The browser caller's token: made and checked with a board's connector key; forged, garbled,
// expired, too long-lived and reused tokens refused; the clock's allowance at both ends.
#include "server/web_token.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <string>

#include "platform/sodium_start.h"

namespace quill {
namespace {

struct Keys {
  PublicKey publicKey{};
  SecretKey secretKey{};
  Keys() {
    StartSodium();
    crypto_sign_keypair(publicKey.data(), secretKey.data());
  }
};

constexpr std::int64_t kNow = 1'800'000'000;

WebToken Walt(std::int64_t expires = kNow + 300) {
  return {"MOOR", "Walt Weber", 45, expires, "n0nce-of-walt_1"};
}

TEST(WebToken, AGoodTokenIsTakenOnceAndReadsBack) {
  const Keys board;
  UsedNonces used;
  const std::string text = SignWebToken(Walt(), board.secretKey);
  EXPECT_EQ(text.find_first_of("+/=?&% "), std::string::npos);  // fits in a link as it is
  const auto token = ReadWebToken(text);
  ASSERT_TRUE(token);
  EXPECT_EQ(token->tag, "MOOR");
  EXPECT_EQ(token->user, "Walt Weber");
  EXPECT_EQ(token->minutes, 45);
  EXPECT_EQ(token->expires, kNow + 300);
  EXPECT_EQ(CheckWebToken(text, board.publicKey, kNow, used), TokenVerdict::kGood);
  EXPECT_EQ(CheckWebToken(text, board.publicKey, kNow + 1, used), TokenVerdict::kUsed);
  // Another board may use the same nonce.
  const Keys other;
  WebToken ends = Walt();
  ends.tag = "ENDS";
  EXPECT_EQ(CheckWebToken(SignWebToken(ends, other.secretKey), other.publicKey, kNow, used),
            TokenVerdict::kGood);
}

TEST(WebToken, RefusesForgedExpiredAndLongLivedTokens) {
  const Keys board, stranger;
  struct Case {
    std::string text;
    std::int64_t now;
    TokenVerdict verdict;
  };
  const std::string good = SignWebToken(Walt(), board.secretKey);
  // More minutes in the payload, under the signature of the good one.
  WebToken more = Walt();
  more.minutes = 90;
  const std::string longer = SignWebToken(more, board.secretKey);
  const std::string tampered = longer.substr(0, longer.find('.')) + good.substr(good.find('.'));
  const Case cases[] = {
      {SignWebToken(Walt(), stranger.secretKey), kNow, TokenVerdict::kForged},
      {tampered, kNow, TokenVerdict::kForged},
      {good.substr(0, good.size() - 2), kNow, TokenVerdict::kGarbled},
      {"not a token", kNow, TokenVerdict::kGarbled},
      {good + "x", kNow, TokenVerdict::kGarbled},
      // A minute's allowance either side of the clocks, no more.
      {good, kNow + 300 + kTokenClockSkew, TokenVerdict::kGood},
      {good, kNow + 300 + kTokenClockSkew + 1, TokenVerdict::kExpired},
      {SignWebToken(Walt(kNow + kTokenLongestLife + kTokenClockSkew), board.secretKey), kNow,
       TokenVerdict::kGood},
      {SignWebToken(Walt(kNow + kTokenLongestLife + kTokenClockSkew + 1), board.secretKey), kNow,
       TokenVerdict::kTooLong},
  };
  for (const Case& c : cases) {
    UsedNonces used;
    EXPECT_EQ(CheckWebToken(c.text, board.publicKey, c.now, used), c.verdict) << c.text;
  }
}

TEST(WebToken, FieldsOutOfShapeAreNotTokens) {
  const Keys board;
  WebToken bad[6] = {Walt(), Walt(), Walt(), Walt(), Walt(), Walt()};
  bad[0].user = "";
  bad[1].user = "Walt\nWeber";
  bad[2].user = std::string(41, 'w');
  bad[3].minutes = 0;
  bad[4].nonce = "short";
  bad[5].nonce = "has a space in it";
  for (const WebToken& token : bad) {
    UsedNonces used;
    EXPECT_EQ(CheckWebToken(SignWebToken(token, board.secretKey), board.publicKey, kNow, used),
              TokenVerdict::kGarbled)
        << token.user << "/" << token.nonce;
  }
}

TEST(WebToken, NoncesAreForgottenOnlyOnceTheirTokensAreDead) {
  UsedNonces used;
  EXPECT_TRUE(used.Take("MOOR", "abcdefgh", kNow + 100, kNow));
  EXPECT_FALSE(used.Take("moor", "abcdefgh", kNow + 100, kNow + 100 + kTokenClockSkew));
  EXPECT_TRUE(used.Take("MOOR", "ijklmnop", kNow + 500, kNow + 100 + kTokenClockSkew + 1));
  EXPECT_EQ(used.Size(), 1u);
}

// Nonces taken in any order of their expiry: the store holds exactly the live ones, each still
// refused; a dead one is forgotten.
TEST(WebToken, TheStoreHoldsOnlyLiveNoncesWhateverOrderTheyCameIn) {
  const std::int64_t kExpiries[] = {900, 100, 500, 300, 700, 200, 800, 400, 600};
  const struct {
    std::int64_t at;
    size_t live;
  } kCases[] = {{50, 9}, {450, 5}, {650, 3}, {1000, 0}};
  for (const auto& c : kCases) {
    UsedNonces used;
    for (const std::int64_t expires : kExpiries)
      ASSERT_TRUE(used.Take("MOOR", "nonce" + std::to_string(expires), kNow + expires, kNow));
    const std::int64_t now = kNow + c.at + kTokenClockSkew;
    ASSERT_TRUE(used.Take("FENS", "probe-nonce", now + 100, now));  // forgets the dead first
    EXPECT_EQ(used.Size(), c.live + 1) << c.at;
    for (const std::int64_t expires : kExpiries) {
      EXPECT_EQ(used.Take("MOOR", "nonce" + std::to_string(expires), kNow + expires, now),
                expires < c.at)
          << expires << " at " << c.at;
    }
  }
}

}  // namespace
}  // namespace quill
