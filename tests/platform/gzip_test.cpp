// gzip (RFC 1952) of whole byte strings: what the standard tool writes is
// read, what we write is read back, and damaged or oversized data is
// refused.
#include <gtest/gtest.h>

#include <string>

#include "platform/balc_exception.h"
#include "platform/gzip.h"

namespace {

// `printf 'Balcora' | gzip -n`
const std::string kBalcora("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03\x73\x4a\xcc\x49\xce\x2f"
                           "\x4a\x04\x00\xd7\x63\x36\x9c\x07\x00\x00\x00",
                           27);

TEST(GZip, ReadsTheStandardFormatAndRoundTrips) {
  EXPECT_EQ(platform::DescompactarGZip(kBalcora, 100), "Balcora");
  const std::string texto(100000, 'x');
  const std::string compactado = platform::CompactarGZip(texto);
  EXPECT_EQ(compactado.substr(0, 3), std::string("\x1f\x8b\x08", 3));
  EXPECT_LT(compactado.size(), 1000u);
  EXPECT_EQ(platform::DescompactarGZip(compactado, texto.size()), texto);
  EXPECT_EQ(platform::DescompactarGZip(platform::CompactarGZip(""), 0), "");
}

TEST(GZip, DamagedOrOversizedDataIsRefused) {
  std::string corrompido = kBalcora;
  corrompido[12] = '\xff';
  const std::string casos[] = {"", "not gzip at all", kBalcora.substr(0, 15), corrompido};
  for (const auto& c : casos) EXPECT_THROW(platform::DescompactarGZip(c, 100), platform::EBalcException);
  EXPECT_THROW(platform::DescompactarGZip(kBalcora, 6), platform::EBalcException);
}

}  // namespace
