// "NFCe".
#include "app/core/base/text_shaping.h"
#include "app/core/data/data_module.h"
#include "app/core/dialogs/message_dialogs.h"
#include "app/core/files/file_dialogs.h"
#include "app/core/pickers/list_pickers.h"
#include "app/core/pickers/table_picker.h"
#include "app/reports/settings/settings_screen.h"
#include "app/reports/settings/settings_tabs.h"
#include "engine/client/components/rovida_table.h"

namespace app {

namespace {

// Shorthand for the tax code fields of this tab: scope cfgN, integer filter and a size of 3, the
// same number of characters that BuscaCFOP keeps from a picked code. The strings are taken by
// value and moved on to Texto.
TCampoConfig Codigo(std::string Controle, std::string Rotulo, std::string Coluna) {
  return Texto(std::move(Controle), std::move(Rotulo), cfgN, std::move(Coluna), 3,
               TFiltro::Inteiro);
}

}  // namespace

// Builds the list of controls for the tab. The names given here are the keys that Ligar, Carregar
// and Salvar later pass to C, T and Foco as plain strings, so renaming a control means changing it
// in both places. Keep the exact spelling, including the capitals in btbuscacfop_Sem_st and
// btbuscacsosn_sem_ST.
TAbaNFCe::TAbaNFCe(Tfrmconfigdados& Tela) : TAbaConfig(Tela, "NFCe", "pgcconfiggeral") {
  TCampoConfig tipo = Lista("rgtipopdv", "Tipo de PDV", cfgP, "NFCE_Fiscal_NaoFiscal",
                            {"NFCe", "Pré Venda"}, TTipoControle::RadioGroup);
  // CONTAB_Pasta_Arquivos in cfgP is bound here and in the NFe tab as well, under another control
  // name, so both tabs edit one and the same setting. Buttons carry only a name and a caption
  // because they hold no value to store.
  Campos = {
      Texto("edtpastalogo", "Logotipo para impressao da DANFCE - Arquivo JPG / BMP ", cfgP,
            "NFCE_Pasta_Arquivo_LOGO", 100, TFiltro::Nenhum, true),
      Botao("btbuscalogonfce", "..."),
      Texto("edtpastacontabil_nfce", "Pasta para salvar os arquivos da contabilidade", cfgP,
            "CONTAB_Pasta_Arquivos", 100),
      Botao("btbuscapastacontabil_nfce", "..."),
      Texto("edtobs1",
            "Informações complementares (linha c/40 caracteres) / Mensagem de interesse do "
            "contribuinte ( "
            "Immpresso em todas as NFCe's )",
            cfgN, "obs1", 100, TFiltro::Nenhum, true),
      Texto("edtobs2", "", cfgN, "obs2", 100, TFiltro::Nenhum, true),
      Texto("edtobs3", "", cfgN, "obs3", 100, TFiltro::Nenhum, true),
      Texto("edtobs4", "", cfgN, "obs4", 100, TFiltro::Nenhum, true),
      Texto("edtncm", "NCM a ser usado quando o cadastro de produto estiver vazio", cfgN,
            "NCM_Padrao", 8),
      Numero("edttrib_nacionais", "Percentual dos tributos para produtos sem  NCM", cfgN,
             "tributos_nacionais", TTipoValor::Decimal, TFiltro::ComSinal, 8),
      Codigo("edtcfop_st", "Produtos com ST Usar CFOP", "NFCe_CFOP_Com_ST"),
      Botao("btbuscacfop_st", "..."),
      Codigo("edtcsosn_st", "Produtos com ST Usar CSOSN", "NFCe_CSOSN_Com_ST"),
      Botao("btbuscacsosn_st", "..."),
      Codigo("edtcfop_sem_st", "Produtos sem ST Usar CFOP", "NFCe_CFOP_Sem_ST"),
      Botao("btbuscacfop_Sem_st", "..."),
      Codigo("edtcsosn_sem_st", "Produtos sem ST Usar CSOSN", "NFCe_CSOSN_Sem_ST"),
      Botao("btbuscacsosn_sem_ST", "..."),
      Codigo("edtcfop_anp", "Produtos ANP Usar CFOP", "NFCe_CFOP_Produtos_Com_ANP"),
      Botao("btbuscacfop_anp", "..."),
      Codigo("edtcsosn_anp", "Produtos ANP Usar CSOSN", "NFCe_CSOSN_Produtos_Com_ANP"),
      Botao("btbuscacsosn_anp", "..."),
      Codigo("edtcst_pis_cofins", "PIS e COFINS CST", "PIS_COFINS_CST"),
      Botao("btbuscacstpiscofinsnfce", "..."),
      Numero("edtpis_aliquota", "PIS %", cfgN, "PIS_Aliquota", TTipoValor::Decimal,
             TFiltro::ComSinal, 14),
      Numero("edtcofins_aliquota", "COFINS %", cfgN, "COFINS_Aliquota", TTipoValor::Decimal,
             TFiltro::ComSinal, 14),
      Numero("edtnrnfce", "Sequência.Nr.NFCe", cfgS, "numero_nfce", TTipoValor::Inteiro,
             TFiltro::Nenhum, 10),
      Numero("edtserienfce", "Série", cfgN, "NFCE_Serie", TTipoValor::Inteiro, TFiltro::Nenhum, 3),
      Lista("cbambiente", "Ambiente  de Operação", cfgN, "operacao", {"Homologação", "Produção"}),
      Texto("edtjustificativa", "Justificativa para cancelamento de NFCe", cfgN,
            "NFCE_Motivo_Cancelamento", 50, TFiltro::Nenhum, true),
      tipo,
      Marca("cbpendencias",
            "Processar pendências automaticamente ao iniciar o sistema (Enviar contingências, "
            "cancelar/inutilizar "
            "NFCe não transmitidas)",
            cfgP, "NFCe_Resolver_pendencias_automatico"),
      Marca(
          "cbcontingencia",
          "Emitir NFCe em contingência of line quando não for possível acessar a internet (SEFAZ)",
          cfgN, "NFCE_Emitir_em_Contingencia"),
      Marca("cbexaminar_ultimo_movimento",
            "Examinar e processar o último movimento antes de transmitir a NFCe", cfgP,
            "NFCE_Processar_Pendencia_na_Emissao"),
      Marca("cbvalidarnfceaoexaminar", "Validar NFCe ao examinar a pendência para cada emissão",
            cfgP, "NFCE_Validar_NFCe_ao_Consultar"),
      Marca("cbomitiricmsefetivo",
            "Omitir a informação do ICMS Efetivo na emissão de nota destinada a consumo", cfgP,
            "Omitir_ICMS_Efetivo"),
      Marca("cbromaneiovenda", "Exigir a seleção do romaneio para finalizar venda", cfgP,
            "Exigir_Romaneio_na_Venda"),
      Marca(
          "cb_reformatrib2026",
          "Reforma Tributária, usar alíquotas de 0,9 para CBS e 0,1 para IBS UF (Regras para 2026)",
          cfgN, "aliqfixasreformatrib2026"),
      Botao("btconfig_nfce", "Configuração avançada de transmissão"),
      Botao("btsalvaconfnfce", "&Salvar configuração"),
      Botao("SpeedButton2", "ESC - Cancelar"),
  };
  // Must equal the name of the save button in Campos. Ligar gives that button no click handler of
  // its own.
  BotaoSalvar = "btsalvaconfnfce";
}

// Connects the search buttons once their controls exist. The handlers capture this, so the tab has
// to live as long as the controls that may call them.
void TAbaNFCe::Ligar() {
  C("btbuscalogonfce").OnClick = [this] {
    // The current path is passed in and the return value replaces it unconditionally, so what the
    // picker returns on cancel is what the field then shows.
    C("edtpastalogo").Text = SelecionaImagem(T("edtpastalogo"), "Bitmaps (*.bmp)|*.bmp");
  };
  C("btbuscapastacontabil_nfce").OnClick = [this] {
    C("edtpastacontabil_nfce").Text = SelecionaPasta(T("edtpastacontabil_nfce"));
  };
  C("btbuscacfop_st").OnClick = [this] { BuscaCFOP("edtcfop_st"); };
  C("btbuscacfop_Sem_st").OnClick = [this] { BuscaCFOP("edtcfop_sem_st"); };
  C("btbuscacfop_anp").OnClick = [this] { BuscaCFOP("edtcfop_anp"); };
  C("btbuscacsosn_st").OnClick = [this] { BuscaCSOSN("edtcsosn_st", 0); };
  C("btbuscacsosn_sem_ST").OnClick = [this] { BuscaCSOSN("edtcsosn_sem_st", 0); };
  C("btbuscacsosn_anp").OnClick = [this] { BuscaCSOSN("edtcsosn_anp", 0); };
  // The second argument selects the list: 0 for the three CSOSN fields above, 1 for the CST of PIS
  // and COFINS. All four share one routine because they differ only in that list and in the target
  // field.
  C("btbuscacstpiscofinsnfce").OnClick = [this] { BuscaCSOSN("edtcst_pis_cofins", 1); };
  C("btconfig_nfce").OnClick = [this] { Tela.AbrirTransmissao(); };
}

// Focus is set after the values are in place, so the user starts on the first field with its
// stored text already shown.
void TAbaNFCe::Carregar() {
  CarregarCampos();
  Foco("edtpastalogo");
}

// Applies the default, gathers the controls, writes them, then moves on to the NFe tab. An
// exception while collecting or writing leaves the user on this tab, since the page change comes
// last.
void TAbaNFCe::Salvar() {
  // Only a blank series gets the default; a typed 0 is kept. It is put into the control before
  // ColetarCampos, so the user sees the same value that is stored.
  if (T("edtserienfce").empty()) C("edtserienfce").Text = "1";
  TGravacaoConfig gravacao;
  ColetarCampos(gravacao);
  Armazem.Gravar(gravacao);
  Tela.MostrarAba(Tela.pgcconfiggeral, "NFe - Modelo 55");
}

// Takes the code from the row on which the picker left its table. A table that is closed or has no
// current row leaves the field as it was; Active is tested before Eof so that a closed table is
// not asked for its position.
void TAbaNFCe::BuscaCFOP(const std::string& Campo) {
  TPickerCFOP picker(Tela.Dados());
  picker.Executar();
  rovida::TROVIDATable& cfop = picker.Tabela();
  if (!cfop.Active() || cfop.Eof()) return;
  const std::string codigo = cfop.FieldByName("codigo").AsString();
  // Keeps the last three characters to suit the field: 5405 becomes 405. The digit dropped is the
  // one that tells entry from exit and in-state from out-of-state in a CFOP.
  if (!codigo.empty()) C(Campo).Text = CopiaDireita(codigo, 3);
}

void TAbaNFCe::BuscaCSOSN(const std::string& Campo, int Tipo) {
  // The app:: prefix is required: inside the class the plain name finds this method, which hides
  // the free function. A modality with no choice has a negative position and is sent as "0", while
  // position 2 is sent as "2".
  const std::string codigo = app::BuscaCSOSN(
      Tipo, std::to_string(Posicao("cbmodalidade") < 0 ? 0 : Posicao("cbmodalidade")));
  // An empty answer keeps the previous code. The code goes in whole here, without the cut that
  // BuscaCFOP makes.
  if (!codigo.empty()) C(Campo).Text = codigo;
}

}  // namespace app
