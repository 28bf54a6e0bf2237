// Pagination of a banded report: the bands' handlers run, growing texts
// make their bands taller, bands flow onto pages (page headers, titles,
// column headers, details and summaries, page footers at the bottom), a
// splittable band is cut at the lines of its growing text, and every text
// gets its final lines and font.
#pragma once

#include <string>
#include <vector>

#include "fiscal/print/base/band_report.h"
#include "platform/report/qt_fonts.h"

namespace platform::report {

struct TItemMontado {
  // Position in design units from the page's top-left corner.
  fiscal::TRLItem Item;
  // Texts: the lines to draw and the font they fit in.
  std::vector<std::string> Linhas;
  fiscal::TRLFonte Fonte;
};

struct TPaginaMontada {
  double LarguraMM = 210;
  double AlturaMM = 297;
  int Numero = 1;
  int Total = 1;
  std::vector<TItemMontado> Itens;
};

class TPaginador {
 public:
  explicit TPaginador(TMedidor& medidor) : medidor_(medidor) {}

  std::vector<TPaginaMontada> Montar(fiscal::TRLRelatorio& relatorio);

 private:
  struct TBandaMedida {
    fiscal::TRLBanda Banda;
    // Distance of each item's bottom from the band's bottom as designed.
    std::vector<double> Folga;
  };

  TBandaMedida Medir(fiscal::TRLBanda& banda, int pagina);
  void Crescer(TBandaMedida& medida, double nova_altura);
  bool Dividir(const TBandaMedida& medida, double disponivel, TBandaMedida& parte,
               TBandaMedida& resto);
  void Colocar(const fiscal::TRLBanda& banda, double y, bool fundo = false);
  void NovaPagina();
  void ColocarCabecalhos(bool colunas);
  void FecharPagina();
  void ResolverTextos(TItemMontado& item);

  TMedidor& medidor_;
  fiscal::TRLRelatorio* relatorio_ = nullptr;
  std::vector<TPaginaMontada> paginas_;
  std::vector<fiscal::TRLBanda> rodapes_;
  double y_ = 0;
  double limite_ = 0;
  int conteudo_na_pagina_ = 0;
  bool cabecalho_colunas_colocado_ = false;
};

}  // namespace platform::report
