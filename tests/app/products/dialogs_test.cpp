// The price and NCM dialogs and the picture capture from a camera served
// on 127.0.0.1 (and from one that never answers).
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/products/product_dialogs.h"
#include "tests/app/products/product_shop.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// A camera on 127.0.0.1: every request gets the picture, or, when mute,
// nothing at all (the connection is held open until the test ends).
class TCameraLocal {
 public:
  explicit TCameraLocal(std::string imagem, bool muda = false)
      : FImagem(std::move(imagem)), FMuda(muda) {
    FSocket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, and getsockname reads it back for Endereco, so no
    // port has to be reserved for the tests.
    a.sin_port = 0;
    ::bind(FSocket, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(FSocket, 8);
    socklen_t n = sizeof a;
    ::getsockname(FSocket, reinterpret_cast<sockaddr*>(&a), &n);
    FPorta = ntohs(a.sin_port);
    // Started last, when the socket is already listening and the members that Servir uses are set.
    FServidor = std::thread([this] { Servir(); });
  }
  ~TCameraLocal() {
    // The flag alone would not end the thread, which is usually blocked in accept. On Linux the
    // shutdown wakes that call, accept fails and Servir returns.
    FFim = true;
    ::shutdown(FSocket, SHUT_RDWR);
    ::close(FSocket);
    // Joined before the held connections are closed, because the thread may add to that list until
    // it ends. Destroying a thread not yet joined would end the whole program.
    FServidor.join();
    for (int c : FAbertas) ::close(c);
  }
  std::string Endereco() const { return "127.0.0.1:" + std::to_string(FPorta) + "/foto.jpg"; }
  int Pedidos() const { return FPedidos; }

 private:
  // Serves one connection at a time. The request is read once and not examined, so any path gets
  // the same picture.
  void Servir() {
    while (!FFim) {
      const int c = ::accept(FSocket, nullptr, nullptr);
      if (c < 0) return;
      char pedido[2048];
      (void)::recv(c, pedido, sizeof pedido, 0);
      ++FPedidos;
      if (FMuda) {
        // Kept open on purpose: a closed connection would tell the client at once that nothing is
        // coming, and its time-out would go untested.
        FAbertas.push_back(c);
        continue;
      }
      // The length and the close tell the client where the picture ends. MSG_NOSIGNAL keeps a
      // client that has already hung up from ending the test program with a signal.
      const std::string resposta =
          "HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nContent-Length: " +
          std::to_string(FImagem.size()) + "\r\nConnection: close\r\n\r\n" + FImagem;
      (void)::send(c, resposta.data(), resposta.size(), MSG_NOSIGNAL);
      ::close(c);
    }
  }
  std::string FImagem;
  bool FMuda;
  int FSocket = -1;
  int FPorta = 0;
  // Atomic, like the counter below, since the test's thread and the server's thread both use it.
  std::atomic<bool> FFim{false};
  std::atomic<int> FPedidos{0};
  std::vector<int> FAbertas;
  std::thread FServidor;
};

// The length 11 is needed because the header contains zero bytes; without it the string would stop
// after four. With the filler the picture is 75 bytes.
const std::string kJPEG =
    std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 11) + std::string(64, 'x');

// Stores the address in the local database; the tests do this before they create the capture
// screen.
void Camera(TLojaProdutos& loja, const std::string& endereco) {
  TConsulta(loja.Dados().dblocal)
      .Executar({"update path set CAMERA_IP_Host=:h", {{"h", endereco}}});
}

