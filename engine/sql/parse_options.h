// What an expression may contain: the parse options the caller passes to
// the expression grammar.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace rovida {

enum TParseModifiers : std::uint8_t {
  pmAllowAggregates = 0,
  pmAllowAllFields = 1,
  pmAllowExtPredicates = 2,
  pmAllowParameters = 3,
  pmAllowSubSelects = 4,
  pmAllowTableQualifier = 5,
};

// A set of TParseModifiers in one byte: bit n is modifier n.
class TParseOptions {
 public:
  constexpr TParseOptions() noexcept = default;
  constexpr TParseOptions(std::initializer_list<TParseModifiers> Modifiers) noexcept {
    for (TParseModifiers modifier : Modifiers) FBits = static_cast<std::uint8_t>(FBits | Bit(modifier));
  }

  constexpr bool Contains(TParseModifiers Modifier) const noexcept { return (FBits & Bit(Modifier)) != 0; }
  constexpr TParseOptions With(TParseModifiers Modifier) const noexcept {
    return FromBits(static_cast<std::uint8_t>(FBits | Bit(Modifier)));
  }
  constexpr TParseOptions Without(TParseModifiers Modifier) const noexcept {
    return FromBits(static_cast<std::uint8_t>(FBits & ~Bit(Modifier)));
  }
  constexpr std::uint8_t Bits() const noexcept { return FBits; }
  static constexpr TParseOptions FromBits(std::uint8_t Bits) noexcept {
    TParseOptions options;
    options.FBits = Bits;
    return options;
  }
  friend constexpr bool operator==(TParseOptions, TParseOptions) noexcept = default;

 private:
  static constexpr std::uint8_t Bit(TParseModifiers Modifier) noexcept {
    return static_cast<std::uint8_t>(1u << Modifier);
  }
  std::uint8_t FBits = 0;
};

}  // namespace rovida
