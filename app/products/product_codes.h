// The codes the product screens compose: default references, the unit
// barcode of a pack's unit, picture names, the full-text pattern of a
// typed search, the filter of the filter dialog, and the small tax sums
// (retained ICMS-ST, the tax preview of one unit).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/date_time.h"

namespace app {

// "M_" + the number in six digits (its last six kept).
std::string ReferenciaPadrao(long long numero);
// "5" + the code in eleven digits + the EAN-13 check digit.
std::string BarraDaUnidade(int codigo);
// barcode + "yydd" + milliseconds as a number in its last five digits +
// "yyyymmddhhmmsszzz" + ".jpg".
std::string NomeDaImagem(const std::string& barra, platform::TDateTime agora);

// " and TEXTSEARCH ('pattern' in coluna)" without the " and ".
std::string CondicaoTextSearch(const std::string& texto, const std::string& coluna);

// The filter dialog's choices.
struct TFiltroProdutos {
  std::string ref{}, descricao{}, un{}, marca{}, linha{}, ncm{};
  int balanca = 2;  // 0 sent to the scales, 1 not sent, 2 all
  bool com_estoque = false;
  int cest = 0;  // 0 all, 1 without CEST, 2 with CEST
};
// "apagado<>true" alone, or "apagado<>true and codigo>0" and the clauses in
// their order; typed texts as quoted literals.
std::string FiltroDeProdutos(const TFiltroProdutos& filtro);

// vBCSTRet × pST / 100, two decimals by the ABNT rule.
double ICMSSTRetido(double base, double aliquota);

// What the tax preview reads and shows.
struct TPrevisaoEntrada {
  double venda = 0, custo = 0, custo_add = 0;
  bool regime_geral = false;  // confignf.modalidade not 0
  std::string cst_icms;       // of prod6; empty: the company default
  std::string cst_padrao;     // the company default chosen by CEST or ANP
  double icms = 0, red_bc = 0, pis = 0, cofins = 0;
  bool omitir_icms_efetivo = false;
  std::string cst_pis_cofins;  // of prod6, else the company's, else "07"
};
struct TPrevisao {
  double icms = 0, pis = 0, cofins = 0, total = 0, margem = 0;
};
// None when the price is not above 0.
std::optional<TPrevisao> PrevisaoTributos(const TPrevisaoEntrada& e);

// A benefit-code answer line "CODE|percent Qt.count": the code and the
// deferral; none without a "|".
struct TBeneficio {
  std::string codigo;
  std::string diferimento;  // five decimals
};
std::optional<TBeneficio> LerLinhaCBenef(const std::string& linha);

// The texts of the register's lists.
const std::vector<std::string>& TextosOrigem();
const std::vector<std::string>& TextosComplementos();
const std::vector<std::string>& TextosTipoProduto();
// The grid text of tipo_operacao_produto ("Mercadoria", ...), empty for others.
std::string TextoOperacaoProduto(int tipo);

}  // namespace app
