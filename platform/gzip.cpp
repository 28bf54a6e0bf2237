/*
 * Packs and unpacks whole byte strings in memory with zlib. Compression makes one deflate call
 * into a buffer sized for the worst case, while unpacking loops over a fixed block because the
 * final size is not known beforehand. Both end the zlib stream before they raise EBalcException
 * for a failed call.
 */
#include "platform/gzip.h"

#include <zlib.h>

#include "platform/balc_exception.h"

namespace platform {

namespace {

// windowBits 15 + 16: the gzip wrapper.
constexpr int kJanelaGZip = 15 + 16;

}  // namespace

std::string CompactarGZip(std::string_view bytes) {
  z_stream z{};
  if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kJanelaGZip, 8, Z_DEFAULT_STRATEGY) !=
      Z_OK)
    throw EBalcException("Erro ao compactar: não foi possível iniciar o zlib");
  // deflateBound depends on the stream's settings, so it comes after deflateInit2; its upper bound
  // gives the single Z_FINISH call room to reach Z_STREAM_END.
  std::string saida(deflateBound(&z, static_cast<uLong>(bytes.size())), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(saida.data());
  z.avail_out = static_cast<uInt>(saida.size());
  const int r = deflate(&z, Z_FINISH);
  saida.resize(z.total_out);
  deflateEnd(&z);
  if (r != Z_STREAM_END) throw EBalcException("Erro ao compactar os dados");
  return saida;
}

std::string DescompactarGZip(std::string_view bytes, std::size_t limite) {
  z_stream z{};
  // 32 more: gzip or zlib header, whichever the data has.
  if (inflateInit2(&z, 15 + 32) != Z_OK)
    throw EBalcException("Erro ao descompactar: não foi possível iniciar o zlib");
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  std::string saida;
  char bloco[16384];
  int r = Z_OK;
  while (r != Z_STREAM_END) {
    z.next_out = reinterpret_cast<Bytef*>(bloco);
    z.avail_out = sizeof bloco;
    r = inflate(&z, Z_NO_FLUSH);
    if (r != Z_OK && r != Z_STREAM_END) {
      inflateEnd(&z);
      throw EBalcException("Erro ao descompactar: dados corrompidos");
    }
    const std::size_t produzidos = sizeof bloco - z.avail_out;
    // Checked before the append, so the result never passes the limit: with `limite` 20000, a
    // first block of 16384 bytes fits, and a second fits with 3616 bytes but raises with 3617.
    if (saida.size() + produzidos > limite) {
      inflateEnd(&z);
      throw EBalcException("Erro ao descompactar: o conteúdo passa do limite de " +
                           std::to_string(limite) + " bytes");
    }
    saida.append(bloco, produzidos);
    // Z_OK with no input left and nothing produced means the data stops early, for instance inside
    // the gzip header.
    if (r == Z_OK && z.avail_in == 0 && produzidos == 0) {
      inflateEnd(&z);
      throw EBalcException("Erro ao descompactar: dados incompletos");
    }
  }
  inflateEnd(&z);
  return saida;
}

}  // namespace platform
