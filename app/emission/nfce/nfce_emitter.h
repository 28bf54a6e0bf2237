// The NFC-e of a recorded sale: the fiscal component set up from the
// settings, the note built from the sale's rows, generated, signed,
// validated and sent with retries or issued in offline contingency, and
// its record (the nfce, nfce1 and nfce2 rows, the sale's flags and the XML
// files of the data folder). The notices the main form shows during an
// emission are state of this object that the views (and tests) read.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/core/base/app_records.h"
#include "app/emission/nfce/nfce_channel.h"
#include "app/emission/nfce/nfce_rows.h"
#include "platform/date_time.h"

namespace fiscal {
class TBalcNFe;
class TNFe;
}  // namespace fiscal

namespace app {

class Tdm;
class Tdmbalc;
class TPrincipal;

// The notice panel `pnaviso` that covers the sale screen during an
// emission: what it shows now and every text it showed, in order.
struct TAvisoNFCe {
  bool Visivel = false;
  std::string Texto;
  int TamanhoFonte = 0;
  std::vector<std::string> Historico;
};

struct TOpcoesEmissorNFCe {
  // The clock (the computer's when empty).
  std::function<platform::TDateTime()> Agora{};
  // The internet probe (BALCORA_INTERNET_PROBE, or the built-in address,
  // when empty).
  std::function<bool()> InternetAtiva{};
  // What the notes are sent through (the component's own when null).
  std::shared_ptr<TCanalNFCe> Canal{};
  // The consumer identification dialog: shown with the sale customer's
  // tax number, it leaves the confirmed one (or empty) in it. Keeps the
  // number when empty.
  std::function<void(std::string& cnpj)> IdentificarConsumidor{};
  // The folder of the published schema packages (the program's resources).
  std::string PastaSchemas{};
};

class TEmissorNFCe {
 public:
  TEmissorNFCe(Tdm& dm, Tdmbalc& dmbalc, TPrincipal& principal, TOpcoesEmissorNFCe opcoes = {});
  ~TEmissorNFCe();
  TEmissorNFCe(const TEmissorNFCe&) = delete;
  TEmissorNFCe& operator=(const TEmissorNFCe&) = delete;

  fiscal::TBalcNFe& nfce() { return *nfce_; }
  // The note of the component (item 0 of its list).
  fiscal::TNFe& Nota();

  // --- the sale's entry points ---
  // Emits the NFC-e of the recorded sale `numero_venda` (cupom.numero)
  // with the number given (0 takes the next); the result code of the
  // transmission (0 and 1 are success).
  int Emitir_NFCe(int numero_venda, int numero_nfce);
  // The NFC-e number: reserved (the counter advances; a counter never set
  // gives 1) or the one that would follow.
  int Proximo_numero_NFCe(bool reservar);

  // --- the steps ---
  void Configurar_NFCe();
  // Builds the note of the sale: `tipo` 0 normal, 1 offline contingency;
  // a number below 1 is the one that follows numero_nfce, not reserved.
  void Montar_NFCe(int numero_venda, int tipo, int numero);
  void Totalizar_NFCe();
  int CodigoFormaPagamentoNFCe(const std::string& descricao);
  std::string Descricao_ANP(const std::string& codigo);
  void Transmitir_NFCe(TRetorno_NFe_Sefaz& retorno);
  void Gravar_NFCe();
  int Retransmitir_NFCe();
  // Sends later the contingency note of the nfce row `numero` (its
  // internal key); true only when the row was marked transmitted.
  bool Transmitir_Contingencia_NFCe(int numero);

  // --- seams until their issues land (they do nothing) ---
  std::function<void()> Verificar_Pendencias_NFCe = [] {};
  std::function<void(int numero)> Consultar_Situacao_NFCe = [](int) {};
  std::function<void()> Imprimir_DANFCe = [] {};
  std::function<void(const std::string& arquivo)> Enviar_XML_Nuvem = [](const std::string&) {};

  // --- what the main form shows and the printing reads ---
  TAvisoNFCe pnaviso;
  double valor_trib_total = 0;
  double valor_trib_fed = 0;
  double valor_trib_est = 0;
  double valor_trib_mun = 0;
  double valor_troco = 0;
  // The sale the note was built from (cupom.numero).
  int VendaAtual() const noexcept { return venda_; }
  // The outcome of the last emission's transmission.
  TRetorno_NFe_Sefaz UltimoRetorno;
  // The sale customer's tax number after the consumer dialog.
  std::string ConsumidorConfirmado;

 private:
  void Avisar(const std::string& texto, int fonte = 0);
  platform::TDateTime Agora() const;
  bool Online() const;
  TCanalNFCe& Canal();
  // The data folder's files, plain files on a local session (the file
  // service of a remote one is another piece's).
  static std::string Ler_Texto_Servidor(const std::string& caminho);
  static void Gravar_Texto_Servidor(const std::string& texto, const std::string& caminho);
  std::string PastaXML() const;
  bool CondicaoReforma() const;
  void MontarItens(const TLinhaNFCe& confignf, const TLinhaNFCe& sistema, const TLinhaNFCe& path);
  void MontarPagamentos(const TLinhaNFCe& path);
  // Generation, signing and validation: 0 when all went, else 2 or 3
  // with the message in the result.
  int GerarAssinarValidar(TRetorno_NFe_Sefaz& retorno);
  void EmitirEmContingencia(TRetorno_NFe_Sefaz& retorno);

  Tdm& dm_;
  Tdmbalc& dmbalc_;
  TPrincipal& principal_;
  TOpcoesEmissorNFCe opcoes_;
  std::unique_ptr<fiscal::TBalcNFe> nfce_;
  std::shared_ptr<TCanalNFCe> canal_;
  int venda_ = 0;
  std::vector<std::string> pix_ids_;
  // The product code of each item of the note built.
  std::vector<int> codigos_;
  bool pix_nao_integrado_ = false;
};

// BALCORA_INTERNET_PROBE ("host:port"): a TCP connection within 200 ms,
// tried three times; unset, the built-in address on port 80.
bool InternetAtivaNFCe();

}  // namespace app