TEST(ProductCapture, ThePictureOfTheLocalCameraBecomesFotoJpg) {
  TLojaProdutos loja;
  TCameraLocal camera(kJPEG);
  Camera(loja, camera.Endereco());
  const fs::path foto = fs::path(loja.Dados().WorkingFolder()) / "foto.jpg";
  { std::ofstream(foto) << "antiga"; }
  Tfrmcaptura tela(*loja.produtos);
  tela.FormActivate();
  // Activation removes the picture left by an earlier capture, so an old file cannot pass for a
  // new one.
  EXPECT_FALSE(fs::exists(foto));
  EXPECT_TRUE(tela.timer.Enabled());
  EXPECT_EQ(tela.timer.Interval, 400);
  tela.timerTimer();
  tela.btcapturarClick();
  EXPECT_TRUE(tela.camera_ativa);
  EXPECT_TRUE(tela.capturou);
  tela.btokClick();
  EXPECT_TRUE(tela.Fechado());
  std::ifstream f(foto, std::ios::binary);
  const std::string gravado((std::istreambuf_iterator<char>(f)), {});
  // The bytes reach the disk exactly as the camera sent them, without being encoded again.
  EXPECT_EQ(gravado, kJPEG);
  // At least one, since both the tick and the click may ask the camera for a picture.
  EXPECT_GE(camera.Pedidos(), 1);
}

TEST(ProductCapture, OkBeforeAnyPictureShowsTheDeviceMessageAndLeavesNoFile) {
  TLojaProdutos loja;
  Camera(loja, "");
  Tfrmcaptura tela(*loja.produtos);
  tela.FormActivate();
  tela.btokClick();
  // The screen stays open, so the operator can still capture or load a picture.
  EXPECT_FALSE(tela.Fechado());
  EXPECT_EQ(loja.Alertas(),
            std::vector<std::string>{"Não foi possível adquirir a imagem do dispositivo. "
                                     "Verifique a conexão ou configurações!"});
  EXPECT_FALSE(fs::exists(fs::path(loja.Dados().WorkingFolder()) / "foto.jpg"));
}

TEST(ProductCapture, ACameraThatNeverAnswersHoldsNoTickAndGivesUpAtItsTimeOut) {
  TLojaProdutos loja;
  TCameraLocal camera(kJPEG, true);
  Camera(loja, camera.Endereco());
  Tfrmcaptura tela(*loja.produtos);
  tela.FormActivate();
  const auto inicio = std::chrono::steady_clock::now();
  // Five ticks against a silent camera must take under half a second together, which shows that a
  // tick does not wait for the reply.
  for (int i = 0; i < 5; ++i) tela.timerTimer();
  EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::milliseconds(500));
  tela.btcapturarClick();
  const auto espera = std::chrono::steady_clock::now() - inicio;
  // The click does wait, but gives up. The time counts from before the ticks, so 4 seconds covers
  // both.
  EXPECT_LT(espera, std::chrono::seconds(4));
  EXPECT_FALSE(tela.camera_ativa);
  // One alert for five ticks and a click: the ticks do not each report the failure.
  EXPECT_EQ(loja.Alertas().size(), 1u);
}

TEST(ProductCapture, AFileFromDiskCountsAsACapture) {
  TLojaProdutos loja;
  Camera(loja, "");
  const fs::path bmp = loja.root / "FOTO.BMP";
  { std::ofstream(bmp, std::ios::binary) << "BM" << std::string(60, '\0'); }
  // The extension says picture but the content does not, so the load must be refused and capturou
  // stay false.
  const fs::path quebrado = loja.root / "quebrado.png";
  { std::ofstream(quebrado) << "nada"; }
  Tfrmcaptura tela(*loja.produtos);
  tela.FormActivate();
  loja.dialogs.Answer("selecionar_imagem",
                      {.Confirmed = true, .Values = {{"arquivo", quebrado.string()}}});
  tela.btcarregarClick();
  EXPECT_FALSE(tela.capturou);
  EXPECT_EQ(loja.Alertas().back(), "A imagem não pode ser carregada !");
  loja.dialogs.Answer("selecionar_imagem",
                      {.Confirmed = true, .Values = {{"arquivo", bmp.string()}}});
  tela.btcarregarClick();
  EXPECT_TRUE(tela.capturou);
  // The loaded file's own bytes are held as the capture, here recognised by the BM that opens a
  // bitmap.
  EXPECT_EQ(tela.imagem_capturada.substr(0, 2), "BM");
}

