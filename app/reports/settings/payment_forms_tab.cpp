// "Formas de Pgto.": the payment forms the payment screen offers.
#include "app/core/base/app_errors.h"
#include "app/core/base/display_row.h"
#include "app/core/base/display_rules.h"
#include "app/core/base/number_formats.h"
#include "app/core/base/text_shaping.h"
#include "app/core/data/data_module.h"
#include "app/core/dialogs/dialog_service.h"
#include "app/core/dialogs/message_dialogs.h"
#include "app/core/forms/keys.h"
#include "app/core/services/script_transaction.h"
#include "app/core/startup/shop_query.h"
#include "app/reports/settings/payment_tabs.h"
#include "app/reports/settings/settings_screen.h"
#include "engine/client/components/rovida_query.h"

namespace app {

namespace {

constexpr int kEventoTEF = 4, kEventoPayer = 5, kEventoPayGo = 7;
constexpr int kBandeiraPadrao = 9;

const std::vector<std::string> kFormasNFCe = {"Dinheiro",
                                              "Cheque",
                                              "CartaoCredito",
                                              "CartaoDebito",
                                              "CartaodaLoja(PrivateLabel)",
                                              "ValeAlimentacao",
                                              "ValeRefeicao",
                                              "ValePresente",
                                              "ValeCombustivel",
                                              "DuplicataMercantil",
                                              "BoletoBancario",
                                              "DepositoBancario",
                                              "PgtoInstantaneoDinamico",
                                              "TransfBancario",
                                              "ProgramaFidelidade",
                                              "SemPagamento",
                                              "RegimeEspecial",
                                              "Outro",
                                              "PgtoInstantaneoEstatico",
                                              "CreditoLoja",
                                              "Falhadehardware",
                                              "PagamentoPosterior"};

const std::vector<std::string> kEventos = {"Solvencia",    "A realizar (CR)", "Convênio", "Vale",
                                           "TEF",          "PAYER",           "Nenhum",   "PAY GO",
                                           "PIX Integrado"};

// The lists of the card clients: control, caption, column, entries.
struct TListaForma {
  const char* controle;
  const char* rotulo;
  const char* coluna;
  std::vector<std::string> itens;
};

const std::vector<TListaForma>& ListasPayer() {
  static const std::vector<TListaForma> listas = {
      {"cbpayer_metodo",
       "Payer - Método",
       "TEF_PAYER_paymentMethod",
       {"NENHUM", "CARD", "CASH", "PIX", "WALLET", "TYPED", "LINK", "RECURRENT", "PIX_LINK"}},
      {"cbpayer_tipo",
       "Payer - Pag. Tipo",
       "TEF_PAYER_paymentType",
       {"NENHUM", "CASH", "CREDIT", "DEBIT", "VOUCHER"}},
      {"cbpayer_subtipo",
       "Payer - Pag. Método",
       "TEF_PAYER_paymentMethodSubType",
       {"NENHUM", "FULL_PAYMENT", "PREDATED_DEBIT", "FINANCED_DEBIT", "FINANCED_NO_FEES",
        "FINANCED_WITH_FEES", "RECURRENT"}},
  };
  return listas;
}

const std::vector<TListaForma>& ListasPayGo() {
  static const std::vector<TListaForma> listas = {
      {"cbpaygo_modalidade",
       "Modalidade",
       "TEF_PAYGO_Modalidade",
       {"tefmpNaoDefinido", "tefmpCartao", "tefmpDinheiro", "tefmpCheque", "tefmpCarteiraVirtual"}},
      {"cbpaygo_financiamento",
       "Mod. Financimento",
       "TEF_PAYGO_ModFinanciamento",
       {"tefmfNaoDefinido", "tefmfAVista", "tefmfParceladoEmissor", "tefmfParceladoEstabelecimento",
        "tefmfPredatado", "tefmfCreditoEmissor"}},
      {"cbpaygo_tipocartao",
       "Tipo Cartão",
       "TEF_PAYGO_Tipocartao",
       {"teftcNaoDefinido", "teftcCredito", "teftcDebito", "teftcVoucher", "teftcFrota",
        "teftcPrivateLabel", "teftcOutros"}},
  };
  return listas;
}

const std::vector<std::string> kTiposOperacao = {"00 - Outros", "01 - Crédito", "02 - Débito",
                                                 "03 - Voucher"};
const std::vector<std::string> kFinanciamentos = {"00 - Não definido",
                                                  "01 - À vista",
                                                  "02 - Parcelado pelo Emissor",
                                                  "03 - Parcelado pelo Estabelecimento",
                                                  "04 - Pré-datado",
                                                  "05 - Pré-datado forçado"};

// A stored number read with "0" in front: 0 when it does not read.
int NumeroGuardado(const std::string& Texto) {
  try {
    return static_cast<int>(InteiroDoTexto(Texto));
  } catch (const std::exception&) {
    return 0;
  }
}

}  // namespace

bool DecimalDigitado(const std::string& Texto) {
  std::size_t i = !Texto.empty() && Texto[0] == '-' ? 1 : 0;
  bool numeral = false, virgula = false;
  for (; i < Texto.size(); ++i) {
    if (Texto[i] >= '0' && Texto[i] <= '9')
      numeral = true;
    else if (Texto[i] == ',' && !virgula)
      virgula = true;
    else
      return false;
  }
  return numeral;
}

TAbaFormas::TAbaFormas(Tfrmconfigdados& Tela)
    : TAbaCadastro(Tela, "Formas de Pgto.",
                   {.Paginas = "pgcformas",
                    .Lista = "Formas de Pagamento",
                    .Edicao = "Edição de forma de pagamento",
                    .Grade = "dbgridforma",
                    .Colunas = {"Atalho", "Descrição", "Evento programado"},
                    .Novo = "btnova_forma",
                    .Altera = "btaltera_forma",
                    .Apaga = "btapaga_forma",
                    .Sair = "btcancela_forma",
                    .SairRotulo = "ESC - Voltar",
                    .Salva = "btsalva_formas",
                    .Cancela = "btvolta_forma"}) {
  TCampoConfig paginas{.Controle = "pgcformas", .Rotulo = "", .Tipo = TTipoControle::PageControl};
  TCampoConfig grade{.Controle = "dbgridforma", .Rotulo = "", .Tipo = TTipoControle::Grid};
  Campos = {
      paginas,
      grade,
      Botao("btnova_forma", "INS - Novo"),
      Botao("btaltera_forma", "ENTER - Alterar"),
      Botao("btapaga_forma", "DEL - Apagar"),
      Botao("btcancela_forma", "ESC - Voltar"),
      Texto("edtdescricaoforma", "Descrição", cfgS, "", 20, TFiltro::TextoSQL),
      Texto("edtatalhoforma", "Atalho", cfgS, "", 1, TFiltro::TextoSQL, true),
      Lista("cbforma_nfce", "Forma a ser utilizada na NFCe", cfgS, "", kFormasNFCe),
      Lista("rgevento", "Evento da forma", cfgS, "", kEventos, TTipoControle::RadioGroup),
      Texto("edtcodigo_cliente", "Cliente associado", cfgS, "", 0, TFiltro::Inteiro),
      Botao("btbuscacli", "..."),
      Texto("edtnome_cliente", "", cfgS, "", 0),
      Texto("edtordem_touch", "Ordem para a tela de touch screen", cfgS, "", 1, TFiltro::TextoSQL),
      Texto("edtarquivo_imagem", "Imagem para a tela de touch screen", cfgS, "", 100,
            TFiltro::TextoSQL),
      Texto("edtdesconto_forma", "Percentual de desconto aplicado na forma de pagamento", cfgS, "",
            5, TFiltro::ComSinal),
      Texto("edtrede", "Rede", cfgS, "", 12),
      Lista("cbtipo_operacao", "Tipo de operação", cfgS, "", kTiposOperacao),
      Lista("cbtipo_financiamento", "Tipo de Financiamento", cfgS, "", kFinanciamentos),
  };
  for (const auto* listas : {&ListasPayer(), &ListasPayGo()})
    for (const auto& l : *listas) Campos.push_back(Lista(l.controle, l.rotulo, cfgS, "", l.itens));
  Campos.push_back(Texto("edtpaygo_autorizador", "Adquirente", cfgS, "", 20));
  Campos.push_back(Botao("btsalva_formas", "&Salvar"));
  Campos.push_back(Botao("btvolta_forma", "ESC - Voltar"));
  for (auto& c : Campos) c.Familia = TFamilia::Nenhuma;
}

void TAbaFormas::Ligar() {
  TAbaCadastro::Ligar();
  C("edtnome_cliente").Enabled = false;
  TeclasDoEditor({"edtdescricaoforma", "edtatalhoforma", "edtcodigo_cliente", "edtordem_touch",
                  "edtarquivo_imagem", "edtdesconto_forma", "edtrede", "edtpaygo_autorizador"});
  C("edtcodigo_cliente").OnKeyDown = [this](int& Key, TShiftState) {
    if (Key != vk::Return) return;
    Key = 0;
    edtcodigo_clienteEnter();
  };
  C("btbuscacli").OnClick = [this] { btbuscacliClick(); };
  C("rgevento").OnChange = [this] { rgeventoClick(); };
  C("rgevento").OnClick = [this] { rgeventoClick(); };
}

void TAbaFormas::rgeventoClick() {
  const int evento = Posicao("rgevento");
  for (const char* tef : {"edtrede", "cbtipo_operacao", "cbtipo_financiamento"})
    C(tef).Visible = evento == kEventoTEF;
  for (const auto& l : ListasPayer()) C(l.controle).Visible = evento == kEventoPayer;
  for (const auto& l : ListasPayGo()) C(l.controle).Visible = evento == kEventoPayGo;
  C("edtpaygo_autorizador").Visible = evento == kEventoPayGo;
  Tela.Mudou();
}

TComandoSQL TAbaFormas::ConsultaLista() const {
  return {"select codigo,atalho,descricao,evento from formas order by codigo", {}};
}

std::vector<std::string> TAbaFormas::LinhaDaLista(rovida::TROVIDAQuery& Q) const {
  TLinhaValores linha;
  if (!Q.Fields(3).IsNull()) linha.Definir("evento", static_cast<double>(Q.Fields(3).AsInteger()));
  return {Q.Fields(1).AsString(), Q.Fields(2).AsString(),
          TextoExibido("tblforma", "desc_evento", linha).value_or("")};
}

bool TAbaFormas::MostraCliente(const std::string& Codigo) {
  TConsulta c(Tela.Dados().dbdados);
  auto& q = c.Abrir({"select codigo,nome from cliente where codigo=:codigo",
                     {{"codigo", std::int64_t{InteiroDoTexto(Codigo)}}}});
  const bool achou = !q.Eof();
  if (achou) {
    C("edtcodigo_cliente").Text = q.Fields(0).AsString();
    C("edtnome_cliente").Text = q.Fields(1).AsString();
  }
  q.Close();
  return achou;
}

void TAbaFormas::btbuscacliClick() {
  TDialogRequest pedido{.Form = "Tfrmbuscacli"};
  pedido.Values["codigo"] = T("edtcodigo_cliente");
  const TDialogAnswer resposta = Dialogs().Show(pedido);
  const std::string codigo = resposta.Value("codigo");
  if (resposta.Confirmed && !codigo.empty() && ContemSoDigitos(codigo)) MostraCliente(codigo);
  Tela.Mudou();
}

void TAbaFormas::edtcodigo_clienteEnter() {
  const std::string codigo = T("edtcodigo_cliente");
  if (codigo.empty()) return;
  if (codigo == "0") return btbuscacliClick();
  if (!ContemSoDigitos(codigo) || codigo.size() > 9 || !MostraCliente(codigo)) {
    C("edtcodigo_cliente").Text.clear();
    C("edtnome_cliente").Text.clear();
    Recusa("Código do cliente não encontrado !");
  }
  Tela.Mudou();
}

void TAbaFormas::Editar(std::optional<std::int64_t> Chave) {
  for (const char* campo :
       {"edtdescricaoforma", "edtatalhoforma", "edtcodigo_cliente", "edtnome_cliente",
        "edtarquivo_imagem", "edtordem_touch", "edtrede", "edtpaygo_autorizador"})
    C(campo).Text.clear();
  Seleciona("cbforma_nfce", 0);
  Seleciona("rgevento", 0);
  for (const char* l : {"cbtipo_operacao", "cbtipo_financiamento"}) Seleciona(l, 0);
  for (const auto* listas : {&ListasPayer(), &ListasPayGo()})
    for (const auto& l : *listas) Seleciona(l.controle, 0);
  C("edtdesconto_forma").Text = "0";
  if (Chave) {
    TConsulta c(Tela.Dados().dbdados);
    auto& q =
        c.Abrir({"select f.*,c.nome from formas f left join cliente c on c.codigo=f.cliente "
                 "where f.codigo=:codigo",
                 {{"codigo", *Chave}}});
    if (!q.Eof()) {
      auto texto = [&q](const char* coluna) { return q.FieldByName(coluna).AsString(); };
      C("edtdescricaoforma").Text = texto("descricao");
      C("edtatalhoforma").Text = texto("atalho");
      C("edtcodigo_cliente").Text = texto("cliente");
      C("edtnome_cliente").Text = texto("nome");
      C("edtarquivo_imagem").Text = texto("arquivo_imagem");
      C("edtordem_touch").Text = texto("ordem_touch");
      C("edtrede").Text = texto("rede");
      Seleciona("cbforma_nfce", NumeroGuardado(texto("forma_nfce")));
      Seleciona("rgevento", NumeroGuardado(texto("evento")));
      Seleciona("cbtipo_operacao", NumeroGuardado(texto("tipo_operacao")));
      Seleciona("cbtipo_financiamento", NumeroGuardado(texto("tipo_financiamento")));
      if (!q.FieldByName("percentual_desconto_forma").IsNull())
        C("edtdesconto_forma").Text =
            FormataNumeroBR(q.FieldByName("percentual_desconto_forma").AsFloat(), 2);
      if (Posicao("rgevento") == kEventoPayer)
        for (const auto& l : ListasPayer())
          if (!q.FieldByName(l.coluna).IsNull())
            Seleciona(l.controle, q.FieldByName(l.coluna).AsInteger());
      for (const auto& l : ListasPayGo())
        if (!q.FieldByName(l.coluna).IsNull())
          Seleciona(l.controle, q.FieldByName(l.coluna).AsInteger());
      C("edtpaygo_autorizador").Text = texto("TEF_PAYGO_autorizador");
    }
    q.Close();
  }
  rgeventoClick();
  Foco(PrimeiroCampo());
}

std::optional<std::int64_t> TAbaFormas::Gravar(std::optional<std::int64_t> Chave) {
  if (T("edtdescricaoforma").empty()) return Recusa("Falta dados para salvar a forma !");
  // The numbers convert before anything is written.
  const std::string desconto = T("edtdesconto_forma");
  if (!DecimalDigitado(desconto))
    throw EConvertError(
        "Valor inválido em \"Percentual de desconto aplicado na forma de "
        "pagamento\": '" +
        desconto + "' não é um valor de ponto flutuante válido");
  TValorSQL cliente = TNuloSQL{};
  if (!T("edtcodigo_cliente").empty())
    cliente = std::int64_t{Inteiro("edtcodigo_cliente", "Cliente associado")};
  const int evento = Posicao("rgevento");
  auto posicao2 = [this](const char* lista) {
    return ZerosEsquerda(std::max(0, Posicao(lista)), 2);
  };
  TParametrosSQL valores = {
      {"atalho", T("edtatalhoforma")},
      {"descricao", T("edtdescricaoforma")},
      {"forma_nfce", std::int64_t{std::max(0, Posicao("cbforma_nfce"))}},
      {"evento", std::int64_t{std::max(0, evento)}},
      {"bandeira_cartao", std::int64_t{kBandeiraPadrao}},
      {"cliente", cliente},
      {"arquivo_imagem", T("edtarquivo_imagem")},
      {"ordem_touch", T("edtordem_touch")},
      {"percentual_desconto_forma", TextoParaValor(desconto)},
      {"rede", T("edtrede")},
      {"tipo_operacao", posicao2("cbtipo_operacao")},
      {"tipo_financiamento", posicao2("cbtipo_financiamento")},
  };
  if (evento == kEventoPayer)
    for (const auto& l : ListasPayer())
      if (Posicao(l.controle) > 0) valores.push_back({l.coluna, std::int64_t{Posicao(l.controle)}});
  if (evento == kEventoPayGo) {
    for (const auto& l : ListasPayGo())
      if (Posicao(l.controle) >= 0)
        valores.push_back({l.coluna, std::int64_t{Posicao(l.controle)}});
    valores.push_back({"TEF_PAYGO_autorizador", T("edtpaygo_autorizador")});
  }
  return GravarLinha("formas", "codigo", Chave, std::move(valores));
}

void TAbaFormas::ApagarLinha(std::int64_t Chave) {
  ExecutarEmTransacao(Tela.Dados().dbdados,
                      {"delete from formas where codigo=:codigo", {{"codigo", Chave}}});
}

}  // namespace app
