#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Thornvale {

// 128-bit identifier, written as 32 lowercase hex digits with dashes (8-4-4-4-12).
struct Guid {
  std::array<std::uint8_t, 16> bytes{};

  static Guid NewGuid();  // random (version 4)
  static std::optional<Guid> Parse(std::string_view text);
  std::string ToString() const;
  bool IsEmpty() const;
  auto operator<=>(const Guid&) const = default;
};

}  // namespace Thornvale
