// The TEF API component: card payments, cancellations and the
// administrative menu through the card-payment library. Operations are
// synchronous; while one runs, the component raises its events (log lines,
// waits the caller may cancel, messages, QR codes, menus, field prompts,
// the end of the operation and of the transaction) on the calling thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/tef_answer.h"

namespace platform {

enum class TBalcTEFModalidadePagamento { NaoDefinido, Cartao, Dinheiro, Cheque, CarteiraVirtual };
enum class TBalcTEFTipoCartao {
  NaoDefinido,
  Credito,
  Debito,
  Voucher,
  Frota,
  PrivateLabel,
  Outros
};
enum class TBalcTEFModalidadeFinanciamento {
  NaoDefinido,
  AVista,
  ParceladoEmissor,
  ParceladoEstabelecimento,
  PreDatado,
  CreditoEmissor
};
enum class TBalcTEFStatusTransacao {
  tefstsSucessoAutomatico,
  tefstsSucessoManual,
  tefstsErroImpressao,
  tefstsErroDispensador,
  tefstsErroDiverso
};
enum class TBalcTEFOperacao { tefopPagamento, tefopCancelamento, tefopAdministrativo };
enum class TBalcTEFTela { telaTodas, telaOperador, telaCliente };
enum class TBalcTEFParceladoPor { parcNenhum, parcADM, parcLoja };
enum class TBalcTEFTratamentoPendente { tefpenConfirmar, tefpenEstornar, tefpenPerguntar };
enum class TBalcTEFQRCode { qrapiAuto, qrapiExibirPinPad, qrapiExibirAplicacao, qrapiNaoSuportado };
enum class TBalcTEFTipoEntrada {
  tedTodos,
  tedApenasLeitura,
  tedNumerico,
  tedAlfabetico,
  tedAlfaNum
};
enum class TBalcTEFAPIOperacaoAPI { opapiPinPad, opapiHost, opapiAguardando };

// Numbers of the library's information items the system sets or reads.
inline constexpr int PWINFO_FISCALREF = 40;
inline constexpr int PWINFO_PRODUCTNAME = 42;
inline constexpr int PWINFO_REQNUM = 50;
inline constexpr int PWINFO_AUTHSYST = 53;

// The component's answer to one operation.
struct TBalcTEFResp {
  std::string Header;  // "CRT" payment, "CNC" cancellation, "ADM" administrative
  bool Sucesso = false;
  bool TransacaoAprovada = false;
  bool Confirmar = false;
  std::string DataHoraTransacaoLocal;  // "dd/MM/yyyy hh:mm:ss"
  std::string NSU;
  double ValorTotal = 0.0;
  std::string Rede;                  // acquirer network
  std::string CodigoBandeiraPadrao;  // card brand
  std::string CodigoAutorizacaoTransacao;
  std::string Finalizacao;
  std::string TextoEspecialOperador;
  int QtdParcelas = 0;
  TBalcTEFParceladoPor ParceladoPor = TBalcTEFParceladoPor::parcNenhum;
  bool Debito = false;
  bool Credito = false;
  std::string ImagemComprovante1aVia;  // customer copy
  std::string ImagemComprovante2aVia;  // shop copy
  std::map<int, std::string> Informacoes;

  // An information item of the library (PWINFO_...); empty when absent.
  std::string LeInformacao(int informacao) const;
};

// A field the library asks the operator for.
struct TBalcTEFAPIDefinicaoCampo {
  std::string TituloPergunta;
  std::string MascaraDeCaptura;
  TBalcTEFTipoEntrada TipoDeEntrada = TBalcTEFTipoEntrada::tedTodos;
  int TamanhoMinimo = 0;
  int TamanhoMaximo = 0;
  bool OcultarDadosDigitados = false;
  std::string ValidacaoDado;
  std::string ValorInicial;
};

// The events; an unset one is not raised.
struct TBalcTEFAPIEventos {
  std::function<void(const std::string& linha, bool& tratado)> QuandoGravarLog;
  std::function<void(TBalcTEFAPIOperacaoAPI operacao, bool& cancelar)> QuandoEsperarOperacao;
  std::function<void(const std::string& mensagem, TBalcTEFTela tela, int milissegundos)>
      QuandoExibirMensagem;
  std::function<void(const std::string& dados)> QuandoExibirQRCode;
  // `item`: the chosen option from 0, -1 cancelled.
  std::function<void(const std::string& titulo, const std::vector<std::string>& opcoes, int& item)>
      QuandoPerguntarMenu;
  std::function<void(const TBalcTEFAPIDefinicaoCampo& definicao, std::string& resposta,
                     bool& validado, bool& cancelado)>
      QuandoPerguntarCampo;
  std::function<void(const TBalcTEFResp& resposta)> QuandoFinalizarOperacao;
  std::function<void(const TBalcTEFResp& resposta, TBalcTEFStatusTransacao status)>
      QuandoFinalizarTransacao;
  std::function<void(const TBalcTEFResp& resposta, const std::string& erro)>
      QuandoDetectarTransacaoPendente;
};

// What the workstation sets before initialising.
struct TBalcTEFAPIConfig {
  std::string ArqLOG;
  std::string CodEmpresa;
  std::string CodFilial;
  std::string CodTerminal;
  std::string EnderecoServidor;
  std::string Operador;
  std::string PortaPinPad;
  bool ComprovanteReduzido = false;
  TBalcTEFQRCode ExibicaoQRCode = TBalcTEFQRCode::qrapiAuto;
  bool ConfirmarTransacaoAutomaticamente = true;
  TBalcTEFTratamentoPendente TratamentoTransacaoPendente =
      TBalcTEFTratamentoPendente::tefpenConfirmar;
};

class TBalcTEFAPI {
 public:
  virtual ~TBalcTEFAPI() = default;

