// The reports of the roll DANFCe: the sale receipt and the receipt of a
// cancelled NFC-e, band by band.
#include <algorithm>
#include <cmath>

#include "fiscal/model/codes/access_key.h"
#include "fiscal/model/codes/code_tables_payment.h"
#include "fiscal/print/base/band_builders.h"
#include "fiscal/print/base/number_format.h"
#include "fiscal/print/base/print_texts.h"
#include "fiscal/print/base/report_helpers.h"
#include "fiscal/print/danfce/danfce_80mm.h"
#include "platform/state_registration_validator.h"
#include "platform/text_utils.h"

namespace fiscal {

namespace {

using rl::Fonte;
using TA = TRLAlinhamento;

// Converts between the millimetres of the margins and the page and the units in which the bands
// are laid out: 80 mm are about 302 units.
constexpr double kPixelsPorMM = 3.7795275590551181103;
constexpr std::uint32_t kVermelho = 0xFF0000;
constexpr std::uint32_t kCinza = 0xD9D9D9;

std::string Money(double v) { return FormatarValor(v); }
std::string Data(platform::TDateTime d) { return FormatarDataHora(d); }

// Punctuation goes first, so that the padding counts digits alone. A CPF is brought to 11 places
// here, a CNPJ to 14 in the function below.
std::string CPF(const std::string& n) {
  return FormatarCNPJouCPF(platform::PreencherEsquerda(platform::SomenteNumeros(n), 11));
}
std::string CNPJ(const std::string& n) {
  return FormatarCNPJouCPF(platform::PreencherEsquerda(platform::SomenteNumeros(n), 14));
}

// The pieces of the receipt that the bands share.
class TFormDANFCe {
 public:
  TFormDANFCe(TBalcNFeDANFCeFortes& danfe, TNFe& nfe, TRLMotor& motor, bool resumido)
      : d_(danfe), nfe_(nfe), m_(motor), resumido_(resumido) {
    // LarguraBobina is in layout units but the margins are in millimetres, so only the margins are
    // converted. A roll of 302 units with two margins of 5 mm leaves 302 - 10 * 3.78, about 264
    // units.
    largura_ = d_.LarguraBobina - (d_.MargemEsquerda + d_.MargemDireita) * kPixelsPorMM;
  }

  TRLRelatorio Venda();
  TRLRelatorio Cancelamento();

 private:
  TRLRelatorio Pagina() const;
  std::string EnderecoEmitente() const;
  std::string NumeroNF() const {
    return d_.FormatarNumeroDocumento ? platform::PreencherEsquerda(std::to_string(nfe_.Ide.nNF), 9)
                                      : std::to_string(nfe_.Ide.nNF);
  }
  std::string Serie() const { return platform::PreencherEsquerda(std::to_string(nfe_.Ide.serie), 3); }
  std::string URLConsulta() const;
  std::string TextoQRCode() const;
  std::string LinhaConsumidor(bool& identificado) const;
  std::string EnderecoDestinatario() const;
  // A protocol number of blanks counts as none. The answer decides whether the copy (" Via ...")
  // is named, the protocol line is printed and a contingency receipt is marked as pending.
  bool SemProtocolo() const { return Trim(nfe_.procNFe.nProt).empty(); }
  bool Contingencia() const { return nfe_.Ide.tpEmis != TBalcTipoEmissao::teNormal; }
  bool Homologacao() const { return nfe_.Ide.tpAmb == TBalcTipoAmbiente::taHomologacao; }

  void Cabecalho(TRLRelatorio& r);
  void Itens(TRLRelatorio& r);
  void Item(TRLRelatorio& r, int indice);
  void Ajuste(TRLRelatorio& r, const std::string& nome, const std::string& rotulo, double valor,
              const char* sinal, bool mostra_liquido, double liquido, const TRLFonte& fonte);
  void Totais(TRLRelatorio& r);
  void ChaveDeAcesso(TRLRelatorio& r);
  void Identificacao(rl::TPilha& pilha, double x, double w, const TRLFonte& fonte, bool lateral);
  void Rodape(TRLRelatorio& r);
  TRLBanda Linha2(const std::string& nome, const std::string& esquerda, const std::string& direita,
                  const TRLFonte& fonte);

