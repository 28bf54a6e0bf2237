// Test helper: a text as the distribution service sends it, gzip-compressed
// and Base64-encoded.
#pragma once

#include <zlib.h>

#include <string>

#include "platform/base64.h"

namespace balcora_test {

// Compresses a whole text in memory with one zlib call and wraps the bytes in Base64.
inline std::string Gzip(const std::string& texto) {
  z_stream z{};
  // Adding 16 to the window bits selects a gzip wrapper instead of a zlib one.
  deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
  // Sized for the worst case, so one Z_FINISH call can complete.
  std::string saida(deflateBound(&z, texto.size()) + 32, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(texto.data()));
  z.avail_in = static_cast<uInt>(texto.size());
  z.next_out = reinterpret_cast<Bytef*>(saida.data());
  z.avail_out = static_cast<uInt>(saida.size());
  deflate(&z, Z_FINISH);
  saida.resize(z.total_out);
  deflateEnd(&z);
  return saida;
}

inline std::string GzipBase64(const std::string& texto) {
  return platform::EncodeBase64(Gzip(texto));
}

}  // namespace balcora_test
