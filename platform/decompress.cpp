// Bounded inflate of gzip, zlib and zip data.
#include "platform/decompress.h"

#include <zlib.h>

#include <cstdint>

#include "platform/balc_exception.h"

namespace platform {

namespace {

std::uint32_t Le16(std::string_view d, std::size_t pos) {
  return static_cast<unsigned char>(d[pos]) | (static_cast<unsigned char>(d[pos + 1]) << 8);
}

std::uint32_t Le32(std::string_view d, std::size_t pos) {
  return Le16(d, pos) | (Le16(d, pos + 2) << 16);
}

[[noreturn]] void Invalidos() { throw EBalcException("Dados compactados inválidos"); }

// windowBits: 15 + 32 detects gzip or zlib headers, -15 reads a raw deflate stream.
std::string Inflar(std::string_view dados, int window_bits, std::size_t limite) {
  z_stream z{};
  if (inflateInit2(&z, window_bits) != Z_OK) Invalidos();
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(dados.data()));
  z.avail_in = static_cast<uInt>(dados.size());
  std::string saida;
  char bloco[16384];
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    z.next_out = reinterpret_cast<Bytef*>(bloco);
    z.avail_out = sizeof bloco;
    rc = inflate(&z, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) {
      inflateEnd(&z);
      Invalidos();
    }
    const std::size_t produzidos = sizeof bloco - z.avail_out;
    if (saida.size() + produzidos > limite) {
      inflateEnd(&z);
      throw EBalcException("Dados descompactados excedem o limite de " + std::to_string(limite) +
                           " bytes");
    }
    saida.append(bloco, produzidos);
    // Input used up without the end of the stream: the data was cut.
    if (rc == Z_OK && z.avail_in == 0 && produzidos == 0) {
      inflateEnd(&z);
      Invalidos();
    }
  }
  inflateEnd(&z);
  return saida;
}

// The first entry of a zip archive (stored or deflated).
std::string PrimeiraEntradaZip(std::string_view d, std::size_t limite) {
  if (d.size() < 30) Invalidos();
  const std::uint32_t metodo = Le16(d, 8);
  const std::uint32_t tamanho = Le32(d, 18);
  const std::size_t inicio = 30 + Le16(d, 26) + Le16(d, 28);
  if (inicio > d.size()) Invalidos();
  const std::string_view corpo = d.substr(inicio);
  if (metodo == 0) {
    if (tamanho > corpo.size()) Invalidos();
    if (tamanho > limite) {
      throw EBalcException("Dados descompactados excedem o limite de " + std::to_string(limite) +
                           " bytes");
    }
    return std::string(corpo.substr(0, tamanho));
  }
  if (metodo != 8) Invalidos();
  return Inflar(corpo, -15, limite);
}

}  // namespace

std::string DescompactarDados(std::string_view dados, std::size_t limite) {
  if (dados.size() >= 2 && static_cast<unsigned char>(dados[0]) == 0x1F &&
      static_cast<unsigned char>(dados[1]) == 0x8B) {
    return Inflar(dados, 15 + 32, limite);
  }
  if (dados.size() >= 4 && dados.substr(0, 4) == std::string_view("PK\x03\x04", 4)) {
    return PrimeiraEntradaZip(dados, limite);
  }
  // zlib: CMF with deflate and a header whose check value divides by 31.
  if (dados.size() >= 2 && (static_cast<unsigned char>(dados[0]) & 0x0F) == 8 &&
      ((static_cast<unsigned char>(dados[0]) << 8) | static_cast<unsigned char>(dados[1])) % 31 ==
          0) {
    return Inflar(dados, 15 + 32, limite);
  }
  Invalidos();
}

}  // namespace platform