  // The form only refers to the renderer, document and engine, so it must not outlive them;
  // MontarRelatorio creates one for a single report and drops it.
  TBalcNFeDANFCeFortes& d_;
  TNFe& nfe_;
  TRLMotor& m_;
  // Leaves out the column legend and all item bands; totals and payments are still printed on a
  // sale receipt.
  bool resumido_;
  // The printable width, in layout units. Positions inside a band count from 0 at the left margin
  // up to this value.
  double largura_;
  TRLFonte normal_ = Fonte("Arial", 7);
  TRLFonte negrito_ = Fonte("Arial", 7, true);
};

TRLRelatorio TFormDANFCe::Pagina() const {
  TRLRelatorio r;
  // The page wants millimetres, and rounding removes the fraction that the roll's width in units
  // leaves: 302 / 3.7795 is 79.9 and becomes 80.
  r.Pagina.LarguraMM = std::round(d_.LarguraBobina / kPixelsPorMM);
  r.Pagina.Continua = d_.FormularioContinuo;
  TDFeReportFortes::AjustarMargem(r, d_);
  return r;
}

// Each part brings its own separator in front, so an empty part leaves no stray comma or dash.
// Street "Rua A", number "10", no complement, district "Centro" and town "Recife" give "Rua A, 10
// Centro - Recife". The CEP is a number, and 0 means there is none.
std::string TFormDANFCe::EnderecoEmitente() const {
  const auto& e = nfe_.Emit.EnderEmit;
  std::string r = e.xLgr;
  if (!e.nro.empty()) r += ", " + e.nro;
  if (!e.xCpl.empty()) r += " " + e.xCpl;
  if (!e.xBairro.empty()) r += " " + e.xBairro;
  if (!e.xMun.empty()) r += " - " + e.xMun;
  if (!e.UF.empty()) r += " - " + e.UF;
  if (e.CEP > 0) r += " " + FormatarCEP(e.CEP);
  if (!e.fone.empty()) r += " Fone: " + FormatarFone(e.fone);
  if (!nfe_.Emit.IE.empty()) r += " I.E.: " + platform::FormatarInscricaoEstadual(nfe_.Emit.IE, e.UF);
  return r;
}

// The address stored in the document comes first. Only without it is the component asked, by
// state, environment and layout version; with no component either, the result is empty and the
// receipt is still built.
std::string TFormDANFCe::URLConsulta() const {
  if (!nfe_.infNFeSupl.urlChave.empty()) return nfe_.infNFeSupl.urlChave;
  if (d_.BalcNFe() == nullptr) return {};
  return d_.BalcNFe()->GetURLConsultaNFCe(nfe_.Ide.cUF, nfe_.Ide.tpAmb, nfe_.infNFe.Versao);
}

// Text already stored in the document is reused, trimmed, and the component makes one only when
// that is blank. Without a component the text is empty.
std::string TFormDANFCe::TextoQRCode() const {
  if (!Trim(nfe_.infNFeSupl.qrCode).empty()) return Trim(nfe_.infNFeSupl.qrCode);
  if (d_.BalcNFe() == nullptr) return {};
  return d_.BalcNFe()->GetURLQRCode(nfe_);
}

// Returns the consumer line and tells through identificado whether the document names a consumer
// at all, which Identificacao needs to decide on the name line. A foreign identification takes
// precedence over a CPF or CNPJ.
std::string TFormDANFCe::LinhaConsumidor(bool& identificado) const {
  const TDest& dest = nfe_.Dest;
  identificado = !(dest.idEstrangeiro.empty() && dest.CNPJCPF.empty());
  if (!identificado) return "CONSUMIDOR NÃO IDENTIFICADO";
  if (!dest.idEstrangeiro.empty()) return "CONSUMIDOR Id. Estrangeiro: " + dest.idEstrangeiro;
  // The kind is told by length alone: 11 digits are below 12 and make a CPF, 14 make a CNPJ. The
  // length is taken before punctuation is stripped, so the field is expected to hold bare digits.
  if (Trim(dest.CNPJCPF).size() < 12) return "CONSUMIDOR CPF: " + CPF(dest.CNPJCPF);
  return "CONSUMIDOR CNPJ: " + CNPJ(dest.CNPJCPF);
}

std::string TFormDANFCe::EnderecoDestinatario() const {
  const auto& e = nfe_.Dest.EnderDest;
  std::string r;
  // Parts are trimmed before the test, so one made of blanks adds no second space between its
  // neighbours.
  for (const std::string& parte : {e.xLgr, e.nro, e.xCpl, e.xBairro, e.xMun}) {
    const std::string t = Trim(parte);
    if (t.empty()) continue;
    r += (r.empty() ? "" : " ") + t;
  }
  return r;
}

// One text line with a label in the left 62 % of the width and a value in the right 38 %. The
// value's box ends exactly at largura_, so the amounts of successive bands line up in one column.
// At 264 units the value's box starts at about 163.7.
TRLBanda TFormDANFCe::Linha2(const std::string& nome, const std::string& esquerda,
                             const std::string& direita, const TRLFonte& fonte) {
  const double h = m_.AlturaLinha(fonte);
  TRLBanda b = rl::Banda(nome, TRLTipoBanda::Detalhe, h);
  b.Adicionar(rl::Rotulo(nome + "_rotulo", esquerda, 0, 0, largura_ * 0.62, h, fonte));
  b.Adicionar(rl::Rotulo(nome + "_valor", direita, largura_ * 0.62, 0, largura_ * 0.38, h, fonte, TA::Direita));
  return b;
}

// --- header -------------------------------------------------------------------

void TFormDANFCe::Cabecalho(TRLRelatorio& r) {
  TRLBanda b = rl::Banda("rlbDadosCliche", TRLTipoBanda::Titulo, 0);
  std::string logo;
  const bool tem_logo = TDFeReportFortes::CarregarLogo(logo, d_.Logo, m_);
  const double lw = d_.TamanhoLogoWidth, lh = d_.TamanhoLogoHeight;
  // The text beside or below the logo is governed by these four values. With the default logo of
  // 77 by 50 units and a width of 264, a side logo puts the text at x = 81, 183 wide and
  // left-aligned; otherwise the logo is centred and the text starts at y = 52 over the full width.
  double x = 0, w = largura_;
  TA alinhamento = TA::Centro;
  double topo = 0;
  if (tem_logo) {
    TRLItem imagem = rl::Imagem("imgLogo", logo, 0, 0, lw, lh);
    if (d_.ImprimeLogoLateral) {
      x = lw + 4;
      w = largura_ - x;
      alinhamento = TA::Esquerda;
    } else {
      imagem.Esquerda = (largura_ - lw) / 2;
      topo = lh + 2;
    }
    if (d_.ExpandeLogoMarca) TDFeReportFortes::AjustarLogo(imagem, d_.ExpandeLogoMarcaConfig);
    b.Adicionar(imagem);
    // Measured after AjustarLogo, which may have scaled or moved the image. A side logo can reach
    // lower than the text next to it, so the band has to cover the logo on its own account.
    b.Altura = std::max(b.Altura, imagem.Topo + imagem.Altura);
  }
  rl::TPilha pilha(m_, b, topo);
  if (d_.ImprimeNomeFantasia)
    pilha.Texto("lNomeFantasia", nfe_.Emit.xFant, x, w, Fonte("Arial", 9, true), alinhamento);
  pilha.Texto("lRazaoSocial", "CNPJ: " + CNPJ(nfe_.Emit.CNPJCPF) + " " + nfe_.Emit.xNome, x, w,
              normal_, alinhamento);
  pilha.Texto("lEndereco", EnderecoEmitente(), x, w, normal_, alinhamento);
  pilha.Espaco(2);
  r.Adicionar(std::move(b));

  TRLBanda titulo = rl::Banda("rlbMsgDANFe", TRLTipoBanda::Titulo, 0);
  rl::TPilha(m_, titulo).Texto("lMsgDANFCe",
                               "DOCUMENTO AUXILIAR DA NOTA FISCAL DE CONSUMIDOR ELETRÔNICA", 0,
                               largura_, negrito_);
  r.Adicionar(std::move(titulo));

  if (Contingencia() || Homologacao()) {
    TRLBanda aviso = rl::Banda("rlbMsgContingencia", TRLTipoBanda::Titulo, 0);
    std::string texto;
    if (Homologacao()) texto += "EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO\nSEM VALOR FISCAL";
    if (Contingencia() && SemProtocolo())
      texto += (texto.empty() ? "" : "\n") + std::string("EMITIDA EM CONTINGÊNCIA\nPendente de Autorização");
    rl::TPilha pilha_aviso(m_, aviso, 2);
    if (!texto.empty()) pilha_aviso.Texto("lMsgContingencia", texto, 0, largura_, negrito_);
    pilha_aviso.Espaco(2);
    // The grey box can be sized only once the text has been stacked and the band's height is
    // known. It is still put at the front of the list, so that the text follows it instead of
    // being covered by it.
    aviso.Itens.insert(aviso.Itens.begin(), rl::Caixa(0, 0, largura_, aviso.Altura, 0, kCinza, false));
    r.Adicionar(std::move(aviso));
  }

  if (!resumido_) {
    const TRLFonte f = negrito_;
    const double h = m_.AlturaLinha(f);
    TRLBanda legenda = rl::Banda("rlbLegenda", TRLTipoBanda::Titulo, h + 2);
    // The marks in the heading are spread to just under the width less 10 units, and the result is
    // set against the right edge, where the numbers of the item lines end.
    legenda.Adicionar(rl::Rotulo(
        "lTitLegenda",
        TDFeReportFortes::EspacejarTextoGrafico("#|Cód|Descrição|Qtd|Un|Vl Unit.|Vl Total",
                                                largura_ - 10, f, m_),
        0, 1, largura_, h, f, TA::Direita));
    r.Adicionar(std::move(legenda));
  }
}

// --- items --------------------------------------------------------------------

void TFormDANFCe::Item(TRLRelatorio& r, int indice) {
  // An item takes one of three forms: everything on one line; a line with a fitted description and
  // a second with the amounts; or the full description with the additional text, followed by the
  // amounts. In the last two, bands for discount, freight and surcharge may follow.
  const auto& det = nfe_.Det.Items(indice);
  const TProd& prod = det.Prod;
  const TRLFonte& f = d_.FonteLinhaItem;
  const double h = m_.AlturaLinha(f);
  // Width kept free at the right of the amounts line for the item's total, so that totals stay in
  // one column however long the quantity and unit price are.
  const double largura_total = 60;
  const std::string numero = platform::PreencherEsquerda(std::to_string(prod.nItem), 3);
  const std::string codigo = d_.ManterCodigo(prod.cEAN, prod.cProd);
  const std::string quantidade = d_.FormatarQuantidade(Dbl(prod.qCom), false);
  const std::string unitario = d_.FormatarValorUnitario(prod.vUnCom);
  const std::string descricao = Trim(prod.xProd);
  // The description fills the line up to 40 units short of its end: a long
  // one is cut, a short one padded so that the numbers go to the right.
  auto ajustar = [&](const std::string& linha) {
    std::string resultado = linha;
    // The description grows by one character per try until the whole line reaches the limit. At a
    // width of 264 the limit is 224: if the other parts take 100 units and a character 5, n = 24
    // gives 220 and n = 25 gives 225, which ends the search. At least 10 characters are kept even
    // when the line is already too wide, and the upper bound ends the loop if the limit is never
    // reached.
    for (int n = 10; n < 400; ++n) {
      // Each try starts again from the template, because the marker is gone from the result after
      // the first replacement.
      resultado = Substituir(linha, "[DesProd]", PadRight(descricao, n));
      if (m_.LarguraTexto(f, resultado) >= largura_ - 40) break;
    }
    return resultado;
  };
  TRLBanda b = rl::Banda("rlbDetItem", TRLTipoBanda::Detalhe, 0);
  if (d_.ImprimeEmUmaLinha()) {
    // The amounts are part of the measured line, so longer numbers leave less room for the
    // description.
    const std::string linha = ajustar(numero + " " + codigo + " " + "[DesProd] " + quantidade + " " +
                                      Trim(prod.uCom) + " X " + unitario + " " + Money(Dbl(prod.vProd)));
    b.Adicionar(rl::Rotulo("mLinhaItem", linha, 0, 0, largura_, h, f));
    b.Altura = h;
    r.Adicionar(std::move(b));
    // This form is complete here; the bands for discount, freight and surcharge belong to the
    // other two.
    return;
  }
  rl::TPilha pilha(m_, b);
  std::string primeira;
  if (d_.ImprimeEmDuasLinhas()) {
    primeira = ajustar(numero + " " + codigo + " " + "[DesProd]");
  } else {
    // Here the description is not fitted to the width: it goes in whole, with the additional text,
    // and the stack gives it the height it needs.
    primeira = numero + " " + codigo + " " + descricao;
    const std::string adicional = d_.ManterinfAdProd(nfe_, indice);
    if (!Trim(adicional).empty()) primeira += adicional;
  }
  pilha.Texto("mLinhaItem", primeira, 0, largura_, f, TA::Esquerda);
  // Read after the first text is stacked, since that text may take several lines and the amounts
  // must start below it.
  const double y = pilha.Y();
  // At a width of 264 the amounts get 264 - 60 = 204 units, and their text is spread to stay under
  // 194, which keeps it clear of the total.
  const double w2 = largura_ - largura_total;
  b.Adicionar(rl::Rotulo(
      "mLinhaTotal",
      TDFeReportFortes::EspacejarTextoGrafico(
          "| " + quantidade + "|" + Trim(prod.uCom) + " X " + unitario + "|", w2 - 10, f, m_),
      0, y, w2, h, f));
  b.Adicionar(rl::Rotulo("lTotalItem", Money(Dbl(prod.vProd)), w2, y, largura_total, h, f, TA::Direita));
  // The two labels were added to the band directly and not through the stack, so the height has to
  // be set to include their line.
  b.Altura = y + h;
  r.Adicionar(std::move(b));

  if (!d_.ImprimeDescAcrescItem) return;
  const double desconto = d_.CalcularValorDescontoItem(nfe_, indice);
  const double frete = Dbl(prod.vFrete);
  // Insurance and other charges are shown as a single surcharge.
  const double outros = Dbl(prod.vSeg + prod.vOutro);
  using V = TValorLiquido;
  // The net value is printed once, on the last adjustment that applies. An item with a discount
  // and freight but no surcharge gets a discount band without it and a freight band with it,
  // reckoned from both. The order of these three tests must therefore match the conditions passed
  // as mostra_liquido.
  if (desconto > 0)
    Ajuste(r, "rlbDescItem", "Desconto", desconto, "-", frete + outros == 0,
           d_.CalcularValorLiquidoItem(nfe_, indice, {V::TVLDesconto}), f);
  if (frete > 0)
    Ajuste(r, "rlbFreteItem", "Frete", frete, "+", outros == 0,
           d_.CalcularValorLiquidoItem(nfe_, indice, {V::TVLFrete, V::TVLDesconto}), normal_);
  if (outros > 0)
    Ajuste(r, "rlbOutroItem", "Acréscimo", outros, "+", true,
           d_.CalcularValorLiquidoItem(nfe_, indice, {V::TVLFrete, V::TVLDesconto, V::TVLOutros}), f);
}

void TFormDANFCe::Ajuste(TRLRelatorio& r, const std::string& nome, const std::string& rotulo,
                         double valor, const char* sinal, bool mostra_liquido, double liquido,
                         const TRLFonte& fonte) {
  // The rows are 12 units high whatever the font: one for the adjustment and a second, from y =
  // 12, only when the net value is shown.
  TRLBanda b = rl::Banda(nome, TRLTipoBanda::Detalhe, mostra_liquido ? 24 : 12);
  b.Adicionar(rl::Rotulo(nome + "_rotulo", rotulo, 20, 0, largura_ * 0.5, 12, fonte));
  // The sign is written in front of the number mask, as in "-,0.00", so valor has to be a positive
  // amount; the callers make sure of that by testing for above 0.
  b.Adicionar(rl::Rotulo(nome + "_valor", FormatarFloat(valor, std::string(sinal) + ",0.00"),
                         largura_ * 0.5, 0, largura_ * 0.5, 12, fonte, TA::Direita));
  if (mostra_liquido) {
    b.Adicionar(rl::Rotulo(nome + "_rotulo_liquido", "Valor Líquido", 20, 12, largura_ * 0.5, 12, fonte));
    b.Adicionar(rl::Rotulo(nome + "_liquido", Money(liquido), largura_ * 0.5, 12, largura_ * 0.5, 12,
                           fonte, TA::Direita));
  }
  r.Adicionar(std::move(b));
}

void TFormDANFCe::Itens(TRLRelatorio& r) {
  if (resumido_) return;
  for (int i = 0; i < nfe_.Det.Count(); ++i) Item(r, i);
  // A small gap parts the items from the totals; a short receipt has neither items nor gap.
  r.Adicionar(rl::Banda("rlbGap", TRLTipoBanda::Detalhe, 2));
}

// --- totals and payments --------------------------------------------------------

void TFormDANFCe::Totais(TRLRelatorio& r) {
  const auto& tot = nfe_.Total.ICMSTot;
  const platform::Currency zero;
  // The count is the number of item lines, not the sum of their quantities: one line with 5 pieces
  // counts as 1.
  TRLBanda total = Linha2("rlbTotal", "QTD. TOTAL DE ITENS",
                          platform::PreencherEsquerda(std::to_string(nfe_.Det.Count()), 3), negrito_);
  const double h = m_.AlturaLinha(negrito_);
  total.Adicionar(rl::Rotulo("lTitTotal", "VALOR TOTAL R$", 0, h, largura_ * 0.62, h, negrito_));
  // Products plus services, before discount, freight and other charges; those follow in their own
  // bands, and the amount after them is vNF.
  total.Adicionar(rl::Rotulo("lTotal", Money(Dbl(tot.vProd + nfe_.Total.ISSQNtot.vServ)),
                             largura_ * 0.62, h, largura_ * 0.38, h, negrito_, TA::Direita));
  // Linha2 made the band one line high; the second row was added at y = h, so the height is
  // doubled to hold it.
  total.Altura = 2 * h;
  r.Adicionar(std::move(total));
  const double desconto = d_.CalcularValorDescontoTotal(nfe_);
  if (desconto > 0) r.Adicionar(Linha2("rlbTotalDesconto", "Descontos R$", "-" + Money(desconto), normal_));
  if (tot.vFrete > zero)
    r.Adicionar(Linha2("rlbTotalFrete", "Frete R$", "+" + Money(Dbl(tot.vFrete)), normal_));
  if (tot.vSeg + tot.vOutro > zero)
    r.Adicionar(Linha2("rlbTotalAcrescimo", "Acréscimos R$", "+" + Money(Dbl(tot.vSeg + tot.vOutro)), normal_));
  // The amount payable is printed only when something changes the total. Goods of 100 with a
  // discount of 10 get this line; without any adjustment it would just repeat the total above.
  if (tot.vFrete + tot.vSeg + tot.vOutro > zero || tot.vDesc > zero)
    r.Adicionar(Linha2("rlbTotalAPagar", "VALOR A PAGAR R$", Money(Dbl(tot.vNF)), negrito_));
  r.Adicionar(Linha2("rlbPagamentoTitulo", "FORMA DE PAGAMENTO", "Valor Pago", negrito_));
  for (int i = 0; i < nfe_.pag.Count(); ++i) {
    const auto& p = nfe_.pag.Items(i);
    r.Adicionar(Linha2("rlbPagamento", d_.ManterDescricaoPagamentos(p), Money(Dbl(p.vPag)), normal_));
  }
  // The change recorded in the document wins, and the renderer's own vTroco serves only when the
  // document has none. A zero result prints no line.
  const platform::Currency troco = nfe_.pag.vTroco != zero ? nfe_.pag.vTroco : d_.vTroco;
  if (troco > zero) r.Adicionar(Linha2("rlbTroco", "Troco R$", Money(Dbl(troco)), normal_));
}

// --- access key, consumer, QR code ------------------------------------------------

void TFormDANFCe::ChaveDeAcesso(TRLRelatorio& r) {
  TRLBanda b = rl::Banda("rlbChaveDeAcesso", TRLTipoBanda::Sumario, 0);
  rl::TPilha pilha(m_, b, 3);
  pilha.Texto("lTitConsulteChave", "Consulte pela Chave de Acesso em", 0, largura_, negrito_);
  // The address is placed by hand because it has to stay on one line. It starts with height 0, its
  // font is shrunk from 7 down to 5 points at the least, and only then is the line height known.
  // The stack does not know this label, so it must be moved on by the same height or the next text
  // would overlap it.
  TRLItem url = rl::Rotulo("lURLConsulta", URLConsulta(), 0, pilha.Y(), largura_, 0, normal_, TA::Centro);
  TDFeReportFortes::DiminuirFonteSeNecessario(url, 5, m_);
  url.Altura = m_.AlturaLinha(url.Fonte);
  b.Adicionar(url);
  pilha.Espaco(url.Altura);
  // Only a document of normal emission without a status counts as not sent. One issued in
  // contingency shows its key even before it has been authorised.
  const bool nao_enviada =
      nfe_.Ide.tpEmis == TBalcTipoEmissao::teNormal && nfe_.procNFe.cStat == 0;
  // A copy, so that the red colour stays with this line and does not reach the other texts set in
  // normal_.
  TRLFonte fonte_chave = normal_;
  if (nao_enviada) fonte_chave.Cor = kVermelho;
  pilha.Texto("lChaveDeAcesso",
              nao_enviada ? "NFC-E NÃO ENVIADA PARA SEFAZ"
                          : FormatarChaveAcesso(NumerosDaChave(nfe_.infNFe.ID)),
              0, largura_, fonte_chave);
  pilha.Espaco(3);
  r.Adicionar(std::move(b));
}

// Consumer, number, protocol and contingency lines (algorithm of the
// consumer and identification).
void TFormDANFCe::Identificacao(rl::TPilha& pilha, double x, double w, const TRLFonte& fonte,
                                bool lateral) {
  // The bold font is derived from the one passed in, so the small text beside a side QR code gets
  // a bold of its own size.
  TRLFonte negrito = fonte;
  negrito.Negrito = true;
  bool identificado = false;
  pilha.Texto("lConsumidor", LinhaConsumidor(identificado), x, w, negrito);
  if (identificado && !Trim(nfe_.Dest.xNome).empty()) pilha.Texto("lNomeConsumidor", nfe_.Dest.xNome, x, w, fonte);
  pilha.Texto("lEnderecoConsumidor", EnderecoDestinatario(), x, w, fonte);
  // The copy is named only while there is no protocol.
  const std::string via = SemProtocolo() ? std::string(" Via ") + (d_.ViaConsumidor ? "Consumidor" : "Empresa") : "";
  const std::string data = Data(nfe_.Ide.dEmi);
  // In the narrow column beside the QR code, number, series, date and copy each take a line; over
  // the full width they share one, as in "NFC-e nº 15 Série ... Via Consumidor".
  const std::string numero =
      lateral ? "NFC-e nº " + NumeroNF() + " \nSérie " + Serie() + " \n" + data + "\n" + via
              : "NFC-e nº " + NumeroNF() + " " + "Série " + Serie() + " " + data + via;
  // When no copy is named, the side form ends in a line break, and trimming keeps that from adding
  // an empty line.
  pilha.Texto("lNumeroSerie", Trim(numero), x, w, negrito);
  if (!SemProtocolo()) {
    pilha.Texto("lProtocolo", "Protocolo de Autorização: " + Trim(nfe_.procNFe.nProt), x, w, fonte);
    if (nfe_.procNFe.dhRecbto != 0)
      pilha.Texto("lDataAutorizacao", "Data de Autorização " + Data(nfe_.procNFe.dhRecbto), x, w, fonte);
  }
  if (Contingencia() && SemProtocolo())
    pilha.Texto("mMsgContingencia", "EMITIDA EM CONTINGÊNCIA\nPendente de Autorização", x, w, negrito);
}

void TFormDANFCe::Rodape(TRLRelatorio& r) {
  TRLBanda b = rl::Banda("rlbRodape", TRLTipoBanda::Sumario, 0);
  rl::TPilha pilha(m_, b, 2);
  const platform::Currency soma = d_.vTribFed + d_.vTribEst + d_.vTribMun;
  std::string tributos;
  // The split by government level needs both the setting and a sum above zero. When the sum is
  // zero, trbSeparadamente falls through to the document's total: three zeros with a vTotTrib of
  // 12.50 print the single total. With trbNenhum the text stays empty.
  if (d_.ImprimeTributos == TdocTributos::trbSeparadamente && soma > platform::Currency())
    tributos = "Tributos Incidentes Lei Federal 12.741/12 - Total R$ " + Money(Dbl(soma)) +
               " Federal R$ " + Money(Dbl(d_.vTribFed)) + " Estadual R$ " +
               Money(Dbl(d_.vTribEst)) + " Municipal R$ " + Money(Dbl(d_.vTribMun));
  else if (d_.ImprimeTributos != TdocTributos::trbNenhum &&
           nfe_.Total.ICMSTot.vTotTrib > platform::Currency())
    tributos = "Tributos Totais Incidentes(Lei Federal 12.741/12): R$ " +
               Money(Dbl(nfe_.Total.ICMSTot.vTotTrib));
  pilha.Texto("lTributos", tributos, 0, largura_, normal_);
  const std::string quebra = d_.CaractereQuebraDeLinha();
  std::vector<std::string> obs;
  if (d_.ImprimeInfContr)
    for (int i = 0; i < nfe_.InfAdic.obsCont.Count(); ++i) {
      const auto& o = nfe_.InfAdic.obsCont.Items(i);
      // The configured line-break mark is turned into a real break, so one observation may fill
      // several lines.
      obs.push_back(TrocarQuebraDeLinha(o.xCampo + ": " + o.xTexto, quebra, "\n"));
    }
  if (!nfe_.InfAdic.infCpl.empty()) obs.push_back(TrocarQuebraDeLinha(nfe_.InfAdic.infCpl, quebra, "\n"));
  const TEntrega& entrega = nfe_.Entrega;
  // The street decides whether there is a delivery block: without it, a recipient's name or town
  // alone prints nothing.
  if (!entrega.xLgr.empty()) {
    obs.push_back("INFORMAÇÕES SOBRE A ENTREGA");
    if (!entrega.xNome.empty()) obs.push_back(entrega.xNome);
    std::string endereco;
    for (const std::string& p : {entrega.xLgr, entrega.nro, entrega.xCpl, entrega.xBairro, entrega.xMun, entrega.UF}) {
      const std::string t = Trim(p);
      if (!t.empty()) endereco += (endereco.empty() ? "" : " ") + t;
    }
    if (!endereco.empty()) obs.push_back(endereco);
  }
  std::string texto;
  // The break goes in front of each entry but the first, so the joined text neither starts nor
  // ends with an empty line.
  for (const auto& o : obs) texto += (texto.empty() ? "" : "\n") + o;
  pilha.Espaco(2);
  pilha.Texto("mObsContrib", texto, 0, largura_, normal_, TA::Esquerda);
  pilha.Espaco(2);
  pilha.Texto("lSistema", d_.Sistema.empty() ? "Projeto Balcora  " : d_.Sistema + "        ", 0,
              largura_, Fonte("Arial", 6, true, true), TA::Direita);
  // Blank paper after the last text, as set in EspacoFinal, inside the band so that it counts
  // towards the length of the report.
  pilha.Espaco(d_.EspacoFinal);
  r.Adicionar(std::move(b));
}

// Bands come out in the order they are added, so the sequence of these calls is the layout of the
// receipt. ImprimeQRCodeLateral changes only the part between the access key and the footer.
TRLRelatorio TFormDANFCe::Venda() {
  TRLRelatorio r = Pagina();
  Cabecalho(r);
  Itens(r);
  Totais(r);
  ChaveDeAcesso(r);
  const std::string qr = TextoQRCode();
  // With a side QR code the identification is left for the band that holds the code; printing it
  // here too would show it twice.
  if (!d_.ImprimeQRCodeLateral) {
    TRLBanda consumidor = rl::Banda("rlbConsumidor", TRLTipoBanda::Sumario, 0);
    rl::TPilha pilha(m_, consumidor);
    Identificacao(pilha, 0, largura_, normal_, false);
    r.Adicionar(std::move(consumidor));
  }
  TRLBanda fiscal = rl::Banda("rlbMensagemFiscal", TRLTipoBanda::Sumario, 0);
  rl::TPilha pilha_fiscal(m_, fiscal, 2);
  if (d_.Cancelada) pilha_fiscal.Texto("lCancelada", "NFC-e CANCELADA", 0, largura_, Fonte("Arial", 9, true));
  std::string mensagem;
  if (Homologacao()) mensagem = "EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO\nSEM VALOR FISCAL";
  // The authority's message is added below the test-environment notice and does not replace it.
  if (!Trim(nfe_.procNFe.xMsg).empty()) mensagem += (mensagem.empty() ? "" : "\n") + nfe_.procNFe.xMsg;
  if (!d_.ImprimeQRCodeLateral) pilha_fiscal.Texto("mMsgFiscal", mensagem, 0, largura_, normal_);
  r.Adicionar(std::move(fiscal));
  if (!d_.ImprimeQRCodeLateral) {
    // The height is 3 units above the code, 140 for the code and 3 below.
    TRLBanda banda_qr = rl::Banda("rlbQRCode", TRLTipoBanda::Sumario, 146);
    banda_qr.Adicionar(rl::QRCode(qr, 0, 3, largura_, 140, 'L'));
    r.Adicionar(std::move(banda_qr));
  } else {
    // The code is a square of 144 units at the left, and the text starts at 148, which leaves a
    // gap of 4. At a width of 264 the text column is 116 wide, hence the smaller font.
    TRLBanda lateral = rl::Banda("rlbQRLateral", TRLTipoBanda::Sumario, 144);
    lateral.Adicionar(rl::QRCode(qr, 0, 0, 144, 144, 'L'));
    rl::TPilha pilha(m_, lateral, 4);
    const TRLFonte pequena = Fonte("Arial", 6);
    Identificacao(pilha, 148, largura_ - 148, pequena, true);
    pilha.Texto("mMsgFiscal1", mensagem, 148, largura_ - 148, pequena);
    r.Adicionar(std::move(lateral));
  }
  Rodape(r);
  return r;
}

// --- cancellation receipt -----------------------------------------------------------

TRLRelatorio TFormDANFCe::Cancelamento() {
  TRLRelatorio r = Pagina();
  TRLBanda cab = rl::Banda("rlbCabecalhoCanc", TRLTipoBanda::Titulo, 0);
  rl::TPilha pilha(m_, cab);
  pilha.Texto("lNomeFantasiaCanc", nfe_.Emit.xFant, 0, largura_, Fonte("Arial", 9, true));
  pilha.Texto("lRazaoSocialCanc", nfe_.Emit.xNome, 0, largura_, normal_);
  std::string documentos = "CNPJ:" + nfe_.Emit.CNPJCPF;
  if (!nfe_.Emit.IE.empty()) documentos += " IE:" + nfe_.Emit.IE;
  if (!nfe_.Emit.IM.empty()) documentos += " IM:" + nfe_.Emit.IM;
  pilha.Texto("lEmitCNPJ_IE_IM", documentos, 0, largura_, normal_);
  pilha.Texto("lEnderecoCanc", EnderecoEmitente(), 0, largura_, normal_);
  pilha.Espaco(2);
  // The rule is added to the band and not to the stack, so the stack is moved on by 4 units to
  // clear it.
  cab.Adicionar(rl::LinhaH(0, pilha.Y(), largura_, 2));
  pilha.Espaco(4);
  pilha.Texto("lTituloCanc",
              "DANFE NFC-e - Documento Auxiliar\nda Nota Fiscal Eletrônica para Consumidor Final\n"
              "DOCUMENTO CANCELADO",
              0, largura_, negrito_);
  r.Adicionar(std::move(cab));

  // Starts a section with a rule across the top at y = 1. The stacks of these sections begin at y
  // = 3, so their first text stays below the rule.
  auto secao = [&](const std::string& nome) {
    TRLBanda b = rl::Banda(nome, TRLTipoBanda::Sumario, 0);
    b.Adicionar(rl::LinhaH(0, 1, largura_));
    return b;
  };
  if (!nfe_.InfAdic.infCpl.empty()) {
    TRLBanda b = secao("rlbMensagemContribuinteCanc");
    rl::TPilha p(m_, b, 3);
    p.Texto("lTitContribuinte", "AREA DE MENSAGEM DE INTERESSE DO CONTRIBUINTE", 0, largura_, negrito_);
    p.Texto("mMsgContribuinte", TrocarQuebraDeLinha(nfe_.InfAdic.infCpl, d_.CaractereQuebraDeLinha(), "\n"),
            0, largura_, normal_);
    r.Adicionar(std::move(b));
  }
  {
    TRLBanda b = secao("rlbConsumidorCanc");
    rl::TPilha p(m_, b, 3);
    p.Texto("lTitConsumidorCanc", "CONSUMIDOR", 0, largura_, negrito_);
    const TDest& dest = nfe_.Dest;
    std::string id;
    // The choice is the same as in LinhaConsumidor, but here the name follows the number on the
    // same line.
    if (dest.idEstrangeiro.empty() && dest.CNPJCPF.empty()) id = "CONSUMIDOR NÃO IDENTIFICADO";
    else if (!dest.idEstrangeiro.empty()) id = "CONSUMIDOR ID Estrangeiro: " + dest.idEstrangeiro + " " + dest.xNome;
    else if (Trim(dest.CNPJCPF).size() < 12) id = "CONSUMIDOR CPF: " + CPF(dest.CNPJCPF) + " " + dest.xNome;
    else id = "CONSUMIDOR CNPJ: " + CNPJ(dest.CNPJCPF) + " " + dest.xNome;
    p.Texto("lConsumidorCanc", id, 0, largura_, normal_);
    p.Texto("lEnderecoConsumidorCanc", EnderecoDestinatario(), 0, largura_, normal_);
    r.Adicionar(std::move(b));
  }
  {
    TRLBanda b = secao("rlbMensagemFiscalCanc");
    rl::TPilha p(m_, b, 3);
    std::string mensagem;
    // One notice at most: the test environment hides the contingency text, unlike the header of
    // the sale receipt, which can show both.
    if (Homologacao()) mensagem = "EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL";
    else if (Contingencia()) mensagem = "EMITIDA EM CONTINGÊNCIA";
    p.Texto("lMensagemFiscalCanc", mensagem, 0, largura_, negrito_);
    p.Texto("lNumeroSerieCanc", "Número " + NumeroNF() + " - Série " + Serie(), 0, largura_, normal_);
    p.Texto("lEmissaoViaCanc",
            "Emissão " + Data(nfe_.Ide.dEmi) + " - Via " + (d_.ViaConsumidor ? "Consumidor" : "Estabelecimento"),
            0, largura_, normal_);
    p.Espaco(2);
    b.Adicionar(rl::LinhaH(0, p.Y(), largura_));
    p.Espaco(3);
    // Heading and address form a single line here, so the font is shrunk for both together. As on
    // the sale receipt, the height is set after shrinking and the stack is moved on by hand.
    TRLItem url = rl::Rotulo("lURLConsultaCanc", "Consulte pela Chave de Acesso em " + URLConsulta(), 0,
                             p.Y(), largura_, 0, normal_, TA::Centro);
    TDFeReportFortes::DiminuirFonteSeNecessario(url, 5, m_);
    url.Altura = m_.AlturaLinha(url.Fonte);
    b.Adicionar(url);
    p.Espaco(url.Altura);
    p.Texto("lTitChaveCanc", "CHAVE DE ACESSO", 0, largura_, negrito_);
    TRLFonte fonte_chave = normal_;
    // Here the status alone decides, whatever the emission type: with cStat at 0 the red notice
    // takes the place of the key.
    const bool nao_enviada = nfe_.procNFe.cStat == 0;
    if (nao_enviada) fonte_chave.Cor = kVermelho;
    p.Texto("lChaveCanc", nao_enviada ? "NFC-E NÃO ENVIADA PARA SEFAZ"
                                      : FormatarChaveAcesso(NumerosDaChave(nfe_.infNFe.ID)),
            0, largura_, fonte_chave);
    if (d_.Cancelada) p.Texto("lCanceladaCanc", "NFC-e CANCELADA", 0, largura_, Fonte("Arial", 9, true));
    p.Texto("lMsgFiscoCanc", nfe_.procNFe.xMsg, 0, largura_, normal_);
    r.Adicionar(std::move(b));
  }
  {
    TRLBanda b = secao("rlbRodapeCanc");
    rl::TPilha p(m_, b, 3);
    p.Texto("lTitQRCodeCanc", "Consulta via leitor de QR Code", 0, largura_, negrito_);
    b.Adicionar(rl::QRCode(TextoQRCode(), 0, p.Y(), largura_, 140, 'L'));
    // Moves the stack past the code, 140 units high, plus a gap of 2, since the code was added to
    // the band directly.
    p.Espaco(142);
    std::string protocolo = "Protocolo de Autorização: " + nfe_.procNFe.nProt;
    if (nfe_.procNFe.dhRecbto != 0) protocolo += " " + Data(nfe_.procNFe.dhRecbto);
    p.Texto("lProtocoloCanc", protocolo, 0, largura_, normal_);
    p.Texto("lSistemaCanc", d_.Sistema.empty() ? "Projeto Balcora" : d_.Sistema + "        ", 0, largura_,
            Fonte("Arial", 6, true, true), TA::Direita);
    p.Espaco(d_.EspacoFinal);
    r.Adicionar(std::move(b));
  }
  return r;
}

}  // namespace

// Builds the report without touching FpNFe, so it also works for a document that is not the one
// being printed. The form lives only during this call, and the report is returned by value. A
// cancellation receipt is always short, whatever resumido says.
TRLRelatorio TBalcNFeDANFCeFortes::MontarRelatorio(TNFe& ANFe, bool cancelado, bool resumido) {
  TFormDANFCe form(*this, ANFe, MotorAtual(), resumido || cancelado);
  return cancelado ? form.Cancelamento() : form.Venda();
}

}  // namespace fiscal
