/*
 * Composes codes, filter conditions and small tax sums from the values passed in, as free
 * functions that need no open table. Numbers are padded by ZerosEsquerda, and typed filter texts
 * pass through LiteralFiltro before they join a condition. PrevisaoTributos settles the tax code
 * first, then the taxes, their total and last the margin. The list texts are built on first use
 * and handed out by reference.
 */
#include "app/products/product_codes.h"

#include <cstdio>

#include "app/core/base/number_formats.h"
#include "app/core/base/text_shaping.h"
#include "app/core/lookups/filter_text.h"
#include "app/core/services/script_transaction.h"
#include "platform/rounding.h"

namespace app {

namespace {

std::string Aparado(const std::string& texto) {
  // Strips blanks only, not tabs. An all-blank text must leave early, since substr would throw on
  // a start of npos.
  const auto inicio = texto.find_first_not_of(' ');
  if (inicio == std::string::npos) return {};
  return texto.substr(inicio, texto.find_last_not_of(' ') - inicio + 1);
}

std::string Contendo(const char* coluna, const std::string& texto) {
  return std::string(" and ") + coluna + " like " + LiteralFiltro("%" + texto + "%");
}

// The two-digit code of a CST text ("60" of "060" or "60"); the text when
// it is no number.
std::string DoisDigitos(const std::string& codigo) {
  const std::string t = Aparado(codigo);
  if (t.empty() || !ContemSoDigitos(t)) return t;
  // The number drops surplus zeros before padding: "060" gives "60" and "0" gives "00". Digits
  // beyond the range of long long make stoll throw.
  return ZerosEsquerda(std::stoll(t), 2);
}

}  // namespace

std::string ReferenciaPadrao(long long numero) { return "M_" + ZerosEsquerda(numero, 6); }

std::string BarraDaUnidade(int codigo) {
  // Code 123 gives "500000000123", whose weighted sum is 19, so the check digit is 1.
  const std::string doze = "5" + ZerosEsquerda(codigo, 11);
  return doze + DigitoEAN13(doze);
}

std::string NomeDaImagem(const std::string& barra, platform::TDateTime agora) {
  const auto p = platform::DecodeDateTime(agora);
  char momento[32];
  // Milliseconds go unpadded, so the length varies: day 5 of 2024 at 42 ms gives "240542", of
  // which "40542" is kept.
  std::snprintf(momento, sizeof momento, "%02d%02d%d", p.year % 100, p.day, p.millisecond);
  return barra + ZerosEsquerda(std::stoll(momento), 5) + CarimboDeTempo(agora) + ".jpg";
}

std::string CondicaoTextSearch(const std::string& texto, const std::string& coluna) {
  return "TEXTSEARCH (" + LiteralFiltro(PadraoBusca(texto)) + " in " + coluna + ")";
}

std::string FiltroDeProdutos(const TFiltroProdutos& f) {
  std::string clausulas;
  if (!f.ref.empty()) clausulas += Contendo("ref", f.ref);
  if (!f.descricao.empty()) clausulas += Contendo("descricao", f.descricao);
  if (!f.un.empty()) clausulas += Contendo("un", f.un);
  if (!f.marca.empty()) clausulas += Contendo("marca", f.marca);
  if (!f.linha.empty()) clausulas += Contendo("linha", f.linha);
  if (f.balanca == 0) clausulas += " and balanca=true";
  if (f.balanca == 1) clausulas += " and balanca<>true";
  if (f.com_estoque) clausulas += " and qtde>0";
  if (!f.ncm.empty()) clausulas += " and ncm=" + LiteralFiltro(f.ncm);
  if (f.cest == 1) clausulas += " and cest=null";
  if (f.cest == 2) clausulas += " and cest<>null";
  // Without a choice the short filter stands. With stock alone chosen the result is "apagado<>true
  // and codigo>0 and qtde>0"; each clause brings its own leading " and ".
  if (clausulas.empty()) return "apagado<>true";
  return "apagado<>true and codigo>0" + clausulas;
}

double ICMSSTRetido(double base, double aliquota) {
  return platform::RoundABNT(base * aliquota / 100.0, 2);
}

std::optional<TPrevisao> PrevisaoTributos(const TPrevisaoEntrada& e) {
  // The negated test turns away NaN as well as zero and negative prices; the margin below divides
  // by this value.
  if (!(e.venda > 0)) return std::nullopt;
  TPrevisao r;
  const std::string cst = DoisDigitos(e.cst_icms.empty() ? e.cst_padrao : e.cst_icms);
  if (e.regime_geral && e.icms > 0) {
    double base = e.venda;
    // A price of 100 with red_bc 40 leaves a base of 60, so icms 18 gives 10.80.
    if (e.red_bc > 0) base -= e.venda * e.red_bc / 100.0;
    if (cst == "60" && !e.omitir_icms_efetivo) base = 0;
    r.icms = platform::RoundABNT(e.icms / 100.0 * base, 3);
  }
  // The fallback "07" matches neither code tested next, so both taxes stay 0.
  const std::string pis_cofins = e.cst_pis_cofins.empty() ? "07" : e.cst_pis_cofins;
  if (pis_cofins == "01" || pis_cofins == "99") {
    r.pis = platform::RoundABNT(e.pis / 100.0 * e.venda, 3);
    r.cofins = platform::RoundABNT(e.cofins / 100.0 * e.venda, 2);
  }
  r.total = e.custo_add + r.cofins + r.pis + r.icms;
  // A share of the price, not of the cost: price 100, cost 60 and total 15 give 25. It is negative
  // when cost plus total exceed the price.
  r.margem = platform::RoundABNT((e.venda - (e.custo + r.total)) / e.venda * 100.0, 2);
  return r;
}

std::optional<TBeneficio> LerLinhaCBenef(const std::string& linha) {
  const auto barra = linha.find('|');
  if (barra == std::string::npos) return std::nullopt;
  TBeneficio b;
  b.codigo = linha.substr(0, barra);
  const auto qt = linha.find(" Qt.", barra + 1);
  // From "AB12|33.33 Qt.4" this takes "33.33"; without " Qt." it takes the rest of the line.
  const std::string percentual =
      linha.substr(barra + 1, qt == std::string::npos ? std::string::npos : qt - barra - 1);
  b.diferimento = FormataTextoValor5Decimais(percentual);
  return b;
}

const std::vector<std::string>& TextosOrigem() {
  // Each text's position equals its leading digit, so keep the order when editing.
  static const std::vector<std::string> k = {
      "0 - Nacional, exceto as indicadas nos códigos 3 a 5",
      "1 - Estrangeira - Importação direta, exceto a indicada no código 6",
      "2 - Estrangeira - Adquirida no mercado interno, exceto a indicada no código 7",
      "3 - Nacional, mercadoria ou bem com Conteúdo de Importação superior a 40%",
      "4 - Nacional, cuja produção tenha sido feita em conformidade com os processos produtivos "
      "básicos de que tratam o Decreto-Lei nº 288/67 e as Leis nºs 8.248/91, 8.387/91, 10.176/01 "
      "e 11.484/07",
      "5 - Nacional, mercadoria ou bem com Conteúdo de Importação inferior ou igual a 40%",
      "6 - Estrangeira - Importação direta, sem similar nacional, constante em lista de Resolução "
      "CAMEX",
      "7 - Estrangeira - Adquirida no mercado interno, sem similar nacional, constante em listade "
      "Resolução CAMEX",
  };
  return k;
}

const std::vector<std::string>& TextosComplementos() {
  static const std::vector<std::string> k = {"0 - Opcional", "1 - Obrigatório",
                                             "2 - Não complementável"};
  return k;
}

const std::vector<std::string>& TextosTipoProduto() {
  static const std::vector<std::string> k = {"0 - Mercadoria", "1 - Embalagem", "2 - Insumos",
                                             "3 - Materia prima"};
  return k;
}

std::string TextoOperacaoProduto(int tipo) {
  static const char* const k[] = {"Mercadoria", "Embalagem", "Insumos", "Materia Prima"};
  // The range test comes before the array is indexed.
  return tipo >= 0 && tipo < 4 ? k[tipo] : "";
}

}  // namespace app
