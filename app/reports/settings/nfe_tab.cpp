// "NFe - Modelo 55".
#include "app/core/base/number_formats.h"
#include "app/core/data/data_module.h"
#include "app/core/dialogs/message_dialogs.h"
#include "app/core/files/file_dialogs.h"
#include "app/core/forms/keys.h"
#include "app/core/pickers/table_picker.h"
#include "app/core/startup/shop_query.h"
#include "app/emission/printing/raw_spool.h"
#include "app/reports/settings/settings_screen.h"
#include "app/reports/settings/settings_tabs.h"
#include "engine/client/components/rovida_table.h"

namespace app {

namespace {

// `Selecionar_Operacao`: the chosen operation's code, empty when cancelled.
std::string SelecionarOperacao(Tdm& Dados, std::string& Descricao) {
  // A missing table gives the same empty answer as a cancelled search, so callers need only one
  // test.
  rovida::TROVIDATable* operacoes = Dados.Table("tbloperacoes");
  if (operacoes == nullptr) return {};
  TPickerTabela picker(*operacoes, {"Tfrmbuscaoperacao",
                                    "Seleção de operações",
                                    {{"Código", "codigo", true}, {"Descrição", "descricao"}},
                                    "codigo<0"});
  // Confirmation alone is not enough: the table must also be open and on a row before its fields
  // are read. Descricao is assigned only after this check, so on an empty return the caller's
  // string is unchanged.
  if (!picker.Executar() || !operacoes->Active() || operacoes->Eof()) return {};
  Descricao = operacoes->FieldByName("descricao").AsString();
  return operacoes->FieldByName("codigo").AsString();
}

}  // namespace

// The margins and the two model fields are prepared as locals first, because two of them need
// changes after the helper returns; Campos then places them between the others.
TAbaNFe::TAbaNFe(Tfrmconfigdados& Tela) : TAbaConfig(Tela, "NFe - Modelo 55", "pgcconfiggeral") {
  TCampoConfig margemE = Numero("edtmargemesquerda", "Margem esquerda", cfgP, "NFE_Margem_Esquerda",
                                TTipoValor::Decimal, TFiltro::Decimal, 3);
  TCampoConfig margemD = Numero("edtmargemdireita", "Margem direita", cfgP, "NFE_Margem_Direita",
                                TTipoValor::Decimal, TFiltro::Decimal, 3);
  // Shows the name that belongs to a model code. It has no column and its value type is set to
  // Nenhum, because the text is derived from the code by DescricaoOperacao and is not a setting of
  // its own.
  TCampoConfig descIda = Texto("edtdescmodelonferomaneio", "", cfgN, "", 0);
  descIda.Valor = TTipoValor::Nenhum;
  // Copied after Valor was changed, so the return model's description is equally unbound; only the
  // control name differs.
  TCampoConfig descVolta = descIda;
  descVolta.Controle = "edtdescmodelonferomaneioret";
  // Both model codes use InteiroOuNulo, unlike the number and series fields with Inteiro, because
  // a model is optional: an empty code is a valid state that DescricaoOperacao answers with an
  // empty text.
  TCampoConfig ida =
      Numero("edtmodelo_nfe_romaneio",
             "Modelo de NFe para emissão em ativação de romaneio - Saída de Manifesto para venda "
             "fora do estabelecimento",
             cfgN, "Codigo_modelo_NFe_romaneio", TTipoValor::InteiroOuNulo, TFiltro::Inteiro, 3);
  TCampoConfig volta = Numero(
      "edtmodelo_nfe_romaneio_ret",
      "Modelo de NFe para emissão em desativação de romaneio - Retorno de Manifesto para "
      "venda fora do estabelecimento",
      cfgN, "Codigo_modelo_NFe_romaneio_Retorno", TTipoValor::InteiroOuNulo, TFiltro::Inteiro, 3);
  Campos = {
      Lista("cbdanfe", "Formato do DANFE", cfgP, "NFe_DANFE_Modelo",
            {"Retrato", "Paisagem", "Simplificado"}),
      Texto("edt_nome_impressora_NFE", "Impressora", cfgP, "NFe_Impressora_Padrao_Nome", 100),
      Botao("btbuscaimpressoranfe", "..."),
      Marca("cbpreview_danfe", "Pré visualizar a impressão do DANFE", cfgP,
            "NFe_DANFE_Mostrar_preview"),
      Marca("cbemail", "Enviar email ao destinatário após transmitir", cfgP,
            "NFe_Enviar_Email_Automatico"),
      Marca(
          "cbdespesasdistribuidas",
          "Não distribuir o valor do Frete e Despesas nos ítens da nota - Lançar no primeiro item",
          cfgN, "NFe_Nao_Distribuir_DESP_FRETE"),
      Texto("edtlogo_NFE", "Logotipo para impressao da DANFE - Arquivo JPG / BMP", cfgP,
            "NFe_Pasta_Logo", 100, TFiltro::Nenhum, true),
      Botao("btbuscalogonfe", "..."),
      Texto("edtmarca_agua_NFE", "Marca de água para o DANFE - Arquivo JPG / BMP", cfgP,
            "NFe_Pasta_Marca_Agua", 100, TFiltro::Nenhum, true),
      Botao("btbuscafundonfe", "..."),
      Texto("edtpastacontabil", "Pasta para salvar os arquivos da contabilidade", cfgP,
            "CONTAB_Pasta_Arquivos", 100),
      Botao("btbuscapastacontabil", "..."),
      Numero("edtnumero_nfe", "Sequência.Nr.NF-e", cfgS, "numero_nfe", TTipoValor::Inteiro,
             TFiltro::Nenhum, 10),
      Numero("edtserienfe", "Série", cfgN, "NFE_Serie", TTipoValor::Inteiro, TFiltro::Inteiro, 3),
      margemE,
      margemD,
      ida,
      Botao("btbuscamodelonferomaneio", "..."),
      descIda,
      volta,
      Botao("btbuscamodelonferomaneioret", "..."),
      descVolta,
      Botao("btconfig_nfe", "Configuração avançada de transmissão"),
      Botao("btsalvanfe", "&Salvar configuração"),
      Botao("SpeedButton3", "ESC - Cancelar"),
  };
  BotaoSalvar = "btsalvanfe";
}

// Connects the buttons and gives the two model code fields their own Enter key. It should run once
// per set of controls, since each run wraps the key handler found at that moment in another one.
void TAbaNFe::Ligar() {
  // The descriptions follow from the codes, so the user may not type in them.
  C("edtdescmodelonferomaneio").Enabled = false;
  C("edtdescmodelonferomaneioret").Enabled = false;
  C("btbuscaimpressoranfe").OnClick = [this] {
    C("edt_nome_impressora_NFE").Text = Selecionar_Porta_Impressora(T("edt_nome_impressora_NFE"));
  };
  C("btbuscalogonfe").OnClick = [this] {
    C("edtlogo_NFE").Text = SelecionaImagem(T("edtlogo_NFE"), "Bitmaps (*.bmp)|*.bmp");
  };
  C("btbuscafundonfe").OnClick = [this] {
    C("edtmarca_agua_NFE").Text = SelecionaImagem(T("edtmarca_agua_NFE"), "Bitmaps (*.bmp)|*.bmp");
  };
  C("btbuscapastacontabil").OnClick = [this] {
    C("edtpastacontabil").Text = SelecionaPasta(T("edtpastacontabil"));
  };
  // The outgoing and return models behave alike, so each row names a code field, its description
  // and its search button, and the body wires all three.
  for (const auto& [codigo, descricao, botao] :
       {std::tuple{"edtmodelo_nfe_romaneio", "edtdescmodelonferomaneio",
                   "btbuscamodelonferomaneio"},
        std::tuple{"edtmodelo_nfe_romaneio_ret", "edtdescmodelonferomaneioret",
                   "btbuscamodelonferomaneioret"}}) {
    // The handlers run long after this loop has ended, so they capture their own string copies and
    // not the loop's bindings.
    const std::string cod = codigo, desc = descricao;
    // The handler already on the control is taken out before the new one is assigned; in the other
    // order it would be lost and the field would stop reacting to its other keys.
    auto familia = std::move(C(cod).OnKeyDown);
    C(cod).OnKeyDown = [this, cod, desc, familia](int& Key, TShiftState Estado) {
      // Enter is consumed here: Key is a reference, and setting it to 0 tells the caller that
      // nothing is left to process. The earlier handler does not see this key.
      if (Key == vk::Return) {
        Key = 0;
        ModeloEnter(cod, desc);
        return;
      }
      // The other keys go to the earlier handler, if there was one; calling an empty std::function
      // would throw.
      if (familia) familia(Key, Estado);
    };
    C(botao).OnClick = [this, cod, desc] { ModeloBusca(cod, desc); };
  }
  // Here the screen also moves on to the printing tab after the transmission settings, while the
  // same button in the NFCe tab only opens them.
  C("btconfig_nfe").OnClick = [this] {
    Tela.AbrirTransmissao();
    Tela.MostrarAba(Tela.pgcconfiggeral, "Impressões (DANFCe e Comprovantes)");
  };
}

// Looks up the description for a code typed or stored as text. Callers get an empty string for an
// empty code and for a failed conversion or query alike, so they can treat every empty result as
// "no description" and need no error handling.
std::string TAbaNFe::DescricaoOperacao(const std::string& Codigo) {
  if (Codigo.empty()) return {};
  try {
    // The code is converted to an integer and bound as a parameter, not joined into the SQL. The
    // conversion sits inside the try, so an exception from it is handled like one from the
    // database.
    return TConsulta(Tela.Dados().dbdados)
        .Texto({"select descricao from operacao where codigo=:codigo",
                {{"codigo", std::int64_t{InteiroDoTexto(Codigo)}}}});
  } catch (const std::exception&) {
    return {};
  }
}

// The descriptions are looked up after CarregarCampos because they are read from the code controls
// which that call fills. In the reverse order they would belong to the previous contents.
void TAbaNFe::Carregar() {
  CarregarCampos();
  C("edtdescmodelonferomaneio").Text = DescricaoOperacao(T("edtmodelo_nfe_romaneio"));
  C("edtdescmodelonferomaneioret").Text = DescricaoOperacao(T("edtmodelo_nfe_romaneio_ret"));
  Foco("cbdanfe");
}

// Defaults go into the controls first, since ColetarCampos reads from them. The page changes only
// after Gravar returns without an exception.
void TAbaNFe::Salvar() {
  if (T("edtserienfe").empty()) C("edtserienfe").Text = "1";
  // A margin that reads as zero is replaced, so 0,00 is saved as 3,5 and a zero margin cannot be
  // stored. The comma is the decimal sign used in these fields.
  for (const char* margem : {"edtmargemesquerda", "edtmargemdireita"})
    if (TextoParaValor(T(margem)) == 0) C(margem).Text = "3,5";
  TGravacaoConfig gravacao;
  ColetarCampos(gravacao);
  Armazem.Gravar(gravacao);
  Tela.MostrarAba(Tela.pgcconfiggeral, "Impressões (DANFCe e Comprovantes)");
}

// Enter on a model code: a typed code is looked up, an empty one opens the search. Both ways
// report through the local descricao, which decides between filling the description and warning
// the user.
void TAbaNFe::ModeloEnter(const std::string& Codigo, const std::string& Descricao) {
  std::string descricao;
  if (!T(Codigo).empty()) {
    descricao = DescricaoOperacao(T(Codigo));
  } else {
    // The code is written only when a row was chosen. A cancelled search leaves descricao empty
    // and so ends in the same warning as an unknown code.
    const std::string escolhido = SelecionarOperacao(Tela.Dados(), descricao);
    if (!escolhido.empty()) C(Codigo).Text = escolhido;
  }
  if (!descricao.empty()) {
    C(Descricao).Text = descricao;
  } else {
    Bipe();
    Alerta("O ítem solicitado não foi encontrado !!!", 0);
  }
}

// The button opens the search whatever the field holds. Cancelling it is silent and keeps both
// texts, unlike the Enter route in ModeloEnter; a choice replaces code and description together so
// that they stay a pair.
void TAbaNFe::ModeloBusca(const std::string& Codigo, const std::string& Descricao) {
  std::string descricao;
  const std::string escolhido = SelecionarOperacao(Tela.Dados(), descricao);
  if (escolhido.empty()) return;
  C(Codigo).Text = escolhido;
  C(Descricao).Text = descricao;
}

}  // namespace app
