// "Modelos de NFe": ready-made NF-e headers and item tax defaults.
#include "app/core/base/display_row.h"
#include "app/core/base/display_rules.h"
#include "app/core/base/number_formats.h"
#include "app/core/base/text_shaping.h"
#include "app/core/data/data_module.h"
#include "app/core/dialogs/dialog_service.h"
#include "app/core/forms/keys.h"
#include "app/core/pickers/table_picker.h"
#include "app/core/services/script_transaction.h"
#include "app/core/startup/shop_query.h"
#include "app/reports/settings/register_tabs.h"
#include "app/reports/settings/settings_screen.h"
#include "engine/client/components/rovida_query.h"
#include "engine/client/components/rovida_table.h"

namespace app {

namespace {

// The twelve CFOP and CST/CSOSN fields in the table's order: control,
// caption, column, the CFOP's "..." (none for a CST).
struct TCodigoOperacao {
  const char* controle;
  const char* rotulo;
  // Used twice: as the field name read in Editar and as the parameter name written in Gravar, so
  // it must be a real column of operacao.
  const char* coluna;
  // May be null, so the constructor and Ligar test it before they create or connect a button.
  const char* busca;
};

// One row here drives the creation of the control, its place in the key order, its clearing,
// loading and saving. The in-state codes come first and the out-of-state ones after them; the
// constructor relies on that split when it inserts the deferral field.
constexpr TCodigoOperacao kCodigos[] = {
    {"edtcfop_modelo", "CFOP Normal", "produtos_cfop", "btbuscacfop"},
    {"edtcsosn_modelo", "CST / CSOSN Normal", "produtos_csosn", nullptr},
    {"edtcfop_st_modelo", "CFOP ST", "produtos_cfop_st", "btbuscacfop_st_modelo"},
    {"edtcsosn_st_modelo", "CST / CSOSN ST", "produtos_csosn_st", nullptr},
    {"edtcfop_anp_modelo", "CFOP ANP", "produtos_cfop_ANP", "btbuscacfop_anp_modelo"},
    {"edtcsosn_anp_modelo", "CST / CSOSN ANP", "produtos_csosn_ANP", nullptr},
    {"edtcfop_modeloi", "CFOP Normal (fora do estado)", "produtos_cfop_interestadual",
     "btbuscacfopmodeloi"},
    {"edtcsosn_modeloi", "CST / CSOSN Normal (fora do estado)", "produtos_csosn_interestadual",
     nullptr},
    {"edtcfop_st_modeloi", "CFOP ST (fora do estado)", "produtos_cfop_st_interestadual",
     "btbuscacfopstmodeloi"},
    {"edtcsosn_st_modeloi", "CST / CSOSN ST (fora do estado)", "produtos_csosn_st_interestadual",
     nullptr},
    {"edtcfop_anp_modeloi", "CFOP ANP (fora do estado)", "produtos_cfop_ANP_interestadual",
     "btbuscacfopanpmodeloi"},
    {"edtcsosn_anp_modeloi", "CST / CSOSN ANP (fora do estado)", "produtos_csosn_ANP_interestadual",
     nullptr},
};

// The position gives the column: entry i belongs to obs_linha followed by i + 1, so edtobs1_modelo
// at index 0 maps to obs_linha1. Reordering the entries would swap stored lines.
constexpr const char* kObs[] = {"edtobs1_modelo", "edtobs2_modelo", "edtobs3_modelo",
                                "edtobs4_modelo", "edtobs5_modelo"};

// A yes/no option of the model, tied to its column in operacao for both reading and writing.
struct TMarcaOperacao {
  const char* controle;
  const char* rotulo;
  const char* coluna;
};

constexpr TMarcaOperacao kMarcas[] = {
    {"cbaproveitamento_credito", "Permitir aproveitamento de crédito de ICMS",
     "aproveitamento_de_credito_ICMS"},
    {"cbtransparencia_modelo", "Apresentar valor dos tributos", "tributos_transparencia_fiscal"},
    {"cbignorar_produto", "Usar dados do modelo independente dos dados tributários do produto",
     "produtosignorarprod6"},
};

// A stored position read with "0" in front; -1 stays -1 (no choice).
int PosicaoGuardada(const platform::TField& Campo) {
  // Null counts as the first option. A stored -1 is handed on, because callers settle it
  // differently: the purpose falls back to 0, the freight to 3.
  if (Campo.IsNull()) return 0;
  return Campo.AsInteger();
}

}  // namespace

// Tells the base class which controls form the list and edit pages. The ten headings must match,
// in number and order, the first ten texts of LinhaDaLista, and ConsultaLista must supply them in
// the positions read there.
TAbaOperacoes::TAbaOperacoes(Tfrmconfigdados& Tela)
    : TAbaCadastro(Tela, "Modelos de NFe",
                   {.Paginas = "pgcoperacao",
                    .Lista = "Operações programadas",
                    .Edicao = "Edição das operações",
                    .Grade = "dbgridoperacao",
                    .Colunas = {"Código", "Descrição", "Natureza da Operação", "Efeito da NFe",
                                "Transportador", "Nome do Transportador", "CFOP", "CSOSN",
                                "CST IPI", "CST PIS/COFINS"},
                    .Novo = "btnovo",
                    .Altera = "btaltera",
                    .Apaga = "btapaga",
                    .Sair = "btsaioperacao",
                    .Salva = "btsalvaoperacao",
                    .Cancela = "btcancelaoperacap",
                    .ExtrasLista = {"lbresumo_operacao"}}) {
  TCampoConfig paginas{.Controle = "pgcoperacao", .Rotulo = "", .Tipo = TTipoControle::PageControl};
  TCampoConfig grade{.Controle = "dbgridoperacao", .Rotulo = "", .Tipo = TTipoControle::Grid};
  // The entries have an empty column because this tab does not keep a single set of settings:
  // Editar and Gravar move the values between the controls and one row of operacao by themselves.
  Campos = {
      paginas,
      grade,
      Rotulo("lbresumo_operacao", ""),
      Botao("btnovo", "INS - Novo"),
      Botao("btaltera", "ENTER - Alterar"),
      Botao("btapaga", "DEL - Apagar"),
      Botao("btsaioperacao", "ESC - Cancelar"),
      Texto("edtnumero_operacao", "Número", cfgS, "", 0),
      Texto("edtdescricao_operacao", "Descrição da operação", cfgS, "", 30, TFiltro::TextoSQL,
            true),
      Texto("edtnatureza_operacao", "Natureza da operação", cfgS, "", 30, TFiltro::TextoSQL, true),
      Lista("rgefeito", "Efeito da NF", cfgS, "", {"Saída", "Entrada"}, TTipoControle::RadioGroup),
      Lista("rgfinalidade", "Finalidade da emissão da NFe", cfgS, "",
            {"Normal", "Devolução", "Ajuste", "Complementar"}, TTipoControle::RadioGroup),
  };
  // Only the first of the five lines carries a caption; the others continue the same block of
  // text.
  for (std::size_t i = 0; i < std::size(kObs); ++i)
    Campos.push_back(Texto(kObs[i], i == 0 ? "Informações complementares" : "", cfgS, "", 100,
                           TFiltro::TextoSQL, true));
  Campos.push_back(Lista("rgfrete", "Frete por conta de", cfgS, "",
                         {"Emitente", "Destinatario", "Terceiros", "Sem frete"},
                         TTipoControle::RadioGroup));
  Campos.push_back(Texto("edtcodigo_transportador", "Código", cfgS, "", 0, TFiltro::Inteiro));
  Campos.push_back(Botao("btbuscatransp", "..."));
  Campos.push_back(Texto("edtnome_transportador", "Transportador", cfgS, "", 0));
  for (const auto& c : kCodigos) {
    Campos.push_back(Texto(c.controle, c.rotulo, cfgS, "", 3, TFiltro::TextoSQL, true));
    if (c.busca) Campos.push_back(Botao(c.busca, "..."));
    // The in-state deferral follows the last in-state code, which puts it ahead of
    // edtcfop_modeloi. The comparison goes through std::string because comparing two const char
    // pointers would compare addresses, not text.
    if (std::string(c.controle) == "edtcsosn_anp_modelo")
      Campos.push_back(
          Texto("edtdiferimento", "Diferimento de ICMS %", cfgS, "", 0, TFiltro::Decimal));
  }
  Campos.push_back(Texto("edtdiferimentoi", "Diferimento de ICMS % (fora do estado)", cfgS, "", 0,
                         TFiltro::Decimal));
  Campos.push_back(Texto("edtcst_ipi_modelo", "CST IPI", cfgS, "", 3, TFiltro::TextoSQL, true));
  Campos.push_back(
      Texto("edtcst_pis_cofins_modelo", "CST PIS / COFINS", cfgS, "", 3, TFiltro::TextoSQL, true));
  for (const auto& m : kMarcas) Campos.push_back(Marca(m.controle, m.rotulo, cfgS, ""));
  Campos.push_back(Botao("btsalvaoperacao", "&Salvar"));
  Campos.push_back(Botao("btcancelaoperacap", "ESC - Cancelar"));
  // Runs after the last push_back so that it reaches every control; one appended below this loop
  // would keep the family set by its helper.
  for (auto& c : Campos) c.Familia = TFamilia::Nenhuma;
}

// The base wiring comes first, so an assignment made here replaces whatever the base put on the
// same event.
void TAbaOperacoes::Ligar() {
  TAbaCadastro::Ligar();
  C("edtnumero_operacao").Enabled = false;
  C("edtnome_transportador").Enabled = false;
  // The key order is a list of its own and differs from Campos: edtdiferimento comes after all the
  // codes here, not in the middle of them. Disabled fields, buttons and radio groups are left out.
  std::vector<std::string> ordem = {"edtdescricao_operacao", "edtnatureza_operacao"};
  for (const char* o : kObs) ordem.push_back(o);
  ordem.push_back("edtcodigo_transportador");
  for (const auto& c : kCodigos) ordem.push_back(c.controle);
  for (const char* o :
       {"edtdiferimento", "edtdiferimentoi", "edtcst_ipi_modelo", "edtcst_pis_cofins_modelo"})
    ordem.push_back(o);
  TeclasDoEditor(ordem);
  for (const auto& c : kCodigos)
    if (c.busca) {
      // The handler needs the name after the loop is over, so it captures a string of its own.
      const std::string campo = c.controle;
      C(c.busca).OnClick = [this, campo] { BuscaCFOP(campo); };
    }
  C("btbuscatransp").OnClick = [this] { btbuscatranspClick(); };
  // Keeps the summary in step with the selected row.
  C(K.Grade).OnChange = [this] { MostraResumo(); };
}

// Works like the search in the NFCe tab, with 6102 stored as 102, but also reports the change
// through Tela.Mudou(), since the text was set by code and not typed.
void TAbaOperacoes::BuscaCFOP(const std::string& Campo) {
  TPickerCFOP picker(Tela.Dados());
  picker.Executar();
  rovida::TROVIDATable& cfop = picker.Tabela();
  if (!cfop.Active() || cfop.Eof()) return;
  const std::string codigo = cfop.FieldByName("codigo").AsString();
  if (!codigo.empty()) C(Campo).Text = CopiaDireita(codigo, 3);
  Tela.Mudou();
}

// Picks a carrier from the customer search and fills both its code and its name.
void TAbaOperacoes::btbuscatranspClick() {
  const TDialogAnswer resposta = Dialogs().Show({.Form = "Tfrmbuscacli"});
  const std::string codigo = resposta.Value("codigo");
  // Limits the answer to what can be converted: digits only, and at most nine of them. The largest
  // accepted value, 999999999, fits even a 32-bit integer, so std::stoll below cannot overflow.
  // Anything else leaves the fields unchanged.
  if (!resposta.Confirmed || codigo.empty() || !ContemSoDigitos(codigo) || codigo.size() > 9)
    return;
  C("edtcodigo_transportador").Text = codigo;
  // The name is read again from cliente by code, the same source that Editar joins, so a fresh
  // choice and a reopened model show the same text.
  C("edtnome_transportador").Text = TConsulta(Tela.Dados().dbdados)
                                        .Texto({"select nome from cliente where codigo=:codigo",
                                                {{"codigo", std::int64_t{std::stoll(codigo)}}}});
  Tela.Mudou();
}

// The order of the columns is a contract with LinhaDaLista, which reads them by position. The code
// comes twice: position 0 is not read there and position 1 is the one shown. The left join keeps
// models without a carrier in the list.
TComandoSQL TAbaOperacoes::ConsultaLista() const {
  return {
      "select o.codigo,o.codigo,o.descricao,o.natureza_da_operacao,o.efeito_entrada_saida,"
      "o.transporte_codigo_transortador,c.nome,o.produtos_cfop,o.produtos_csosn,"
      "o.produtos_cst_ipi,o.produtos_cst_pis_cofins,o.finalidade_da_emissao,"
      "o.obs_linha1,o.obs_linha2,o.obs_linha3,o.obs_linha4 from operacao o "
      "left join cliente c on c.codigo=o.transporte_codigo_transortador order by o.codigo",
      {}};
}

// Turns one record into fifteen texts: indexes 0 to 9 fill the grid, 10 is the purpose and 11 to
// 14 are the additional lines that MostraResumo uses.
std::vector<std::string> TAbaOperacoes::LinhaDaLista(rovida::TROVIDAQuery& Q) const {
  TLinhaValores linha;
  // The two coded columns are handed over as numbers to be turned into words. A null one is left
  // undefined, so it is not mistaken for option 0.
  for (const char* coluna : {"efeito_entrada_saida", "finalidade_da_emissao"})
    if (!Q.FieldByName(coluna).IsNull())
      linha.Definir(coluna, static_cast<double>(Q.FieldByName(coluna).AsInteger()));
  std::vector<std::string> r;
  for (int i = 1; i <= 3; ++i) r.push_back(Q.Fields(i).AsString());
  // Stands in for position 4 of the query, which the loops skip. The empty fallback still adds an
  // entry; without it the later texts would shift and MostraResumo would read the wrong ones.
  r.push_back(TextoExibido("tbloperacoes", "desc_efeito", linha).value_or(""));
  for (int i = 5; i <= 10; ++i) r.push_back(Q.Fields(i).AsString());
  // Beyond the grid's columns: the purpose and the first four lines.
  r.push_back(TextoExibido("tbloperacoes", "desc_finalidade", linha).value_or(""));
  // Position 11, the purpose, is skipped because its text was added just above; 12 to 15 are the
  // first four lines.
  for (int i = 12; i <= 15; ++i) r.push_back(Q.Fields(i).AsString());
  return r;
}

// Shows the selected model in short: description, nature, effect with purpose, then the additional
// lines, one under another.
void TAbaOperacoes::MostraResumo() {
  const int linha = C(K.Grade).Row;
  std::string resumo;
  // With no selected row, or an index beyond the rows, the label is emptied so that it does not
  // keep describing a model that is gone.
  if (linha >= 0 && linha < static_cast<int>(C(K.Grade).Rows.size())) {
    const auto& r = C(K.Grade).Rows[static_cast<std::size_t>(linha)];
    // Index 10 lies beyond the visible columns, so this relies on rows built by LinhaDaLista with
    // all their extra texts.
    resumo = r[1] + "\n" + r[2] + "\n" + r[3] + " - " + r[10];
    for (std::size_t i = 11; i < r.size(); ++i) resumo += "\n" + r[i];
  }
  C("lbresumo_operacao").Text = resumo;
}

// Prepares the edit page. The fields are cleared and given defaults first and then overwritten if
// a key was passed and its row exists, so nothing typed for another model stays behind.
void TAbaOperacoes::Editar(std::optional<std::int64_t> Chave) {
  MostraResumo();
  // Clearing edtnumero_operacao matters most: Gravar decides by this text whether it has an
  // existing row or a new one.
  for (const char* campo : {"edtnumero_operacao", "edtdescricao_operacao", "edtnatureza_operacao",
                            "edtcodigo_transportador", "edtnome_transportador", "edtcst_ipi_modelo",
                            "edtcst_pis_cofins_modelo"})
    C(campo).Text.clear();
  for (const char* o : kObs) C(o).Text.clear();
  for (const auto& c : kCodigos) C(c.controle).Text.clear();
  C("edtdiferimento").Text = C("edtdiferimentoi").Text = "0,00";
  Seleciona("rgefeito", 0);
  Seleciona("rgfrete", 0);
  // A new model keeps the purpose and the switches shown last.
  if (Chave) {
    // Should the row no longer exist, the page stays blank with no number, and saving it then
    // takes the path of a new model.
    TConsulta c(Tela.Dados().dbdados);
    auto& q =
        c.Abrir({"select o.*,c.nome nome_transportador from operacao o left join cliente c "
                 "on c.codigo=o.transporte_codigo_transortador where o.codigo=:codigo",
                 {{"codigo", *Chave}}});
    if (!q.Eof()) {
      // Holds a reference to the open query, so it may be used only before q.Close().
      auto texto = [&q](const char* coluna) { return q.FieldByName(coluna).AsString(); };
      const int finalidade = PosicaoGuardada(q.FieldByName("finalidade_da_emissao"));
      // The purpose has to have a value, so a stored -1 is shown as the first option, Normal.
      Seleciona("rgfinalidade", finalidade == -1 ? 0 : finalidade);
      // Here -1 is passed on as it is, leaving the group without a choice; Gravar later writes
      // that as 0.
      Seleciona("rgefeito", PosicaoGuardada(q.FieldByName("efeito_entrada_saida")));
      const int frete = PosicaoGuardada(q.FieldByName("transporte_frete_por_conta_de"));
      // A stored -1 selects position 3, Sem frete, whereas null has already become 0, Emitente.
      Seleciona("rgfrete", frete == -1 ? 3 : frete);
      C("edtnumero_operacao").Text = texto("codigo");
      C("edtdescricao_operacao").Text = texto("descricao");
      C("edtnatureza_operacao").Text = texto("natureza_da_operacao");
      // The suffix is the index plus one: index 4 reads obs_linha5. The temporary string lives
      // until the whole statement ends, so its c_str() is valid during the call.
      for (std::size_t i = 0; i < std::size(kObs); ++i)
        C(kObs[i]).Text = texto(("obs_linha" + std::to_string(i + 1)).c_str());
      C("edtcodigo_transportador").Text = texto("transporte_codigo_transortador");
      C("edtnome_transportador").Text = texto("nome_transportador");
      for (const auto& k : kCodigos) C(k.controle).Text = texto(k.coluna);
      C("edtdiferimento").Text = ValorDaLista(q.FieldByName("produtospdif").AsFloat());
      C("edtdiferimentoi").Text = ValorDaLista(q.FieldByName("produtospdifinterest").AsFloat());
      C("edtcst_ipi_modelo").Text = texto("produtos_cst_ipi");
      C("edtcst_pis_cofins_modelo").Text = texto("produtos_cst_pis_cofins");
      for (const auto& m : kMarcas) C(m.controle).Checked = TextoParaBool(texto(m.coluna));
    }
    q.Close();
  }
  // Comes last so that the cursor lands on a page already filled.
  Foco(PrimeiroCampo());
}

// Saves the page and returns the row's key, or no value when the input is refused. The key
// argument is unnamed because the number shown on the page identifies the row.
std::optional<std::int64_t> TAbaOperacoes::Gravar(std::optional<std::int64_t>) {
  // The description is the one mandatory text. The refusal happens before any value is collected,
  // so the database is not touched, and the focus goes to the field to be filled.
  if (T("edtdescricao_operacao").empty()) {
    Recusa("A operação não possui nome descritivo !!");
    Foco("edtdescricao_operacao");
    return std::nullopt;
  }
  // Editar does not set the purpose for a new model, so there may be no choice yet. Selecting the
  // first option makes the screen agree with what is stored.
  if (Posicao("rgfinalidade") < 0) Seleciona("rgfinalidade", 0);
  // An empty carrier is stored as null, not as 0, so that it stands for "none" and the left joins
  // on cliente simply find no name.
  TValorSQL transportador = TNuloSQL{};
  if (!T("edtcodigo_transportador").empty())
    transportador = std::int64_t{Inteiro("edtcodigo_transportador", "Código do transportador")};
  // Positions are stored as numbers starting at 0, so Saída is 0 and Entrada is 1. Where nothing
  // is chosen the position is negative and std::max raises it to 0.
  TParametrosSQL valores = {
      {"finalidade_da_emissao", std::int64_t{Posicao("rgfinalidade")}},
      {"descricao", T("edtdescricao_operacao")},
      {"natureza_da_operacao", T("edtnatureza_operacao")},
      {"efeito_entrada_saida", std::int64_t{std::max(0, Posicao("rgefeito"))}},
  };
  for (std::size_t i = 0; i < std::size(kObs); ++i)
    valores.push_back({"obs_linha" + std::to_string(i + 1), T(kObs[i])});
  valores.push_back(
      {"transporte_frete_por_conta_de", std::int64_t{std::max(0, Posicao("rgfrete"))}});
  valores.push_back({"transporte_codigo_transortador", transportador});
  // The pairs are added under the same column names that Editar reads, which keeps loading and
  // saving symmetrical.
  for (const auto& k : kCodigos) valores.push_back({k.coluna, T(k.controle)});
  valores.push_back({"produtospdif", TextoParaValor(T("edtdiferimento"))});
  valores.push_back({"produtospdifinterest", TextoParaValor(T("edtdiferimentoi"))});
  valores.push_back({"produtos_cst_ipi", T("edtcst_ipi_modelo")});
  valores.push_back({"produtos_cst_pis_cofins", T("edtcst_pis_cofins_modelo")});
  for (const auto& m : kMarcas) valores.push_back({m.coluna, Marcado(m.controle)});
  // A new model is added whole in one transaction: nothing half-written
  // stays when a value does not convert.
  const std::string numero = T("edtnumero_operacao");
  // No number means a new model. Otherwise the text converts cleanly, as the control is disabled
  // and holds only what Editar or an earlier save put there.
  const std::optional<std::int64_t> chave =
      numero.empty() ? std::nullopt : std::optional<std::int64_t>(std::stoll(numero));
  const std::int64_t gravada = GravarLinha("operacao", "codigo", chave, std::move(valores));
  // Showing the key at once turns the page into an existing model, so a second save goes to the
  // same row and does not add another.
  C("edtnumero_operacao").Text = std::to_string(gravada);
  return gravada;
}

// Removes the row by its key, bound as a parameter, inside a transaction. No question is asked
// here, so any confirmation has to come before the call.
void TAbaOperacoes::ApagarLinha(std::int64_t Chave) {
  ExecutarEmTransacao(Tela.Dados().dbdados,
                      {"delete from operacao where codigo=:codigo", {{"codigo", Chave}}});
}

}  // namespace app
