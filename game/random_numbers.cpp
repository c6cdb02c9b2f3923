#include "game/random_numbers.h"

#include "console/bit_cast.h"

namespace game {

namespace {
constexpr std::uint32_t kModulus = 1u << 24;
constexpr std::uint32_t kMultiplier = 16598013;
constexpr std::uint32_t kIncrement = 12820163;
}  // namespace

float RandomNumbers::next() {
  // 64-bit product: the state and the multiplier are both near 2^24.
  std::uint64_t product = static_cast<std::uint64_t>(state_) * kMultiplier + kIncrement;
  state_ = static_cast<std::uint32_t>(product % kModulus);
  // Exact in single precision: the state has 24 bits.
  return static_cast<float>(state_) / static_cast<float>(kModulus);
}

void RandomNumbers::reseed(float x) {
  auto bits = console::bitCast<std::uint64_t>(static_cast<double>(x));
  auto top = static_cast<std::uint32_t>((bits >> 48) & 0xFFFF);
  auto second = static_cast<std::uint32_t>((bits >> 32) & 0xFFFF);
  state_ = (state_ & 0xFFu) | ((top ^ second) << 8);
}

}  // namespace game
