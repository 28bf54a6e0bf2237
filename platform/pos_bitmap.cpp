/*
 * Reads a whole bitmap file into memory, checks its header and turns each pixel into one bit,
 * black when its average colour is below 128. All checks come before the first write to bmp, so a
 * false result leaves the caller's raster as it was.
 */
#include "platform/pos_bitmap.h"

#include <fstream>
#include <iterator>

namespace platform {

namespace {

// Little-endian read; the caller must ensure that p + 3 is inside d. The bytes go through uint8_t
// because char may be signed, and the top byte is widened before its shift so that it can't
// overflow an int.
std::uint32_t U32(const std::string& d, std::size_t p) {
  return static_cast<std::uint8_t>(d[p]) | static_cast<std::uint8_t>(d[p + 1]) << 8 |
         static_cast<std::uint8_t>(d[p + 2]) << 16 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(d[p + 3])) << 24;
}

std::uint16_t U16(const std::string& d, std::size_t p) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(d[p]) |
                                    static_cast<std::uint8_t>(d[p + 1]) << 8);
}

}  // namespace

bool LerBitmapMonocromatico(const std::string& arquivo, TBitmapMonocromatico& bmp) {
  std::ifstream in(arquivo, std::ios::binary);
  if (!in) return false;
  const std::string d{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (d.size() < 54 || d[0] != 'B' || d[1] != 'M') return false;
  const std::uint32_t inicio = U32(d, 10);
  const std::uint32_t cabecalho = U32(d, 14);
  const auto largura = static_cast<std::int32_t>(U32(d, 18));
  auto altura = static_cast<std::int32_t>(U32(d, 22));
  const std::uint16_t bits = U16(d, 28);
  const std::uint32_t compressao = U32(d, 30);
  if (compressao != 0 || largura <= 0 || altura == 0 || largura > 4096) return false;
  if (bits != 1 && bits != 8 && bits != 24 && bits != 32) return false;
  // A negative height marks a file stored from the top row down; a positive one is stored from the
  // bottom up.
  const bool de_cima = altura < 0;
  if (de_cima) altura = -altura;
  if (altura > 8192) return false;
  // File rows are padded to a multiple of 4 bytes: 10 pixels at 24 bits need 30 bytes and occupy
  // 32.
  const std::size_t linha = ((static_cast<std::size_t>(largura) * bits + 31) / 32) * 4;
  if (inicio + linha * static_cast<std::size_t>(altura) > d.size()) return false;
  // Palette entries (blue, green, red, reserved) follow the header.
  const std::size_t paleta = 14 + cabecalho;
  auto escuro_da_paleta = [&](int indice) {
    const std::size_t p = paleta + static_cast<std::size_t>(indice) * 4;
    // An entry that would run into the pixel data counts as absent; then index 0 is black and
    // every other index white.
    if (p + 3 > inicio) return indice == 0;
    const int lum = (static_cast<std::uint8_t>(d[p]) + static_cast<std::uint8_t>(d[p + 1]) +
                     static_cast<std::uint8_t>(d[p + 2])) / 3;
    return lum < 128;
  };
  bmp.Largura = largura;
  bmp.Altura = altura;
  const std::size_t bytes_linha = (static_cast<std::size_t>(largura) + 7) / 8;
  bmp.Bits.assign(bytes_linha * static_cast<std::size_t>(altura), 0);
  for (int y = 0; y < altura; ++y) {
    // In a bottom-up file of 3 rows, output row 0 comes from stored row 2.
    const int origem = de_cima ? y : altura - 1 - y;
    const std::size_t base = inicio + linha * static_cast<std::size_t>(origem);
    for (int x = 0; x < largura; ++x) {
      bool preto = false;
      if (bits == 1) {
        const int indice = (static_cast<std::uint8_t>(d[base + x / 8]) >> (7 - x % 8)) & 1;
        preto = escuro_da_paleta(indice);
      } else if (bits == 8) {
        preto = escuro_da_paleta(static_cast<std::uint8_t>(d[base + x]));
      } else {
        // Steps 3 or 4 bytes per pixel; the fourth byte of a 32-bit pixel is ignored.
        const std::size_t p = base + static_cast<std::size_t>(x) * (bits / 8);
        const int lum = (static_cast<std::uint8_t>(d[p]) + static_cast<std::uint8_t>(d[p + 1]) +
                         static_cast<std::uint8_t>(d[p + 2])) / 3;
        preto = lum < 128;
      }
      // Output rows are padded only to whole bytes, unlike the file's. Pixel 10 sets 0x80 >> 2 =
      // 0x20 in the row's second byte.
      if (preto) bmp.Bits[bytes_linha * y + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    }
  }
  return true;
}

}  // namespace platform
