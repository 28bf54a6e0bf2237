// Colours as the shop's tables keep them: the name of a standard or system
// colour ("clBlack", "clWindow") or "$" and eight hexadecimal figures of
// the colour value (blue, green and red bytes from the high end, 00BBGGRR).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

// The text of a colour value.
std::string TextoDaCor(std::uint32_t Cor);
// The value of a colour text; none when it is neither a name nor "$"
// with hexadecimal figures.
std::optional<std::uint32_t> CorDoTexto(const std::string& Texto);

// The standard colours the colour panel offers, by name.
const std::vector<std::pair<std::string, std::uint32_t>>& CoresPadrao();

// The panel's "Automatic" and "No Color".
inline constexpr std::uint32_t kCorPadrao = 0x20000000;  // clDefault
inline constexpr std::uint32_t kSemCor = 0x1FFFFFFF;     // clNone

}  // namespace app