TEST(ProductPriceDialog, APriceAboveTheLimitNeedsRight631) {
  TLojaProdutos loja;
  loja.Produto({.codigo = 10, .barra = "7891000100103", .descricao = "AGUA", .venda = 0});
  // With the limit at 0, the price of 5 typed below is above it.
  loja.Banco("update confignf set vl_max_prod=0");
  loja.Banco("update sistema set PEDIR_SENHA=true");
  loja.Em(10);
  Tfrmprecoprod tela(*loja.produtos);
  tela.FormActivate();
  tela["edtvenda"].Text = "5";
  tela.btokClick();
  EXPECT_EQ(loja.Alertas().back(),
            "Operador não autorizado a vender produto com preço acima do padrão !");
  ASSERT_FALSE(loja.dialogs.Shown().empty());
  // The request for right 631 comes just before the alert, which is the last dialog shown.
  EXPECT_EQ(loja.dialogs.Shown()[loja.dialogs.Shown().size() - 2].Kind, 631);
  EXPECT_EQ(loja.Texto("select venda from produtos where codigo=10"), "0");
  // Within the limit: the price reaches the sale and the register.
  loja.Banco("update confignf set vl_max_prod=5");
  tela.btokClick();
  EXPECT_TRUE(tela.Fechado());
  EXPECT_DOUBLE_EQ(loja.principal->preco_digitado, 5);
  EXPECT_EQ(loja.Texto("select venda from produtos where codigo=10"), "5");
}

TEST(ProductPriceDialog, TheSaleOnlyPriceKeepsTheRegister) {
  TLojaProdutos loja;
  loja.Produto({.codigo = 10, .barra = "7891000100103", .descricao = "AGUA", .venda = 2});
  loja.Banco("update confignf set vl_max_prod=100");
  // Go by the effect, not the name: with this setting true the typed price serves the sale only
  // and the register keeps its 2.
  TConsulta(loja.Dados().dblocal)
      .Executar({"update path set VENDA_Alterar_Preco_no_Cadastro=true", {}});
  loja.Em(10);
  Tfrmprecoprod tela(*loja.produtos);
  tela.FormActivate();
  // The decimal comma is read as such, giving 7.5.
  tela["edtvenda"].Text = "7,5";
  tela.btokClick();
  EXPECT_DOUBLE_EQ(loja.principal->preco_digitado, 7.5);
  EXPECT_EQ(loja.Texto("select venda from produtos where codigo=10"), "2");
  Tfrmprecoprod zero(*loja.produtos);
  zero.FormActivate();
  // Zero is within the limit of 100 and is still refused, as a missing price.
  zero["edtvenda"].Text = "0";
  zero.btokClick();
  EXPECT_EQ(loja.Alertas().back(), "Não é possível salvar o dado. Falta informação !");
}

TEST(ProductNcmDialog, TheNcmAndCestOfTheProduct) {
  TLojaProdutos loja;
  loja.Produto({.codigo = 10, .descricao = "AGUA"});
  Tfrmedtncmprod tela(*loja.produtos);
  // The product is given by its code, set before activation.
  tela.codigo = "10";
  tela.FormActivate();
  tela["edtncm"].Text = "22011000";
  // The product has no barcode, so the query is refused, yet the NCM already typed stays and is
  // saved below.
  tela.bthistoricoClick();
  EXPECT_EQ(loja.Alertas().back(), "Falta o código de barras para fazer a consulta no servidor !");
  tela["edtcest"].Text = "0300100";
  tela.btsalvarClick();
  EXPECT_EQ(loja.Texto("select ncm from produtos where codigo=10"), "22011000");
  // The leading zero survives, so the code has to be handled as text.
  EXPECT_EQ(loja.Texto("select CEST from produtos where codigo=10"), "0300100");
  EXPECT_EQ(*loja.produtos->CodigoAtual(), 10);
}

}  // namespace
}  // namespace app
