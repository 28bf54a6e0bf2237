// Texts as characters: the program's texts are UTF-8, and receipt columns
// count characters, not bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// The code points of a UTF-8 text; a byte that starts no valid sequence
// stands for the Latin-1 character of its value.
std::vector<std::uint32_t> Caracteres(std::string_view text);
std::string TextoDeCaracteres(const std::vector<std::uint32_t>& chars, std::size_t inicio = 0,
                              std::size_t quantos = std::string::npos);

}  // namespace app