  TBalcTEFAPIConfig Config;
  TBalcTEFAPIEventos Eventos;

  virtual bool Inicializado() const = 0;
  // Raises EDispositivoException when the library cannot start.
  virtual void Inicializar() = 0;
  virtual void DesInicializar() = 0;
  virtual void LimparRespostasTEF() = 0;
  // An additional parameter of the next operation (PWINFO_FISCALREF,
  // PWINFO_AUTHSYST).
  virtual void DefinirParametroAdicional(int informacao, const std::string& valor) = 0;

  // `valor_pagto`: the amount times 10000 (four decimals). True when the
  // library reports the operation done; the answer says whether approved.
  virtual bool EfetuarPagamento(const std::string& identificador, std::int64_t valor_pagto,
                                TBalcTEFModalidadePagamento modalidade,
                                const std::set<TBalcTEFTipoCartao>& cartoes_aceitos,
                                TBalcTEFModalidadeFinanciamento financiamento, int parcelas,
                                const std::optional<std::string>& data_pre_datado,
                                const std::string& dados_adicionais) = 0;
  virtual bool CancelarTransacao(const std::string& nsu, const std::string& codigo_autorizacao,
                                 const std::string& data_hora, double valor,
                                 const std::string& codigo_finalizacao,
                                 const std::string& rede) = 0;
  virtual bool EfetuarAdministrativa(TBalcTEFOperacao operacao,
                                     const std::string& identificador) = 0;
  virtual void FinalizarTransacao(TBalcTEFStatusTransacao status) = 0;
  virtual void ResolverTransacaoPendente(TBalcTEFStatusTransacao status) = 0;

  // The answer of the last operation (empty before any).
  virtual const TBalcTEFResp& UltimaRespostaTEF() const = 0;
  // Every answer since the last LimparRespostasTEF.
  virtual const std::vector<TBalcTEFResp>& RespostasTEF() const = 0;
  // Index in RespostasTEF of the answer with that network, NSU and
  // finalisation code, or -1.
  int AcharTransacao(const std::string& rede, const std::string& nsu,
                     const std::string& finalizacao) const;
};

// The answer's fields under the names the sale routines keep them by:
// shop copy = the second-copy image, customer copy = the first.
TTEF_PAYGO_Resp RespostaPayGo(const TBalcTEFResp& resposta);

// The program's TEF API on this platform: the payment library does not
// exist here, so initialising fails and every operation reports it.
class TBalcTEFAPIIndisponivel : public TBalcTEFAPI {
 public:
  bool Inicializado() const override { return false; }
  void Inicializar() override;
  void DesInicializar() override {}
  void LimparRespostasTEF() override { respostas_.clear(); }
  void DefinirParametroAdicional(int, const std::string&) override {}
  bool EfetuarPagamento(const std::string&, std::int64_t, TBalcTEFModalidadePagamento,
                        const std::set<TBalcTEFTipoCartao>&, TBalcTEFModalidadeFinanciamento, int,
                        const std::optional<std::string>&, const std::string&) override;
  bool CancelarTransacao(const std::string&, const std::string&, const std::string&, double,
                         const std::string&, const std::string&) override;
  bool EfetuarAdministrativa(TBalcTEFOperacao, const std::string&) override;
  void FinalizarTransacao(TBalcTEFStatusTransacao) override {}
  void ResolverTransacaoPendente(TBalcTEFStatusTransacao) override {}
  const TBalcTEFResp& UltimaRespostaTEF() const override { return ultima_; }
  const std::vector<TBalcTEFResp>& RespostasTEF() const override { return respostas_; }

 private:
  TBalcTEFResp ultima_;
  std::vector<TBalcTEFResp> respostas_;
};

inline constexpr const char* kTEFIndisponivel =
    "A biblioteca de pagamento do TEF não está disponível nesta estação !";

}  // namespace platform
