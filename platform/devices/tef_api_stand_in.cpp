#include "platform/devices/tef_api_stand_in.h"

#include <cstdio>

#include "platform/devices/device_error.h"

namespace platform {

namespace {

std::string Decimal(double valor, int casas) {
  char texto[64];
  std::snprintf(texto, sizeof texto, "%.*f", casas, valor);
  return texto;
}

std::string Ordinal(int valor) { return std::to_string(valor); }

std::string NomeProduto(TBalcTEFTipoCartao cartao) {
  switch (cartao) {
    case TBalcTEFTipoCartao::Debito: return "DEBITO";
    case TBalcTEFTipoCartao::Voucher: return "VOUCHER";
    case TBalcTEFTipoCartao::Frota: return "FROTA";
    case TBalcTEFTipoCartao::PrivateLabel: return "PRIVATE LABEL";
    default: return "CREDITO";
  }
}

}  // namespace

TBalcTEFAPISimulada::TBalcTEFAPISimulada(const std::filesystem::path& arquivo_log,
                                         TRelogioDispositivos relogio)
    : log_(arquivo_log), relogio_(std::move(relogio)) {}

void TBalcTEFAPISimulada::Programar(const TRoteiroTEF& roteiro) { roteiros_.push_back(roteiro); }

void TBalcTEFAPISimulada::Registrar(const std::string& operacao, const TArgumentosLog& argumentos) {
  log_.Operacao(operacao, argumentos);
  if (Eventos.QuandoGravarLog) {
    std::string linha = operacao;
    for (const auto& [nome, valor] : argumentos)
      linha += " " + nome + "=" + TDeviceLog::Valor(valor);
    bool tratado = false;
    Eventos.QuandoGravarLog(linha, tratado);
  }
}

void TBalcTEFAPISimulada::Inicializar() {
  Registrar("Inicializar", {{"CodEmpresa", Config.CodEmpresa},
                            {"CodFilial", Config.CodFilial},
                            {"CodTerminal", Config.CodTerminal},
                            {"PortaPinPad", Config.PortaPinPad}});
  inicializado_ = true;
}

void TBalcTEFAPISimulada::DesInicializar() {
  Registrar("DesInicializar", {});
  inicializado_ = false;
}

void TBalcTEFAPISimulada::LimparRespostasTEF() {
  Registrar("LimparRespostasTEF", {});
  respostas_.clear();
  ultima_ = TBalcTEFResp{};
}

void TBalcTEFAPISimulada::DefinirParametroAdicional(int informacao, const std::string& valor) {
  parametros_[informacao] = valor;
}

bool TBalcTEFAPISimulada::EfetuarPagamento(
    const std::string& identificador, std::int64_t valor_pagto,
    TBalcTEFModalidadePagamento modalidade, const std::set<TBalcTEFTipoCartao>& cartoes_aceitos,
    TBalcTEFModalidadeFinanciamento financiamento, int parcelas,
    const std::optional<std::string>& data_pre_datado, const std::string& dados_adicionais) {
  std::string cartoes;
  for (TBalcTEFTipoCartao c : cartoes_aceitos) {
    if (!cartoes.empty()) cartoes += ",";
    cartoes += Ordinal(static_cast<int>(c));
  }
  TArgumentosLog argumentos = {
      {"IdentificadorTransacao", identificador},
      {"ValorPagto", Decimal(static_cast<double>(valor_pagto) / 10000.0, 4)},
      {"Modalidade", Ordinal(static_cast<int>(modalidade))},
      {"CartoesAceitos", cartoes},
      {"Financiamento", Ordinal(static_cast<int>(financiamento))},
      {"Parcelas", std::to_string(parcelas)},
      {"DataPreDatado", data_pre_datado.value_or("")},
      {"DadosAdicionais", dados_adicionais}};
  for (const auto& [numero, valor] : parametros_) {
    argumentos.emplace_back("PWINFO_" + std::to_string(numero), valor);
  }
  Registrar("EfetuarPagamento", argumentos);
  TPedido pedido;
  pedido.header = "CRT";
  pedido.identificador = identificador;
  pedido.valor = static_cast<double>(valor_pagto) / 10000.0;
  pedido.cartao =
      cartoes_aceitos.empty() ? TBalcTEFTipoCartao::NaoDefinido : *cartoes_aceitos.begin();
  pedido.parcelas = parcelas;
  return Operar(pedido);
}

bool TBalcTEFAPISimulada::CancelarTransacao(const std::string& nsu,
                                            const std::string& codigo_autorizacao,
                                            const std::string& data_hora, double valor,
                                            const std::string& codigo_finalizacao,
                                            const std::string& rede) {
  Registrar("CancelarTransacao", {{"NSU", nsu},
                                  {"CodigoAutorizacaoTransacao", codigo_autorizacao},
                                  {"DataHoraTransacao", data_hora},
                                  {"Valor", Decimal(valor, 2)},
                                  {"CodigoFinalizacao", codigo_finalizacao},
                                  {"Rede", rede}});
  TPedido pedido;
  pedido.header = "CNC";
  pedido.valor = valor;
  pedido.rede = rede;
  return Operar(pedido);
}

bool TBalcTEFAPISimulada::EfetuarAdministrativa(TBalcTEFOperacao operacao,
                                                const std::string& identificador) {
  Registrar("EfetuarAdministrativa", {{"Operacao", Ordinal(static_cast<int>(operacao))},
                                      {"IdentificadorTransacao", identificador}});
  TPedido pedido;
  pedido.header = "ADM";
  pedido.identificador = identificador;
  return Operar(pedido);
}

void TBalcTEFAPISimulada::FinalizarTransacao(TBalcTEFStatusTransacao status) {
  Registrar("FinalizarTransacao", {{"Status", Ordinal(static_cast<int>(status))}});
  if (Eventos.QuandoFinalizarTransacao) Eventos.QuandoFinalizarTransacao(ultima_, status);
}

void TBalcTEFAPISimulada::ResolverTransacaoPendente(TBalcTEFStatusTransacao status) {
  Registrar("ResolverTransacaoPendente", {{"Status", Ordinal(static_cast<int>(status))}});
}

bool TBalcTEFAPISimulada::Operar(const TPedido& pedido) {
  if (!inicializado_) throw EDispositivoException(kTEFNaoInicializado);
  TRoteiroTEF roteiro;
  if (!roteiros_.empty()) {
    roteiro = roteiros_.front();
    roteiros_.pop_front();
  }
  // The operator may give up while the library waits for the host.
  bool cancelar = false;
  if (Eventos.QuandoEsperarOperacao) {
    Eventos.QuandoEsperarOperacao(TBalcTEFAPIOperacaoAPI::opapiHost, cancelar);
  }

  TBalcTEFResp r;
  r.Header = pedido.header;
  r.DataHoraTransacaoLocal = FormatarInstante(relogio_(), "%d/%m/%Y %H:%M:%S");
  r.ValorTotal = pedido.valor;
  r.QtdParcelas = pedido.parcelas;
  r.ParceladoPor =
      pedido.parcelas > 1 ? TBalcTEFParceladoPor::parcADM : TBalcTEFParceladoPor::parcNenhum;
  r.Debito = pedido.cartao == TBalcTEFTipoCartao::Debito;
  r.Credito = pedido.header == "CRT" && !r.Debito;
  r.Informacoes = parametros_;
  r.Informacoes[PWINFO_REQNUM] = pedido.identificador;
  parametros_.clear();

  if (cancelar) {
    r.TextoEspecialOperador = kTEFCanceladoOperador;
  } else if (roteiro.Desfecho == TRoteiroTEF::TDesfecho::TempoEsgotado) {
    r.TextoEspecialOperador = kTEFTempoEsgotado;
  } else if (roteiro.Desfecho == TRoteiroTEF::TDesfecho::Negar) {
    r.TextoEspecialOperador = roteiro.Motivo;
  } else {
    if (roteiro.NSU) {
      r.NSU = *roteiro.NSU;
    } else {
      char nsu[16];
      std::snprintf(nsu, sizeof nsu, "%06d", proximo_nsu_++);
      r.NSU = nsu;
    }
    r.Sucesso = true;
    r.TransacaoAprovada = true;
    r.Confirmar = !Config.ConfirmarTransacaoAutomaticamente;
    r.Rede = roteiro.Rede.value_or(pedido.rede.empty() ? "REDE" : pedido.rede);
    r.CodigoBandeiraPadrao = roteiro.Bandeira;
    r.CodigoAutorizacaoTransacao = roteiro.Autorizacao;
    r.Finalizacao = r.NSU;
    r.TextoEspecialOperador =
        pedido.header == "CNC" ? "CANCELAMENTO APROVADO" : "TRANSACAO APROVADA";
    r.ImagemComprovante1aVia = "VIA CLIENTE NSU " + r.NSU;
    r.ImagemComprovante2aVia = "VIA ESTABELECIMENTO NSU " + r.NSU;
    if (pedido.header == "CRT") r.Informacoes[PWINFO_PRODUCTNAME] = NomeProduto(pedido.cartao);
  }

  if (Eventos.QuandoExibirMensagem) {
    Eventos.QuandoExibirMensagem(r.TextoEspecialOperador, TBalcTEFTela::telaOperador, 0);
  }
  ultima_ = r;
  respostas_.push_back(r);
  if (Eventos.QuandoFinalizarOperacao) Eventos.QuandoFinalizarOperacao(r);
  if (r.Sucesso && Config.ConfirmarTransacaoAutomaticamente && Eventos.QuandoFinalizarTransacao) {
    Eventos.QuandoFinalizarTransacao(r, TBalcTEFStatusTransacao::tefstsSucessoAutomatico);
  }
  return r.Sucesso;
}

}  // namespace platform
