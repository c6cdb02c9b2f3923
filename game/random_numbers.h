#pragma once
// The game's random numbers: a 24-bit linear congruential state, reseeded
// from the time of day before every bout of the duel.

#include <cstdint>

namespace game {

class RandomNumbers {
 public:
  static constexpr std::uint32_t kStartState = 327680;

  // The next number, from 0 inclusive to 1 exclusive.
  float next();
  // Puts the two top 16-bit words of x's double form, combined by
  // exclusive or, into bits 8-23 of the state; bits 0-7 stay.
  void reseed(float x);

  std::uint32_t state() const { return state_; }

 private:
  std::uint32_t state_ = kStartState;
};

}  // namespace game
