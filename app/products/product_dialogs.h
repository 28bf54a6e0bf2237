// The small screens around the register: the price dialog
// (`Tfrmprecoprod`), the NCM dialog (`Tfrmedtncmprod`), the product filter
// (`Tfrmfiltraprod`) and the picture capture from the network camera or a
// file (`Tfrmcaptura`).
#pragma once

#include <future>
#include <memory>
#include <string>

#include "app/core/forms/timers.h"
#include "app/products/product_context.h"

namespace app {

class Tfrmprecoprod : public TTelaProduto {
 public:
  explicit Tfrmprecoprod(TProdutos& produtos);
  void FormActivate() override;
  void btokClick();

 private:
  int FCodigo = 0;
};

class Tfrmedtncmprod : public TTelaProduto {
 public:
  explicit Tfrmedtncmprod(TProdutos& produtos);
  std::string codigo;
  void FormActivate() override;
  void btsalvarClick();
  void btcestClick();
  void bthistoricoClick();
};

class Tfrmfiltraprod : public TTelaProduto {
 public:
  explicit Tfrmfiltraprod(TProdutos& produtos);
  void btaplicarClick();
  void btdesfiltrarClick();
  void btlinhaClick();
  // The filter the fields ask for.
  std::string Filtro();
};

class Tfrmcaptura : public TTelaProduto {
 public:
  explicit Tfrmcaptura(TProdutos& produtos);
  ~Tfrmcaptura() override;

  bool capturou = false;
  bool camera_ativa = false;
  // The pictures' bytes: the live one and the one captured.
  std::string imagem_camera;
  std::string imagem_capturada;
  TTimer timer;

  void FormActivate() override;
  void timerTimer();
  void btcapturarClick();
  void btcarregarClick();
  void btokClick();

 protected:
  void FormClose() override;

 private:
  void Recolher(bool esperar);
  std::string FEndereco;
  std::future<std::string> FBusca;
};

// Shows the capture screen; true when "foto.jpg" is in the working folder
// afterwards.
bool Capturar_Imagem_Webcam(TProdutos& produtos);

}  // namespace app
