#pragma once

// What every fuzz target shares: a check that stops the run where a rule
// breaks, and the input read as a stream of choices that reads as zeros
// once it runs out, so that every input, however short, is a whole case.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace fuzz {

inline void check(bool holds) {
  if (!holds) std::abort();
}

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(reinterpret_cast<const char*>(data), size) {}
  std::uint8_t byte() { return at_ < data_.size() ? static_cast<std::uint8_t>(data_[at_++]) : 0; }
  std::string_view take(std::size_t length) {
    const std::string_view out = data_.substr(at_, length);
    at_ += out.size();
    return out;
  }
  std::string_view rest() { return take(data_.size()); }

 private:
  std::string_view data_;
  std::size_t at_ = 0;
};

}  // namespace fuzz
