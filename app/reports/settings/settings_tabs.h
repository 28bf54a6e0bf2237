// The tabs of the settings screen this part builds, each its fields, its
// load, its save and its buttons' handlers.
#pragma once

#include <string>
#include <vector>

#include "app/reports/settings/settings_tab.h"

namespace app {

// "Identificação do emitente": the issuer and the NFC-e signing data.
class TAbaEmitente : public TAbaConfig {
 public:
  explicit TAbaEmitente(Tfrmconfigdados& Tela);
  void Carregar() override;
  void Salvar() override;
  void Ligar() override;
  void btcertificadonfeClick();
  void btbuscacertpfxClick();
  void btbuscacidadeClick();
  void edtcidadeEnter();

 private:
  bool EscolheCidade(const std::string& Filtro);
};

// "NFCe".
class TAbaNFCe : public TAbaConfig {
 public:
  explicit TAbaNFCe(Tfrmconfigdados& Tela);
  void Ligar() override;
  void Carregar() override;
  void Salvar() override;
  void BuscaCFOP(const std::string& Campo);
  void BuscaCSOSN(const std::string& Campo, int Tipo);
};

// "NFe - Modelo 55".
class TAbaNFe : public TAbaConfig {
 public:
  explicit TAbaNFe(Tfrmconfigdados& Tela);
  void Ligar() override;
  void Carregar() override;
  void Salvar() override;
  // ENTER in a model code field, and the "..." beside it.
  void ModeloEnter(const std::string& Codigo, const std::string& Descricao);
  void ModeloBusca(const std::string& Codigo, const std::string& Descricao);

 private:
  // The operation's name, empty when no row has the code.
  std::string DescricaoOperacao(const std::string& Codigo);
};

// "Impressões (DANFCe e Comprovantes)".
class TAbaImpressoes : public TAbaConfig {
 public:
  explicit TAbaImpressoes(Tfrmconfigdados& Tela);
  void Ligar() override;
  void Carregar() override;
  void Salvar() override;
  void cbimpressora_ESC_POSChange();
  void btcustomClick();
  void F2ImpressoraWindows();
  void F3ModeloImpressora();
  void btcustom_departamentoClick();
  void btqrcodeClick();
  // The grid of production printers from `impressoes`.
  void MostrarImpressoes();

 private:
  int LinhaImpressao();
};

// "Balança de pesagem e etiqueta".
class TAbaBalanca : public TAbaConfig {
 public:
  explicit TAbaBalanca(Tfrmconfigdados& Tela);
  void Ligar() override;
  void Carregar() override;
  void Salvar() override;
  // The product look-ups: 0 DIVERSOS, 1 automatic weighing, 2 buffet.
  void BuscaProduto(int Qual, bool PorEnter);

 private:
  void MostraProduto(int Qual, const std::string& Codigo);
  std::string CriarProdutoDiversos();
};

// "Internet".
class TAbaInternet : public TAbaConfig {
 public:
  explicit TAbaInternet(Tfrmconfigdados& Tela);
  void Carregar() override;
  void Salvar() override;
};

// "Diversas".
class TAbaDiversas : public TAbaConfig {
 public:
  explicit TAbaDiversas(Tfrmconfigdados& Tela);
  void Ligar() override;
  void Carregar() override;
  void Salvar() override;
  void btbuscaprodClick();
  void edtrefEnter();
  void btcomandasClick();
};

// "Comandas e Orçamentos".
class TAbaComandas : public TAbaConfig {
 public:
  explicit TAbaComandas(Tfrmconfigdados& Tela);
  void Ligar() override;
  void Carregar() override;
  void Salvar() override;
};

// "Câmera/TEF" of the integrations tab.
class TAbaCameraTEF : public TAbaConfig {
 public:
  explicit TAbaCameraTEF(Tfrmconfigdados& Tela);
  void Ligar() override;
  void Carregar() override;
  void Salvar() override;
  // The quality rule: empty or below 10 gives 60, above 100 gives 100.
  static int Qualidade(const std::string& Texto);
};

// "Pin Pad" of the integrations tab.
class TAbaPinPad : public TAbaConfig {
 public:
  explicit TAbaPinPad(Tfrmconfigdados& Tela);
  void Ligar() override;
  void Carregar() override;
  void Salvar() override;
  void btndetectapinpadClick();
};

// One tab of `pgconfigspix`: "Geral" (index -1) or a provider's.
class TAbaPIX : public TAbaConfig {
 public:
  TAbaPIX(Tfrmconfigdados& Tela, int Indice);
  void Ligar() override;
  const int Indice;  // -1 "Geral", 0..16 the providers
  void Carregar() override;
  void Salvar() override;
  // The key kind the PIX client detects for a key (0 to 5).
  static int TipoDeChave(const std::string& Chave);
  std::string CampoChave, CampoTipoChave;
};

}  // namespace app
