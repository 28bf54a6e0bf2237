// The plain HTTP client against a server of the test on 127.0.0.1.
#include <gtest/gtest.h>

#include "platform/balc_exception.h"
#include "platform/balc_http.h"
#include "tests/platform/local_http_server.h"

namespace platform {
namespace {

TEST(BalcHTTP, GetKeepsBodyStatusAndContentType) {
  balcora_test::LocalHttpServer servidor(
      balcora_test::LocalHttpServer::Resposta(404, "text/plain; charset=UTF-8", "não encontrado"));
  TBalcHTTP http;
  // A 404 does not raise: the call returns normally, and the caller has to look at ResultCode to
  // notice it.
  http.HTTPGet(servidor.Url("/tabela.csv?a=1"));
  EXPECT_EQ(http.ResultCode(), 404);
  EXPECT_EQ(http.RespData(), "não encontrado");
  EXPECT_TRUE(http.RespIsUTF8());
  ASSERT_EQ(servidor.Pedidos().size(), 1u);
  EXPECT_EQ(servidor.Pedidos()[0], "GET /tabela.csv?a=1 HTTP/1.1");
}

TEST(BalcHTTP, TransportFailureRaisesWithTheAddress) {
  // Declared outside the block because the address has to outlive the server that supplied it.
  std::string url;
  {
    balcora_test::LocalHttpServer servidor("");
    url = servidor.Url("/x");
  }  // nobody listens there any more
  TBalcHTTP http;
  try {
    http.HTTPGet(url);
    FAIL() << "no error";
  } catch (const EBalcException& e) {
    EXPECT_NE(std::string(e.what()).find(url), std::string::npos) << e.what();
  }
}

TEST(BalcHTTP, UrlEncodeKeepsOnlyUnreservedCharacters) {
  // The escapes are made byte by byte from UTF-8, so the accented letter takes two, %C3%81. A
  // space becomes %20, not a plus sign, and the tilde is unreserved and stays.
  EXPECT_EQ(TBalcHTTP::URLEncode("Água mineral/1,5 L~ok"), "%C3%81gua%20mineral%2F1%2C5%20L~ok");
}

}  // namespace
}  // namespace platform
