// The A4 DANFE's item table, status banners, additional data and its
// continuation.
#include <algorithm>
#include <cmath>

#include "fiscal/model/codes/code_tables_tax.h"
#include "fiscal/print/base/number_format.h"
#include "fiscal/print/base/print_texts.h"
#include "fiscal/print/danfe/danfe_a4.h"
#include "platform/date_time.h"

namespace fiscal {

using TA = TRLAlinhamento;

namespace {

// The three colour bytes are equal, so this grey is the same whichever order red and blue are read
// in.
constexpr std::uint32_t kCinzaCabecalho = 0xD9D9D9;

std::string Money(double v) { return FormatarValor(v); }

}  // namespace

// Returns the left edge of each column. CabecalhoItens and Itens both call it, which keeps header
// dividers and row dividers aligned. The code column is placed from the left, the numeric ones
// from the right, and the description gets whatever lies between.
TDANFeA4::TColunas TDANFeA4::Colunas() const {
  TColunas c{};
  const double x0 = titulo_;
  c.codigo = x0;
  c.ean = c.codigo + fpDANFe.LarguraCodProd;
  // Outside landscape, or with EAN switched off, this is 0 and the description begins right after
  // the code column.
  const double ean = paisagem_ && fpDANFe.ExibeEAN() ? 70 : 0;
  c.descricao = c.ean + ean;
  // Fixed columns from the right edge.
  struct TL { double* campo; double largura; };
  double fim = w_;
  c.fim = fim;
  // The list runs from the rightmost column inwards, so its order is the printed order reversed.
  // Each entry points at a field of c, and the loop below subtracts the width and stores the edge.
  // With w_ = 741 in portrait, aliqipi is 717, aliqicms 693, vipi 653 and finally ncm 246.
  std::vector<TL> direita;
  if (paisagem_)
    direita = {{&c.aliqipi, 30}, {&c.aliqicms, 30}, {&c.vipi, 45}, {&c.vst, 50}, {&c.bcst, 55},
               {&c.vicms, 50}, {&c.bcicms, 55}, {&c.desconto, 50}, {&c.total, 55}, {&c.unitario, 62},
               {&c.quantidade, 51}, {&c.unidade, 30}, {&c.cfop, 30}, {&c.cst, 30}, {&c.ncm, 50}};
  else
    direita = {{&c.aliqipi, 24}, {&c.aliqicms, 24}, {&c.vipi, 40}, {&c.vicms, 45}, {&c.bcicms, 50},
               {&c.desconto, 45}, {&c.total, 52}, {&c.unitario, 50}, {&c.quantidade, 45}, {&c.unidade, 24},
               {&c.cfop, 26}, {&c.cst, 26}, {&c.ncm, 44}};
  for (auto& d : direita) {
    fim -= d.largura;
    *d.campo = fim;
  }
  // Portrait has no substitution tax columns; their edges collapse onto vipi instead of staying at
  // zero.
  if (!paisagem_) c.bcst = c.vst = c.vipi;
  c.mostra_desconto = fpDANFe.ManterColunaDesconto(Dbl(fpNFe.Total.ICMSTot.vDesc));
  if (!c.mostra_desconto) {
    // Quantity, unit value and total share the discount's room.
    const double s = c.bcicms - c.quantidade;
    // In portrait the span from quantity to the ICMS base is 192 once the discount is gone. (192 -
    // 12) / 3 gives 60, so quantity and unit value become 62 wide and the total keeps the
    // remaining 68. Setting desconto to bcicms makes the total's cell end at the ICMS base.
    const double w = std::round((s - 12) / 3);
    c.unitario = c.quantidade + w + 2;
    c.total = c.unitario + w + 2;
    c.desconto = c.bcicms;
  }
  return c;
}

// Adds the column header band: a section title 9 high over a grey strip 24 high. Captions are
// shortened or broken according to the widths from Colunas, so changing a width there can also
// change the wording here.
void TDANFeA4::CabecalhoItens(TRLRelatorio& r) {
  const TColunas c = Colunas();
  const double topo = 9, altura = 24;
  TRLBanda b = rl::Banda("rlbCabecalhoItens", TRLTipoBanda::CabecalhoColuna, topo + altura + 1);
  const TRLFonte titulo = FonteCampo(TMarcaCampo::Titulo, 7, true);
  b.Adicionar(rl::Rotulo("rllTituloItens", "DADOS DO PRODUTO / SERVIÇOS", 0, 0, w_, 9, titulo));
  // The filled box goes in before the captions and dividers, since items added later are painted
  // in front.
  b.Adicionar(rl::Caixa(c.codigo, topo, w_ - c.codigo, altura, 1, kCinzaCabecalho));
  const TRLFonte f = FonteCampo(TMarcaCampo::Legenda, 5.5);
  // The first column gets no divider because the box already draws its left side. Column ends are
  // passed in rather than looked up, so that a caller can skip a column that is absent.
  auto coluna = [&](const std::string& texto, double x, double fim, TA a = TA::Centro) {
    if (x > c.codigo) b.Adicionar(rl::LinhaV(x, topo, altura));
    b.Adicionar(rl::Rotulo("", texto, x + 1, topo + 4, fim - x - 2, altura - 6, f, a));
  };
  const double largura_codigo = c.ean - c.codigo;
  // Up to 90 wide the caption breaks in two lines, from there to below 114 it is one abbreviated
  // line, and from 114 on it is written in full.
  coluna(largura_codigo <= 90 ? (largura_codigo < 114 ? "CÓDIGO DO\nPROD. / SERV." : "CÓDIGO DO\nPRODUTO / SERVIÇO")
                              : (largura_codigo < 114 ? "CÓDIGO DO PROD. / SERV." : "CÓDIGO DO PRODUTO / SERVIÇO"),
         c.codigo, c.ean);
  if (paisagem_ && fpDANFe.ExibeEAN()) coluna("EAN", c.ean, c.descricao);
  const double largura_desc = c.ncm - c.descricao;
  const std::string desc = largura_desc < 73 ? "DESCR. PROD. / SERV." : "DESCRIÇÃO DO PRODUTO / SERVIÇO";
  // Between 73 and 128 the full wording is kept but broken before the slash; below 73 the
  // abbreviated wording is broken the same way.
  coluna(largura_desc <= 128 ? Substituir(desc, " / ", "\n/ ") : desc, c.descricao, c.ncm);
  coluna("NCM / SH", c.ncm, c.cst);
  const bool simples = fpNFe.Emit.CRT == TdocCRT::crtSimplesNacional || fpNFe.Emit.CRT == TdocCRT::crtMEI;
  coluna(simples ? "CSOSN\n/ CST" : "CST", c.cst, c.cfop);
  coluna("CFOP", c.cfop, c.unidade);
  coluna("UNID.", c.unidade, c.quantidade);
  // These widths reflect the redistribution done when the discount column is hidden. In portrait
  // quantity goes from 45 to 62 and unit value from 50 to 62, so both switch from the short or
  // broken caption to the full one on a single line.
  const double wq = c.unitario - c.quantidade, wu = c.total - c.unitario, wt = c.desconto - c.total;
  coluna(wq < 48 ? "QUANT." : "QUANTIDADE", c.quantidade, c.unitario);
  coluna(wu < 62 ? "VALOR\nUNITÁRIO" : "VALOR UNITÁRIO", c.unitario, c.total);
  const bool liquido = fpDANFe.ImprimeTotalLiquido && !fpDANFe.ImprimeDescPorPercentual;
  coluna(wt < 53 ? (liquido && paisagem_ ? "VALOR\nDESCONTO" : "VALOR\nTOTAL") : "VALOR TOTAL", c.total, c.desconto);
  if (c.mostra_desconto) {
    std::string d = "DESCONTO";
    // The two-line variants are for landscape; portrait keeps the plain caption whatever the
    // discount options say.
    if (paisagem_) d = std::string(fpDANFe.ImprimeDescPorPercentual ? "PERC.(%)" : "VALOR") + "\n" + (liquido ? "LÍQUIDO" : "DESCONTO");
    coluna(d, c.desconto, c.bcicms);
  }
  coluna("BASE\nCÁLC. ICMS", c.bcicms, c.vicms);
  coluna("VALOR\nI.C.M.S.", c.vicms, paisagem_ ? c.bcst : c.vipi);
  if (paisagem_) {
    coluna("BASE CALC\nICMS S.T.", c.bcst, c.vst);
    coluna("VALOR\nICMS S.T.", c.vst, c.vipi);
  }
  coluna("VALOR\nI.P.I.", c.vipi, c.aliqicms);
  // The two rate columns share one heading, so they are drawn by hand: the divider between ICMS
  // and IPI starts at the inner rule, 12 below the strip's top, and leaves the shared caption
  // uncut.
  b.Adicionar(rl::LinhaV(c.aliqicms, topo, altura));
  b.Adicionar(rl::Rotulo("", "ALÍQUOTAS", c.aliqicms + 1, topo + 2, c.fim - c.aliqicms - 2, 9, f, TA::Centro));
  b.Adicionar(rl::LinhaH(c.aliqicms, topo + 12, c.fim - c.aliqicms));
  b.Adicionar(rl::Rotulo("", "ICMS", c.aliqicms + 1, topo + 13, c.aliqipi - c.aliqicms - 2, 9, f, TA::Centro));
  b.Adicionar(rl::LinhaV(c.aliqipi, topo + 12, altura - 12));
  b.Adicionar(rl::Rotulo("", "IPI", c.aliqipi + 1, topo + 13, c.fim - c.aliqipi - 2, 9, f, TA::Centro));
  const bool tem_itens = fpNFe.Det.Count() > 0;
  // Page 1 shows the header even for an invoice without items, while later pages show it only if
  // there are some. The title is set on both paths, so it does not depend on which page was
  // handled before. The item is looked up by name, so renaming it stops the continuation title.
  b.AntesDeImprimir = [tem_itens](TRLBanda& banda, int pagina) {
    banda.Visivel = pagina == 1 || tem_itens;
    if (TRLItem* t = banda.Item("rllTituloItens"))
      t->Texto = pagina == 1 ? "DADOS DO PRODUTO / SERVIÇOS" : "CONTINUAÇÃO DOS DADOS DO PRODUTO / SERVIÇOS";
  };
  r.Adicionar(std::move(b));
}

// Adds one detail band per item, sized before it is filled because the dividers need the final
// height. When additional product information prints separately, its band is added right after the
// item it belongs to.
void TDANFeA4::Itens(TRLRelatorio& r) {
  TRLMotor& m = fpDANFe.MotorAtual();
  const TColunas c = Colunas();
  // Landscape takes the configurable item font, whereas portrait uses Arial 7 whatever the font
  // settings are. The same font is used for measuring and for printing.
  const TRLFonte f = paisagem_ ? FonteCampo(TMarcaCampo::Item, 8) : rl::Fonte("Arial", 7);
  double base = 12;
  if (paisagem_) {
    // In landscape the configured spacing counts only when it exceeds the minimum by more than 2:
    // with a minimum of 11, a spacing of 13 still gives 11 and 14 gives 14. Portrait keeps 12
    // until the spacing reaches 13.
    const double minimo = fpDANFe.Fonte.Nome == TNomeFonte::nfCourierNew ? 10 : 11;
    base = fpDANFe.EspacoEntreProdutos > minimo + 2 ? fpDANFe.EspacoEntreProdutos : minimo;
  } else if (fpDANFe.EspacoEntreProdutos >= 13) {
    base = fpDANFe.EspacoEntreProdutos;
  }
  const double lh = m.AlturaLinha(f);
  for (int i = 0; i < fpNFe.Det.Count(); ++i) {
    const auto& det = fpNFe.Det.Items(i);
    const TProd& p = det.Prod;
    const TICMS& icms = det.Imposto.ICMS;
    std::string unidade = p.uCom, quantidade = fpDANFe.FormatarQuantidade(Dbl(p.qCom)),
                unitario = fpDANFe.FormatarValorUnitario(p.vUnCom);
    // The commercial values set above are the default. When both are requested, the pair is joined
    // only if the units differ; equal units print the commercial values alone.
    switch (fpDANFe.ImprimeValor) {
      case TImprimirUnidQtdeValor::iuTributavel:
        unidade = p.uTrib;
        quantidade = fpDANFe.FormatarQuantidade(Dbl(p.qTrib));
        unitario = fpDANFe.FormatarValorUnitario(p.vUnTrib);
        break;
      case TImprimirUnidQtdeValor::iuComercialETributavel:
        if (p.uCom != p.uTrib) {
          unidade = fpDANFe.ManterUnidades(p.uCom, p.uTrib);
          quantidade = fpDANFe.ManterQuantidades(Dbl(p.qCom), Dbl(p.qTrib));
          unitario = fpDANFe.ManterValoresUnitarios(p.vUnCom, p.vUnTrib);
        }
        break;
      default:
        break;
    }
    std::string cst;
    // In portrait an item with a service list code leaves this column blank; landscape fills it
    // regardless.
    if (paisagem_ || det.Imposto.ISSQN.cListServ.empty())
      cst = OrigToStr(icms.orig) + fpDANFe.ManterCst(fpNFe.Emit.CRT, icms.CSOSN, icms.CST);
    std::string total = Money(Dbl(p.vProd));
    std::string desconto = Money(Dbl(p.vDesc));
    if (paisagem_) {
      const double vdesc = fpDANFe.ManterVDesc(p.vDesc, p.vUnCom, Dbl(p.qCom));
      // With net totals on, the ManterVDesc result becomes the total and the discount is what it
      // lacks to vProd: 100 with a result of 90 prints 90 as total and 10 as discount. Portrait
      // skips this and keeps vProd and vDesc.
      if (fpDANFe.ImprimeTotalLiquido) {
        total = Money(vdesc);
        desconto = Money(Dbl(p.vProd) - vdesc);
      } else {
        desconto = FormatarFloat(vdesc, ",0.00");
      }
    }
    const std::string descricao = fpDANFe.ManterXProd(fpNFe, i);
    const std::string codigo = paisagem_ ? p.cProd : fpDANFe.ManterCodigo(p.cEAN, p.cProd);
    // The width must equal the one given to the txtDescricao memo below, otherwise the text wraps
    // differently from what was measured and the row gets the wrong height.
    const double altura_desc = m.AlturaTexto(f, c.ncm - c.descricao - 4, descricao);
    const double linhas_unid = static_cast<double>(std::count(unidade.begin(), unidade.end(), '\n') + 1);
    // The tallest need wins. With base 12, a description measuring 24 and a two-line unit at 8 per
    // line, the candidates are 12, 26 and 18, so the row is 26 high.
    const double h = std::max({base, altura_desc + 2, linhas_unid * lh + 2});
    TRLBanda b = rl::Banda("rlbItens", TRLTipoBanda::Detalhe, h);
    // The index starts at 0, so the second, fourth and following even rows are shaded. The shading
    // is added first to stay behind the texts.
    if (fpDANFe.AlternaCoresProdutos && i % 2 == 1)
      b.Adicionar(rl::Caixa(c.codigo, 0, w_ - c.codigo, h, 0, fpCorDestaqueProdutos, false));
    auto celula = [&](const std::string& nome, const std::string& texto, double x, double fim, TA a) {
      if (x > c.codigo) b.Adicionar(rl::LinhaV(x, 0, h));
      TRLItem item = rl::Rotulo(nome, texto, x + 2, 1, fim - x - 4, h - 1, f, a);
      b.Adicionar(item);
    };
    celula("txtCodigo", codigo, c.codigo, c.ean, TA::Esquerda);
    if (paisagem_ && fpDANFe.ExibeEAN()) celula("txtEAN", p.cEAN, c.ean, c.descricao, TA::Esquerda);
    // The description is a wrapping memo and does not go through celula, so its left divider is
    // drawn separately.
    b.Adicionar(rl::LinhaV(c.descricao, 0, h));
    b.Adicionar(rl::Memo("txtDescricao", descricao, c.descricao + 2, 1, c.ncm - c.descricao - 4, h - 1, f,
                         TA::Esquerda, false));
    celula("txtNCM", p.NCM, c.ncm, c.cst, TA::Centro);
    celula("txtCST", cst, c.cst, c.cfop, TA::Centro);
    celula("txtCFOP", p.CFOP, c.cfop, c.unidade, TA::Centro);
    celula("txtUnidade", unidade, c.unidade, c.quantidade, TA::Centro);
    celula("txtQuantidade", quantidade, c.quantidade, c.unitario, TA::Direita);
    celula("txtValorUnitario", unitario, c.unitario, c.total, TA::Direita);
    celula("txtValorTotal", total, c.total, c.desconto, TA::Direita);
    if (c.mostra_desconto) celula("txtValorDesconto", desconto, c.desconto, c.bcicms, TA::Direita);
    celula("txtBaseICMS", Money(Dbl(icms.vBC)), c.bcicms, c.vicms, TA::Direita);
    celula("txtValorICMS", Money(Dbl(icms.vICMS)), c.vicms, paisagem_ ? c.bcst : c.vipi, TA::Direita);
    if (paisagem_) {
      celula("txtBaseICMSST", Money(Dbl(icms.vBCST)), c.bcst, c.vst, TA::Direita);
      celula("txtValorICMSST", Money(Dbl(icms.vICMSST)), c.vst, c.vipi, TA::Direita);
    }
    celula("txtValorIPI", Money(Dbl(det.Imposto.IPI.vIPI)), c.vipi, c.aliqicms, TA::Direita);
    celula("txtAliqICMS", FormatarFloat(Dbl(icms.pICMS), ",0.00"), c.aliqicms, c.aliqipi, TA::Direita);
    celula("txtAliqIPI", FormatarFloat(Dbl(det.Imposto.IPI.pIPI), ",0.00"), c.aliqipi, c.fim, TA::Direita);
    // Each row draws its own sides and bottom rule, which keeps the table closed wherever a page
    // ends.
    b.Adicionar(rl::LinhaV(c.codigo, 0, h));
    b.Adicionar(rl::LinhaV(c.fim, 0, h));
    b.Adicionar(rl::LinhaH(c.codigo, h, c.fim - c.codigo, 0.5));
    r.Adicionar(std::move(b));

    // Line break markers are turned into real breaks before measuring, so the height counts them.
    // Text that trims to nothing adds no band.
    const std::string adicional =
        TrocarQuebraDeLinha(Trim(det.infAdProd), fpDANFe.CaractereQuebraDeLinha(), "\n");
    if (fpDANFe.ExibeInforAdicProduto == TinfAdcProd::infSeparadamente && !adicional.empty()) {
      const double ha = m.AlturaTexto(f, c.fim - c.codigo - 8, adicional) + 2;
      TRLBanda inf = rl::Banda("RLBandInfAd", TRLTipoBanda::Detalhe, ha);
      inf.Adicionar(rl::Memo("RLMemoInfAd", adicional, c.codigo + 4, 1, c.fim - c.codigo - 8, ha - 1, f,
                             TA::Esquerda, false));
      inf.Adicionar(rl::LinhaV(c.codigo, 0, ha));
      inf.Adicionar(rl::LinhaV(c.fim, 0, ha));
      inf.Adicionar(rl::LinhaH(c.codigo, ha, c.fim - c.codigo, 0.5));
      r.Adicionar(std::move(inf));
    }
  }
}

// Adds up to two column-header bands, a grey banner with the text of faixa_ and the contingency
// notice. The conditions are independent, so both can appear together, the banner first.
void TDANFeA4::Avisos(TRLRelatorio& r) {
  if (!faixa_.empty()) {
    TRLBanda b = rl::Banda("rlbCanceladaDenegada", TRLTipoBanda::CabecalhoColuna, 30);
    b.Adicionar(rl::Caixa(titulo_, 3, w_ - titulo_, 24, 0, 0x808080, false));
    TRLFonte f = FonteCampo(TMarcaCampo::Titulo, 12, true);
    f.Cor = 0xFFFFFF;
    b.Adicionar(rl::Rotulo("rllCancelada", faixa_, titulo_, 6, w_ - titulo_, 18, f, TA::Centro));
    r.Adicionar(std::move(b));
  }
  if (mostra_aviso_contingencia_) {
    const auto& ide = fpNFe.Ide;
    // Date and reason are printed only as a pair. If either is missing, the line shows a zeroed
    // date and an empty reason, even when the other one is filled in.
    const std::string linha =
        ide.dhCont != 0 && !Trim(ide.xJust).empty()
            ? "Data / Hora da entrada em contingência: " + FormatarDataHora(ide.dhCont) +
                  " Motivo contingência: " + ide.xJust
            : "Data / Hora da entrada em contingência: 00/00/0000 00:00:00  Motivo: ";
    TRLBanda b = rl::Banda("rlbAvisoContingencia", TRLTipoBanda::CabecalhoColuna, 34);
    b.Adicionar(rl::Rotulo("rllAvisoContingencia", texto_aviso_contingencia_, titulo_, 3, w_ - titulo_, 17,
                           FonteCampo(TMarcaCampo::Titulo, 11, true), TA::Centro));
    b.Adicionar(rl::Rotulo("rllContingencia", linha, titulo_, 21, w_ - titulo_, 10,
                           FonteCampo(TMarcaCampo::Legenda, 6.5), TA::Centro));
    r.Adicionar(std::move(b));
  }
}

void TDANFeA4::Continuacao(TRLRelatorio& r) {
  if (continuacao_.empty()) return;
  TRLMotor& m = fpDANFe.MotorAtual();
  const TRLFonte f = FonteCampo(TMarcaCampo::InfCompl, 8);
  const double largura = w_ - titulo_ - 8;
  // Measured at the same width and font as the memo below, because band and frame heights both
  // derive from it.
  const double altura = m.AlturaTexto(f, largura, continuacao_);
  TRLBanda b = rl::Banda("rlbContinuacaoInformacoesComplementares", TRLTipoBanda::Sumario, 12 + altura + 4);
  // Lets a long text run over several pages. The frame is anchored to stretch so that it follows
  // the height of its band.
  b.Dividir = true;
  b.Adicionar(rl::Rotulo("rllContinuacao", "CONTINUAÇÃO DAS INFORMAÇÕES COMPLEMENTARES", titulo_, 1,
                         w_ - titulo_, 9, FonteCampo(TMarcaCampo::Titulo, 7, true)));
  TRLItem moldura = rl::Caixa(titulo_, 11, w_ - titulo_, altura + 4);
  moldura.Ancora = TRLAncora::Estica;
  b.Adicionar(moldura);
  b.Adicionar(rl::Memo("rlmContinuacaoDadosAdicionais", continuacao_, titulo_ + 4, 13, largura, altura, f,
                       TA::Esquerda, true));
  const bool primeira = fpDANFe.ImprimeContinuacaoDadosAdicionaisPrimeiraPagina;
  // Unless printing on the first page is allowed, the band asks for a break when it would start on
  // page 1. From page 2 on the flag is cleared, which avoids a needless blank page.
  b.AntesDeImprimir = [primeira](TRLBanda& banda, int pagina) { banda.QuebraAntes = !primeira && pagina == 1; };
  r.Adicionar(std::move(b));
}

// Builds the footer of page 1 with the additional information and the tax authority's box. The box
// height comes from altura_caixa_adicionais_, which must be computed before this call; the extra
// 12 below it hold the print line.
void TDANFeA4::DadosAdicionais(TRLRelatorio& r) {
  const double topo = paisagem_ ? 0 : 9;
  const double h = altura_caixa_adicionais_;
  const double x0 = titulo_;
  const double w = w_ - titulo_;
  // The left box takes 68% of the width in portrait and 72% in landscape, rounded. For a portrait
  // width of 741 that is 504, and the right box gets the remaining 237, so no gap opens between
  // them.
  const double wi = std::round(w * (paisagem_ ? 0.72 : 0.68));
  const bool expandir = fpDANFe.ExpandirDadosAdicionaisAuto;
  TRLBanda b = rl::Banda("rlbDadosAdicionais", TRLTipoBanda::RodapePagina, topo + h + 12);
  if (!paisagem_) {
    b.Adicionar(rl::Rotulo("rllDadosAdicionais", "DADOS ADICIONAIS", 0, 0, w_, 9, FonteCampo(TMarcaCampo::Titulo, 7, true)));
  } else {
    // In landscape the title is turned and occupies the 12-wide strip at the left. It stretches
    // along with the boxes.
    TRLItem t = rl::Rotulo("rllDadosAdicionais", expandir ? "DADOS\nADIC." : "DADOS\nADICIONAIS", 0, topo + 2, 12,
                           h - 4, FonteCampo(TMarcaCampo::Titulo, 5.5, true), TA::Centro);
    t.Rotacao = 90;
    t.Ancora = TRLAncora::Estica;
    b.Adicionar(t);
  }
  TRLItem caixa1 = rl::Caixa(x0, topo, wi, h);
  TRLItem caixa2 = rl::Caixa(x0 + wi, topo, w - wi, h);
  caixa1.Ancora = caixa2.Ancora = TRLAncora::Estica;
  b.Adicionar(caixa1);
  b.Adicionar(caixa2);
  b.Adicionar(Legenda("INFORMAÇÕES COMPLEMENTARES", x0 + 2, topo + 1, wi - 4));
  b.Adicionar(Legenda("RESERVADO AO FISCO", x0 + wi + 2, topo + 1, w - wi - 4));
  if (!aviso_homologacao_.empty()) {
    TRLFonte cinza = rl::Fonte("Arial", 13, true);
    cinza.Cor = 0xA0A0A0;
    // Added ahead of the memo so the grey notice lies behind the additional data. Its 20-high line
    // is centred on the box's initial height.
    TRLItem aviso = rl::Rotulo("rllHomologacao", aviso_homologacao_, x0 + 10, topo + h / 2 - 10, wi - 20, 20,
                               cinza, TA::Centro);
    b.Adicionar(aviso);
  }
  // Only this memo receives the expandir option; the one beside it keeps a fixed height.
  TRLItem memo = rl::Memo("rlmDadosAdicionais", dados_adicionais_, x0 + 3, topo + 10, wi - 6, h - 12,
                          FonteCampo(TMarcaCampo::InfCompl, 8), TA::Esquerda, expandir);
  b.Adicionar(memo);
  b.Adicionar(rl::Memo("rlmReservadoFisco", fpNFe.procNFe.xMsg, x0 + wi + 3, topo + 10, w - wi - 6, h - 12,
                       FonteCampo(TMarcaCampo::InfCompl, 8), TA::Esquerda, false));
  const TRLFonte miudo = rl::Fonte("Arial", 5.5);
  if (!Trim(fpDANFe.Usuario).empty()) {
    // The time is read while the report is being built. The line is anchored to the base so that
    // it stays under the boxes if they stretch, and it is left out altogether when the user is
    // blank.
    TRLItem impressao = rl::Rotulo("rllDataHoraImpressao",
                                   "DATA / HORA DA IMPRESSÃO: " + FormatarDataHora(platform::Now()) + " - " +
                                       fpDANFe.Usuario,
                                   x0, topo + h + 2, w / 2, 9, miudo);
    impressao.Ancora = TRLAncora::Base;
    b.Adicionar(impressao);
  }
  if (!Trim(fpDANFe.Sistema).empty()) {
    TRLItem sistema = rl::Rotulo("rllSistema", fpDANFe.Sistema, x0 + w / 2, topo + h + 2, w / 2, 9, miudo, TA::Direita);
    sistema.Ancora = TRLAncora::Base;
    b.Adicionar(sistema);
  }
  // As a page footer this band would repeat; hiding it after page 1 leaves later pages without the
  // additional data box.
  b.AntesDeImprimir = [](TRLBanda& banda, int pagina) { banda.Visivel = pagina == 1; };
  r.Adicionar(std::move(b));
}

}  // namespace fiscal
