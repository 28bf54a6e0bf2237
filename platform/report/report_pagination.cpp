/*
 * Lays a report out in one pass over its bands and settles the texts in a second. Montar opens a
 * page, measures each flowing band with Medir, cuts it or starts a new page when it would pass
 * limite_, and Colocar copies its items to page coordinates. Both y_ and limite_ are design units
 * counted from the top margin, and NovaPagina has to run before anything is placed. The page count
 * is known only after the last FecharPagina, so placeholders and final fonts wait until then.
 */
#include "platform/report/report_pagination.h"

#include <algorithm>
#include <limits>

#include "fiscal/print/base/print_texts.h"

namespace platform::report {

namespace {

using fiscal::TRLAncora;
using fiscal::TRLTipoBanda;
using fiscal::TRLTipoItem;

bool TextoQueCresce(const fiscal::TRLItem& item) {
  return item.Visivel && item.Tipo == TRLTipoItem::Texto && item.Cresce;
}

double Margem(double mm) { return mm * fiscal::kRLUnidadesPorMM; }

}  // namespace

// The handler runs on the report's own band, so what it changes stays there for later calls.
// Growth goes only into the returned copy, so measuring the band again for another page starts
// from the ungrown sizes.
TPaginador::TBandaMedida TPaginador::Medir(fiscal::TRLBanda& banda, int pagina) {
  if (banda.AntesDeImprimir) banda.AntesDeImprimir(banda, pagina);
  TBandaMedida m{banda, {}};
  // Taken before any text grows, because Crescer needs the designed gap: a bottom-anchored item at
  // 14 with height 4 in a band of 20 has a gap of 2, and moves to 22 when the band becomes 28.
  for (const auto& item : m.Banda.Itens) m.Folga.push_back(banda.Altura - (item.Topo + item.Altura));
  double crescimento = 0;
  for (auto& item : m.Banda.Itens) {
    if (!TextoQueCresce(item)) continue;
    const double largura = item.Rotacao == 90 ? item.Altura : item.Largura;
    const double necessaria =
        static_cast<double>(std::max<std::size_t>(1, medidor_.Quebrar(item.Fonte, largura, item.Texto).size())) *
        medidor_.AlturaLinha(item.Fonte);
    if (necessaria > item.Altura) {
      crescimento = std::max(crescimento, necessaria - item.Altura);
      item.Altura = necessaria;
    }
  }
  if (crescimento > 0) Crescer(m, banda.Altura + crescimento);
  return m;
}

// The band takes a new height; anchored items follow its bottom.
void TPaginador::Crescer(TBandaMedida& m, double nova_altura) {
  m.Banda.Altura = nova_altura;
  for (std::size_t i = 0; i < m.Banda.Itens.size(); ++i) {
    auto& item = m.Banda.Itens[i];
    if (TextoQueCresce(item)) continue;
    if (item.Ancora == TRLAncora::Base) item.Topo = nova_altura - m.Folga[i] - item.Altura;
    else if (item.Ancora == TRLAncora::Estica) item.Altura = nova_altura - m.Folga[i] - item.Topo;
  }
}

// Cuts the band at the lines of its first growing text so that the first
// part fits `disponivel`; the rest keeps the text's lines left over, the
// stretching frames and the items anchored to the bottom.
bool TPaginador::Dividir(const TBandaMedida& m, double disponivel, TBandaMedida& parte,
                         TBandaMedida& resto) {
  std::size_t indice = m.Banda.Itens.size();
  for (std::size_t i = 0; i < m.Banda.Itens.size(); ++i)
    if (TextoQueCresce(m.Banda.Itens[i]) && m.Banda.Itens[i].Rotacao == 0) {
      indice = i;
      break;
    }
  if (indice == m.Banda.Itens.size()) return false;
  const auto& memo = m.Banda.Itens[indice];
  const auto linhas = medidor_.Quebrar(memo.Fonte, memo.Largura, memo.Texto);
  const double altura_linha = medidor_.AlturaLinha(memo.Fonte);
  const double abaixo = m.Banda.Altura - (memo.Topo + memo.Altura);
  // The space under the text is kept below the cut: with 100 available, the text at 4, 6 below it
  // and lines of 15, (100 - 4 - 6) / 15 gives 6 lines. Negative room becomes 0 before the
  // conversion to an unsigned count.
  const auto cabem = static_cast<std::size_t>(std::max(0.0, (disponivel - memo.Topo - abaixo) / altura_linha));
  if (cabem < 1 || cabem >= linhas.size()) return false;
  auto juntar = [&linhas](std::size_t de, std::size_t ate) {
    std::string r;
    for (std::size_t i = de; i < ate; ++i) r += (i > de ? "\n" : "") + linhas[i];
    return r;
  };
  parte = m;
  parte.Banda.Itens[indice].Texto = juntar(0, cabem);
  parte.Banda.Itens[indice].Altura = static_cast<double>(cabem) * altura_linha;
  Crescer(parte, memo.Topo + parte.Banda.Itens[indice].Altura + abaixo);

  resto = m;
  resto.Banda.Itens.clear();
  resto.Folga.clear();
  for (std::size_t i = 0; i < m.Banda.Itens.size(); ++i) {
    const auto& item = m.Banda.Itens[i];
    // Unanchored items are already printed with the first part and are not repeated. Folga is
    // refilled in step with the items, because Crescer pairs the two by index.
    if (i != indice && item.Ancora == TRLAncora::Nenhuma) continue;
    resto.Banda.Itens.push_back(item);
    resto.Folga.push_back(m.Folga[i]);
    if (i == indice) {
      resto.Banda.Itens.back().Texto = juntar(cabem, linhas.size());
      resto.Banda.Itens.back().Altura = static_cast<double>(linhas.size() - cabem) * altura_linha;
    }
  }
  Crescer(resto, memo.Topo + static_cast<double>(linhas.size() - cabem) * altura_linha + abaixo);
  return true;
}

void TPaginador::Colocar(const fiscal::TRLBanda& banda, double y, bool fundo) {
  auto& pagina = paginas_.back();
  const double x0 = Margem(relatorio_->Pagina.MargemEsquerda);
  const double y0 = Margem(relatorio_->Pagina.MargemSuperior) + y;
  for (const auto& item : banda.Itens) {
    if (!item.Visivel) continue;
    TItemMontado m{item, {}, item.Fonte};
    // The handler gets a copy made for this page, still in band coordinates because the margins
    // and y are added afterwards. Background items do not go through it.
    if (!fundo && relatorio_->AjustarItem) relatorio_->AjustarItem(m.Item, pagina.Numero);
    m.Item.Esquerda += x0;
    m.Item.Topo += y0;
    pagina.Itens.push_back(std::move(m));
  }
}

// Headers move y_ down but leave conteudo_na_pagina_ alone, so a page holding only headers still
// counts as empty in Montar. The page must already be in paginas_, whose size gives its number.
void TPaginador::ColocarCabecalhos(bool colunas) {
  const int numero = static_cast<int>(paginas_.size());
  for (auto& banda : relatorio_->Bandas) {
    const bool e_cabecalho = banda.Tipo == TRLTipoBanda::CabecalhoPagina;
    const bool e_colunas = banda.Tipo == TRLTipoBanda::CabecalhoColuna;
    if (!(colunas ? e_colunas : e_cabecalho)) continue;
    TBandaMedida m = Medir(banda, numero);
    if (!m.Banda.Visivel) continue;
    Colocar(m.Banda, y_);
    y_ += m.Banda.Altura;
  }
  if (colunas) cabecalho_colunas_colocado_ = true;
}

void TPaginador::NovaPagina() {
  // The old page is closed first, because FecharPagina puts the footers on the last page of the
  // list and, on a roll, reads y_ before it is reset below.
  if (!paginas_.empty()) FecharPagina();
  const auto& p = relatorio_->Pagina;
  TPaginaMontada pagina;
  pagina.LarguraMM = p.LarguraMM;
  pagina.AlturaMM = p.AlturaMM;
  pagina.Numero = static_cast<int>(paginas_.size()) + 1;
  paginas_.push_back(std::move(pagina));
  const int numero = paginas_.back().Numero;
  if (relatorio_->AntesDaPagina || !relatorio_->Fundo.empty()) {
    // A copy, so AntesDaPagina can add or change items for one page without altering the report's
    // list. These items are placed first and so lie under the rest of the page.
    std::vector<fiscal::TRLItem> fundo = relatorio_->Fundo;
    if (relatorio_->AntesDaPagina) relatorio_->AntesDaPagina(fundo, numero);
    fiscal::TRLBanda b;
    b.Itens = fundo;
    Colocar(b, 0, true);
  }
  // Footers reserve their room at the start of the page.
  rodapes_.clear();
  double altura_rodapes = 0;
  for (auto& banda : relatorio_->Bandas) {
    if (banda.Tipo != TRLTipoBanda::RodapePagina) continue;
    // Footer handlers run here, at the start of the page, although FecharPagina places the footers
    // later.
    TBandaMedida m = Medir(banda, numero);
    if (!m.Banda.Visivel) continue;
    altura_rodapes += m.Banda.Altura;
    rodapes_.push_back(m.Banda);
  }
  y_ = 0;
  // A roll has no bottom, so its bands never overflow; only QuebraAntes can start another page
  // there.
  limite_ = p.Continua ? std::numeric_limits<double>::max() : p.AlturaUtil() - altura_rodapes;
  conteudo_na_pagina_ = 0;
  cabecalho_colunas_colocado_ = false;
  ColocarCabecalhos(false);
  if (numero > 1) ColocarCabecalhos(true);
}

void TPaginador::FecharPagina() {
  const auto& p = relatorio_->Pagina;
  double altura = 0;
  for (const auto& b : rodapes_) altura += b.Altura;
  double y = p.Continua ? y_ : p.AlturaUtil() - altura;
  for (const auto& b : rodapes_) {
    Colocar(b, y);
    y += b.Altura;
  }
  if (p.Continua) {
    // A roll is as long as what it holds.
    paginas_.back().AlturaMM = p.MargemSuperior + p.MargemInferior + y / fiscal::kRLUnidadesPorMM;
  }
  rodapes_.clear();
}

std::vector<TPaginaMontada> TPaginador::Montar(fiscal::TRLRelatorio& relatorio) {
  relatorio_ = &relatorio;
  paginas_.clear();
  NovaPagina();
  // Titles first, then the column headers, then details and summaries.
  std::vector<fiscal::TRLBanda*> fluxo;
  for (auto tipo : {TRLTipoBanda::Titulo, TRLTipoBanda::Detalhe, TRLTipoBanda::Sumario})
    for (auto& banda : relatorio.Bandas)
      if (banda.Tipo == tipo) fluxo.push_back(&banda);
  bool titulos = true;
  for (fiscal::TRLBanda* banda : fluxo) {
    if (titulos && banda->Tipo != TRLTipoBanda::Titulo) {
      titulos = false;
      // Titles that ran onto a second page have already brought the column headers with them
      // through NovaPagina; the flag prevents a second set.
      if (!cabecalho_colunas_colocado_) ColocarCabecalhos(true);
    }
    TBandaMedida m = Medir(*banda, static_cast<int>(paginas_.size()));
    if (!m.Banda.Visivel) continue;
    if (m.Banda.QuebraAntes && conteudo_na_pagina_ > 0) {
      NovaPagina();
      m = Medir(*banda, static_cast<int>(paginas_.size()));
    }
    // The 0.01 absorbs floating-point error in the summed heights, so a band that exactly fills
    // the page stays on it.
    while (y_ + m.Banda.Altura > limite_ + 0.01) {
      TBandaMedida parte, resto;
      if (m.Banda.Dividir && Dividir(m, limite_ - y_, parte, resto)) {
        Colocar(parte.Banda, y_);
        NovaPagina();
        m = std::move(resto);
        continue;
      }
      // The remainder of a cut ends here at the latest, since NovaPagina has set the count to 0.
      // It never reaches the Medir below, which would bring back the whole band.
      if (conteudo_na_pagina_ == 0) break;  // it fits on no page: drawn as far as it goes
      NovaPagina();
      // The handler sees the page the band really prints on.
      m = Medir(*banda, static_cast<int>(paginas_.size()));
    }
    Colocar(m.Banda, y_);
    y_ += m.Banda.Altura;
    ++conteudo_na_pagina_;
  }
  if (titulos && !cabecalho_colunas_colocado_) ColocarCabecalhos(true);
  FecharPagina();
  const int total = static_cast<int>(paginas_.size());
  for (auto& pagina : paginas_) {
    pagina.Total = total;
    for (auto& item : pagina.Itens) {
      if (item.Item.Tipo != TRLTipoItem::Texto) continue;
      item.Item.Texto = fiscal::Substituir(item.Item.Texto, "{pagina}", std::to_string(pagina.Numero));
      item.Item.Texto = fiscal::Substituir(item.Item.Texto, "{paginas}", std::to_string(total));
      // Fitted only after the replacement, because a placeholder and its number differ in width.
      ResolverTextos(item);
    }
  }
  relatorio_ = nullptr;
  return std::move(paginas_);
}

void TPaginador::ResolverTextos(TItemMontado& m) {
  const auto& item = m.Item;
  const double largura = item.Rotacao == 90 ? item.Altura : item.Largura;
  m.Fonte = item.Fonte;
  if (item.QuebraLinha || item.Cresce) {
    // A box narrower than one character takes a smaller font.
    while (true) {
      m.Linhas = medidor_.Quebrar(m.Fonte, largura, item.Texto);
      const bool cabe = std::all_of(m.Linhas.begin(), m.Linhas.end(), [&](const std::string& l) {
        return medidor_.Largura(m.Fonte, l) <= largura;
      });
      if (cabe) return;
      // The size drops in steps of 0.5 and is tested before each step, so 4.5 still goes to 4, is
      // tried once, and the loop stops.
      if (m.Fonte.Tamanho <= 4) break;
      m.Fonte.Tamanho -= 0.5;
    }
    for (auto& linha : m.Linhas) {
      // Ajustar works on a copy of the font, so only what it does to the line itself can last.
      fiscal::TRLFonte f = m.Fonte;
      medidor_.Ajustar(f, linha, largura);
    }
    return;
  }
  // One-line labels: every line fits its box, in the smallest font any of
  // them needs.
  m.Linhas = medidor_.Quebrar(m.Fonte, std::numeric_limits<double>::max(), item.Texto);
  for (auto& linha : m.Linhas) {
    fiscal::TRLFonte f = m.Fonte;
    medidor_.Ajustar(f, linha, largura);
    // Each later line starts from the size reached so far: lines that need 10, 8 and 9 all end at
    // 8.
    if (f.Tamanho < m.Fonte.Tamanho) m.Fonte.Tamanho = f.Tamanho;
  }
  for (auto& linha : m.Linhas) {
    fiscal::TRLFonte f = m.Fonte;
    medidor_.Ajustar(f, linha, largura);
  }
}

}  // namespace platform::report
