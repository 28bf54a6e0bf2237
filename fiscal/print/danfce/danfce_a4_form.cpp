// The A4 DANFCe sheet, band by band.
#include <algorithm>

#include "fiscal/model/codes/access_key.h"
#include "fiscal/model/codes/code_tables_payment.h"
#include "fiscal/print/base/band_builders.h"
#include "fiscal/print/base/number_format.h"
#include "fiscal/print/base/print_texts.h"
#include "fiscal/print/base/report_helpers.h"
#include "fiscal/print/danfce/danfce_a4.h"
#include "platform/text_utils.h"

namespace fiscal {

namespace {

using rl::Fonte;
using TA = TRLAlinhamento;

constexpr std::uint32_t kVermelho = 0xFF0000;
constexpr std::uint32_t kCinza = 0xE5E5E5;

// The part of the mask after the semicolon is for negative amounts and puts the minus between the
// currency sign and the digits.
std::string Reais(double v) { return FormatarFloat(v, "R$ ,0.00;R$ -,0.00"); }

// Builds one sheet and is then discarded. Each section method appends its finished bands to the
// report it is given, so the order of the calls in Montar is the order of the sections. The
// document, the settings object and the engine are held by reference and must outlive the builder.
class TFormDANFCeA4 {
 public:
  TFormDANFCeA4(TBalcNFeDANFCeFortesA4& danfe, TNFe& nfe, TRLMotor& motor)
      : d_(danfe), nfe_(nfe), m_(motor) {}

  TRLRelatorio Montar();

 private:
  void Canhoto(TRLRelatorio& r);
  void Emitente(TRLRelatorio& r);
  void Itens(TRLRelatorio& r);
  void Totais(TRLRelatorio& r);
  void Pagamentos(TRLRelatorio& r);
  void Tributos(TRLRelatorio& r);
  void AreaContribuinte(TRLRelatorio& r);
  void AreaFiscal(TRLRelatorio& r);
  void Consumidor(TRLRelatorio& r);
  void Rodape(TRLRelatorio& r);
  TRLBanda Resumo(const std::string& nome, const std::string& rotulo, const std::string& valor,
                  bool negrito);
  std::string MontarLinhaEndereco() const;
  std::string MontarTextoTributos() const;

