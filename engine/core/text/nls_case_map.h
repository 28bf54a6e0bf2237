// Upper and lower case of single-byte Windows-1252 text, accented letters
// included: the case mapping every locale of the engine uses.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

unsigned char AnsiUpperChar(unsigned char c) noexcept;
unsigned char AnsiLowerChar(unsigned char c) noexcept;
bool IsAnsiUpperChar(unsigned char c) noexcept;
bool IsAnsiLowerChar(unsigned char c) noexcept;

// Map in place; a null byte does not end the text here, the length does.
void AnsiUpperBuff(char* text, std::size_t length) noexcept;
void AnsiLowerBuff(char* text, std::size_t length) noexcept;

std::string AnsiUpperCase(std::string text);
std::string AnsiLowerCase(std::string text);

}  // namespace platform
