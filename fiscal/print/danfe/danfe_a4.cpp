// The A4 DANFE: report start, status and protocol, additional data and its
// continuation, the watermark, and the landscape page handling.
#include "fiscal/print/danfe/danfe_a4.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "fiscal/model/codes/access_key.h"
#include "fiscal/print/base/number_format.h"
#include "fiscal/print/base/print_texts.h"
#include "fiscal/print/base/report_helpers.h"
#include "fiscal/print/danfe/danfe_forms.h"
#include "platform/text_utils.h"

namespace fiscal {

using TA = TRLAlinhamento;

// The last argument becomes paisagem_. False gives bands over the whole usable width with titles
// above the blocks; true reserves room for the stub panel and the turned titles.
std::unique_ptr<TfrlDANFeRL> CriarDANFeRetrato(TBalcNFeDANFeRL& danfe, TNFe& nfe) {
  return std::make_unique<TDANFeA4>(danfe, nfe, false);
}

std::unique_ptr<TfrlDANFeRL> CriarDANFePaisagem(TBalcNFeDANFeRL& danfe, TNFe& nfe) {
  return std::make_unique<TDANFeA4>(danfe, nfe, true);
}

std::string TDANFeA4::Numero() const {
  return "Nº " + (fpDANFe.FormatarNumeroDocumento
                      ? FormatarNumeroDocumentoFiscal(std::to_string(fpNFe.Ide.nNF))
                      : std::to_string(fpNFe.Ide.nNF));
}

std::string TDANFeA4::Serie() const {
  const std::string s = std::to_string(fpNFe.Ide.serie);
  return "SÉRIE " + (paisagem_ ? s : platform::PreencherEsquerda(s, 3));
}

std::string TDANFeA4::CNPJouCPF(const std::string& n) const { return FormatarCNPJouCPF(n); }

// A number of exactly "0" is left out, and a complement of blanks only is skipped. The caller
// picks the separator: "Rua A", "10", "Sala 2" with " - " gives "Rua A, 10 - Sala 2".
std::string TDANFeA4::Endereco(const std::string& lgr, const std::string& nro,
                               const std::string& cpl, const std::string& separador_cpl) const {
  std::string r = lgr;
  if (nro != "0") r += ", " + nro;
  if (!Trim(cpl).empty()) r += separador_cpl + cpl;
  return r;
}

// --- status and protocol --------------------------------------------------------

void TDANFeA4::PrepararStatus() {
  // The first matching branch wins, so Cancelada overrides whatever cStat says. Both flags start
  // true here, and the branches only switch them off.
  const int cstat = fpNFe.procNFe.cStat;
  const auto tp = fpNFe.Ide.tpEmis;
  mostra_status_ = true;
  mostra_protocolo_ = true;
  if (fpDANFe.Cancelada) {
    status_ = faixa_ = "NF-e CANCELADA";
  } else if (cstat <= 0) {
    // Without an answer code, only normal and SCAN emission are reported as not sent. The other
    // types set no status text here and get their notice from the switch below.
    if (tp == TBalcTipoEmissao::teNormal || tp == TBalcTipoEmissao::teSCAN) {
      status_ = "NF-E NÃO ENVIADA PARA SEFAZ";
      mostra_protocolo_ = false;
      if (!paisagem_) aviso_homologacao_ = "NF-e NÃO PROTOCOLADA NA SEFAZ - SEM VALOR FISCAL";
    }
  } else if (cstat == 100 || cstat == 150) {
    // Authorised codes need no status text, so it is hidden while the protocol stays visible.
    mostra_status_ = false;
  } else if (cstat == 101 || cstat == 135 || cstat == 151 || cstat == 155) {
    status_ = "NF-e CANCELADA";
    if (!paisagem_) faixa_ = status_;
  } else if (cstat == 110 || cstat == 205 || cstat == 301 || cstat == 302) {
    status_ = faixa_ = "NF-e DENEGADA";
  } else {
    // Any other code shows the reason that came with the answer and has no protocol to print.
    status_ = fpNFe.procNFe.xMotivo;
    mostra_protocolo_ = false;
  }
  // The empty test keeps a warning set above: a portrait test note that was never sent shows the
  // "not protocolled" text, not the environment text.
  if (fpNFe.Ide.tpAmb == TBalcTipoAmbiente::taHomologacao && aviso_homologacao_.empty())
    aviso_homologacao_ = "AMBIENTE DE HOMOLOGAÇÃO - NF-E SEM VALOR FISCAL";

  // The protocol box and the consultation lines by emission type.
  const std::string protocolo_documento =
      Trim(fpDANFe.Protocolo).empty()
          ? fpNFe.procNFe.nProt + " " + FormatarDataHora(fpNFe.procNFe.dhRecbto)
          : fpDANFe.Protocolo;
  switch (tp) {
    case TBalcTipoEmissao::teContingencia:
    case TBalcTipoEmissao::teFSDA:
      legenda_protocolo_ = "DADOS DA NF-E";
      // In these types the protocol box carries the contingency key instead of a protocol number.
      // The key needs the attached NF-e component; without one segundo_codigo_ stays empty.
      segundo_codigo_ = fpDANFe.BalcNFe() != nullptr ? fpDANFe.BalcNFe()->GerarChaveContingencia(fpNFe) : "";
      valor_protocolo_ = FormatarChaveAcesso(segundo_codigo_);
      mostra_aviso_contingencia_ = true;
      break;
    case TBalcTipoEmissao::teDPEC:
      linhas_consulta_ = 2;
      // Without a protocol number the box takes the registration given in fpDANFe.Protocolo. The
      // notice text set here has to come before the general fallback after the switch, which only
      // fills an empty text.
      if (Trim(fpNFe.procNFe.nProt).empty()) {
        legenda_protocolo_ = "NÚMERO DE REGISTRO DO EPEC";
        valor_protocolo_ = fpDANFe.Protocolo;
        mostra_aviso_contingencia_ = true;
        texto_aviso_contingencia_ =
            "DANFE impresso em contingência - DPEC regularmente recebida pela Receita Federal do Brasil";
      } else {
        valor_protocolo_ = protocolo_documento;
      }
      break;
    case TBalcTipoEmissao::teOffLine:
      mostra_aviso_contingencia_ = true;
      break;
    default:
      valor_protocolo_ = protocolo_documento;
      if (fpNFe.procNFe.cStat > 0) linhas_consulta_ = paisagem_ ? 2 : 3;
      mostra_aviso_contingencia_ = tp != TBalcTipoEmissao::teNormal;
      break;
  }
  if (mostra_aviso_contingencia_ && texto_aviso_contingencia_.empty())
    texto_aviso_contingencia_ = "DANFE em Contingência - Impresso em decorrência de problemas técnicos";
  // Must stay after the switch, which fills valor_protocolo_ without looking at the flag.
  if (!mostra_protocolo_) valor_protocolo_.clear();
}

// --- additional data ----------------------------------------------------------------

void TDANFeA4::PrepararDadosAdicionais() {
  TRLMotor& m = fpDANFe.MotorAtual();
  const std::string texto = fpDANFe.ManterInformacoesDadosAdicionais(fpNFe);
  altura_caixa_adicionais_ = paisagem_ ? 92 : 112;
  // Needs w_ and titulo_, so Montar sets them before calling this method. In portrait, with w_ at
  // 741 and titulo_ at 0, the text gets 741 * 0.68 - 6 = 497.88 units of width and 112 - 12 = 100
  // of height.
  const double largura = (w_ - titulo_) * (paisagem_ ? 0.72 : 0.68) - 6;
  const double altura = altura_caixa_adicionais_ - 12;
  const TRLFonte fonte = FonteCampo(TMarcaCampo::InfCompl, 8);
  // The 0.01 absorbs rounding in the measured height, so a text that fills the box exactly still
  // counts as fitting.
  auto cabe = [&](std::string_view t) { return m.AlturaTexto(fonte, largura, t) <= altura + 0.01; };
  if (fpDANFe.ExpandirDadosAdicionaisAuto || cabe(texto)) {
    dados_adicionais_ = texto;
    return;
  }
  // The text is cut at its last blank or line break (the cut character
  // dropped) until the part in the box fits; the rest continues after the
  // items.
  std::vector<std::size_t> cortes;
  for (std::size_t i = 0; i < texto.size(); ++i)
    if (texto[i] == ' ' || texto[i] == '\r' || texto[i] == '\n') cortes.push_back(i);
  // The binary search relies on a longer prefix never being lower than a shorter one, and it
  // measures far fewer texts than trying each cut. With cuts at 4, 9 and 15 where only the first
  // two fit, lo goes 0, 2 and stays there, so cortes[1] = 9 is used.
  std::size_t lo = 0, hi = cortes.size();
  while (lo < hi) {  // the first cut whose prefix no longer fits
    const std::size_t mid = (lo + hi) / 2;
    if (cabe(std::string_view(texto).substr(0, cortes[mid]))) lo = mid + 1;
    else hi = mid;
  }
  // Not even the first word fits, or the text has no blank to cut at: the box stays empty and
  // everything moves to the continuation.
  if (lo == 0) {
    dados_adicionais_.clear();
    continuacao_ = texto;
    return;
  }
  const std::size_t corte = cortes[lo - 1];
  dados_adicionais_ = texto.substr(0, corte);
  continuacao_ = texto.substr(corte + 1);
  // A cut at the '\r' of a "\r\n" pair leaves the '\n' behind, which would open the continuation
  // with an empty line.
  if (!continuacao_.empty() && continuacao_.front() == '\n') continuacao_.erase(0, 1);
}

// --- boxed blocks -------------------------------------------------------------------

TRLItem TDANFeA4::Legenda(const std::string& texto, double x, double y, double w) const {
  return rl::Rotulo("", texto, x, y, w, 8, FonteCampo(TMarcaCampo::Legenda, 5.5));
}

TRLItem TDANFeA4::Valor(const std::string& nome, const std::string& texto, double x, double y,
                        double w, double h, TA a) const {
  TRLItem v = rl::Rotulo(nome, texto, x, y, w, h, FonteCampo(TMarcaCampo::Dados, 8), a);
  v.AlinhamentoVertical = TRLAlinhamentoVertical::Base;
  // Only left-aligned values are narrowed; taking width from a right-aligned one would move its
  // figures away from the column edge. The floor of 1 keeps the width positive in very narrow
  // cells.
  if (a == TA::Esquerda) v.Largura = std::max(1.0, v.Largura - fpAuxDiferencaPDF);
  return v;
}

void TDANFeA4::LinhaDeCelulas(TRLBanda& b, double x, double y, double largura, double altura,
                              const std::vector<TCelula>& celulas) {
  double cx = x;
  for (std::size_t i = 0; i < celulas.size(); ++i) {
    const auto& c = celulas[i];
    // The last cell takes what is left, so rounded widths never leave a gap at the box edge: with
    // 741 units, 445 and 178 leave 118. A width of 0 in an earlier cell would also take the whole
    // rest and leave nothing for those after it.
    const double w = (i + 1 == celulas.size() || c.Largura <= 0) ? x + largura - cx : c.Largura;
    if (i > 0) b.Adicionar(rl::LinhaV(cx, y, altura));
    b.Adicionar(Legenda(c.Legenda, cx + 2, y + 1, w - 4));
    // Right-aligned values end 7 units before the cell edge, left-aligned ones 2, which keeps
    // figures clear of the dividing line.
    const double recuo = c.Alinhamento == TA::Direita ? 7 : 2;
    b.Adicionar(Valor(c.Nome, c.Valor, cx + 2, y + 9, w - 2 - recuo, altura - 10, c.Alinhamento));
    cx += w;
  }
}

TRLBanda TDANFeA4::Bloco(const std::string& nome, const std::string& titulo1,
                         const std::string& titulo2, const std::vector<std::vector<TCelula>>& linhas,
                         double altura_linha) {
  TRLBanda b = rl::Banda(nome, TRLTipoBanda::Titulo, 0);
  // Portrait keeps 9 units above the box for the title. In landscape the title stands in the strip
  // left of the box, titulo_ wide, so the box starts at the top.
  const double topo = paisagem_ ? 0 : 9;
  const double altura = altura_linha * static_cast<double>(linhas.size()) + 1;
  if (!paisagem_) {
    b.Adicionar(rl::Rotulo(nome + "_titulo", titulo1 + (titulo2.empty() ? "" : " " + titulo2), 0, 0,
                           w_, 9, FonteCampo(TMarcaCampo::Titulo, 7, true)));
  } else {
    TRLItem t = rl::Rotulo(nome + "_titulo", titulo1 + (titulo2.empty() ? "" : "\n" + titulo2), 0,
                           topo + 1, 12, altura - 3, FonteCampo(TMarcaCampo::Titulo, 5.5, true), TA::Centro);
    t.Rotacao = 90;
    b.Adicionar(t);
  }
  b.Adicionar(rl::Caixa(titulo_, topo, w_ - titulo_, altura));
  for (std::size_t i = 0; i < linhas.size(); ++i) {
    const double y = topo + altura_linha * static_cast<double>(i);
    if (i > 0) b.Adicionar(rl::LinhaH(titulo_, y, w_ - titulo_));
    LinhaDeCelulas(b, titulo_, y, w_ - titulo_, altura_linha, linhas[i]);
  }
  // The band is created with height 0 and gets its real one here. Three rows of 30 in portrait
  // make a box of 91 and a band of 9 + 91 + 2 = 102.
  b.Altura = topo + altura + 2;
  return b;
}

// --- watermark and landscape pages ---------------------------------------------------

void TDANFeA4::MarcaDagua(TRLRelatorio& r) {
  const std::string arquivo = Trim(fpDANFe.MarcadAgua);
  std::error_code erro;
  // The error_code overload returns false for a missing or unreadable path instead of throwing, so
  // a wrong setting just prints no watermark.
  if (arquivo.empty() || !std::filesystem::is_regular_file(arquivo, erro)) return;
  std::ifstream in(arquivo, std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (!fpDANFe.MotorAtual().ImagemValida(bytes)) return;
  const double largura_pagina = r.Pagina.LarguraUtil();
  const double altura_pagina = r.Pagina.AlturaUtil();
  TRLItem imagem = rl::Imagem("imgMarcaDagua", bytes, (largura_pagina - 327) / 2, 0, 327, 234);
  r.Fundo.push_back(imagem);
  const bool paisagem = paisagem_;
  // The hook takes copies of what it needs, not the form, and runs an earlier hook first so that
  // both take effect. The image is centred vertically only on page 1 in portrait; elsewhere its
  // top is 300.
  r.AntesDaPagina = [altura_pagina, paisagem, anterior = r.AntesDaPagina](std::vector<TRLItem>& fundo, int pagina) {
    if (anterior) anterior(fundo, pagina);
    for (auto& item : fundo)
      if (item.Nome == "imgMarcaDagua")
        item.Topo = pagina > 1 || paisagem ? 300 : static_cast<int>((altura_pagina - 234) / 2);
  };
}

void TDANFeA4::AjustarPaginasPaisagem(TRLRelatorio& r) {
  const bool rodape = fpDANFe.PosCanhoto == TPosRecibo::prRodape;
  const double deslocamento = rodape ? 0 : x0_;
  // Bands are laid out for w_, which is the usable width less the stub panel. Page 1 shifts them
  // right past the panel, later pages stretch them: a usable width of 1073 gives w_ = 1000 and a
  // factor of 1.073.
  const double escala = r.Pagina.LarguraUtil() / w_;
  r.AjustarItem = [deslocamento, escala](TRLItem& item, int pagina) {
    if (pagina == 1) {
      item.Esquerda += deslocamento;
    } else {
      // Without the stub the bands take the whole width.
      item.Esquerda *= escala;
      item.Largura *= escala;
    }
  };
}

// --- report ----------------------------------------------------------------------------

TRLRelatorio TDANFeA4::Montar() {
  TRLRelatorio r;
  r.Titulo = NumerosDaChave(fpNFe.infNFe.ID);
  if (paisagem_) {
    r.Pagina.LarguraMM = 297;
    r.Pagina.AlturaMM = 210;
  }
  // Margins and page size must be settled before LarguraUtil is read, since all block widths
  // derive from w_.
  TDFeReportFortes::AjustarMargem(r, fpDANFe);
  r_ = fpDANFe.AltLinhaComun;
  w_ = r.Pagina.LarguraUtil();
  if (paisagem_) {
    x0_ = 73;
    w_ -= x0_;
    titulo_ = 14;
  }
  fpQuantItens = fpNFe.Det.Count();
  // A discount shown as a percentage leaves no net total (the renderer
  // keeps the change).
  if (paisagem_ && fpDANFe.ImprimeDescPorPercentual) fpDANFe.ImprimeTotalLiquido = false;
  // Both preparation steps come before the bands because they fill the fields for status, protocol
  // and additional data. The calls after them set the order of the bands in the report.
  PrepararStatus();
  PrepararDadosAdicionais();
  Canhoto(r);
  Emitente(r);
  Destinatario(r);
  LocalRetiradaEntrega(r, false);
  LocalRetiradaEntrega(r, true);
  Fatura(r);
  Duplicatas(r);
  Pagamentos(r);
  Impostos(r);
  Transporte(r);
  Avisos(r);
  CabecalhoItens(r);
  Itens(r);
  Continuacao(r);
  ISSQN(r);
  DadosAdicionais(r);
  if (!paisagem_ && fpDANFe.PosCanhoto == TPosRecibo::prRodape) {
    // The cut line and the stub under the additional data.
    std::vector<TRLBanda> rodape;
    // Bands are picked by name, so renaming one where it is built would leave it at the top. They
    // are appended after all the others in opposite order: the first one found ends up last.
    for (auto it = r.Bandas.begin(); it != r.Bandas.end();) {
      if (it->Nome == "rlbDivisaoRecibo" || it->Nome == "rlbReciboHeader" || it->Nome == "rlbReciboHeaderBarra") {
        it->Tipo = TRLTipoBanda::RodapePagina;
        rodape.push_back(std::move(*it));
        it = r.Bandas.erase(it);
      } else {
        ++it;
      }
    }
    std::reverse(rodape.begin(), rodape.end());
    for (auto& b : rodape) r.Bandas.push_back(std::move(b));
  }
  MarcaDagua(r);
  if (paisagem_) AjustarPaginasPaisagem(r);
  return r;
}

}  // namespace fiscal
