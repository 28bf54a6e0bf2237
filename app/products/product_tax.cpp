/*
 * Loads one product's tax data into edit fields and writes it back. The tables Campos6 and Campos9
 * drive the creation, loading and saving of the fields, with NomeDoCampo turning a column into its
 * control's name. FormActivate fixes the product in FCodigo; cloning and the look-ups then change
 * only the fields, and btsalvarClick stores them. The look-ups read the current record of the
 * shared tblprod, so code that moves it has to put it back.
 */
#include "app/products/product_tax.h"

#include <cctype>

#include "app/core/base/number_formats.h"
#include "app/core/data/data_module.h"
#include "app/core/dialogs/message_dialogs.h"
#include "app/core/startup/shop_query.h"
#include "app/products/product_codes.h"
#include "app/products/product_keys.h"
#include "app/products/product_pickers.h"
#include "engine/client/components/rovida_table.h"

namespace app {

namespace {

std::string Minusculas(const char* coluna) {
  std::string s = coluna;
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The lines the server found for the product in the list, its first row
// chosen; false (said) when it found none.
bool ListaOcorrencias(TControle& lista, const std::vector<std::string>& linhas) {
  lista.Rows.clear();
  if (linhas.empty()) {
    Bipe();
    Alerta("Não foi encontrada ocorrências no servidor para este produto !", 0);
    return false;
  }
  for (const auto& l : linhas) lista.Rows.push_back({l});
  lista.Row = 0;
  return true;
}

}  // namespace

// The column name doubles as the SQL parameter name in Valores6. The statements for prod6 are
// written out by hand, so a new entry here is not stored until kAtualiza6 and the insert in
// GravarTributacaoProduto name it too.
const std::vector<Tfrmdadosprod::TCampo>& Tfrmdadosprod::Campos6() {
  static const std::vector<TCampo> k = {
      {"ANP", "Código ANP", false},
      {"UN_Trib", "UN Trib.", false},
      {"Qtde_Trib", "Qtde Trib.", true},
      {"cfop", "CFOP", false},
      {"cst_icms", "CST ICMS / CSOSN", false},
      {"icms", "Alíquota do ICMS %", true},
      {"red_bc", "Redução de Base do ICMS %", true},
      {"cst_pis_cofins", "CST PIS/COFINS", false},
      {"pis", "PIS %", true},
      {"cofins", "COFINS %", true},
      {"vBCSTRet", "BC ICMS ST Retido R$", true},
      {"pST", "Aliq.ICMS ST Retido %", true},
      {"pFCP", "FCP - Amparo a Pobreza", true},
      {"pDif", "Diferimento do ICMS %", true},
      {"cBenef", "Cod.Benefício Fiscal", false},
      {"informacao_complementar",
       "Informações complementares do produto para emissão da NFe (Modelo 55)", false},
  };
  return k;
}

// Saving builds its SQL from this table, so a new entry needs only a column of that name in prod9.
const std::vector<Tfrmdadosprod::TCampo>& Tfrmdadosprod::Campos9() {
  static const std::vector<TCampo> k = {
      {"cstis", "CST IS", false},
      {"cclasstribis", "C. Class Trib", false},
      {"aliqis", "Alíq. IS %", true},
      {"aliqisespec", "Alíq. IS Espec. %", true},
      {"cstcbs", "CST CBS", false},
      {"cclasstribcbs", "C. Class Trib CBS", false},
      {"aliqibsuf", "Alíq. IBS UF %", true},
      {"aliqdifibsuf", "Alíq. Dif. IBS UF %", true},
      {"vldevtribibsuf", "Vl. Dev. Trib. IBS UF R$", true},
      {"aliqredibsuf", "Alíq. Red. IBS UF %", true},
      {"aliqefetibsuf", "Alíq. Efet. IBS UF %", true},
      {"aliqibsmun", "Alíq. IBS Mun. %", true},
      {"aliqdifibsmun", "Alíq. Dif. IBS Mun. %", true},
      {"vldevtribibsmun", "Vl. Dev. Trib. IBS Mun. %", true},
      {"aliqredibsmun", "Alíq. Red. IBS Mun. %", true},
      {"aliqefetibsmun", "Alíq. Efet. IBS Mun. %", true},
      {"aliqcbs", "Alíq. CBS %", true},
      {"aliqdifcbs", "Alíq. Dif. CBS %", true},
      {"vldevtribcbs", "Vl. Dev. Trib. CBS R$", true},
      {"aliqredcbs", "Alíq. Red. CBS %", true},
      {"aliqefetcbs", "Alíq. Efet. CBS %", true},
  };
  return k;
}

// For example, vBCSTRet gives edtvbcstret. The control names written out elsewhere in the class
// rely on this rule.
std::string Tfrmdadosprod::NomeDoCampo(const char* coluna) { return "edt" + Minusculas(coluna); }

Tfrmdadosprod::Tfrmdadosprod(TProdutos& produtos)
    : TTelaProduto(produtos, "Tfrmdadosprod", "Dados complementares do produto") {
  Rotulo("lbtitulo", "Informações tributárias do produto");
  Rotulo("lbproduto");
  std::vector<std::string> ordem6, ordem9;
  for (const auto& c : Campos6()) {
    const std::string nome = NomeDoCampo(c.coluna);
    TControle& e = Edit(nome.c_str());
    e.Hint = c.rotulo;
    const std::string col = c.coluna;
    // Numbers get the numeric key filter, the four code columns accept digits, and the rest, such
    // as cBenef, take text.
    TeclasDoCampo(e,
                  c.numero ? TTeclasCampo::Numero
                  : (col == "ANP" || col == "cfop" || col == "cst_icms" || col == "cst_pis_cofins")
                      ? TTeclasCampo::Digitos
                      : TTeclasCampo::Texto);
    if (c.numero) e.OnExit = [&e] { e.Text = FormataTextoValor(e.Text); };
    if (col == "informacao_complementar") continue;
    ordem6.push_back(nome);
    if (col == "ANP") {
      Botao("btanp", "...").OnClick = [this] { btanpClick(); };
      Marca("cbanp_tipo", "Usar composição GLP");
    }
  }
  Rotulo("lbreforma", "Reforma Tributária");
  for (const auto& c : Campos9()) {
    const std::string nome = NomeDoCampo(c.coluna);
    Edit(nome.c_str()).Hint = c.rotulo;
    ordem9.push_back(nome);
  }
  // Fields that read text swallow the single quote too.
  for (const char* n : {"edtun_trib", "edtcbenef", "edtinformacao_complementar"}) {
    TControle& e = (*this)[n];
    // The earlier handler is kept and still runs, with Key already 0 when a quote was typed.
    auto anterior = e.OnKeyPress;
    e.OnKeyPress = [anterior](TCaractere& Key) {
      if (Key == U'\'') Key = 0;
      if (anterior) anterior(Key);
    };
  }
  Marca("cbaplicar_todos", "Aplicar a todos os produtos");
  Rotulo("lbprogresso").Visible = false;
  Grade("lstcbenef", {"Benefício"}).Visible = false;
  Grade("lststretido", {"ICMS ST Retido"}).Visible = false;
  Botao("btcbenef", "?").OnClick = [this] { btcbenefClick(); };
  Botao("btstretido", "?").OnClick = [this] { btstretidoClick(); };
  Botao("btsalvar", "&Salvar").OnClick = [this] { btsalvarClick(); };
  Botao("btvoltar", "ESC - Voltar").OnClick = [this] { Close(mrCancel); };
  Botao("btclonartrib", "Clonar Tributação").OnClick = [this] { btclonartribClick(); };
  (*this)["lstcbenef"].OnClick = [this] {
    auto& l = (*this)["lstcbenef"];
    if (l.Row >= 0 && l.Row < static_cast<int>(l.Rows.size())) AplicarCBenef(l.Rows[l.Row][0]);
  };
  (*this)["lststretido"].OnClick = [this] {
    auto& l = (*this)["lststretido"];
    if (l.Row >= 0 && l.Row < static_cast<int>(l.Rows.size())) AplicarSTRetido(l.Rows[l.Row][0]);
  };
  auto nav6 = std::make_shared<TNavegacao>(*this, ordem6);
  nav6->Ligar([this] { Close(mrCancel); });
  auto nav9 = std::make_shared<TNavegacao>(*this, ordem9);
  nav9->Ligar([this] { Close(mrCancel); });
  nav9->AoEnter = [this](const std::string&) { btsalvarClick(); };
  TControle& info = (*this)["edtinformacao_complementar"];
  // Capturing nav6 and nav9, which the body does not use, keeps both navigators alive as long as
  // this handler; the constructor's own pointers end with it. Keys other than Enter and Escape
  // return before Key is cleared.
  info.OnKeyDown = [this, nav6, nav9](int& Key, TShiftState) {
    if (Key == vk::Return)
      btsalvarClick();
    else if (Key == vk::Escape)
      Close(mrCancel);
    else
      return;
    Key = 0;
  };
}

// Fills the screen and leaves FCodigo alone, so the clone button can pass another product's code
// without changing where the save goes. Text already typed in these fields is replaced.
void Tfrmdadosprod::Preencher6(int codigo) {
  TConsulta c(P.dm.dbdados);
  auto& q =
      c.Abrir({"select * from prod6 where codigo=:codigo", {{"codigo", std::int64_t{codigo}}}});
  for (const auto& campo : Campos6())
    (*this)[NomeDoCampo(campo.coluna)].Text =
        campo.numero ? Dinheiro(NumeroCampo(q, campo.coluna)) : TextoCampo(q, campo.coluna);
  (*this)["cbanp_tipo"].Checked = InteiroCampo(q, "anp_tipo") == 1;
  q.Close();
}

void Tfrmdadosprod::FormActivate() {
  const auto codigo = P.CodigoAtual();
  // 0 stands for no current product; btsalvarClick then closes without writing.
  FCodigo = codigo.value_or(0);
  if (!codigo) return;
  (*this)["lbproduto"].Text =
      TextoCampo(P.tblprod(), "ref") + " " + TextoCampo(P.tblprod(), "descricao");
  const TParametrosSQL chave = {{"codigo", std::int64_t{FCodigo}}};
  // The save of a single product runs just an update on prod6, which would change nothing without
  // a row, so a missing one is created at opening.
  if (!P.Existe({"select codigo from prod6 where codigo=:codigo", chave}))
    P.Gravar({{"insert into prod6(codigo) values(:codigo)", chave}});
  Preencher6(FCodigo);
  TConsulta c(P.dm.dbdados);
  auto& q = c.Abrir({"select * from prod9 where codigo=:codigo", chave});
  // Eof right after opening means there is no prod9 row. The fields then stay blank instead of
  // showing zeros, and the row is created on save.
  novo_reforma_tributaria = q.Eof();
  for (const auto& campo : Campos9()) {
    std::string texto;
    if (!novo_reforma_tributaria)
      texto = campo.numero ? Dinheiro(NumeroCampo(q, campo.coluna)) : TextoCampo(q, campo.coluna);
    (*this)[NomeDoCampo(campo.coluna)].Text = texto;
  }
  q.Close();
  SetFocus("edtanp");
}

// Collects the prod6 values under the parameter names that kAtualiza6 expects. Everything but the
// code comes from the screen, so the same typed data can be written to many products.
TParametrosSQL Tfrmdadosprod::Valores6(int codigo) {
  TParametrosSQL v = {{"codigo", std::int64_t{codigo}}};
  for (const auto& campo : Campos6()) {
    const std::string& texto = (*this)[NomeDoCampo(campo.coluna)].Text;
    if (campo.numero)
      v.push_back({campo.coluna, TextoParaValor(texto)});
    else
      v.push_back({campo.coluna, texto});
  }
  // vICMSSTRet has no field of its own: it is worked out from the retained base and rate at each
  // save, so it follows them.
  v.push_back({"vICMSSTRet", ICMSSTRetido(TextoParaValor((*this)["edtvbcstret"].Text),
                                          TextoParaValor((*this)["edtpst"].Text))});
  v.push_back({"anp_tipo", std::int64_t{(*this)["cbanp_tipo"].Checked ? 1 : 0}});
  return v;
}

namespace {

constexpr const char* kAtualiza6 =
    "update prod6 set cfop=:cfop,cst_icms=:cst_icms,UN_Trib=:UN_Trib,"
    "cst_pis_cofins=:cst_pis_cofins,cBenef=:cBenef,ANP=:ANP,"
    "informacao_complementar=:informacao_complementar,Qtde_Trib=:Qtde_Trib,vBCSTRet=:vBCSTRet,"
    "pST=:pST,icms=:icms,pis=:pis,cofins=:cofins,red_bc=:red_bc,pFCP=:pFCP,pDif=:pDif,"
    "vICMSSTRet=:vICMSSTRet,anp_tipo=:anp_tipo where codigo=:codigo";

}  // namespace

// Serves the write to all products, where a product may have no prod6 row because this screen was
// never opened for it. The check chooses between update and insert.
void Tfrmdadosprod::GravarTributacaoProduto(int codigo) {
  TParametrosSQL v = Valores6(codigo);
  if (P.Existe(
          {"select codigo from prod6 where codigo=:codigo", {{"codigo", std::int64_t{codigo}}}})) {
    P.Gravar({{kAtualiza6, v}});
    return;
  }
  // A new row leaves the complementary information empty.
  P.Gravar(
      {{"insert into prod6(codigo,cfop,cst_icms,UN_Trib,Qtde_Trib,vBCSTRet,vICMSSTRet,pST,"
        "cst_pis_cofins,icms,pis,cofins,red_bc,cBenef,ANP,pFCP,pDif,anp_tipo) values("
        ":codigo,:cfop,:cst_icms,:UN_Trib,:Qtde_Trib,:vBCSTRet,:vICMSSTRet,:pST,"
        ":cst_pis_cofins,:icms,:pis,:cofins,:red_bc,:cBenef,:ANP,:pFCP,:pDif,:anp_tipo)",
        v}});
}

void Tfrmdadosprod::btsalvarClick() {
  if (FCodigo == 0) return Close(mrCancel);
  if ((*this)["cbaplicar_todos"].Checked) {
    if (Alerta("Todos os produtos serão atualizados com as informações digitadas ?", 1) &&
        P.VerificaAcesso(110)) {
      auto& prod = P.tblprod();
      const auto marca = prod.GetBookmark();
      TControle& progresso = (*this)["lbprogresso"];
      progresso.Visible = true;
      const int total = prod.RecordCount();
      int feitos = 0;
      for (prod.First(); !prod.Eof(); prod.Next()) {
        progresso.Text = std::to_string(++feitos) + " / " + std::to_string(total);
        // Lets the progress text, such as "3 / 120" at the third of 120 products, be painted while
        // the loop is busy.
        Dialogs().ProcessMessages();
        GravarTributacaoProduto(InteiroCampo(prod, "codigo"));
      }
      prod.GotoBookmark(marca);
    }
  } else {
    P.Gravar({{kAtualiza6, Valores6(FCodigo)}});
  }
  // The reform data goes to the product the screen was opened for.
  TParametrosSQL v = {{"codigo", std::int64_t{FCodigo}}};
  // One pass builds the pieces of both statements. After cstis and cclasstribis, colunas is
  // "codigo,cstis,cclasstribis" and pares is "cstis=:cstis,cclasstribis=:cclasstribis". Typed text
  // goes in as parameters, not into the SQL.
  std::string colunas = "codigo", marcas = ":codigo", pares;
  for (const auto& campo : Campos9()) {
    const std::string& texto = (*this)[NomeDoCampo(campo.coluna)].Text;
    if (campo.numero)
      v.push_back({campo.coluna, TextoParaValor(texto)});
    else
      v.push_back({campo.coluna, texto});
    colunas += std::string(",") + campo.coluna;
    marcas += std::string(",:") + campo.coluna;
    pares += std::string(pares.empty() ? "" : ",") + campo.coluna + "=:" + campo.coluna;
  }
  // Asked again at save instead of relying on novo_reforma_tributaria, so a row added since the
  // opening is updated.
  const bool existe = P.Existe(
      {"select codigo from prod9 where codigo=:codigo", {{"codigo", std::int64_t{FCodigo}}}});
  P.Gravar({{existe ? "update prod9 set " + pares + " where codigo=:codigo"
                    : "insert into prod9(" + colunas + ") values(" + marcas + ")",
             v}});
  novo_reforma_tributaria = false;
  Close(mrOk);
}

// Copies the prod6 side; the reform fields keep their contents. Nothing is stored until the user
// saves.
void Tfrmdadosprod::btclonartribClick() {
  const int editado = FCodigo;
  auto& prod = P.tblprod();
  const std::string filtro = prod.Filter();
  const bool filtrado = prod.Filtered();
  TPickerProdutos picker(P.dm, {}, false);
  const bool escolheu = picker.Executar();
  // Has to be read before the table is closed and repositioned below, which loses the picker's
  // current record.
  const auto escolhido = P.CodigoAtual();
  if (escolheu && escolhido) Preencher6(*escolhido);
  // The product being edited is current again, whatever the picker left.
  prod.Close();
  // The filter is put back while the table is closed; Locate comes last because it needs the open
  // table.
  prod.SetFilterText(filtro);
  prod.SetFiltered(filtrado);
  prod.Open();
  prod.Locate("codigo", platform::TVariant(editado), 0);
  SetFocus("edtanp");
}

void Tfrmdadosprod::btanpClick() {
  const std::string codigo = BuscarANP(P);
  if (!codigo.empty()) (*this)["edtanp"].Text = codigo;
}

// Sets the benefit code together with its deferral percentage; a line that LerLinhaCBenef cannot
// read changes neither field.
void Tfrmdadosprod::AplicarCBenef(const std::string& linha) {
  const auto b = LerLinhaCBenef(linha);
  if (!b) return;
  (*this)["edtcbenef"].Text = b->codigo;
  (*this)["edtpdif"].Text = b->diferimento;
}

// In "18,00|52,30" the bar is at index 5, so edtpst is filled from "18,00" and edtvbcstret from
// "52,30". A line without a bar changes nothing.
void Tfrmdadosprod::AplicarSTRetido(const std::string& linha) {
  const auto barra = linha.find('|');
  if (barra == std::string::npos) return;
  (*this)["edtpst"].Text = FormataTextoValor(linha.substr(0, barra));
  (*this)["edtvbcstret"].Text = FormataTextoValor(linha.substr(barra + 1));
}

void Tfrmdadosprod::btcbenefClick() {
  const auto linhas = P.servicos.fornecedor->Consultar_CBenef(TextoCampo(P.tblprod(), "barra"));
  TControle& lista = (*this)["lstcbenef"];
  if (!ListaOcorrencias(lista, linhas)) return;
  // A single line is applied at once without showing the list; with several, the user picks by
  // clicking.
  if (linhas.size() == 1) return AplicarCBenef(linhas.front());
  lista.Visible = true;
}

void Tfrmdadosprod::btstretidoClick() {
  const auto linhas =
      P.servicos.fornecedor->Consultar_ICMS_ST_Retido(TextoCampo(P.tblprod(), "barra"));
  TControle& lista = (*this)["lststretido"];
  if (!ListaOcorrencias(lista, linhas)) return;
  // Unlike the benefit codes, the list is shown even for one line. The first line is applied
  // straight away, and clicking another replaces it.
  lista.Visible = true;
  AplicarSTRetido(linhas.front());
}

}  // namespace app
