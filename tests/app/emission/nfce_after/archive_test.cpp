// The archive upload: the exact body, the content type and the address,
// true only on HTTP 200, nothing sent without a file, and the switch.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/core/startup/main_form.h"
#include "app/emission/nfce_after/vendor_archive.h"
#include "tests/app/emission/nfce_after/http_sink.h"
#include "tests/support/temp_folder.h"

namespace app::testing_support {
namespace {

class ArquivoNuvem : public ::testing::Test {
 protected:
  // Binary mode keeps the bytes exactly as written, which the Base64 comparison of the body
  // depends on.
  void SetUp() override {
    arquivo = (pasta.Path() / "43260306157250000116650010000000111000000115.xml").string();
    std::ofstream(arquivo, std::ios::binary) << "<nfeProc>é</nfeProc>";
  }
  // The port is asked of the sink each time, so no test assumes a fixed one.
  std::string Base() const { return "http://127.0.0.1:" + std::to_string(sink.Porta()); }

  test_support::TempFolder pasta;
  THttpSink sink;
  std::string arquivo;
};

TEST_F(ArquivoNuvem, BodyIsCompactJsonOfBase64Values) {
  // Base64 of "123" and of the file's bytes (UTF-8 "é" is C3 A9).
  EXPECT_EQ(Corpo_Arquivo_Nuvem("123", "<a>\xC3\xA9</a>"),
            R"({"chave":"MTIz","dados":"PGE+w6k8L2E+"})");
  ASSERT_TRUE(Enviar_XML_Nuvem(Base(), "123456789012345678901234", arquivo));
  const auto pedidos = sink.Pedidos();
  // Stops the test here if the count is wrong, because the lines below index the first request.
  ASSERT_EQ(pedidos.size(), 1u);
  EXPECT_EQ(pedidos[0].linha, "POST /upload HTTP/1.1");
  EXPECT_NE(pedidos[0].cabecalhos.find("Content-Type: application/octet-stream"),
            std::string::npos);
  // The 24-digit key becomes 32 characters, and the 21 bytes of the file (9 + 2 + 10) become 28;
  // both lengths divide by three, so there is no padding.
  EXPECT_EQ(
      pedidos[0].corpo,
      R"({"chave":"MTIzNDU2Nzg5MDEyMzQ1Njc4OTAxMjM0","dados":"PG5mZVByb2M+w6k8L25mZVByb2M+"})");
}

TEST_F(ArquivoNuvem, OnlyHttp200IsSuccess) {
  // 201 is a success code in HTTP but still counts as a failure here.
  sink.Status = 201;
  EXPECT_FALSE(Enviar_XML_Nuvem(Base(), "1", arquivo));
  sink.Status = 500;
  EXPECT_FALSE(Enviar_XML_Nuvem(Base(), "1", arquivo));
  // Two calls, two requests: a refused upload is not tried again.
  EXPECT_EQ(sink.Pedidos().size(), 2u);
  // Nobody listening: false, no exception.
  EXPECT_FALSE(Enviar_XML_Nuvem("http://127.0.0.1:1", "1", arquivo));
}

TEST_F(ArquivoNuvem, NothingSentWithoutFileKeyOrAddress) {
  EXPECT_FALSE(Enviar_XML_Nuvem(Base(), "1", (pasta.Path() / "falta.xml").string()));
  EXPECT_FALSE(Enviar_XML_Nuvem(Base(), "", arquivo));
  EXPECT_FALSE(Enviar_XML_Nuvem("", "1", arquivo));
  // A folder exists as a path but is not a file to send.
  EXPECT_FALSE(Enviar_XML_Nuvem(Base(), "1", pasta.Path().string()));
  EXPECT_TRUE(sink.Pedidos().empty());
}

// The environment is cleared first so that a key set on the machine does not hide the built-in
// one. The checks do not stop the test on failure, so the later clean-up still runs.
TEST_F(ArquivoNuvem, KeyAddressAndSwitchFromSettings) {
  ::unsetenv("BALCORA_VENDOR_KEY");
  const std::string embutida = Chave_Servicos_Fornecedor();
  EXPECT_EQ(embutida.size(), 24u);
  EXPECT_EQ(embutida.find_first_not_of("0123456789"), std::string::npos);
  ::setenv("BALCORA_VENDOR_KEY", "999", 1);
  EXPECT_EQ(Chave_Servicos_Fornecedor(), "999");
  ::unsetenv("BALCORA_VENDOR_KEY");

  // The upload is on when its variable is not set, and "0" turns it off.
  EXPECT_TRUE(Arquivo_Nuvem_Ligado());
  ::setenv("BALCORA_VENDOR_ARCHIVE", "0", 1);
  EXPECT_FALSE(Arquivo_Nuvem_Ligado());
  ::unsetenv("BALCORA_VENDOR_ARCHIVE");

  TPrincipal principal(TOpcoesPrograma{.PastaTrabalho = pasta.Text()});
  EXPECT_EQ(Endereco_Arquivo_Nuvem(principal), "http://127.0.0.1:19016");
  // Only the host is replaced; the scheme and port 19016 stay.
  principal.host_tovra_ws = "servicos.example";
  EXPECT_EQ(Endereco_Arquivo_Nuvem(principal), "http://servicos.example:19016");
}

}  // namespace
}  // namespace app::testing_support
