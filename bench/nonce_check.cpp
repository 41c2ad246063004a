// The cost of a browser token's nonce check with many live nonces stored: the server takes each
// token's nonce once, and a busy board's links may leave tens of thousands alive at a time.
#include <chrono>
#include <cstdio>
#include <string>

#include "server/web_token.h"

int main() {
  using Clock = std::chrono::steady_clock;
  constexpr std::int64_t kNow = 1'800'000'000;
  for (const int stored : {1000, 10000, 50000}) {
    quill::UsedNonces used;
    for (int i = 0; i < stored; ++i)
      used.Take("MOOR", "stored-" + std::to_string(i), kNow + 60 + i % 540, kNow);
    constexpr int kChecks = 20000;
    const auto start = Clock::now();
    for (int i = 0; i < kChecks; ++i)
      used.Take("MOOR", "checked-" + std::to_string(i), kNow + 300, kNow + 1);
    const double micros =
        std::chrono::duration<double, std::micro>(Clock::now() - start).count() / kChecks;
    std::printf("nonce check with %6d stored: %8.2f microseconds\n", stored, micros);
  }
  return 0;
}
