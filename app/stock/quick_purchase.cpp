/*
 * Posts purchased items one at a time under a supplier and document number. The operator goes from
 * supplier to document to product to quantity and price, with Enter routed to the handler of each
 * field, and btokClick writes the item. FNumero holds the purchase on screen and codigo_produto
 * the product found last; posting refuses to run without a product. Database writes that belong
 * together share one transaction, and the grid is reloaded from compra1 after each change, so it
 * shows what was stored.
 */
#include "app/stock/quick_purchase.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "app/core/base/date_routines.h"
#include "app/core/base/number_formats.h"
#include "app/core/data/data_module.h"
#include "app/core/dialogs/message_dialogs.h"
#include "app/core/lookups/module_parts.h"
#include "app/core/lookups/product_lookups.h"
#include "app/core/services/automation_module.h"
#include "app/core/services/document_counters.h"
#include "app/core/services/script_transaction.h"
#include "app/core/services/stock_movement.h"
#include "app/core/startup/main_form.h"
#include "app/core/startup/shop_query.h"
#include "app/products/product_context.h"
#include "app/products/product_keys.h"
#include "app/stock/stock_ids.h"
#include "engine/client/components/rovida_query.h"
#include "engine/client/components/rovida_table.h"

namespace app {

namespace {

// Placeholder name for a supplier inserted by btokClick. edtfornecedorEnter refuses unknown codes,
// so this serves a code that reached the posting without passing through that handler.
constexpr const char* kSemNome = "NAO DEFINIDO - ALTERAR";

// Turns a point into a comma before the test, so both keys type the decimal comma. Setting Key to
// 0 drops the character, which also keeps a minus sign out; backspace passes.
void SoNumero(TControle& Campo) {
  Campo.OnKeyPress = [](TCaractere& Key) {
    if (Key == U'.') Key = U',';
    if (!((Key >= U'0' && Key <= U'9') || Key == U',' || Key == U'\b')) Key = 0;
  };
}

// Markup over the cost, not a share of the price: cost 10 and price 15 give 50. A cost of zero or
// less gives 0 and avoids the division. edtmargemExit does the inverse.
double Margem(double Custo, double Preco) { return Custo > 0 ? (Preco - Custo) / Custo * 100 : 0; }

}  // namespace

// Each TControle reference is bound to the control Adicionar creates, so these controls exist
// before the body hangs handlers on them. The other fields have no member and are reached by name
// through operator[].
Tfrmcompraex::Tfrmcompraex(TPrincipal& Principal)
    : TFormulario("Tfrmcompraex", "Compra expressa"),
      edtfornecedor(Adicionar("edtfornecedor", TTipoControle::Edit)),
      edtdocumento(Adicionar("edtdocumento", TTipoControle::Edit)),
      edtdata(Adicionar("edtdata", TTipoControle::MaskEdit)),
      edtref(Adicionar("edtref", TTipoControle::Edit)),
      edtqtde(Adicionar("edtqtde", TTipoControle::Edit)),
      edtcusto(Adicionar("edtcusto", TTipoControle::Edit)),
      edtmargem(Adicionar("edtmargem", TTipoControle::Edit)),
      edtvenda(Adicionar("edtvenda", TTipoControle::Edit)),
      dbgriditens(Adicionar("dbgriditens", TTipoControle::Grid)),
      FPrincipal(Principal) {
  edtfornecedor.Hint = "Fornecedor";
  // A supplier is a whole-number code, so the comma that SoNumero lets through is refused here.
  edtfornecedor.OnKeyPress = [](TCaractere& Key) {
    if (!((Key >= U'0' && Key <= U'9') || Key == U'\b')) Key = 0;
  };
  // Display fields that the handlers fill; they are disabled so the operator can't type in them.
  for (const auto& [nome, rotulo] :
       {std::pair{"edtnome", "Nome"}, std::pair{"edtdescricao", "Descrição"},
        std::pair{"edtun", "UN"}, std::pair{"edtultima", "Última compra R$"},
        std::pair{"edtrealizada", "Realizada em"},
        std::pair{"edtcusto_cadastro", "Custo no cadastro R$"}, std::pair{"edtpreco", "Preço R$"},
        std::pair{"edtgrupo", "Grupo"}, std::pair{"edtestoque", "Estoque"},
        std::pair{"edttotal", "Total R$"}, std::pair{"edtcusto_total", "Custo total R$"},
        std::pair{"edtvenda_total", "Venda total R$"},
        std::pair{"edtlucro", "Lucro bruto estimado R$"}}) {
    TControle& c = Adicionar(nome, TTipoControle::Edit);
    c.Hint = rotulo;
    c.Enabled = false;
  }
  edtdocumento.Hint = "Documento";
  // The header's column holds ten characters: a document is never cut.
  edtdocumento.OnChange = [this] {
    if (edtdocumento.Text.size() > 10) edtdocumento.Text = edtdocumento.Text.substr(0, 10);
  };
  edtdata.Hint = "Data";
  edtref.Hint = "Produto";
  edtqtde.Hint = "Qtde";
  edtcusto.Hint = "Custo R$";
  edtmargem.Hint = "Margem %";
  edtvenda.Hint = "Venda R$";
  for (TControle* c : {&edtqtde, &edtcusto, &edtmargem, &edtvenda}) SoNumero(*c);
  edtcusto.OnExit = [this] { edtcustoExit(); };
  edtvenda.OnExit = [this] { edtvendaExit(); };
  edtmargem.OnExit = [this] { edtmargemExit(); };
  // Leaving the quantity rewrites it in money format and refreshes the line total. Cost and margin
  // don't depend on it.
  edtqtde.OnExit = [this] {
    edtqtde.Text = Dinheiro(TextoParaValor(edtqtde.Text));
    (*this)["edttotal"].Text =
        Dinheiro(TextoParaValor(edtqtde.Text) * TextoParaValor(edtcusto.Text));
  };
  // A date that doesn't parse is replaced by today's.
  edtdata.OnExit = [this] {
    if (!DataValida(edtdata.Text)) edtdata.Text = DataTexto(platform::Now());
  };
  dbgriditens.Columns = {"Ítem", "Código", "Qtde", "Custo R$", "Venda R$"};
  Adicionar("btok", TTipoControle::Button).Text = "&Lançar ítem";
  (*this)["btok"].OnClick = [this] { btokClick(); };
  Adicionar("btapagaitem", TTipoControle::Button).Text = "DELETE - Apagar ítem";
  (*this)["btapagaitem"].OnClick = [this] { btapagaitemClick(); };
  Adicionar("btvoltar", TTipoControle::Button).Text = "ESC - Voltar";
  (*this)["btvoltar"].OnClick = [this] { Close(mrCancel); };
  FNavegacao = std::make_unique<TNavegacao>(
      *this, std::vector<std::string>{"edtfornecedor", "edtdocumento", "edtdata", "edtref",
                                      "edtqtde", "edtcusto", "edtmargem", "edtvenda"});
  // Fields whose Enter does work go to their handlers. Cost jumps straight to the sale price, past
  // the margin, and Enter on the sale price posts the item. Date, quantity and margin just move
  // on.
  FNavegacao->AoEnter = [this](const std::string& nome) {
    if (nome == "edtfornecedor") return edtfornecedorEnter();
    if (nome == "edtdocumento") return edtdocumentoEnter();
    if (nome == "edtref") return edtrefEnter();
    if (nome == "edtcusto") return SetFocus(edtvenda);
    if (nome == "edtvenda") return btokClick();
    FNavegacao->Proximo(nome);
  };
  FNavegacao->Ligar([this] { Close(mrCancel); });
}

// Defined here because the header only forward-declares TNavegacao, and unique_ptr needs the
// complete type to destroy it.
Tfrmcompraex::~Tfrmcompraex() = default;

// LimparEntrada must run before a product is looked up: its first call creates pnembalagem, which
// edtrefEnter shows or hides.
void Tfrmcompraex::FormActivate() {
  codigo_produto.clear();
  edtdata.Text = DataTexto(platform::Now());
  LimparEntrada();
  SetFocus(edtfornecedor);
}

// Accepts only a supplier already in cliente; otherwise the field is cleared and keeps the focus.
void Tfrmcompraex::edtfornecedorEnter() {
  const std::string texto = Aparar(edtfornecedor.Text);
  const std::string nome =
      texto.empty()
          ? std::string{}
          : TConsulta(FPrincipal.Dados().dbdados)
                .Texto({"select nome from cliente where codigo=:c",
                        {{"c", std::int64_t{static_cast<long long>(TextoParaValor(texto))}}}});
  // Existence is asked separately because an empty name could also come from a supplier registered
  // without one.
  if (texto.empty() ||
      !TConsulta(FPrincipal.Dados().dbdados)
           .Existe({"select codigo from cliente where codigo=:c",
                    {{"c", std::int64_t{static_cast<long long>(TextoParaValor(texto))}}}})) {
    Bipe();
    Alerta("O cadastro solicitado não foi encontrado !", 0);
    edtfornecedor.Text.clear();
    return SetFocus(edtfornecedor);
  }
  (*this)["edtnome"].Text = nome;
  SetFocus(edtdocumento);
}

// Supplier and document together identify a purchase. A match reopens it with its items and
// totals; without one the screen is ready for a new purchase, whose header btokClick creates with
// the first item.
void Tfrmcompraex::edtdocumentoEnter() {
  TConsulta c(FPrincipal.Dados().dbdados);
  auto& q =
      c.Abrir({"select numero,emissao from compra where codigo_fornecedor=:f and documento=:d",
               {{"f", std::int64_t{static_cast<long long>(TextoParaValor(edtfornecedor.Text))}},
                {"d", edtdocumento.Text}}});
  // Reset first, so the purchase shown before doesn't stay current when this document is new.
  FNumero = 0;
  if (!q.Eof()) {
    FNumero = q.FieldByName("numero").AsInteger();
    // The stored issue date replaces whatever the date field held.
    if (!q.FieldByName("emissao").IsNull())
      edtdata.Text = DataTexto(q.FieldByName("emissao").AsDateTime());
  }
  q.Close();
  // A known purchase already has its date, so the focus goes straight to the product; a new one
  // stops at the date.
  if (FNumero != 0) {
    ListarItens();
    Atualizar_Totais_Compra(FNumero);
    SetFocus(edtref);
  } else {
    dbgriditens.Rows.clear();
    SetFocus(edtdata);
  }
}

// Fills the entry fields from the product found. With empty text or no match it returns early and
// leaves codigo_produto and the fields as they were.
void Tfrmcompraex::edtrefEnter() {
  Tdm& D = FPrincipal.Dados();
  const std::string texto = Aparar(edtref.Text);
  if (texto.empty() || !TBuscasProduto(D).LocalizaProduto(texto)) return;
  auto& prod = Componente(D, "tblprod");
  const int codigo = prod.FieldByName("codigo").AsInteger();
  // btokClick takes the product from here, not from the text in edtref, which is replaced by the
  // product's ref.
  codigo_produto = std::to_string(codigo);
  edtref.Text = TextoCampo(prod, "ref");
  (*this)["edtdescricao"].Text = TextoCampo(prod, "descricao");
  (*this)["edtun"].Text = TextoCampo(prod, "un");
  const double custo = NumeroCampo(prod, "custo"), venda = NumeroCampo(prod, "venda");
  edtqtde.Text = Dinheiro(1);
  edtcusto.Text = Dinheiro(custo);
  (*this)["edtcusto_cadastro"].Text = Dinheiro(custo);
  edtvenda.Text = Dinheiro(venda);
  (*this)["edtpreco"].Text = Dinheiro(venda);
  (*this)["edtgrupo"].Text = TextoCampo(prod, "linha");
  (*this)["edtestoque"].Text = Quantidade(NumeroCampo(prod, "qtde"));
  // Derived from the registered values: cost 8 and price 10 show 25.
  edtmargem.Text = Dinheiro(Margem(custo, venda));
  Mostrar_Ultima_Compra(codigo);
  (*this)["pnembalagem"].Visible = TEstoque(D.dbdados, dmbalc->Log()).ProdutoEmComposicao(codigo);
  SetFocus(edtqtde);
}

// Shows date and cost of the product's latest purchase, or leaves both fields empty when no dated
// one exists.
void Tfrmcompraex::Mostrar_Ultima_Compra(int Codigo) {
  (*this)["edtultima"].Text.clear();
  (*this)["edtrealizada"].Text.clear();
  TConsulta c(FPrincipal.Dados().dbdados);
  auto& q = c.Abrir({"select data_compra,custo from compra1 where codigo=:c order by data_compra",
                     {{"c", std::int64_t{Codigo}}}});
  double custo = 0;
  platform::TDateTime dia = 0;
  bool tem = false, tem_custo = false;
  // Rows come in ascending date order and each overwrites the one before, so the last dated row
  // wins. Changing the order by would change which purchase is shown.
  for (; !q.Eof(); q.Next()) {
    if (q.FieldByName("data_compra").IsNull()) continue;
    tem = true;
    dia = q.FieldByName("data_compra").AsDateTime();
    // The cost is taken anew from each row. If the latest purchase has none, only its date
    // appears, not an older cost beside a newer date.
    tem_custo = !q.FieldByName("custo").IsNull();
    custo = tem_custo ? q.FieldByName("custo").AsFloat() : 0;
  }
  q.Close();
  if (!tem) return;
  if (tem_custo) (*this)["edtultima"].Text = Dinheiro(custo);
  (*this)["edtrealizada"].Text = DataTexto(dia);
}

// A new cost keeps the sale price and recomputes the margin: at price 15, raising the cost from 10
// to 12 lowers the margin from 50 to 25.
void Tfrmcompraex::edtcustoExit() {
  const double custo = TextoParaValor(edtcusto.Text);
  edtcusto.Text = Dinheiro(custo);
  (*this)["edttotal"].Text = Dinheiro(TextoParaValor(edtqtde.Text) * custo);
  edtmargem.Text = Dinheiro(Margem(custo, TextoParaValor(edtvenda.Text)));
  const double ultima = TextoParaValor((*this)["edtultima"].Text);
  // Only a warning; the cost stays as typed. With a last purchase at 9,50, a cost of 10,00 warns
  // and 9,50 does not. The first test leaves out products with no earlier cost.
  if (ultima > 0 && ultima < custo) {
    Bipe();
    Alerta("O custo atual está mais alto comparado à última aquisição !", 0);
  }
}

// The price is formatted first and the margin is computed from that text, so it matches the price
// on screen.
void Tfrmcompraex::edtvendaExit() {
  edtvenda.Text = Dinheiro(TextoParaValor(edtvenda.Text));
  edtmargem.Text = Dinheiro(Margem(TextoParaValor(edtcusto.Text), TextoParaValor(edtvenda.Text)));
}

// Here the margin leads and the price follows: cost 20 and margin 30 give 26. With a cost of 0 the
// price becomes 0 whatever the margin.
void Tfrmcompraex::edtmargemExit() {
  const double custo = TextoParaValor(edtcusto.Text), margem = TextoParaValor(edtmargem.Text);
  edtmargem.Text = Dinheiro(margem);
  edtvenda.Text = Dinheiro(custo + custo * margem / 100);
}

// Sums the items and also stores the cost total in the purchase header, so calling it is more than
// a screen refresh. Two units at cost 5 and price 8 plus one at 10 and 15 give cost 20, sale 31
// and profit 11.
void Tfrmcompraex::Atualizar_Totais_Compra(int Numero) {
  TConsulta c(FPrincipal.Dados().dbdados);
  auto& q =
      c.Abrir({"select sum(qtde*custo) custo,sum(qtde*vl_venda) venda from compra1 where numero=:n",
               {{"n", std::int64_t{Numero}}}});
  // SUM over no rows yields NULL, which counts as 0 here.
  const double custo =
      q.Eof() || q.FieldByName("custo").IsNull() ? 0 : q.FieldByName("custo").AsFloat();
  const double venda =
      q.Eof() || q.FieldByName("venda").IsNull() ? 0 : q.FieldByName("venda").AsFloat();
  q.Close();
  (*this)["edtcusto_total"].Text = Dinheiro(custo);
  (*this)["edtvenda_total"].Text = Dinheiro(venda);
  (*this)["edtlucro"].Text = Dinheiro(venda - custo);
  // Runs in a transaction of its own, which is why btokClick calls it after its own transaction
  // has ended.
  ExecutarEmTransacao(FPrincipal.Dados().dbdados, {"update compra set ICMS_VlNF=:v where numero=:n",
                                                   {{"v", custo}, {"n", std::int64_t{Numero}}}});
}

// Checks the entry, draws the numbers, posts everything in one transaction and then readies the
// screen for the next item of the same purchase.
void Tfrmcompraex::btokClick() {
  Tdm& D = FPrincipal.Dados();
  const double qtde = TextoParaValor(edtqtde.Text);
  const double custo = TextoParaValor(edtcusto.Text), venda = TextoParaValor(edtvenda.Text);
  const std::string fornecedor = Aparar(edtfornecedor.Text), documento = edtdocumento.Text;
  // Written as !(qtde > 0) so that zero, a negative and a NaN are all refused. Cost and price may
  // be 0.
  if (fornecedor.empty() || Aparar(documento).empty() || codigo_produto.empty() || !(qtde > 0)) {
    Bipe();
    Alerta("Lançamento não pode ser efetivado, falta dados !", 0);
    return;
  }
  const std::int64_t forn = static_cast<long long>(TextoParaValor(fornecedor));
  const std::int64_t P = static_cast<long long>(TextoParaValor(codigo_produto));
  TContadores contadores(D.dbdados);
  const double mov = contadores.ProximoMovimento();
  const platform::TDateTime agora = platform::Now();
  TEstoque estoque(D.dbdados, dmbalc->Log());
  // Asked before the transaction and used at its end to decide whether the new cost spreads to
  // packs.
  const bool base_de_embalagem = estoque.ProdutoEmComposicao(static_cast<int>(P));
  bool criou = false;
  // The purchase's number, drawn (in the counter's own transaction) before
  // the item's, when the header is to be made.
  const std::string existente = TConsulta(D.dbdados).Texto(
      {"select numero from compra where codigo_fornecedor=:f and documento=:d",
       {{"f", forn}, {"d", documento}}});
  // 0 means the header already exists and no number was drawn.
  const int novo = existente.empty() ? contadores.Proximo(TContador::Compra) : 0;
  // Every posting of the item in one transaction.
  EmTransacao(D.dbdados, [&] {
    TConsulta c(D.dbdados);
    // The supplier row goes in before the purchase header that refers to it.
    if (!c.Existe({"select codigo from cliente where codigo=:c", {{"c", forn}}}))
      c.Executar({"insert into cliente (codigo,nome) values(:c,:n)",
                  {{"c", forn}, {"n", std::string(kSemNome)}}});
    // Looked up again inside the transaction, since another terminal may have created the header
    // meanwhile. A number found here wins and the one drawn stays unused.
    const std::string numero =
        c.Texto({"select numero from compra where codigo_fornecedor=:f and documento=:d",
                 {{"f", forn}, {"d", documento}}});
    int n = numero.empty() ? 0 : static_cast<int>(TextoParaValor(numero));
    if (n == 0) {
      // The second draw covers a header that existed at the first look but is gone by now, when
      // novo is 0.
      n = novo != 0 ? novo : contadores.Proximo(TContador::Compra);
      // The total starts at 0 because the item isn't in yet; criou makes the code after the
      // transaction fill it in. Floor drops the time of day from the dates.
      c.Executar(
          {"insert into "
           "compra(numero,emissao,documento,status,data,CODIGO_OPERADOR,CODIGO_FORNECEDOR,"
           "MOVIMENTO,codigo_func,Compra_expressa,ICMS_VlNF) "
           "values(:n,:hoje,:d,'B',:hoje2,:op,:f,:mov,:func,"
           "true,0)",
           {{"n", std::int64_t{n}},
            {"hoje", TDataSQL{std::floor(agora)}},
            {"d", documento},
            {"hoje2", TDataSQL{std::floor(agora)}},
            {"op", std::int64_t{FPrincipal.login.Usuario_principal_codigo}},
            {"f", forn},
            {"mov", mov},
            {"func", std::int64_t{FPrincipal.Terminal_Codigo_vendedor}}}});
      criou = true;
    }
    // Set for old and new headers alike, because ListarItens reads it afterwards.
    FNumero = n;
    // For a product that is missing or marked as deleted, the return leaves only the lambda: no
    // item, stock or price is written, but the steps after the transaction still run.
    if (!c.Existe(
            {"select codigo from produtos where codigo=:p and (apagado is null or apagado=false)",
             {{"p", P}}}))
      return;
    c.Executar(
        {"insert into "
         "compra1(numero,codigo,qtde,custo,vl_venda,data_compra,data_entrada,hora_entrada,"
         "calcular_custo_medio,compra_baixada,Compra_expressa) "
         "values(:n,:p,:q,:custo,:venda,:hoje,:hoje2," +
             HoraLiteral(agora) + ",true,true,true)",
         {{"n", std::int64_t{n}},
          {"p", P},
          {"q", qtde},
          {"custo", custo},
          {"venda", venda},
          {"hoje", TDataSQL{std::floor(agora)}},
          {"hoje2", TDataSQL{std::floor(agora)}}}});
    // A prod1 row under the product's own code makes it a pack: codigo_da_composicao names the
    // base product and qtde the units in one pack.
    auto& pack =
        c.Abrir({"select codigo_da_composicao,qtde from prod1 where codigo=:p", {{"p", P}}});
    const bool e_pack = !pack.Eof();
    const std::int64_t base = e_pack && !pack.FieldByName("codigo_da_composicao").IsNull()
                                  ? pack.FieldByName("codigo_da_composicao").AsInteger()
                                  : 0;
    const double fator =
        e_pack && !pack.FieldByName("qtde").IsNull() ? pack.FieldByName("qtde").AsFloat() : 0;
    pack.Close();
    // A pack's stock is kept on its base. Posting 2 packs of 12 adds 24 to the base and nothing to
    // the pack; an ordinary product gets the quantity itself.
    const std::int64_t alvo = e_pack ? base : P;
    // Adding to a NULL stock would leave it NULL.
    c.Executar({"update produtos set qtde=0 where codigo=:c and qtde is null", {{"c", alvo}}});
    c.Executar({"update produtos set qtde=qtde+:q where codigo=:c",
                {{"q", e_pack ? qtde * fator : qtde}, {"c", alvo}}});
    // Cost and price belong to the product that was bought, so they go to P even when the stock
    // went to the base.
    c.Executar({"update produtos set custo=:custo,venda=:venda where codigo=:p",
                {{"custo", custo}, {"venda", venda}, {"p", P}}});
    if (base_de_embalagem) {
      // Each pack built from the product costs its units times the cost.
      auto& packs =
          c.Abrir({"select codigo,qtde from prod1 where codigo_da_composicao=:p", {{"p", P}}});
      // The packs are gathered and the query closed before the updates, because c runs those too
      // and packs refers to its result.
      std::vector<std::pair<std::int64_t, double>> lista;
      for (; !packs.Eof(); packs.Next())
        lista.push_back(
            {packs.FieldByName("codigo").AsInteger(),
             packs.FieldByName("qtde").IsNull() ? 0 : packs.FieldByName("qtde").AsFloat()});
      packs.Close();
      // At a unit cost of 2,50 a pack of 12 gets 30,00. One unit or fewer, or NULL, takes the cost
      // as it is. The packs' sale prices are not changed.
      for (const auto& [cod, un] : lista)
        c.Executar({"update produtos set custo=:custo where codigo=:c",
                    {{"custo", un > 1 ? custo * un : custo}, {"c", cod}}});
    }
  });
  if (criou) Atualizar_Totais_Compra(FNumero);
  ListarItens();
  // Supplier, document and date stay, so the next product can follow at once.
  LimparEntrada();
  SetFocus(edtref);
}

// Removes the selected item and reverses its stock in one transaction, so neither happens without
// the other.
void Tfrmcompraex::btapagaitemClick() {
  // ListarItens sets Row to -1 for an empty grid, and that ends here.
  if (dbgriditens.Row < 0 || dbgriditens.Row >= static_cast<int>(dbgriditens.Rows.size())) return;
  const auto& linha = dbgriditens.Rows[static_cast<std::size_t>(dbgriditens.Row)];
  // Relies on ListarItens putting compra1's item key in the first column; reordering the columns
  // would delete by the wrong value.
  const std::int64_t item = static_cast<long long>(TextoParaValor(linha[0]));
  if (!Alerta("O ítem da compra será desfeito ?!", 1)) return;
  Tdm& D = FPrincipal.Dados();
  EmTransacao(D.dbdados, [&] {
    TConsulta c(D.dbdados);
    auto& q = c.Abrir({"select codigo,qtde from compra1 where item=:i", {{"i", item}}});
    // If the item is already gone, the stock is left alone, so it can't be taken off twice.
    if (q.Eof()) {
      q.Close();
      return;
    }
    const std::int64_t P = q.FieldByName("codigo").AsInteger();
    const double qtde = q.FieldByName("qtde").IsNull() ? 0 : q.FieldByName("qtde").AsFloat();
    q.Close();
    // What the posting added: a pack's base by its units, else the product itself.
    auto& pack =
        c.Abrir({"select codigo_da_composicao,qtde from prod1 where codigo=:p", {{"p", P}}});
    const bool e_pack = !pack.Eof();
    const std::int64_t base = e_pack && !pack.FieldByName("codigo_da_composicao").IsNull()
                                  ? pack.FieldByName("codigo_da_composicao").AsInteger()
                                  : 0;
    const double fator =
        e_pack && !pack.FieldByName("qtde").IsNull() ? pack.FieldByName("qtde").AsFloat() : 0;
    pack.Close();
    // The mirror of the posting: an item of 2 packs of 12 takes 24 off the base.
    c.Executar({"update produtos set qtde=qtde-:q where codigo=:c",
                {{"q", e_pack ? qtde * fator : qtde}, {"c", e_pack ? base : P}}});
    c.Executar({"delete from compra1 where item=:i", {{"i", item}}});
  });
  ListarItens();
}

// Rebuilds the grid from the database in item order and selects the last row, which is the newest
// when keys ascend; -1 means nothing is selected.
void Tfrmcompraex::ListarItens() {
  dbgriditens.Rows.clear();
  TConsulta c(FPrincipal.Dados().dbdados);
  auto& q =
      c.Abrir({"select item,codigo,qtde,custo,vl_venda from compra1 where numero=:n order by item",
               {{"n", std::int64_t{FNumero}}}});
  for (; !q.Eof(); q.Next())
    dbgriditens.Rows.push_back(
        {TextoCampo(q, "item"), TextoCampo(q, "codigo"), Quantidade(NumeroCampo(q, "qtde")),
         Dinheiro(NumeroCampo(q, "custo")), Dinheiro(NumeroCampo(q, "vl_venda"))});
  q.Close();
  dbgriditens.Row = dbgriditens.Rows.empty() ? -1 : static_cast<int>(dbgriditens.Rows.size()) - 1;
}

// Clears the product part of the entry and forgets codigo_produto, so btokClick refuses to post
// until another product is found.
void Tfrmcompraex::LimparEntrada() {
  codigo_produto.clear();
  for (const char* c : {"edtref", "edtdescricao", "edtun"}) (*this)[c].Text.clear();
  edtqtde.Text = Dinheiro(1);
  for (const char* c : {"edtcusto", "edttotal", "edtultima", "edtcusto_cadastro", "edtvenda",
                        "edtpreco", "edtestoque"})
    (*this)[c].Text = Dinheiro(0);
  // The label is created hidden on the first call; later calls only hide it again.
  if (TControle* p = Achar("pnembalagem"); p == nullptr)
    Adicionar("pnembalagem", TTipoControle::Label).Visible = false;
  else
    p->Visible = false;
}

}  // namespace app
