#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/devices/device_error.h"
#include "platform/devices/local_http_server.h"

namespace {

using platform::TPedidoHttp;
using platform::TRespostaHttp;
using platform::TServidorHttpLocal;

// Sends the bytes as they are and gives back the whole answer.
std::string Trocar(int porta, const std::string& bytes) {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in endereco{};
  endereco.sin_family = AF_INET;
  endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  endereco.sin_port = htons(static_cast<uint16_t>(porta));
  timeval limite{5, 0};
  ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &limite, sizeof limite);
  if (::connect(s, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco) != 0) {
    ::close(s);
    return "(no connection)";
  }
  ::send(s, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  ::shutdown(s, SHUT_WR);
  std::string resposta;
  char buffer[4096];
  long n;
  while ((n = ::recv(s, buffer, sizeof buffer, 0)) > 0) {
    resposta.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(s);
  return resposta;
}

TRespostaHttp Eco(const TPedidoHttp& pedido) {
  if (pedido.Caminho == "/falha") throw std::runtime_error("quebrou");
  TRespostaHttp r;
  r.Corpo = nlohmann::json{{"metodo", pedido.Metodo},
                           {"caminho", pedido.Caminho},
                           {"consulta", pedido.Consulta},
                           {"tipo", pedido.Cabecalho("content-type")},
                           {"corpo", pedido.Corpo}}
                .dump();
  return r;
}

TEST(LocalHttpServer, ReadsRequestsAndRefusesMalformedOnes) {
  TServidorHttpLocal servidor(0, Eco);
  ASSERT_GT(servidor.Porta(), 0);
  const std::string ok = Trocar(servidor.Porta(),
                                "POST /a/b?x=1 HTTP/1.1\r\nContent-Type: text/plain\r\n"
                                "Content-Length: 5\r\n\r\nhello");
  ASSERT_EQ(ok.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << ok;
  const auto corpo = nlohmann::json::parse(ok.substr(ok.find("\r\n\r\n") + 4));
  EXPECT_EQ(corpo["caminho"], "/a/b");
  EXPECT_EQ(corpo["consulta"], "x=1");
  EXPECT_EQ(corpo["tipo"], "text/plain");
  EXPECT_EQ(corpo["corpo"], "hello");

  struct TCaso {
    std::string bytes;
    const char* status;
  };
  const TCaso casos[] = {
      {"garbage\r\n\r\n", "HTTP/1.1 400"},
      {"GET nopath HTTP/1.1\r\n\r\n", "HTTP/1.1 400"},
      {"GET / SPDY/3\r\n\r\n", "HTTP/1.1 400"},
      {"GET / HTTP/1.1\r\nNo colon here\r\n\r\n", "HTTP/1.1 400"},
      {"POST / HTTP/1.1\r\nContent-Length: 12abc\r\n\r\n", "HTTP/1.1 400"},
      {"POST / HTTP/1.1\r\nContent-Length: 999999999\r\n\r\n", "HTTP/1.1 413"},
      {"POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", "HTTP/1.1 501"},
      {"GET / HTTP/1.1\r\nX: " + std::string(70000, 'a'), "HTTP/1.1 400"},
      {"GET /falha HTTP/1.1\r\n\r\n", "HTTP/1.1 500"},
      // A body shorter than announced: the connection is dropped unanswered.
      {"POST / HTTP/1.1\r\nContent-Length: 10\r\n\r\nabc", ""},
  };
  for (const TCaso& caso : casos) {
    SCOPED_TRACE(caso.bytes.substr(0, 60));
    const std::string resposta = Trocar(servidor.Porta(), caso.bytes);
    EXPECT_EQ(resposta.substr(0, std::string(caso.status).size()), caso.status);
    if (!resposta.empty()) {
      const auto erro =
          nlohmann::json::parse(resposta.substr(resposta.find("\r\n\r\n") + 4), nullptr, false);
      EXPECT_TRUE(erro.is_object() && erro.contains("error")) << resposta;
    }
  }
  // Still serving.
  EXPECT_EQ(Trocar(servidor.Porta(), "GET / HTTP/1.1\r\n\r\n").rfind("HTTP/1.1 200", 0), 0u);
}

TEST(LocalHttpServer, APortInUseIsAClearError) {
  TServidorHttpLocal primeiro(0, Eco);
  try {
    TServidorHttpLocal segundo(primeiro.Porta(), Eco);
    FAIL() << "two servers on one port";
  } catch (const platform::EDispositivoException& e) {
    EXPECT_NE(std::string(e.what()).find(std::to_string(primeiro.Porta())), std::string::npos);
  }
  EXPECT_THROW(TServidorHttpLocal(0, Eco, platform::TArquivosTLS{"/nonexistent", "/nonexistent"}),
               platform::EDispositivoException);
}

}  // namespace
