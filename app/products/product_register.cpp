/*
 * Drives the product form: fills it from the current row of tblprod, keeps cost, margin and price
 * in step as fields lose focus, checks the entries and writes the product. FormActivate chooses
 * between a new product, an edit and a clone, but at saving time it is edtcodigo that decides: a
 * code means an update, an empty field an insert. SalvarCadastro is the one method here that
 * writes to produtos, and it leaves tblprod reopened on the saved row for the screens that follow.
 * A clone also takes the tax row of the product tblprod stands on when it is saved, if
 * temdadostributarios was set.
 */
#include "app/products/product_register.h"

#include <memory>

#include "app/core/base/number_formats.h"
#include "app/core/base/text_shaping.h"
#include "app/core/data/data_module.h"
#include "app/core/dialogs/message_dialogs.h"
#include "app/core/pickers/list_pickers.h"
#include "app/core/services/automation_module.h"
#include "app/core/services/document_counters.h"
#include "app/core/startup/shop_query.h"
#include "app/products/product_codes.h"
#include "app/products/product_keys.h"
#include "app/products/product_pack.h"
#include "app/products/product_pickers.h"
#include "app/products/product_tax.h"
#include "engine/client/components/rovida_table.h"
#include "platform/rounding.h"

namespace app {

namespace {

// Fields in the order Enter walks them.
const std::vector<std::string>& Ordem() {
  // TeclasDosCampos looks up each of these names with C, which is why the constructor calls it
  // last, when the controls exist.
  static const std::vector<std::string> k = {"edtprocurar",
                                             "edtdescricao",
                                             "edtun",
                                             "edtbarra",
                                             "edtmarca",
                                             "edtref",
                                             "edttouch_ordem",
                                             "edtlinha",
                                             "edtcusto",
                                             "edtmargem",
                                             "edtvenda",
                                             "edtvalor_minimo_de_venda",
                                             "edtqtde",
                                             "edtncm",
                                             "edtcest",
                                             "cborigem",
                                             "cbbalanca",
                                             "edtvalidade",
                                             "edtcodigo_balanca",
                                             "edtimpressora",
                                             "cbtipo_produto",
                                             "cbtipo_operacao_produto",
                                             "edtcusto_add"};
  return k;
}

// The integer of a text of digits; none otherwise.
std::optional<long long> Inteiro(const std::string& texto) {
  const std::string t = Aparar(texto);
  // The limit of 15 digits keeps stoll far from overflow. Leading zeros are lost, so "00042" gives
  // 42, and a text such as "12,5" gives none.
  if (t.empty() || t.size() > 15 || !ContemSoDigitos(t)) return std::nullopt;
  return std::stoll(t);
}

std::string Maiusculas(const std::string& texto) { return RemoveAcentos(texto); }

// The scale code is stored as text, so a missing one needs a null typed as string. A present one
// is written without leading zeros, the same form BalancaOcupada compares.
TValorSQL TextoOuNulo(const std::optional<long long>& n) {
  if (!n) return TNuloSQL{platform::TFieldType::ftString};
  return std::to_string(*n);
}

// Used for the printer: an empty field is stored as null and not as code 0.
TValorSQL InteiroOuNulo(const std::optional<long long>& n) {
  if (!n) return TNuloSQL{platform::TFieldType::ftInteger};
  return static_cast<std::int64_t>(*n);
}

// The insert of the clone's tax row: the source's values as the dataset
// shows them (two decimals).
TComandoSQL CopiaTributos(TConsulta& c, int fonte, int novo) {
  auto& q =
      c.Abrir({"select * from prod6 where codigo=:codigo", {{"codigo", std::int64_t{fonte}}}});
  // Each name below is both the column read from the source and the parameter of the insert, so
  // these lists and the insert text have to change together. Only the code differs from the source
  // row.
  TParametrosSQL v = {{"codigo", std::int64_t{novo}}};
  for (const char* texto : {"cfop", "cst_icms", "UN_Trib", "cst_pis_cofins", "cBenef", "ANP",
                            "informacao_complementar"})
    v.push_back({texto, TextoCampo(q, texto)});
  for (const char* numero : {"Qtde_Trib", "vBCSTRet", "vICMSSTRet", "pST", "icms", "pis", "cofins",
                             "red_bc", "pFCP", "pDif"})
    v.push_back({numero, platform::RoundABNT(NumeroCampo(q, numero), 2)});
  v.push_back({"anp_tipo", std::int64_t{InteiroCampo(q, "anp_tipo")}});
  // The caller runs the returned insert on this same c, so the query has to be closed before
  // returning.
  q.Close();
  return {
      "insert into prod6(codigo,cfop,cst_icms,UN_Trib,cst_pis_cofins,cBenef,ANP,"
      "informacao_complementar,Qtde_Trib,vBCSTRet,vICMSSTRet,pST,icms,pis,cofins,red_bc,pFCP,"
      "pDif,anp_tipo) values(:codigo,:cfop,:cst_icms,:UN_Trib,:cst_pis_cofins,:cBenef,:ANP,"
      ":informacao_complementar,:Qtde_Trib,:vBCSTRet,:vICMSSTRet,:pST,:icms,:pis,:cofins,"
      ":red_bc,:pFCP,:pDif,:anp_tipo)",
      v};
}

}  // namespace

// Creates the controls under the names that the other methods pass to C and T; renaming one means
// changing each of those strings. Handlers are attached once their controls exist.
Tfrmcadprod::Tfrmcadprod(TProdutos& produtos)
    : TTelaProduto(produtos, "Tfrmcadprod", "Cadastro de Produtos") {
  Rotulo("lbtitulo", "Inclusão de ítem - Produto");
  const struct {
    const char* nome;
    const char* rotulo;
    TTeclasCampo teclas;
  } campos[] = {
      {"edtprocurar", "Procurar", TTeclasCampo::Texto},
      {"edtdescricao", "Descrição", TTeclasCampo::Texto},
      {"edtun", "UN", TTeclasCampo::Texto},
      {"edtbarra", "Cód.Barras", TTeclasCampo::Texto},
      {"edtmarca", "Marca / Fábrica", TTeclasCampo::Texto},
      {"edtref", "Referência", TTeclasCampo::Texto},
      {"edttouch_ordem", "Ordem p/TouchScreen", TTeclasCampo::Texto},
      {"edtlinha", "Grupo de produtos", TTeclasCampo::Texto},
      {"edtcusto", "Custo R$", TTeclasCampo::Numero},
      {"edtmargem", "Margem %", TTeclasCampo::Numero},
      {"edtvenda", "Venda R$", TTeclasCampo::Numero},
      {"edtvalor_minimo_de_venda", "Valor Mínimo de venda R$", TTeclasCampo::Numero},
      {"edtqtde", "Qtde. Estoque", TTeclasCampo::Numero},
      {"edtncm", "NCM/SH", TTeclasCampo::Digitos},
      {"edtcest", "CEST", TTeclasCampo::Digitos},
  };
  for (const auto& c : campos) {
    TControle& e = Edit(c.nome);
    e.Hint = c.rotulo;
    TeclasDoCampo(e, c.teclas);
  }
  Botao("btprocurar", "...").Hint = "Verificar se o produto já foi cadastrado";
  Botao("btdescricao_remota", "?").Hint = "Procurar descrição no servidor remoto";
  Botao("bthistorico_ncm", "?").Hint = "Histórico de NCM";
  Botao("btcest", "...");
  Botao("btlinha", "...");
  Lista("cborigem", TextosOrigem()).Hint = "Origem";
  Marca("cbbalanca", "F5 - Exportar para balança");
  for (const auto& c : {std::pair{"edtvalidade", "Validade dias"},
                        std::pair{"edtcodigo_balanca", "Código na balança"},
                        std::pair{"edtimpressora", "Impressora"}}) {
    TControle& e = Edit(c.first);
    e.Hint = c.second;
    TeclasDoCampo(e, TTeclasCampo::Digitos);
  }
  TControle& nome_impressora = Edit("edtnome_impressora");
  nome_impressora.Enabled = false;
  nome_impressora.Hint = "Nome da impressora";
  Botao("btimpressora", "...");
  Lista("cbtipo_produto", TextosComplementos()).Hint = "Complementos";
  Lista("cbtipo_operacao_produto", TextosTipoProduto()).Hint = "Tipo de produto";
  TControle& add = Edit("edtcusto_add");
  add.Hint = "Custo Add R$";
  TeclasDoCampo(add, TTeclasCampo::Numero);
  for (const auto& c : {std::pair{"edtcofins", "COFINS R$"}, std::pair{"edtpis", "PIS R$"},
                        std::pair{"edticms", "ICMS R$"}, std::pair{"edttotal", "Total R$"},
                        std::pair{"edtmargem_prevista", "Margem a partir da previsão %"}}) {
    TControle& e = Edit(c.first);
    e.Hint = c.second;
    e.Enabled = false;
  }
  Rotulo("lbprevisao", "-> Informações previstas aplicadas sobre unidade do item");
  // The forecast fields stay hidden until bttribprevistosClick has a result. RecalcularPeloPreco
  // later reads the visibility of edtcofins to know whether the forecast is in use.
  for (const char* n : {"edtcusto_add", "edtcofins", "edtpis", "edticms", "edttotal",
                        "edtmargem_prevista", "lbprevisao"})
    C(n).Visible = false;
  // Hidden holder of the product code. Empty means that the product is not saved yet, and whatever
  // fills it turns the next save into an update of that product.
  TControle& codigo = Edit("edtcodigo");
  codigo.Visible = false;
  Rotulo("pnembalagem", "Este produto é uma embalagem contendo").Visible = false;
  Rotulo("lbembalagem").Visible = false;
  Botao("btdesembalar", "Desembalar").Visible = false;
  Botao("btsalvar", "&Salvar").OnClick = [this] { btsalvarClick(); };
  Botao("btvoltar", "ESC - Voltar").OnClick = [this] { Close(mrCancel); };
  Botao("btnovo", "INS - Novo").OnClick = [this] { btnovoClick(); };
  Botao("btclonar", "C&lonar").OnClick = [this] { btclonarClick(); };
  Botao("btembalagem", "&Embalagem").OnClick = [this] { btembalagemClick(); };
  Botao("btdadostrib", "Dados Trib.").OnClick = [this] { btdadostribClick(); };
  Botao("bttribprevistos", "Trib. Previstos").OnClick = [this] { bttribprevistosClick(); };
  C("btdesembalar").OnClick = [this] { btdesembalarClick(); };
  C("btprocurar").OnClick = [this] { btprocurarClick(); };
  C("btdescricao_remota").OnClick = [this] { btdescricao_remotaClick(); };
  C("bthistorico_ncm").OnClick = [this] { bthistorico_ncmClick(); };
  C("btcest").OnClick = [this] { btcestClick(); };
  C("btlinha").OnClick = [this] { btlinhaClick(); };
  C("btimpressora").OnClick = [this] { btimpressoraClick(); };
  C("cbbalanca").OnClick = [this] { cbbalancaClick(); };
  TeclasDosCampos();
}

// Enter moves to the next name in Ordem, except in the four fields whose own handler does a
// look-up and then places the focus itself. Insert and F3 are handled here; for other keys the
// handler returns false to say that it did not take them.
void Tfrmcadprod::TeclasDosCampos() {
  auto nav = std::make_shared<TNavegacao>(*this, Ordem());
  nav->AoEnter = [this, nav](const std::string& campo) {
    if (campo == "edtprocurar") return btprocurarClick();
    if (campo == "edtbarra") return edtbarraEnter();
    if (campo == "edtncm") return edtncmEnter();
    if (campo == "edtimpressora") return edtimpressoraEnter();
    nav->Proximo(campo);
  };
  nav->Ligar([this] { Close(mrCancel); },
             [this](int Key, TShiftState) {
               if (Key == vk::Insert)
                 btnovoClick();
               else if (Key == vk::F(3))
                 SetFocus("edtprocurar");
               else
                 return false;
               return true;
             });
  // The navigation lives as long as the handlers that hold it.
  for (const auto& nome : Ordem()) {
    TControle& c = C(nome.c_str());
    // Cost and margin determine the price, while leaving another edit field derives the margin
    // from the price. The lists and the check box, whose names start with "cb", get no exit
    // handler.
    if (nome == "edtcusto" || nome == "edtmargem") {
      c.OnExit = [this] { RecalcularPeloCusto(); };
    } else if (nome.rfind("edt", 0) == 0) {
      c.OnExit = [this] { RecalcularPeloPreco(); };
    }
  }
}

void Tfrmcadprod::Titulo(bool inclusao) {
  C("lbtitulo").Text = inclusao ? "Inclusão de ítem - Produto" : "Alteração de ítem - Produto";
}

// Clearing edtcodigo is what makes the next save an insert. The operation type and the additional
// cost are not touched here, so a caller that wants them reset does it itself, as FormActivate
// does with the type.
void Tfrmcadprod::Limpar() {
  for (const char* n : {"edtprocurar", "edtdescricao", "edtun", "edtbarra", "edtmarca", "edtref",
                        "edttouch_ordem", "edtlinha", "edtncm", "edtcest", "edtvalidade",
                        "edtcodigo_balanca", "edtimpressora", "edtnome_impressora", "edtcodigo"})
    C(n).Text.clear();
  for (const char* n : {"edtcusto", "edtvenda", "edtvalor_minimo_de_venda", "edtmargem", "edtqtde"})
    C(n).Text = Dinheiro(0);
  C("cborigem").ItemIndex = 0;
  C("cbtipo_produto").ItemIndex = 0;
  C("cbbalanca").Checked = false;
  C("pnembalagem").Visible = false;
  C("lbembalagem").Visible = false;
  C("btdesembalar").Visible = false;
}

void Tfrmcadprod::FormActivate() {
  auto& prod = P.tblprod();
  if (!prod.Active()) prod.Open();
  // produto_codigo names the product to open, and the search is skipped when tblprod already
  // stands on it. When it is empty, the current row is used as it is.
  if (!produto_codigo.empty() &&
      (!P.CodigoAtual() || std::to_string(*P.CodigoAtual()) != produto_codigo))
    prod.Locate("codigo", platform::TVariant(static_cast<int>(TextoParaValor(produto_codigo))), 0);
  // A setting decides whether the stock quantity may be typed. SalvarCadastro reads Enabled back
  // to decide whether an update writes qtde at all.
  C("edtqtde").Enabled =
      TextoParaBool(P.Texto({"select PRODUTOS_Alterar_Qtde_Manual from sistema", {}}));
  Limpar();
  C("cbtipo_operacao_produto").ItemIndex = 0;
  if (!novo && P.CodigoAtual()) {
    Titulo(false);
    CarregarProduto(true);
  }
  // This branch copies the descriptive fields, prices, tax classification and printer. It does not
  // copy barcode and reference, which belong to a single product, and the stock starts at zero.
  if (clone && P.CodigoAtual()) {
    Titulo(true);
    novo = true;
    C("edtdescricao").Text = TextoCampo(prod, "descricao");
    C("edtun").Text = TextoCampo(prod, "un");
    C("edtmarca").Text = TextoCampo(prod, "marca");
    C("edtcusto").Text = Quantidade(NumeroCampo(prod, "custo"));
    C("edtvenda").Text = Quantidade(NumeroCampo(prod, "venda"));
    C("edtvalor_minimo_de_venda").Text = Quantidade(NumeroCampo(prod, "valor_minimo_de_venda"));
    const double custo = NumeroCampo(prod, "custo");
    // The margin is taken over the cost: a cost of 8 and a price of 10 give 25. With a cost of
    // zero or less the zero already in the field stays, which avoids dividing by zero.
    if (custo > 0)
      C("edtmargem").Text = Dinheiro((NumeroCampo(prod, "venda") - custo) / custo * 100.0);
    C("edtncm").Text = TextoCampo(prod, "ncm");
    C("edtcest").Text = TextoCampo(prod, "CEST");
    C("edtimpressora").Text = TextoCampo(prod, "impressora");
    C("edtnome_impressora").Text = TextoCampo(prod, "desc_impressora");
    C("cbtipo_produto").ItemIndex = std::clamp(InteiroCampo(prod, "Tipo_Produto"), 0, 2);
    C("edtqtde").Text = Dinheiro(0);
    // The clone copies the source's tax row when it has one.
    temdadostributarios = P.Existe({"select codigo from prod6 where codigo=:codigo",
                                    {{"codigo", std::int64_t{*P.CodigoAtual()}}}});
  } else {
    temdadostributarios = false;
  }
  if (novo && !clone) {
    Titulo(true);
    SetFocus("edtprocurar");
  } else {
    SetFocus("edtdescricao");
  }
}

// Opening a product passes completo as true. The searches pass false, so that the operation type
// and the additional cost already on the form survive. As edtcodigo is filled in both cases, a
// product found by a search is updated by the next save, even if the form was opened for a new
// one.
void Tfrmcadprod::CarregarProduto(bool completo) {
  auto& prod = P.tblprod();
  C("edtcodigo").Text = TextoCampo(prod, "codigo");
  C("edtref").Text = TextoCampo(prod, "ref");
  C("edttouch_ordem").Text = TextoCampo(prod, "touch_ordem");
  C("edtlinha").Text = TextoCampo(prod, "linha");
  C("edtdescricao").Text = TextoCampo(prod, "descricao");
  C("edtun").Text = TextoCampo(prod, "un");
  C("edtbarra").Text = TextoCampo(prod, "barra");
  C("edtmarca").Text = TextoCampo(prod, "marca");
  const double custo = NumeroCampo(prod, "custo"), venda = NumeroCampo(prod, "venda");
  C("edtcusto").Text = Quantidade(custo);
  C("edtvenda").Text = Quantidade(venda);
  C("edtvalor_minimo_de_venda").Text = Quantidade(NumeroCampo(prod, "valor_minimo_de_venda"));
  C("edtqtde").Text = Quantidade(NumeroCampo(prod, "qtde"));
  // A stored value outside the range is pulled to its nearest end before it selects an item: an
  // origem of 9 selects item 7, and saving then stores 7.
  C("cborigem").ItemIndex = std::clamp(InteiroCampo(prod, "origem"), 0, 7);
  C("edtncm").Text = TextoCampo(prod, "ncm");
  C("edtcest").Text = TextoCampo(prod, "CEST");
  C("cbbalanca").Checked = FlagCampo(prod, "balanca");
  C("edtcodigo_balanca").Text = TextoCampo(prod, "codigo_balanca");
  C("edtvalidade").Text = TextoCampo(prod, "validade");
  C("edtimpressora").Text = TextoCampo(prod, "impressora");
  C("edtnome_impressora").Text = TextoCampo(prod, "desc_impressora");
  C("cbtipo_produto").ItemIndex = std::clamp(InteiroCampo(prod, "Tipo_Produto"), 0, 2);
  C("edtmargem").Text = custo > 0 ? Dinheiro((venda - custo) / custo * 100.0) : Dinheiro(0);
  // A product marked for the scale but without a scale code is offered its barcode, read as a
  // number: "00123" becomes 123. A barcode with letters or more than 15 digits leaves the field
  // empty.
  if (C("cbbalanca").Checked && T("edtcodigo_balanca").empty())
    if (const auto n = Inteiro(T("edtbarra"))) C("edtcodigo_balanca").Text = std::to_string(*n);
  if (completo) {
    C("cbtipo_operacao_produto").ItemIndex =
        std::clamp(InteiroCampo(prod, "tipo_operacao_produto"), 0, 3);
    C("edtcusto_add").Text = Quantidade(NumeroCampo(prod, "custo_add"));
  }
  // Reads edtcodigo, so it has to come after that field is filled.
  MostrarEmbalagem();
  Titulo(false);
}

// Works from the code on the form and not from tblprod, so an unsaved product shows no pack. The
// left join still gives a row when the unit's own product row is gone, and the pack can then still
// be undone.
void Tfrmcadprod::MostrarEmbalagem() {
  const auto codigo = Inteiro(T("edtcodigo"));
  bool tem = false;
  if (codigo) {
    TConsulta c(P.dm.dbdados);
    auto& q =
        c.Abrir({"select prod1.qtde,produtos.ref,produtos.descricao,produtos.un,"
                 "produtos.venda,produtos.barra from prod1 left join produtos on "
                 "produtos.codigo=prod1.codigo_da_composicao where prod1.codigo=:codigo",
                 {{"codigo", std::int64_t{*codigo}}}});
    if (!q.Eof()) {
      tem = true;
      C("lbembalagem").Text = Quantidade(NumeroCampo(q, "qtde")) + " x " + TextoCampo(q, "ref") +
                              " " + TextoCampo(q, "descricao") + " " + TextoCampo(q, "un") +
                              " R$ " + Dinheiro(NumeroCampo(q, "venda")) + " " +
                              TextoCampo(q, "barra");
    }
    q.Close();
  }
  for (const char* n : {"pnembalagem", "lbembalagem", "btdesembalar"}) C(n).Visible = tem;
}

void Tfrmcadprod::btnovoClick() {
  novo = true;
  Titulo(true);
  // The operation type and the additional cost carry over to the next product, which suits
  // entering several similar ones in a row.
  const int tipo = C("cbtipo_operacao_produto").ItemIndex;
  const std::string add = T("edtcusto_add");
  Limpar();
  C("cbtipo_operacao_produto").ItemIndex = tipo;
  C("edtcusto_add").Text = add;
  SetFocus("edtprocurar");
}

// Makes a new product out of the one on the form without reloading anything: the fields not
// cleared keep what was typed, and the empty edtcodigo leads to an insert. Whether there is a tax
// row to copy is asked for the product tblprod stands on, the same one SalvarCadastro later takes
// as the source.
void Tfrmcadprod::btclonarClick() {
  for (const char* n : {"edtcodigo", "edtbarra", "edtref", "edtmarca"}) C(n).Text.clear();
  C("edtqtde").Text = Dinheiro(0);
  novo = true;
  Titulo(true);
  const auto codigo = P.CodigoAtual();
  temdadostributarios = codigo && P.Existe({"select codigo from prod6 where codigo=:codigo",
                                            {{"codigo", std::int64_t{*codigo}}}});
  C("pnembalagem").Visible = C("lbembalagem").Visible = C("btdesembalar").Visible = false;
}

// Tries the local register first, then the supplier service, and last uses the text as typed. The
// service is asked only for a valid GTIN, and an answer that is not definido falls through to the
// last step.
void Tfrmcadprod::btprocurarClick() {
  const std::string texto = Aparar(T("edtprocurar"));
  if (texto.empty()) return SetFocus("edtdescricao");
  if (P.buscas.LocalizaProduto(texto)) {
    CarregarProduto(false);
    return SetFocus("edtdescricao");
  }
  if (ValidaGTIN(texto)) {
    const TCadastro_prod p = P.servicos.fornecedor->Consultar_Produto_Servico(texto);
    if (p.definido) {
      PreencherDoFornecedor(p, false);
      return SetFocus("edtdescricao");
    }
  }
  // A 13-character text goes to the barcode if it is a valid GTIN, otherwise to the reference.
  // Texts of other lengths are not copied, and the user goes on at the barcode field.
  if (texto.size() == 13) {
    C(ValidaGTIN(texto) ? "edtbarra" : "edtref").Text = texto;
    SetFocus("edtdescricao");
  } else {
    SetFocus("edtbarra");
  }
}

// What the user has typed wins: a supplier value goes only into a blank field. The exception is
// the description when descricao_do_fornecedor is true, as it is when the user asked for a
// description.
void Tfrmcadprod::PreencherDoFornecedor(const TCadastro_prod& p, bool descricao_do_fornecedor) {
  std::string descricao = p.descricao;
  if (p.descricoes && !p.descricoes->empty()) {
    // When descriptions come as a list, one is chosen from it; an empty choice keeps p.descricao.
    const TDescricaoEscolhida escolhida = BuscaDescricao(*p.descricoes, {}, 0);
    if (!escolhida.linha.empty()) descricao = escolhida.linha;
  }
  const auto vazio = [this](const char* nome, const std::string& valor) {
    if (Aparar(T(nome)).empty()) C(nome).Text = Maiusculas(valor);
  };
  if (descricao_do_fornecedor)
    C("edtdescricao").Text = Maiusculas(descricao);
  else
    vazio("edtdescricao", descricao);
  vazio("edtun", p.un);
  vazio("edtbarra", p.barra);
  vazio("edtmarca", p.marca);
  vazio("edtref", p.ref);
  vazio("edtncm", p.ncm);
  vazio("edtcest", p.cest);
}

void Tfrmcadprod::btdescricao_remotaClick() {
  const std::string descricao = Aparar(T("edtdescricao"));
  // The length is taken after trimming, so spaces at the ends do not help to reach 15, and a short
  // text never gets to the service.
  if (descricao.size() < 15) {
    Bipe();
    Alerta("Pesquisa não realizada. É necessário minimo de 15 caracteres !", 0);
    return;
  }
  const TCadastro_prod p = P.servicos.fornecedor->Consultar_Descricao_Produto(descricao);
  if (!p.definido) {
    Bipe();
    Alerta(p.obs, 0);
    return;
  }
  PreencherDoFornecedor(p, true);
  SetFocus("edtdescricao");
}

void Tfrmcadprod::bthistorico_ncmClick() {
  if (Aparar(T("edtbarra")).empty()) {
    Bipe();
    Alerta("Falta o código de barras para fazer a consulta no servidor !", 0);
    return;
  }
  const TNCM_CEST r = P.servicos.fornecedor->Consultar_Historico_NCM(
      T("edtbarra"), T("edtdescricao"), T("edtncm"), T("edtcest"));
  // Each code is replaced only by a non-empty answer, so a reply with just the NCM keeps the CEST
  // that is on the form.
  if (!r.NCM.empty()) C("edtncm").Text = r.NCM;
  if (!r.CEST.empty()) C("edtcest").Text = r.CEST;
}

// Enter on a filled NCM looks the CEST up again and replaces the one on the form, even with an
// empty result; a blank NCM leaves it alone. The focus then passes over the fields that lie
// between the two in Ordem.
void Tfrmcadprod::edtncmEnter() {
  if (!Aparar(T("edtncm")).empty()) C("edtcest").Text = P.buscas.BuscaCEST(Aparar(T("edtncm")));
  SetFocus("edtcodigo_balanca");
}

void Tfrmcadprod::btcestClick() {
  if (Aparar(T("edtncm")).empty()) return;
  C("edtcest").Text = P.buscas.BuscaCEST(Aparar(T("edtncm")));
  if (T("edtcest").empty()) {
    Bipe();
    Alerta("Este NCM não possui nenhum código CEST para vincular !", 0);
  }
}

void Tfrmcadprod::btlinhaClick() {
  const std::string linha = SelecionaLinha(P);
  if (!linha.empty()) C("edtlinha").Text = linha;
}

void Tfrmcadprod::btimpressoraClick() {
  const auto escolhida = Selecionar_Impressora(P);
  if (!escolhida) return;
  C("edtimpressora").Text = std::to_string(escolhida->first);
  C("edtnome_impressora").Text = escolhida->second;
}

void Tfrmcadprod::edtimpressoraEnter() {
  const auto codigo = Inteiro(T("edtimpressora"));
  if (Aparar(T("edtimpressora")).empty()) {
    C("edtimpressora").Text.clear();
    C("edtnome_impressora").Text.clear();
    return SetFocus("edtncm");
  }
  TConsulta c(P.dm.dbdados);
  auto& q = c.Abrir({"select codigo,descricao from impressoras where codigo=:codigo",
                     {{"codigo", std::int64_t{codigo.value_or(-1)}}}});
  // Text that is not a number is looked up as -1 and also fails the test on codigo, so it is
  // reported like an unknown printer.
  const bool achou = codigo && !q.Eof();
  if (achou) C("edtnome_impressora").Text = TextoCampo(q, "descricao");
  q.Close();
  if (achou) return SetFocus("edtncm");
  Bipe();
  Alerta("Código da impressora não localizado !", 0);
  C("edtimpressora").Text.clear();
}

// LocalizaProduto leaves the product it finds current in tblprod, so the codes can be compared
// afterwards: finding the very product on the form is no duplicate. If the user declines to load
// the other one, the barcode stays in the field and is tested again on saving.
void Tfrmcadprod::edtbarraEnter() {
  const std::string barra = Aparar(T("edtbarra"));
  if (!barra.empty() && P.buscas.LocalizaProduto(barra) &&
      TextoCampo(P.tblprod(), "codigo") != Aparar(T("edtcodigo"))) {
    Bipe();
    if (Alerta("O cadastro já foi realizado. Carregar ?!", 1)) {
      CarregarProduto(false);
      return SetFocus("edtdescricao");
    }
  }
  SetFocus("edtmarca");
}

// Marking the product for the scale drops a barcode that is not a valid GTIN. If the field is
// still empty on saving, SalvarCadastro generates an internal one.
void Tfrmcadprod::cbbalancaClick() {
  if (C("cbbalanca").Checked && !ValidaGTIN(Aparar(T("edtbarra")))) C("edtbarra").Text.clear();
}

// Derives the price: a cost of 10 and a margin of 35 give 13.5, rounded to three decimals. With a
// cost of zero or less the typed price stays and the margin goes to zero. The texts are also
// written back through Quantidade, so a number typed in another form is shown uniformly.
void Tfrmcadprod::RecalcularPeloCusto() {
  const double custo = TextoParaValor(T("edtcusto"));
  const double margem = TextoParaValor(T("edtmargem"));
  C("edtcusto").Text = Quantidade(custo);
  C("edtmargem").Text = Quantidade(margem);
  if (custo > 0)
    C("edtvenda").Text = Quantidade(platform::RoundABNT(custo * (1 + margem / 100.0), 3));
  else
    C("edtmargem").Text = Quantidade(0);
  C("edtvenda").Text = Quantidade(TextoParaValor(T("edtvenda")));
  C("edtqtde").Text = Quantidade(TextoParaValor(T("edtqtde")));
}

// Derives the margin from the price: a cost of 10 and a price of 12.5 give 25. It runs on leaving
// any edit field of Ordem other than cost and margin, even when no price has changed.
void Tfrmcadprod::RecalcularPeloPreco() {
  const double custo = TextoParaValor(T("edtcusto")), venda = TextoParaValor(T("edtvenda"));
  C("edtcusto").Text = Quantidade(custo);
  C("edtvenda").Text = Quantidade(venda);
  C("edtvalor_minimo_de_venda").Text = Quantidade(TextoParaValor(T("edtvalor_minimo_de_venda")));
  C("edtmargem").Text = custo > 0 ? Dinheiro((venda - custo) / custo * 100.0) : Dinheiro(0);
  C("edtqtde").Text = Quantidade(TextoParaValor(T("edtqtde")));
  // A saved product with a blank reference gets the default one built from its code. An unsaved
  // product has no code yet and receives its reference in SalvarCadastro.
  if (Aparar(T("edtref")).empty() && !Aparar(T("edtcodigo")).empty())
    C("edtref").Text = ReferenciaPadrao(Inteiro(T("edtcodigo")).value_or(0));
  // Visible forecast fields mean that a forecast was already made, so it is refreshed with the
  // values just left.
  if (C("edtcofins").Visible) bttribprevistosClick();
}

// Returns false in every case, so that a caller can report the problem and fail in a single return
// statement.
bool Tfrmcadprod::Recusar(const std::string& mensagem) {
  Bipe();
  Alerta(mensagem, 0);
  return false;
}

// With a code, any other product holding the text as its barcode blocks it, deleted or not.
// Without one, a product that is not deleted blocks it, while deleted ones lead to the question
// whether to restore. An empty text is free, as a barcode is generated later.
bool Tfrmcadprod::VerificaBarraDisponivel(const std::string& texto, const std::string& codigo) {
  if (texto.empty()) return true;
  if (!codigo.empty())
    return !P.Existe({"select codigo from produtos where barra=:barra and codigo<>:codigo",
                      {{"barra", texto}, {"codigo", std::int64_t{Inteiro(codigo).value_or(-1)}}}});
  TConsulta c(P.dm.dbdados);
  auto& q = c.Abrir({"select codigo,apagado from produtos where barra=:barra", {{"barra", texto}}});
  if (q.Eof()) {
    q.Close();
    return true;
  }
  // A product that is not deleted keeps its barcode to itself: look-ups take
  // the first match, so a second one could never be scanned.
  int apagado = -1;
  for (; !q.Eof(); q.Next())
    if (!FlagCampo(q, "apagado")) {
      q.Close();
      return false;
    } else if (apagado < 0) {
      apagado = InteiroCampo(q, "codigo");
    }
  q.Close();
  if (!Alerta("Produto cadastrado e apagado, Deseja restaurar?", 1)) return false;
  // SalvarCadastro reads edtcodigo after the checks, so filling it here turns the save in progress
  // into an update of the first deleted product found, with the values now on the form.
  C("edtcodigo").Text = std::to_string(apagado);
  return true;
}

int Tfrmcadprod::ProximoCodigoBarras() { return TContadores(P.dm.dbdados).ProximoCodigoBarras(); }

// The value passed in is tried first. sequencia is changed for the caller too: on an insert the
// number that gave the free barcode also becomes the candidate for the product code and the
// default reference. After 1000 taken barcodes it throws, and nothing has been written to produtos
// by then.
std::string Tfrmcadprod::BarraInternaLivre(int& sequencia) {
  // Every row counts, deleted ones too: a taken barcode moves on to the
  // next counter value.
  for (int tentativa = 0; tentativa < 1000; ++tentativa) {
    const std::string barra = CodigoBarrasInterno(sequencia, platform::Now());
    if (!P.Existe({"select codigo from produtos where barra=:barra", {{"barra", barra}}}))
      return barra;
    sequencia = ProximoCodigoBarras();
  }
  throw std::runtime_error("Não foi possível gerar um código de barras livre !");
}

// The code is compared without leading zeros, so "007" collides with a stored "7". For an unsaved
// product -1 stands for no code to leave out, and a text that is not a number occupies nothing.
bool Tfrmcadprod::BalancaOcupada(const std::string& texto) {
  const auto balanca = Inteiro(texto);
  if (!balanca) return false;
  TParametrosSQL v;
  v.push_back({"balanca", std::to_string(*balanca)});
  v.push_back({"codigo", std::int64_t{Inteiro(T("edtcodigo")).value_or(-1)}});
  return P.Existe(
      {"select codigo from produtos where codigo_balanca=:balanca and codigo<>:codigo", v});
}

// Adjusts the form before judging it, then returns the message of a failed check, or an empty text
// when the product may be saved.
std::string Tfrmcadprod::VerificarCadastro() {
  // A minimum above the selling price is reset, not refused: with a price of 10, a minimum of 12
  // becomes 0.
  if (TextoParaValor(T("edtvenda")) < TextoParaValor(T("edtvalor_minimo_de_venda")))
    C("edtvalor_minimo_de_venda").Text = Dinheiro(0);
  if (C("cbtipo_operacao_produto").ItemIndex < 0) C("cbtipo_operacao_produto").ItemIndex = 0;
  if (C("cbtipo_produto").ItemIndex < 0) C("cbtipo_produto").ItemIndex = 0;
  const std::string barra = Aparar(T("edtbarra"));
  const std::string ref = Aparar(T("edtref"));
  const std::string ncm = Aparar(T("edtncm"));
  const std::string cest = Aparar(T("edtcest"));
  const std::string balanca = Aparar(T("edtcodigo_balanca"));
  std::string erro;
  // Has to come first in the chain: it may fill edtcodigo by restoring a deleted product, and the
  // scale code and reference checks below must then leave out that same product.
  if (!VerificaBarraDisponivel(barra, Aparar(T("edtcodigo")))) {
    erro = "Produto já cadastrado !!";
  } else if (!barra.empty() && !ValidaGTIN(barra)) {
    erro = "O código de barras digitado é inválido !!";
  } else if (BalancaOcupada(balanca)) {
    erro = "O código definido para balança já existe no cadastro !!";
  } else if (!ncm.empty() && (ncm.size() != 8 || !ContemSoDigitos(ncm))) {
    erro = "O NCM digitado é inválido !!";
  } else if (!cest.empty() && (cest.size() != 7 || !ContemSoDigitos(cest))) {
    erro = "O código CEST está em formato inválido (7 dígitos numéricos) !!";
  } else if (C("cbbalanca").Checked && Inteiro(balanca).value_or(0) == 0) {
    // A scale code of 0 and a text that is not a number both count as missing here.
    erro = "Falta o código da balança do produto marcado para pesagem !!";
  } else if (!VerificaBarraDisponivel(ref, Aparar(T("edtcodigo")))) {
    // This test compares the reference with the barcodes of the products. A reference equal to
    // another product's barcode would let one search text mean two products.
    erro = "Produto já cadastrado !!";
  }
  // Stands outside the chain, so a missing description replaces whatever message was found before.
  if (Aparar(T("edtdescricao")).empty()) erro = "Está faltando a descrição do produto !";
  return erro;
}

// Runs the checks, gathers the values and then updates or inserts. Both ways end by reopening
// tblprod on the saved product and writing the final code, barcode and reference back to the form.
bool Tfrmcadprod::SalvarCadastro() {
  const std::string erro = VerificarCadastro();
  if (!erro.empty()) return Recusar(erro);
  const std::string barra = Aparar(T("edtbarra"));
  const std::string ref = Aparar(T("edtref"));
  const std::string balanca = Aparar(T("edtcodigo_balanca"));

  const std::string preco_texto = T("edtvenda");
  // Must be read after VerificarCadastro, which can fill edtcodigo when a deleted product is
  // restored.
  const auto codigo = Inteiro(T("edtcodigo"));
  const bool qtde_manual = C("edtqtde").Enabled;
  std::string barra_final = barra, ref_final = ref;
  TParametrosSQL valores;
  const auto valor = [&valores](const char* nome, TValorSQL v) {
    valores.push_back({nome, std::move(v)});
  };
  valor("descricao", Maiusculas(T("edtdescricao")));
  valor("un", Maiusculas(T("edtun")));
  valor("marca", Maiusculas(T("edtmarca")));
  valor("linha", Maiusculas(T("edtlinha")));
  valor("touch_ordem", T("edttouch_ordem"));
  valor("ncm", T("edtncm"));
  valor("cest", T("edtcest"));
  valor("custo", TextoParaValor(T("edtcusto")));
  valor("venda", TextoParaValor(T("edtvenda")));
  valor("minimo", TextoParaValor(T("edtvalor_minimo_de_venda")));
  valor("custo_add", TextoParaValor(T("edtcusto_add")));
  valor("qtde", TextoParaValor(T("edtqtde")));
  // A list without a choice has index -1, which is stored as 0.
  valor("origem", std::int64_t{std::max(0, C("cborigem").ItemIndex)});
  valor("balanca", C("cbbalanca").Checked);
  valor("validade", std::int64_t{Inteiro(T("edtvalidade")).value_or(0)});
  valor("codigo_balanca", TextoOuNulo(Inteiro(balanca)));
  valor("tipo_produto", std::int64_t{C("cbtipo_produto").ItemIndex});
  valor("tipo_operacao", std::int64_t{C("cbtipo_operacao_produto").ItemIndex});
  valor("agora", TDataHoraSQL{platform::Now()});
  valor("impressora", InteiroOuNulo(Inteiro(T("edtimpressora"))));

  // This list serves the update, while the insert has its own in colunas and marcas. A new column
  // needs all three plus its entry in valores. barra, ref and codigo are added to valores in each
  // branch, because they are settled there.
  const char* kColunas =
      "descricao=:descricao,un=:un,barra=:barra,marca=:marca,linha=:linha,ref=:ref,"
      "touch_ordem=:touch_ordem,ncm=:ncm,CEST=:cest,custo=:custo,venda=:venda,"
      "valor_minimo_de_venda=:minimo,custo_add=:custo_add,origem=:origem,balanca=:balanca,"
      "validade=:validade,codigo_balanca=:codigo_balanca,Tipo_Produto=:tipo_produto,"
      "tipo_operacao_produto=:tipo_operacao,data_hora_ultima_alteracao=:agora,"
      "impressora=:impressora";
  int salvo = 0;
  if (codigo) {
    Gravar_log("ALTERAÇÃO - SALVAR PRODUTO - " + T("edtdescricao") + " " + barra + " R$ " +
               preco_texto);
    if (ref_final.empty()) ref_final = ReferenciaPadrao(*codigo);
    if (barra_final.empty()) {
      // An update needs a counter number only to replace a blank barcode; the product keeps its
      // code.
      int sequencia = ProximoCodigoBarras();
      barra_final = BarraInternaLivre(sequencia);
    }
    valores.push_back({"barra", Maiusculas(barra_final)});
    valores.push_back({"ref", ref_final});
    valores.push_back({"codigo", std::int64_t{*codigo}});
    // Saving also removes the deleted mark, which is how a product the user agreed to restore
    // comes back.
    std::string sql = std::string("update produtos set ") + kColunas + ",apagado=false";
    // When the quantity may not be typed, its column is left out of the update, so stock moved by
    // others while the form was open is not overwritten with the old figure.
    if (qtde_manual) sql += ",qtde=:qtde";
    P.Gravar({{sql + " where codigo=:codigo", valores}});
    salvo = static_cast<int>(*codigo);
  } else {
    // Taken even when a barcode was typed, because the number is also the candidate for the
    // product code and the default reference.
    int sequencia = ProximoCodigoBarras();
    if (barra_final.empty()) barra_final = BarraInternaLivre(sequencia);
    const int maior =
        static_cast<int>(TextoParaValor(P.Texto({"select max(codigo) from produtos", {}})));
    // The counter gives the product code only when it lies above all existing codes. With a
    // highest code of 500, a counter of 501 is written as the code, while 480 is left out and the
    // table numbers the row itself.
    const bool com_codigo = sequencia > maior;
    if (ref_final.empty()) ref_final = ReferenciaPadrao(sequencia);
    Gravar_log("INCLUSÃO - SALVAR PRODUTO - " + T("edtdescricao") + " " + barra_final + " R$ " +
               preco_texto);
    // Converted before it is stored, because the select after the insert looks for the row by
    // exactly this text.
    barra_final = Maiusculas(barra_final);
    valores.push_back({"barra", barra_final});
    valores.push_back({"ref", ref_final});
    valores.push_back({"codigo", std::int64_t{sequencia}});
    const std::string colunas =
        "descricao,un,barra,marca,linha,ref,touch_ordem,ncm,CEST,custo,venda,"
        "valor_minimo_de_venda,custo_add,qtde,origem,balanca,validade,codigo_balanca,"
        "Tipo_Produto,tipo_operacao_produto,data_hora_ultima_alteracao,impressora,apagado";
    const std::string marcas =
        ":descricao,:un,:barra,:marca,:linha,:ref,:touch_ordem,:ncm,:cest,:custo,:venda,"
        ":minimo,:custo_add,:qtde,:origem,:balanca,:validade,:codigo_balanca,:tipo_produto,"
        ":tipo_operacao,:agora,:impressora,false";
    // The source of a clone's tax row is the product tblprod stands on now. It has to be noted
    // before ReabrirEm moves the table to the new product.
    const int fonte = P.CodigoAtual().value_or(0);
    // The insert, the reading of the code and the copy of the tax row share one transaction, so a
    // clone is not left stored without its tax row if the copy fails.
    EmTransacao(P.dm.dbdados, [&] {
      TConsulta c(P.dm.dbdados);
      // valores holds codigo in both cases, though only the first text has a marker for it, hence
      // the pass through SoMarcados.
      c.Executar(SoMarcados(
          {com_codigo
               ? "insert into produtos(codigo," + colunas + ") values(:codigo," + marcas + ")"
               : "insert into produtos(" + colunas + ") values(" + marcas + ")",
           valores}));
      // The row may have been numbered by the table, so its code is read back through the barcode,
      // which the checks above found free or which was just generated.
      salvo = static_cast<int>(TextoParaValor(
          c.Texto({"select codigo from produtos where barra=:barra", {{"barra", barra_final}}})));
      if (temdadostributarios && fonte > 0) c.Executar(CopiaTributos(c, fonte, salvo));
    });
  }
  // The saved product becomes current; when the browser's filter hides it,
  // the code field still takes its own code, never another product's.
  if (!P.ReabrirEm(salvo)) P.tblprod().Last();
  // With the final values on the form, a second save updates this product and does not insert
  // another.
  C("edtcodigo").Text = std::to_string(salvo);
  C("edtbarra").Text = barra_final;
  C("edtref").Text = ref_final;
  novo = false;
  Titulo(false);
  return true;
}

// With chamada_do_cadastro the form stays open and is cleared for the next product. Otherwise it
// closes with mrOk, which sets a save apart from the mrCancel of leaving. A refused save keeps the
// form open as it stands.
void Tfrmcadprod::btsalvarClick() {
  if (!SalvarCadastro()) return;
  if (chamada_do_cadastro)
    btnovoClick();
  else
    Close(mrOk);
}

// The pack screen receives only P, so the product has to be saved and current in tblprod first;
// SalvarCadastro takes care of both.
void Tfrmcadprod::btembalagemClick() {
  if (!SalvarCadastro()) return;
  Tfrmembalagem embalagem(P);
  Exibir(embalagem);
  FormActivate();
  Close(mrOk);
}

void Tfrmcadprod::btdesembalarClick() {
  const auto codigo = Inteiro(T("edtcodigo"));
  // prod1 is asked again at the click, so a pack already undone elsewhere ends here without a
  // question.
  if (!codigo || !P.Existe({"select codigo from prod1 where codigo=:codigo",
                            {{"codigo", std::int64_t{*codigo}}}}))
    return;
  Bipe();
  if (!Alerta("A embalagem será desfeita ?!", 1)) return;
  // The statement deletes only the link between pack and unit; the two product rows are not part
  // of it. MostrarEmbalagem then reads prod1 again and hides the panel.
  P.Gravar({{"delete from prod1 where codigo=:codigo", {{"codigo", std::int64_t{*codigo}}}}});
  MostrarEmbalagem();
}

void Tfrmcadprod::btdadostribClick() {
  const auto codigo = Inteiro(T("edtcodigo"));
  if (!codigo) {
    Bipe();
    Alerta("O cadastro do produto ainda não está salvo !", 0);
    return;
  }
  // The tax screen is given only P and no code, so tblprod is first brought to the product on the
  // form if a search has left it on another row.
  if (!P.CodigoAtual() || *P.CodigoAtual() != *codigo) P.ReabrirEm(static_cast<int>(*codigo));
  Tfrmdadosprod dados(P);
  Exibir(dados);
}

// Gathers prices, tax row and settings, lets PrevisaoTributos calculate and shows the result
// without storing anything. Prices come from the form, so the forecast follows unsaved changes,
// while the rates come from prod6. A product that is unsaved or has no tax row goes in without
// rates of its own.
void Tfrmcadprod::bttribprevistosClick() {
  const double venda = TextoParaValor(T("edtvenda"));
  if (!(venda > 0)) {
    Alerta("Valor de venda zerado, impossível calcular!", 0);
    return;
  }
  TPrevisaoEntrada e;
  e.venda = venda;
  e.custo = TextoParaValor(T("edtcusto"));
  e.custo_add = TextoParaValor(T("edtcusto_add"));
  // Any modalidade other than 0 sets regime_geral.
  e.regime_geral = TextoParaValor(P.TextoConfignf("modalidade")) != 0;
  e.omitir_icms_efetivo = P.FlagPath("Omitir_ICMS_Efetivo");
  std::string anp;
  if (const auto codigo = Inteiro(T("edtcodigo"))) {
    TConsulta c(P.dm.dbdados);
    auto& q =
        c.Abrir({"select * from prod6 where codigo=:codigo", {{"codigo", std::int64_t{*codigo}}}});
    if (!q.Eof()) {
      e.cst_icms = Aparar(TextoCampo(q, "cst_icms"));
      e.icms = NumeroCampo(q, "icms");
      e.red_bc = NumeroCampo(q, "red_bc");
      e.pis = NumeroCampo(q, "pis");
      e.cofins = NumeroCampo(q, "cofins");
      e.cst_pis_cofins = Aparar(TextoCampo(q, "cst_pis_cofins"));
      anp = Aparar(TextoCampo(q, "ANP"));
    }
    q.Close();
  }
  // The default code depends on whether the form has a CEST. An ANP code in the tax row overrides
  // that choice, so its test has to come after this one.
  e.cst_padrao =
      P.TextoConfignf(Aparar(T("edtcest")).empty() ? "NFCe_CSOSN_Sem_ST" : "NFCe_CSOSN_Com_ST");
  if (!anp.empty()) e.cst_padrao = P.TextoConfignf("NFCe_CSOSN_Produtos_Com_ANP");
  // The product's own code has priority; the setting only fills a blank.
  if (e.cst_pis_cofins.empty()) e.cst_pis_cofins = Aparar(P.TextoConfignf("PIS_COFINS_CST"));
  const auto r = PrevisaoTributos(e);
  C("edtcofins").Text = Quantidade(r->cofins);
  C("edtpis").Text = Quantidade(r->pis);
  C("edticms").Text = Quantidade(r->icms);
  C("edttotal").Text = Quantidade(r->total);
  C("edtmargem_prevista").Text = Dinheiro(r->margem);
  // A blank additional cost stays blank and is not turned into a typed zero.
  if (!Aparar(T("edtcusto_add")).empty()) C("edtcusto_add").Text = Quantidade(e.custo_add);
  // The first result reveals the whole group, including edtcusto_add, the one field in it that the
  // user can type in. From then on, leaving a field handled by RecalcularPeloPreco repeats the
  // forecast.
  for (const char* n : {"edtcusto_add", "edtcofins", "edtpis", "edticms", "edttotal",
                        "edtmargem_prevista", "lbprevisao"})
    C(n).Visible = true;
}

}  // namespace app
