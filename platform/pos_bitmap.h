// Windows bitmap files (uncompressed, 1, 8, 24 or 32 bits per pixel) read
// as a black-and-white raster for receipt printers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct TBitmapMonocromatico {
  int Largura = 0;
  int Altura = 0;
  // Rows from the top, (Largura + 7) / 8 bytes each, the leftmost pixel in
  // the high bit; 1 is black.
  std::vector<std::uint8_t> Bits;
};

// False when the file is missing or not a bitmap of the kinds above.
bool LerBitmapMonocromatico(const std::string& arquivo, TBitmapMonocromatico& bmp);

}  // namespace platform