  TBalcNFeDANFCeFortesA4& d_;
  TNFe& nfe_;
  TRLMotor& m_;
  // Usable page width, the base of nearly all horizontal positions. It stays 0 until Montar has
  // set the margins, so no section may be built before that.
  double w_ = 0;
  TRLFonte normal_ = Fonte("Arial", 8);
  TRLFonte negrito_ = Fonte("Arial", 8, true);
  TRLFonte pequena_ = Fonte("Arial", 6);
};

// Empty parts are dropped together with their separator, and a CEP of 0 counts as absent. Street
// "Rua A", number "10", no complement and district "Centro" start the line as "Rua A, 10 -
// Centro".
std::string TFormDANFCeA4::MontarLinhaEndereco() const {
  const auto& e = nfe_.Emit.EnderEmit;
  std::string r = e.xLgr;
  if (!e.nro.empty()) r += ", " + e.nro;
  if (!e.xCpl.empty()) r += " - " + e.xCpl;
  if (!e.xBairro.empty()) r += " - " + e.xBairro;
  if (!e.xMun.empty()) r += " - " + e.xMun;
  if (!e.UF.empty()) r += " - " + e.UF;
  if (e.CEP != 0) r += " - " + FormatarCEP(e.CEP);
  if (!e.fone.empty()) r += " - TEL: " + FormatarFone(e.fone);
  return r;
}

std::string TFormDANFCeA4::MontarTextoTributos() const {
  const double fed = Dbl(d_.vTribFed), est = Dbl(d_.vTribEst), mun = Dbl(d_.vTribMun);
  if (fed + est + mun <= 0) return {};
  // With both state and municipal amounts present, the federal one is followed by a comma and the
  // state one by "e". With federal and state only, the "e" moves up behind "Federal" and nothing
  // follows "Estadual".
  const bool tres = est > 0 && mun > 0;
  std::string r = "Tributos aproxidamente R$:";
  if (fed > 0) r += " " + FormatarFloat(fed, ",0.00") + (tres ? " Federal, " : " Federal e ");
  if (est > 0) r += " " + FormatarFloat(est, ",0.00") + (tres ? " Estadual e " : " Estadual");
  if (mun > 0) r += " " + FormatarFloat(mun, ",0.00") + " municipal";
  return r;
}

// Builds the tear-off stub and the dashed cut line below it. Both are page header bands, so their
// hooks have to limit them to page 1, and they are hidden altogether when the consumer has no
// name.
void TFormDANFCeA4::Canhoto(TRLRelatorio& r) {
  const bool mostrar = !Trim(nfe_.Dest.xNome).empty();
  TRLBanda b = rl::Banda("rlbReciboHeader", TRLTipoBanda::CabecalhoPagina, 62);
  // The last 110 units hold the number and series box. On a width of 700 the divider stands at
  // 590, and the sentences to its left get 582.
  const double direita = w_ - 110;
  b.Adicionar(rl::Caixa(0, 0, w_, 60));
  std::string frase = "RECEBEMOS DE %s OS PRODUTOS / SERVIÇOS CONSTANTES DA NOTA FISCAL INDICADO AO LADO";
  frase = Substituir(frase, "%s", nfe_.Emit.xNome);
  b.Adicionar(rl::Rotulo("rllRecebemosDe", frase, 4, 3, direita - 8, 12, pequena_));
  b.Adicionar(rl::Rotulo("rllResumo",
                         "EMISSÃO: " + FormatarData(nfe_.Ide.dEmi) + "  -  " + "DEST. / REM.: " +
                             nfe_.Dest.xNome + "  -  " + "VALOR TOTAL: R$ " +
                             FormatarValor(Dbl(nfe_.Total.ICMSTot.vNF)),
                         4, 16, direita - 8, 12, pequena_, TA::Centro));
  b.Adicionar(rl::LinhaH(0, 30, direita));
  b.Adicionar(rl::Rotulo("rllDataRecebimento", "DATA DE RECEBIMENTO", 4, 32, 150, 9, pequena_));
  b.Adicionar(rl::LinhaV(160, 30, 30));
  b.Adicionar(rl::Rotulo("rllIdentificacao", "IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR", 164, 32,
                         direita - 170, 9, pequena_));
  b.Adicionar(rl::LinhaV(direita, 0, 60));
  b.Adicionar(rl::Rotulo("rllNFCe", "NFC-e", direita, 4, 110, 16, Fonte("Arial", 12, true), TA::Centro));
  b.Adicionar(rl::Rotulo("rllNumero", "Nº " + std::to_string(nfe_.Ide.nNF), direita, 22, 110, 14,
                         Fonte("Arial", 10, true), TA::Centro));
  b.Adicionar(rl::Rotulo("rllSerie", " Série " + platform::PreencherEsquerda(std::to_string(nfe_.Ide.serie), 3),
                         direita, 38, 110, 14, normal_, TA::Centro));
  // The flag is captured by value because the hook runs while the report is being printed, after
  // this method has returned.
  b.AntesDeImprimir = [mostrar](TRLBanda& banda, int pagina) { banda.Visivel = mostrar && pagina == 1; };
  r.Adicionar(std::move(b));
  TRLBanda corte = rl::Banda("rlbDivisaoRecibo", TRLTipoBanda::CabecalhoPagina, 12);
  corte.Adicionar(rl::LinhaH(0, 6, w_, 1, true));
  // Same condition as the stub, so the cut line does not show up without it.
  corte.AntesDeImprimir = [mostrar](TRLBanda& banda, int pagina) { banda.Visivel = mostrar && pagina == 1; };
  r.Adicionar(std::move(corte));
}

// Adds two title bands: the framed issuer block, with the logo at its left if there is one, and
// the document heading. Both start at height 0 and grow as TPilha stacks texts in them.
void TFormDANFCeA4::Emitente(TRLRelatorio& r) {
  TRLBanda b = rl::Banda("RLBand1", TRLTipoBanda::Titulo, 0);
  std::string logo;
  double x = 6;
  double fundo_logo = 0;
  // With no logo configured, or one that fails to load, x stays at 6 and the texts take the full
  // width.
  if (!d_.Logo.empty() && TDFeReportFortes::CarregarLogo(logo, d_.Logo, m_)) {
    TRLItem imagem = rl::Imagem("imgLogo", logo, 6, 6, 110, 80);
    if (d_.ExpandeLogoMarca) TDFeReportFortes::AjustarLogo(imagem, d_.ExpandeLogoMarcaConfig);
    b.Adicionar(imagem);
    // The text starts right of the logo box: 6 margin + 110 width + 6 gap = 122.
    x = 122;
    // Read after AjustarLogo, which receives the image and may change its size. An unadjusted logo
    // gives 6 + 80 + 6 = 92.
    fundo_logo = imagem.Topo + imagem.Altura + 6;
  }
  const double largura = w_ - x - 6;
  rl::TPilha pilha(m_, b, 6);
  if (d_.ImprimeNomeFantasia) pilha.Texto("lNomeFantasia", nfe_.Emit.xFant, x, largura, Fonte("Arial", 12, true));
  pilha.Texto("lRazaoSocial", nfe_.Emit.xNome, x, largura, Fonte("Arial", 10, true));
  // Punctuation is stripped and the number filled up to 14 characters before the mask is applied,
  // so a value that lost its leading digits still fits the CNPJ layout.
  pilha.Texto("lCNPJ", "CNPJ: " + FormatarCNPJouCPF(platform::PreencherEsquerda(platform::SomenteNumeros(nfe_.Emit.CNPJCPF), 14)),
              x, largura, normal_);
  if (!Trim(nfe_.Emit.IM).empty())
    pilha.Texto("lInscMunicipal", "Inscrição Municipal: " + nfe_.Emit.IM, x, largura, normal_);
  if (!nfe_.Emit.IE.empty())
    pilha.Texto("lInscEstadual", "Inscrição Estadual: " + nfe_.Emit.IE, x, largura, normal_);
  pilha.Texto("lEndereco", MontarLinhaEndereco(), x, largura, normal_);
  pilha.Espaco(6);
  // A short text block must not cut off the logo: texts ending at 70 beside a logo needing 92 give
  // a band of 92.
  b.Altura = std::max(b.Altura, fundo_logo);
  // The frame can be sized only now that the height is final. It goes to the front of the list so
  // that it comes before the logo and texts it surrounds.
  b.Itens.insert(b.Itens.begin(), rl::Caixa(0, 0, w_, b.Altura));
  r.Adicionar(std::move(b));

  TRLBanda t = rl::Banda("RLBand2", TRLTipoBanda::Titulo, 0);
  rl::TPilha p(m_, t, 4);
  p.Texto("lTitulo", "DANFE NFC-e - Documento Auxiliar da Nota Fiscal de Consumidor Eletrônica", 0, w_,
          Fonte("Arial", 9, true));
  p.Texto("lNaoPermite", "Não permite aproveitamento de crédito de ICMS", 0, w_, Fonte("Arial", 9, true));
  p.Espaco(4);
  r.Adicionar(std::move(t));
}

// Adds one column header band and then one detail band per item. Both use the same column
// positions, so a change to a column has to be made in the heading and in the rows.
void TFormDANFCeA4::Itens(TRLRelatorio& r) {
  const bool ajustes = d_.ImprimeDescAcrescItem;
  // Columns from the right: total, additions, discount, unit value,
  // quantity; the description takes what is left.
  const double c_total = w_ - 80, c_acresc = c_total - 66, c_desc = c_acresc - 60,
               c_unit = c_desc - 76, c_qtd = c_unit - 76, c_descr = 84;
  // On a width of 700 the columns start at 620, 554, 494, 418 and 342, which leaves 342 - 84 - 4 =
  // 254 for the description. The discount and additions columns keep their space even when they
  // are switched off.
  TRLBanda cab = rl::Banda("RLBand3", TRLTipoBanda::CabecalhoColuna, 16);
  cab.Adicionar(rl::Caixa(0, 0, w_, 15, 0, 0xD9D9D9, false));
  cab.Adicionar(rl::Rotulo("lProduto", "Produto", 2, 2, 78, 12, negrito_));
  cab.Adicionar(rl::Rotulo("lDescricao", "Descrição do Produto", c_descr, 2, c_qtd - c_descr - 4, 12, negrito_));
  cab.Adicionar(rl::Rotulo("lQuantidade", "Quantidade", c_qtd, 2, 74, 12, negrito_, TA::Direita));
  cab.Adicionar(rl::Rotulo("lVlrUnitario", "Vlr.Unitário", c_unit, 2, 74, 12, negrito_, TA::Direita));
  if (ajustes) {
    cab.Adicionar(rl::Rotulo("lDesconto", "Desconto", c_desc, 2, 58, 12, negrito_, TA::Direita));
    cab.Adicionar(rl::Rotulo("lAcrescimo", "Acrésc/Frete", c_acresc, 2, 64, 12, negrito_, TA::Direita));
  }
  cab.Adicionar(rl::Rotulo("lValorTotal", "Valor Total", c_total, 2, 78, 12, negrito_, TA::Direita));
  r.Adicionar(std::move(cab));

  const std::string quebra = d_.CaractereQuebraDeLinha();
  for (int i = 0; i < nfe_.Det.Count(); ++i) {
    const auto& det = nfe_.Det.Items(i);
    const TProd& prod = det.Prod;
    std::string descricao = prod.xProd;
    // The break marks must become real line breaks before the text is measured, or the row would
    // be too low for the extra lines.
    if (!det.infAdProd.empty()) descricao += " - " + TrocarQuebraDeLinha(det.infAdProd, quebra, "\n");
    const double largura_desc = c_qtd - c_descr - 4;
    // Measured with the same font and width as the memo below; if they differ, the text no longer
    // fits its row. A text 36 high gives a band of 38 and a memo of 36, with 1 unit free above and
    // below. A single short line still gets 14.
    const double h = std::max(14.0, m_.AlturaTexto(normal_, largura_desc, descricao) + 2);
    TRLBanda b = rl::Banda("RLBand4", TRLTipoBanda::Detalhe, h);
    // The index starts at 0, so the second, fourth and later even rows are shaded. The fill is
    // added first to lie behind the texts.
    if (i % 2 == 1) b.Adicionar(rl::Caixa(0, 0, w_, h, 0, kCinza, false));
    b.Adicionar(rl::Rotulo("lcProd", prod.cProd, 2, 1, 78, 12, normal_));
    TRLItem memo = rl::Memo("mDescricao", descricao, c_descr, 1, largura_desc, h - 2, normal_, TA::Esquerda, false);
    b.Adicionar(memo);
    b.Adicionar(rl::Rotulo("lqCom", d_.FormatarQuantidade(Dbl(prod.qCom), true) + " " + prod.uCom, c_qtd, 1,
                           74, 12, normal_, TA::Direita));
    b.Adicionar(rl::Rotulo("lvUnCom", "R$ " + d_.FormatarValorUnitario(prod.vUnCom), c_unit, 1, 74, 12,
                           normal_, TA::Direita));
    if (ajustes) {
      b.Adicionar(rl::Rotulo("lvDesc", FormatarFloat(Dbl(prod.vDesc), ",0.00"), c_desc, 1, 58, 12, normal_,
                             TA::Direita));
      // Freight, insurance and other charges share this one column, while Totais lists freight in
      // a row of its own.
      b.Adicionar(rl::Rotulo("lvAcrescimo", FormatarFloat(Dbl(prod.vFrete + prod.vSeg + prod.vOutro), ",0.00"),
                             c_acresc, 1, 64, 12, normal_, TA::Direita));
    }
    // This is the item's vProd as stored; the discount and additions shown beside it are not
    // worked into it.
    b.Adicionar(rl::Rotulo("lvProd", Reais(Dbl(prod.vProd)), c_total, 1, 78, 12, normal_, TA::Direita));
    r.Adicionar(std::move(b));
  }
}

// Makes a summary row with a right-aligned label and value. On a width of 700 the label spans 370
// to 590 and the value 595 to 698. Pagamentos repeats these positions for its headings, so both
// must change together. The item names are derived from the band name by suffix.
TRLBanda TFormDANFCeA4::Resumo(const std::string& nome, const std::string& rotulo,
                               const std::string& valor, bool negrito) {
  const TRLFonte& f = negrito ? negrito_ : normal_;
  TRLBanda b = rl::Banda(nome, TRLTipoBanda::Sumario, 14);
  b.Adicionar(rl::Rotulo(nome + "_rotulo", rotulo, w_ - 330, 1, 220, 12, f, TA::Direita));
  b.Adicionar(rl::Rotulo(nome + "_valor", valor, w_ - 105, 1, 103, 12, f, TA::Direita));
  return b;
}

// Subtotal and grand total are always printed; discount, additions and freight get a row only when
// above zero. The amounts come from the document's totals and are not added up from the items.
void TFormDANFCeA4::Totais(TRLRelatorio& r) {
  const auto& t = nfe_.Total.ICMSTot;
  const platform::Currency zero;
  TRLBanda b = Resumo("RLBand5", "Subtotal :", Reais(Dbl(t.vProd)), true);
  // Counts item lines, not units: three lines of ten pieces each print 3. The label ends at 302
  // and shares the band with the subtotal label, which starts at w_ - 330, so the boxes stay apart
  // only from a width of 632 upward.
  b.Adicionar(rl::Rotulo("lQtdItens", "Quantidade Total de Itens: " + FormatarFloat(nfe_.Det.Count(), ",0"),
                         2, 1, 300, 12, normal_));
  b.Itens.insert(b.Itens.begin(), rl::LinhaH(0, 0, w_));
  r.Adicionar(std::move(b));
  if (t.vDesc > zero) r.Adicionar(Resumo("RLBand12", "Valor Desconto :", Reais(Dbl(t.vDesc)), false));
  if (t.vSeg + t.vOutro > zero)
    r.Adicionar(Resumo("RLBand13", "Valor Acréscimo :", Reais(Dbl(t.vSeg + t.vOutro)), false));
  if (t.vFrete > zero) r.Adicionar(Resumo("RLBand17", "Valor Frete :", Reais(Dbl(t.vFrete)), false));
  r.Adicionar(Resumo("RLBand14", "VALOR TOTAL :", Reais(Dbl(t.vNF)), true));
}

void TFormDANFCeA4::Pagamentos(TRLRelatorio& r) {
  // A copy, so that underlining the headings leaves the shared bold font unchanged for the other
  // sections.
  TRLFonte sublinhada = negrito_;
  sublinhada.Sublinhado = true;
  TRLBanda cab = rl::Banda("RLBand6", TRLTipoBanda::Sumario, 18);
  cab.Adicionar(rl::Rotulo("lFormaPagamento", "Forma de Pagamento", w_ - 330, 4, 220, 12, sublinhada, TA::Direita));
  cab.Adicionar(rl::Rotulo("lValorPago", "Valor Pago", w_ - 105, 4, 103, 12, sublinhada, TA::Direita));
  r.Adicionar(std::move(cab));
  // Each payment gets its own row, even if the same method occurs twice.
  for (int i = 0; i < nfe_.pag.Count(); ++i) {
    const auto& p = nfe_.pag.Items(i);
    r.Adicionar(Resumo("RLBand7", FormaPagamentoToDescricao(p.tPag, p.xPag), Reais(Dbl(p.vPag)), false));
  }
  // The change stored in the document takes precedence, and the value set on the printer object
  // counts only when that is zero. With 0 in the document and 5 on the object, 5 is printed; if
  // both are 0, the row is left out.
  const platform::Currency troco = nfe_.pag.vTroco != platform::Currency() ? nfe_.pag.vTroco : d_.vTroco;
  if (troco > platform::Currency()) r.Adicionar(Resumo("RLBand8", "Troco :", Reais(Dbl(troco)), true));
}

// ImprimeTributos selects nothing, a single sentence, or an introduction followed by one row per
// level of government. The source line at the end is built in all of these modes.
void TFormDANFCeA4::Tributos(TRLRelatorio& r) {
  const double fed = Dbl(d_.vTribFed), est = Dbl(d_.vTribEst), mun = Dbl(d_.vTribMun);
  const double soma = fed + est + mun;
  if (d_.ImprimeTributos != TdocTributos::trbNenhum) {
    TRLBanda b = rl::Banda("RLBand9", TRLTipoBanda::Sumario, 0);
    // The temporary stack writes straight into the band and enlarges it, so it need not live past
    // this statement. In normal mode the text is empty when the three amounts add up to nothing.
    rl::TPilha(m_, b, 4).Texto("lTributos",
                               d_.ImprimeTributos == TdocTributos::trbNormal ? MontarTextoTributos()
                                                                             : "Você pagou aproximadamente : ",
                               0, w_ - 2, normal_, TA::Direita);
    r.Adicionar(std::move(b));
  }
  if (d_.ImprimeTributos == TdocTributos::trbSeparadamente) {
    r.Adicionar(Resumo("RLBand15a", "Tributos Federais :", Reais(fed), false));
    r.Adicionar(Resumo("RLBand15b", "Tributos Estaduais :", Reais(est), false));
    r.Adicionar(Resumo("RLBand15c", "Tributos Municipais :", Reais(mun), false));
    // The caption follows from which taxes are present. Federal 10 with municipal 3 and no state
    // tax reads as services only; federal 10 with state 5 and no municipal tax reads as products
    // only; other mixes keep the combined wording.
    std::string legenda = "pelos produtos/serviços :";
    if (fed > 0 && mun > 0 && est == 0) legenda = "pelos serviços :";
    else if (fed > 0 && est > 0 && mun == 0) legenda = "pelos produtos :";
    const auto& t = nfe_.Total.ICMSTot;
    r.Adicionar(Resumo("RLBand15d", legenda, Reais(Dbl(t.vProd - t.vDesc + t.vOutro + t.vFrete) - soma), false));
  }
  std::string fonte;
  // The three separate amounts are used only in the mode that lists them, so that this total
  // matches the rows above. In the other modes, or when they add up to zero, the document's own
  // vTotTrib is shown if positive.
  if (d_.ImprimeTributos == TdocTributos::trbSeparadamente && soma > 0)
    fonte = "Informação dos Tributos Totais (Lei Federal 12.741/2012 ) " + Reais(soma);
  else if (nfe_.Total.ICMSTot.vTotTrib > platform::Currency())
    fonte = "Informação dos Tributos Totais (Lei Federal 12.741/2012 ) " + Reais(Dbl(nfe_.Total.ICMSTot.vTotTrib));
  if (!Trim(d_.FonteTributos).empty()) fonte += "Fonte : " + d_.FonteTributos + "  " + d_.ChaveTributos + " ";
  TRLBanda b = rl::Banda("RLBand16", TRLTipoBanda::Sumario, 0);
  rl::TPilha(m_, b, 2).Texto("lFonteTributos", fonte, 0, w_ - 2, normal_, TA::Direita);
  r.Adicionar(std::move(b));
}

// The whole area hangs on infCpl: when that is blank, the extra fields and the delivery data are
// not printed either. The test runs after the break marks are replaced, so a text made of nothing
// but breaks counts as blank.
void TFormDANFCeA4::AreaContribuinte(TRLRelatorio& r) {
  const std::string quebra = d_.CaractereQuebraDeLinha();
  if (Trim(TrocarQuebraDeLinha(nfe_.InfAdic.infCpl, quebra, "\n")).empty()) return;
  std::string texto;
  if (d_.ImprimeInfContr)
    for (int i = 0; i < nfe_.InfAdic.obsCont.Count(); ++i) {
      const auto& o = nfe_.InfAdic.obsCont.Items(i);
      texto += TrocarQuebraDeLinha(o.xCampo + ": " + o.xTexto, quebra, "\n") + "\n";
    }
  texto += TrocarQuebraDeLinha(nfe_.InfAdic.infCpl, quebra, "\n") + "\n";
  const TEntrega& e = nfe_.Entrega;
  // The street decides whether there is a delivery block; a recipient name alone does not produce
  // one.
  if (!e.xLgr.empty()) {
    texto += "\nINFORMAÇÕES SOBRE A ENTREGA";
    if (!e.xNome.empty()) texto += "\n" + e.xNome;
    std::string endereco;
    // Blank parts are skipped so that no double spaces arise: "Rua A", "10", "", "Centro", "",
    // "SP" become "Rua A 10 Centro SP".
    for (const std::string& p : {e.xLgr, e.nro, e.xCpl, e.xBairro, e.xMun, e.UF}) {
      const std::string t = Trim(p);
      if (!t.empty()) endereco += (endereco.empty() ? "" : " ") + t;
    }
    if (!endereco.empty()) texto += "\n" + endereco;
  }
  TRLBanda b = rl::Banda("RLBand10", TRLTipoBanda::Sumario, 0);
  rl::TPilha p(m_, b, 6);
  p.Texto("lTitContribuinte", "ÁREA DE MENSAGEM DE INTERESSE DO CONTRIBUINTE", 0, w_, negrito_);
  // Trimming removes the line break that was appended after the last entry.
  p.Texto("mObsContribuinte", Trim(texto), 4, w_ - 8, normal_, TA::Esquerda);
  r.Adicionar(std::move(b));
}

void TFormDANFCeA4::AreaFiscal(TRLRelatorio& r) {
  const bool homologacao = nfe_.Ide.tpAmb == TBalcTipoAmbiente::taHomologacao;
  // Every emission type other than the normal one counts as contingency.
  const bool contingencia = nfe_.Ide.tpEmis != TBalcTipoEmissao::teNormal;
  std::string titulo = "ÁREA DE MENSAGEM FISCAL";
  // The combined case has to be tested first, since either single test would also match it and
  // drop half of the warning.
  if (homologacao && contingencia) titulo = "EMITIDA EM CONTINGÊNCIA - AMBIENTE DE HOMOLOGAÇÃO -  SEM VALOR FISCAL";
  else if (homologacao) titulo = "EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL";
  else if (contingencia) titulo = "EMITIDA EM CONTINGÊNCIA";
  // The address stored in the document is preferred. The component's lookup by state, environment
  // and layout version is only a fallback, and without a component the address stays empty.
  std::string url = nfe_.infNFeSupl.urlChave;
  if (url.empty() && d_.BalcNFe() != nullptr)
    url = d_.BalcNFe()->GetURLConsultaNFCe(nfe_.Ide.cUF, nfe_.Ide.tpAmb, nfe_.infNFe.Versao);
  TRLBanda b = rl::Banda("RLBand11", TRLTipoBanda::Sumario, 0);
  rl::TPilha p(m_, b, 6);
  p.Texto("lTitMsgFiscal", titulo, 0, w_, negrito_);
  p.Texto("lNumero", "Número " + std::to_string(nfe_.Ide.nNF) + " Série " +
                         platform::PreencherEsquerda(std::to_string(nfe_.Ide.serie), 3) + " Emissão " +
                         FormatarDataHora(nfe_.Ide.dEmi),
          0, w_, normal_);
  p.Texto("lConsulte", "Consulte pela Chave de Acesso em " + url, 0, w_, normal_);
  p.Texto("lTitChave", "CHAVE DE ACESSO", 0, w_, negrito_);
  // A status of 0 means "not sent" only for normal emission. A contingency document is printed
  // before it has an answer, so it shows its access key instead of the red notice.
  const bool nao_enviada = !contingencia && nfe_.procNFe.cStat == 0;
  TRLFonte vermelha = negrito_;
  vermelha.Cor = kVermelho;
  p.Texto("lChave", nao_enviada ? "NFC-E NÃO ENVIADA PARA SEFAZ"
                                : FormatarChaveAcesso(NumerosDaChave(nfe_.infNFe.ID)),
          0, w_, nao_enviada ? vermelha : normal_);
  // The cancelled mark comes from the printer object, not from the document, so the caller has to
  // set it for the document being printed.
  if (d_.Cancelada) p.Texto("lCancelada", "NF-e CANCELADA", 0, w_, vermelha);
  p.Texto("lMsgFisco", nfe_.procNFe.xMsg, 0, w_, normal_);
  r.Adicionar(std::move(b));
}

// Prints who the consumer is and the address. A foreign ID takes precedence over CNPJ or CPF, and
// only when both are empty is the consumer reported as not identified.
void TFormDANFCeA4::Consumidor(TRLRelatorio& r) {
  const TDest& dest = nfe_.Dest;
  std::string id;
  if (dest.idEstrangeiro.empty() && dest.CNPJCPF.empty()) id = "CONSUMIDOR NÃO IDENTIFICADO";
  else if (!dest.idEstrangeiro.empty()) id = "CNPJ/CPF/ID Estrangeiro -" + dest.idEstrangeiro + " " + dest.xNome;
  else if (Trim(dest.CNPJCPF).size() < 12)
    id = "CNPJ/CPF/ID Estrangeiro -" + FormatarCNPJouCPF(platform::PreencherEsquerda(platform::SomenteNumeros(dest.CNPJCPF), 11)) + " " + dest.xNome;
  else
    id = "CNPJ/CPF/ID Estrangeiro -" + FormatarCNPJouCPF(platform::PreencherEsquerda(platform::SomenteNumeros(dest.CNPJCPF), 14)) + " " + dest.xNome;
  std::string endereco;
  const auto& e = dest.EnderDest;
  for (const std::string& parte : {e.xLgr, e.nro, e.xCpl, e.xBairro, e.xMun}) {
    const std::string t = Trim(parte);
    if (!t.empty()) endereco += (endereco.empty() ? "" : " ") + t;
  }
  TRLBanda b = rl::Banda("rlbConsumidor", TRLTipoBanda::Sumario, 0);
  rl::TPilha p(m_, b, 6);
  p.Texto("lTitConsumidor", "CONSUMIDOR", 0, w_, negrito_);
  p.Texto("lConsumidor", id, 0, w_, normal_);
  p.Texto("lEnderecoConsumidor", endereco, 0, w_, normal_);
  r.Adicionar(std::move(b));
}

// Closes the sheet with the QR code, the authorization protocol and the name of the issuing
// system.
void TFormDANFCeA4::Rodape(TRLRelatorio& r) {
  TRLBanda b = rl::Banda("rlbRodape", TRLTipoBanda::Sumario, 0);
  rl::TPilha p(m_, b, 6);
  p.Texto("lTitQRCode", "Consulta via leitor de QR Code", 0, w_, negrito_);
  // With a component the QR address is generated from the document; without one, the text already
  // stored in the document is used.
  const std::string qr = d_.BalcNFe() != nullptr ? d_.BalcNFe()->GetURLQRCode(nfe_) : nfe_.infNFeSupl.qrCode;
  // Centred: on a width of 700 the code starts at 275. It is added to the band directly, so the
  // stack does not know about it, and its position has to be read before the cursor moves on.
  b.Adicionar(rl::QRCode(qr, (w_ - 150) / 2, p.Y() + 2, 150, 150, 'L'));
  // Moves past the code by hand: 2 above it, 150 for the code and 4 below. Without this step the
  // protocol line would be printed over it. Changing the size of the code means changing this
  // number too.
  p.Espaco(156);
  std::string protocolo = "Protocolo de Autorização: " + nfe_.procNFe.nProt;
  // A receipt time of 0 means there is none yet, so no date is printed.
  if (nfe_.procNFe.dhRecbto != 0) protocolo += " " + FormatarDataHora(nfe_.procNFe.dhRecbto);
  p.Texto("lProtocolo", protocolo, 0, w_, negrito_);
  p.Espaco(4);
  p.Texto("lSistema", Trim(d_.Sistema).empty() ? "Projeto Balcora" : d_.Sistema, 0, w_ - 2,
          Fonte("Arial", 7, true, true), TA::Direita);
  r.Adicionar(std::move(b));
}

TRLRelatorio TFormDANFCeA4::Montar() {
  TRLRelatorio r;
  TDFeReportFortes::AjustarMargem(r, d_);
  // Must follow AjustarMargem, because the usable width depends on the margins set there, and must
  // precede the sections, which all compute positions from it.
  w_ = r.Pagina.LarguraUtil();
  Canhoto(r);
  Emitente(r);
  Itens(r);
  Totais(r);
  Pagamentos(r);
  Tributos(r);
  AreaContribuinte(r);
  AreaFiscal(r);
  Consumidor(r);
  Rodape(r);
  return r;
}

}  // namespace

// Works on the document passed in and does not touch FpNFe. Texts are measured with the engine
// from MotorAtual, the same one that later prints, so the row heights match the output. The
// builder may go away afterwards because the hooks left in the report hold copies.
TRLRelatorio TBalcNFeDANFCeFortesA4::MontarRelatorio(TNFe& ANFe) {
  return TFormDANFCeA4(*this, ANFe, MotorAtual()).Montar();
}

}  // namespace fiscal
