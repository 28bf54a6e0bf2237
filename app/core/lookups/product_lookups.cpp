/*
 * Answers product and tax-classification questions against the tables and queries of one shared
 * data module. Some look-ups reopen `tblprod` and leave its cursor on the match, so the caller
 * reads the product from the table afterwards; others bind their values into a query held by a
 * local TConsultaAberta and return a plain value. The table, its filter and its index are shared
 * state: what one look-up sets stays in force for the next user of the table. The CEST and NCM
 * maintenance routines write to the database through transactions.
 */
#include "app/core/lookups/module_parts.h"
#include "app/core/lookups/product_lookups.h"

#include <charconv>
#include <cstdint>
#include <fstream>
#include <optional>

#include "app/core/base/app_errors.h"
#include "app/core/base/number_formats.h"
#include "app/core/data/data_module.h"
#include "app/core/lookups/filter_text.h"
#include "app/core/lookups/latin_text.h"
#include "app/core/lookups/open_query.h"
#include "app/core/services/script_transaction.h"
#include "platform/document_validator.h"

namespace app {

namespace {

// Both ReabreProdutos overloads set this filter, so a look-up that goes through them cannot land
// on a product flagged as deleted.
constexpr const char* kNaoApagados = "apagado<>true";

// A whole number of the text (blanks around it allowed); none otherwise.
std::optional<std::int32_t> Inteiro(std::string_view texto) {
  while (!texto.empty() && texto.front() == ' ') texto.remove_prefix(1);
  while (!texto.empty() && texto.back() == ' ') texto.remove_suffix(1);
  // std::from_chars accepts a minus sign but no plus, so the plus is taken off by hand: "+7" gives
  // 7.
  if (!texto.empty() && texto.front() == '+') texto.remove_prefix(1);
  std::int32_t valor = 0;
  const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
  // The parse must consume the whole text: "12a" stops at the "a" and is rejected, and 3000000000
  // fails because it does not fit 32 bits.
  if (texto.empty() || erro != std::errc() || fim != texto.data() + texto.size()) return std::nullopt;
  return valor;
}

}  // namespace

TBuscasProduto::TBuscasProduto(Tdm& dm, TEscolheCEST escolhe_cest) : dm_(dm), escolhe_cest_(std::move(escolhe_cest)) {}

rovida::TROVIDATable& TBuscasProduto::Produtos() { return Componente(dm_, "tblprod"); }

void TBuscasProduto::ReabreProdutos() { ReabreComFiltro(Produtos(), kNaoApagados); }

// The index and the filter are set while the table is closed, so the Open already works with both.
// FindKey searches the index chosen here, which is why each key search picks its index first.
void TBuscasProduto::ReabreProdutos(const char* indice) {
  auto& produtos = Produtos();
  produtos.Close();
  produtos.SetIndexName(indice);
  produtos.SetFilterText(kNaoApagados);
  produtos.SetFiltered(true);
  produtos.Open();
}

// The first match wins, so a text that is one product's barcode and another's reference finds the
// one with the barcode. The order of the three searches is therefore part of the result.
bool TBuscasProduto::LocalizaProduto(const std::string& codigo) {
  ReabreProdutos();
  auto& produtos = Produtos();
  if (produtos.Locate("barra", platform::TVariant(codigo), 0)) return true;
  if (produtos.Locate("ref", platform::TVariant(codigo), 0)) return true;
  return produtos.Locate("codigo_balanca", platform::TVariant(codigo), 0);
}

bool TBuscasProduto::LocalizaProdutoPorBarra(const std::string& barra) {
  ReabreProdutos("barra");
  auto& produtos = Produtos();
  // The lookup in the module may return null; the table is then skipped and the product search
  // goes on without it.
  if (auto* fotos = dm_.Table("tblprod6")) {
    fotos->Close();
    fotos->Open();
  }
  return produtos.FindKey({platform::TVariant(barra)});
}

bool TBuscasProduto::LocalizaProdutoPorCodigoBalanca(const std::string& codigo) {
  const auto balanca = Inteiro(codigo);
  if (!balanca) throw EConvertError("'" + codigo + "' não é um valor inteiro válido");
  ReabreProdutos("");
  // The number goes back to text before the search, so "00123" looks for "123". A stored scale
  // code matches only in that form, without leading zeros.
  return Produtos().Locate("codigo_balanca", platform::TVariant(std::to_string(*balanca)), 0);
}

bool TBuscasProduto::LocalizaProdutoPorCodigo(const std::string& codigo) {
  ReabreProdutos("");
  // Text that is no number does not fail here as it does in the scale-code search: "abc" becomes a
  // search for key 0.
  return Produtos().FindKey({platform::TVariant(Inteiro(codigo).value_or(0))});
}

// A query parameter can stand for a value but not for a column name, so the column is joined into
// the SQL text and only the code is bound. New callers must keep passing fixed names, as
// MarcaProduto and LinhaProduto do.
std::string TBuscasProduto::ColunaProduto(int codigo, const std::string& coluna) {
  // The column name is one of ours, never the caller's text.
  TConsultaAberta consulta(dm_.qru, {"select " + coluna + " from produtos where codigo=:codigo",
                                     {{"codigo", std::int64_t{codigo}}}});
  return consulta.Texto(coluna);
}

double TBuscasProduto::EstoqueProduto(int codigo) {
  TConsultaAberta consulta(dm_.qru, {"select qtde from produtos where codigo=:codigo", {{"codigo", std::int64_t{codigo}}}});
  return consulta.Numero("qtde");
}

double TBuscasProduto::PrecoVendaProduto(int codigo) {
  TConsultaAberta consulta(dm_.qru, {"select venda from produtos where codigo=:codigo", {{"codigo", std::int64_t{codigo}}}});
  return consulta.Numero("venda");
}

std::string TBuscasProduto::MarcaProduto(int codigo) { return ColunaProduto(codigo, "marca"); }

std::string TBuscasProduto::LinhaProduto(int codigo) { return ColunaProduto(codigo, "linha"); }

// Does not go through ReabreProdutos, so whatever filter the table has decides which products can
// be found. The table is left on index `ref`, and a caller that needs another order must set it
// again.
int TBuscasProduto::CodigoProdutoPorRef(const std::string& ref) {
  auto& produtos = Produtos();
  produtos.SetIndexName("ref");
  if (!produtos.Active()) produtos.Open();
  if (!produtos.FindKey({platform::TVariant(ref)})) return 0;
  return produtos.FieldByName("codigo").AsInteger();
}

// Works in two steps: the purchase lines give a product code, then the filtered `tblprod` confirms
// that the product still exists and is not deleted. On success the table also stands on that
// product.
int TBuscasProduto::ProdutoPorReferenciaFornecedor(const std::string& ref, int fornecedor) {
  ReabreProdutos();
  int codigo = 0;
  {
    TConsultaAberta consulta(
        dm_.qru, {"select compra1.refnfe,compra1.codigo,compra.CODIGO_FORNECEDOR from compra1,compra "
                  "where compra.numero=compra1.numero and compra1.codigo<>null and refnfe=:ref "
                  "and compra.CODIGO_FORNECEDOR=:fornecedor",
                  {{"ref", ref}, {"fornecedor", std::int64_t{fornecedor}}}});
    auto& query = consulta.Query();
    // The latest link is the last row.
    for (query.First(); !query.Eof(); query.Next()) {
      auto* campo = query.FindField("codigo");
      // Each row overwrites the one before: codes 12 and then 40 leave 40. A missing or null field
      // counts as 0, which ends the search below.
      codigo = campo == nullptr || campo->IsNull() ? 0 : campo->AsInteger();
    }
  }
  if (codigo == 0) return 0;
  // The filter set by the reopening above does the deleted check: a linked but deleted product is
  // not located, and the answer is 0.
  return Produtos().Locate("codigo", platform::TVariant(codigo), 0) ? codigo : 0;
}

bool TBuscasProduto::NCMCadastrado(const std::string& ncm) {
  TConsultaAberta consulta(ConsultaDoModulo(dm_, "qrcf"), {"select * from cf where cf=:ncm", {{"ncm", ncm}}});
  return !consulta.Texto("cf").empty();
}

// The row is looked up by NCM, and `coluna` only names which of its fields is returned.
double TBuscasProduto::AliquotaIBPT(const std::string& ncm, const std::string& coluna) {
  TConsultaAberta consulta(ConsultaDoModulo(dm_, "qrcf"), {"select * from cf where cf=:ncm", {{"ncm", ncm}}});
  return consulta.Numero(coluna);
}

double TBuscasProduto::AliquotaIBPTFederal(const std::string& ncm) { return AliquotaIBPT(ncm, "ibpt_aliq_fed"); }
double TBuscasProduto::AliquotaIBPTEstadual(const std::string& ncm) { return AliquotaIBPT(ncm, "ibpt_aliq_est"); }
double TBuscasProduto::AliquotaIBPTMunicipal(const std::string& ncm) { return AliquotaIBPT(ncm, "ibpt_aliq_mun"); }

// Runs one query per rate, three in all, and an empty NCM returns before the first. Rates of 13,
// 18 and 2 give 33.
double TBuscasProduto::AliquotaIBPTTotal(const std::string& ncm) {
  if (ncm.empty()) return 0;
  return AliquotaIBPTFederal(ncm) + AliquotaIBPTEstadual(ncm) + AliquotaIBPTMunicipal(ncm);
}

// Shortens the NCM from the right until some row matches. For "22021000" it tries 8, 7, 6, 5 and
// then 4 characters, five searches at most. The result can thus belong to a broader group than the
// NCM asked for.
std::string TBuscasProduto::BuscaCEST(const std::string& ncm) {
  auto& cest = Componente(dm_, "tblcest");
  std::string chave = ncm;
  for (;;) {
    ReabreComFiltro(cest, "textsearch(" + LiteralFiltro(chave) + " in ncm)");
    // The length test comes after the search, so a four-character key is still tried, and a
    // shorter one is searched once. It also keeps pop_back away from an empty string.
    if (!cest.IsEmpty() || chave.size() < 5) break;
    chave.pop_back();
  }
  if (cest.IsEmpty()) return {};
  if (cest.RecordCount() > 1 && escolhe_cest_) escolhe_cest_(cest);
  // Tested again because the picker receives the table itself and may leave it without rows.
  if (cest.IsEmpty()) return {};
  auto& campo = cest.FieldByName("CEST");
  return campo.IsNull() ? std::string() : campo.AsString();
}

// The whole file is read into memory before the transaction starts, so a file that cannot be
// opened never reaches the delete.
void TBuscasProduto::ImportaTabelaCEST(const std::string& arquivo) {
  std::ifstream entrada(arquivo, std::ios::binary);
  if (!entrada) return;
  std::vector<std::string> linhas;
  for (std::string linha; std::getline(entrada, linha);) {
    // getline removes only the line feed, and binary mode leaves the carriage return of Windows
    // line ends in the text, where it would end up in the last field.
    if (!linha.empty() && linha.back() == '\r') linha.pop_back();
    linhas.push_back(std::move(linha));
  }
  auto& cest = Componente(dm_, "tblcest");
  // All or nothing: a failure leaves the old table in place.
  EmTransacao(dm_.dbdados, [&] {
    dm_.qru.Close();
    dm_.qru.SetSQLText("delete from cest");
    dm_.qru.ExecSQL();
    // Reopens the table after the delete and drops any search filter BuscaCEST left on it.
    ReabreComFiltro(cest, "");
    for (auto linha : linhas) {
      // `linha` is a copy, so the points can be erased in place. They go from the entire line:
      // "01.001.00;3815.12.10;x" becomes "0100100;38151210;x".
      std::erase(linha, '.');
      // Only the first two semicolons separate fields, so any later one stays in the description.
      // A line with none is taken whole as the code, with the other two fields empty.
      const auto p1 = linha.find(';');
      const std::string codigo = linha.substr(0, p1);
      std::string resto = p1 == std::string::npos ? std::string() : linha.substr(p1 + 1);
      const auto p2 = resto.find(';');
      const std::string ncm = resto.substr(0, p2);
      const std::string conteudo = p2 == std::string::npos ? std::string() : resto.substr(p2 + 1);
      cest.Append();
      cest.FieldByName("cest").SetAsString(codigo);
      cest.FieldByName("ncm").SetAsString(ncm);
      cest.FieldByName("conteudo").SetAsString(MaiusculasLatinas(conteudo));
      cest.Post();
    }
  });
}

// The left join keeps products with no partner in `cf`, whose `cf.cf` comes back null. Their codes
// are collected first, and the block ends the query's scope before the updates begin. Each product
// is updated by its own call, so a failure midway leaves the earlier ones already cleared.
void TBuscasProduto::LimpaNCMInexistente() {
  std::vector<std::int64_t> codigos;
  {
    TConsultaAberta consulta(dm_.qru, {"select produtos.codigo,produtos.ncm,cf.cf from produtos left join cf on "
                                       "cf.cf=produtos.ncm where produtos.ncm<>null and cf.cf is null",
                                       {}});
    auto& query = consulta.Query();
    for (query.First(); !query.Eof(); query.Next()) codigos.push_back(query.FieldByName("codigo").AsInteger());
  }
  for (const auto codigo : codigos)
    ExecutarEmTransacao(dm_.dbdados, {"update produtos set ncm=null,cest=null where codigo=:codigo", {{"codigo", codigo}}});
}

bool ValidaGTIN(const std::string& barra) {
  platform::TBalcValidador validador;
  validador.TipoDocto = platform::TBalcValTipoDocto::docGTIN;
  validador.Documento = barra;
  return validador.Validar();
}

// The position in the list is the model code: 0 is "Nenhum" and 16 is "Generica". New names must
// go at the end, since inserting one earlier would rename all the codes after it. Codes outside 0
// to 17 return `atual`.
std::string NomeModeloBalanca(int codigo, const std::string& atual) {
  static const char* const kNomes[] = {"Nenhum",     "Filizola", "Toledo",    "Toledo2090", "Toledo2180", "Urano",
                                       "LucasTec",   "Magna",    "Digitron",  "Magellan",   "UranoPOP",   "Lider",
                                       "Rinnert",    "Muller",   "Saturno",   "AFTS",       "Generica",   "Libratek"};
  if (codigo < 0 || codigo >= static_cast<int>(std::size(kNomes))) return atual;
  return kNomes[codigo];
}

}  // namespace app
