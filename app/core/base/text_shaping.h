// Text shaping for fixed-width receipt and report lines. Lengths count
// characters (code points of the UTF-8 text).
#pragma once

#include <string>
#include <string_view>

namespace app {

std::string RepeteCaractere(char32_t caractere, int n);
std::string Espacos(int n);
// The last n characters; the whole text when it is shorter.
std::string CopiaDireita(std::string_view texto, int n);
// Left-aligned, padded or cut to exactly n characters.
std::string AlinhaEsquerda(std::string_view texto, int n);
// The text without its outer blanks, right-aligned in exactly n characters
// (a longer text keeps its last n).
std::string AlinhaDireita(std::string_view texto, int n);
// Centred in n characters: a short text gets the odd blank on the left, a
// longer one keeps a middle part; one of n or n - 1 characters is whole.
std::string Centraliza(std::string_view texto, int n);
// Zero-padded to n digits; longer numbers keep their last n digits.
std::string ZerosEsquerda(long long numero, int n);
// The receipt printers' form: the accented letters of Portuguese made
// plain, % + ' " ´ ` made blanks, the whole in upper case (other accented
// letters stay accented, upper-cased).
std::string RemoveAcentos(std::string_view texto);
// Pairs of hexadecimal digits to the characters of those codes; an odd last
// digit is ignored; raises EConvertError on a pair that is not hexadecimal.
std::string HexParaTexto(std::string_view hex);

}  // namespace app
