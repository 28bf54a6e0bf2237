/*
 * Converts between bytes and Base64 text by regrouping bits: the encoder turns 24 bits into four
 * 6-bit characters, the decoder collects 6 bits per character and gives out a byte whenever eight
 * are ready. TryDecodeBase64 reports a malformed text by its result, and DecodeBase64 turns that
 * into an exception.
 */
#include "platform/base64.h"

#include "platform/balc_exception.h"

namespace platform {

namespace {

constexpr char kAlfabeto[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The inverse of kAlfabeto. "=" also gives -1, so the decoder must handle padding before calling
// this.
int ValorDoCaractere(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

std::string EncodeBase64(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  // Written as i + 2 < size because size - 2 would wrap around for inputs shorter than two bytes.
  // "Man" (4D 61 6E) splits into 19, 22, 5, 46, which is "TWFu".
  for (; i + 2 < bytes.size(); i += 3) {
    const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                       (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                       static_cast<unsigned char>(bytes[i + 2]);
    out += kAlfabeto[(v >> 18) & 63];
    out += kAlfabeto[(v >> 12) & 63];
    out += kAlfabeto[(v >> 6) & 63];
    out += kAlfabeto[v & 63];
  }
  const std::size_t resto = bytes.size() - i;
  if (resto > 0) {
    // The missing bytes count as zero bits: "M" gives "TQ==" and "Ma" gives "TWE=".
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    if (resto == 2) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += kAlfabeto[(v >> 18) & 63];
    out += kAlfabeto[(v >> 12) & 63];
    out += resto == 2 ? kAlfabeto[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

bool TryDecodeBase64(std::string_view text, std::string& bytes) {
  bytes.clear();
  unsigned acumulado = 0;
  int bits = 0;
  int preenchimento = 0;
  for (char c : text) {
    if (c == ' ' || c == '\r' || c == '\n' || c == '\t') continue;
    if (c == '=') {
      ++preenchimento;
      continue;
    }
    const int v = ValorDoCaractere(c);
    // Once a pad has been seen, only blanks and further pads may follow.
    if (v < 0 || preenchimento > 0) {
      bytes.clear();
      return false;
    }
    acumulado = (acumulado << 6) | static_cast<unsigned>(v);
    bits += 6;
    // In "TQ==", 19 and 16 make 12 bits: the top eight give "M" and the four left over are zero,
    // as required below.
    if (bits >= 8) {
      bits -= 8;
      bytes += static_cast<char>((acumulado >> bits) & 0xFF);
    }
  }
  // A lone trailing character carries no whole byte; more than two pads
  // or leftover bits that are not zero mean the text was cut or altered.
  if (bits >= 6 || preenchimento > 2 || (acumulado & ((1u << bits) - 1)) != 0) {
    bytes.clear();
    return false;
  }
  return true;
}

std::string DecodeBase64(std::string_view text) {
  std::string bytes;
  if (!TryDecodeBase64(text, bytes)) throw EBalcException("Texto Base64 inválido");
  return bytes;
}

}  // namespace platform
