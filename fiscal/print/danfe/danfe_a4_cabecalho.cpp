// The A4 DANFE's receipt stub and its header block (issuer, DANFE title,
// number, page, access key, protocol and registrations).
#include <algorithm>
#include <cmath>

#include "fiscal/model/codes/access_key.h"
#include "fiscal/print/base/number_format.h"
#include "fiscal/print/base/print_texts.h"
#include "fiscal/print/base/report_helpers.h"
#include "fiscal/print/danfe/danfe_a4.h"
#include "platform/text_utils.h"

namespace fiscal {

using TA = TRLAlinhamento;

namespace {

// The %s is a marker that Canhoto and CanhotoBarra both fill with the issuer's name through
// Substituir, so the two stub layouts carry the same sentence.
const char* const kRecebemosDe =
    "RECEBEMOS DE %s OS PRODUTOS / SERVIÇOS CONSTANTES DA NOTA FISCAL INDICADO AO LADO";

}  // namespace

// Landscape turns the stub into loose items painted by a page hook and returns early. Portrait
// adds two page-header bands, the stub and the cut line, and CanhotoBarra fills the first one when
// the bar layout is chosen.
void TDANFeA4::Canhoto(TRLRelatorio& r) {
  const std::string frase = Substituir(kRecebemosDe, "%s", fpNFe.Emit.xNome);
  const bool resumo = fpDANFe.ExibeResumoCanhoto;
  // A configured summary wins as soon as it holds one non-blank character, and it prints
  // untrimmed. Otherwise the text is composed from issue date, recipient and invoice total.
  // CanhotoBarra makes the same choice on its own, so a change of wording has to be made in both.
  const std::string texto_resumo =
      !Trim(fpDANFe.TextoResumoCanhoto).empty()
          ? fpDANFe.TextoResumoCanhoto
          : "EMISSÃO: " + FormatarData(fpNFe.Ide.dEmi) + "  -  " + "DEST. / REM.: " +
                fpNFe.Dest.xNome + "  -  " + "VALOR TOTAL: R$ " +
                FormatarValor(Dbl(fpNFe.Total.ICMSTot.vNF));
  const TRLFonte fonte_frase = FonteCampo(TMarcaCampo::Canhoto, 6);
  const bool continuo = fpDANFe.FormularioContinuo;

  if (paisagem_) {
    // A vertical panel on page 1, its texts turned; the bands sit beside it.
    const double altura = r.Pagina.AlturaUtil();
    // The panel is 57 wide: prRodape puts it at the right edge, other positions at the left.
    // divisao is where a 16-wide gap on its inner side begins. With a usable width of 1000,
    // prRodape gives x = 943 and divisao = 927; otherwise they are 0 and 57.
    const double x = fpDANFe.PosCanhoto == TPosRecibo::prRodape ? r.Pagina.LarguraUtil() - 57 : 0;
    const double divisao = fpDANFe.PosCanhoto == TPosRecibo::prRodape ? x - 16 : 57;
    std::vector<TRLItem> itens;
    // Turned texts are built here so that the rotation is set before the item is copied into the
    // list. Their boxes are narrow and tall because the text runs along the height.
    auto girado = [&](const std::string& nome, const std::string& texto, double cx, double y,
                      double w, double h, const TRLFonte& f, TA a = TA::Esquerda) {
      TRLItem t = rl::Rotulo(nome, texto, cx, y, w, h, f, a);
      t.Rotacao = 90;
      itens.push_back(t);
    };
    if (!continuo) {
      itens.push_back(rl::Caixa(x, 0, 57, altura));
      // The rule at 110 separates the document's identification (y 2 to 108) from the receipt
      // texts, which start at 112. The upright line at x + 30 keeps the statement apart from the
      // signature captions.
      itens.push_back(rl::LinhaH(x, 110, 57));
      itens.push_back(rl::LinhaV(x + 30, 110, altura - 110));
    }
    girado("rllNFe", "NF-e", x + 2, 2, 18, 106, FonteCampo(TMarcaCampo::Titulo, 11, true), TA::Centro);
    girado("rllNumNF0", Numero(), x + 20, 2, 16, 106, FonteCampo(TMarcaCampo::Titulo, 8, true), TA::Centro);
    girado("rllSERIE0", Serie(), x + 36, 2, 16, 106, FonteCampo(TMarcaCampo::Titulo, 8, true), TA::Centro);
    if (resumo) girado("rllResumo", texto_resumo, x + 2, 112, 12, altura - 114, fonte_frase);
    girado("rllRecebemosDe", frase, x + 14, 112, 14, altura - 114, fonte_frase);
    if (!continuo) {
      girado("rllIdentificacao", "IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR", x + 31, 112, 9,
             altura - 114, FonteCampo(TMarcaCampo::Legenda, 5.5));
      girado("rllDataRecebimento", "DATA DE RECEBIMENTO", x + 46, 112, 9, 120,
             FonteCampo(TMarcaCampo::Legenda, 5.5));
      // The cut line runs through the middle of the 16-wide gap, 8 from divisao on either side of
      // the page.
      TRLItem corte = rl::LinhaV(divisao + 8, 0, altura);
      corte.Pontilhado = true;
      itens.push_back(corte);
    }
    for (auto& i : itens) i.Nome = i.Nome.empty() ? "canhoto" : i.Nome;
    // A hook registered earlier is kept and called first; assigning without this would silently
    // drop it. The items are captured by value because the local vector no longer exists when the
    // pages are produced.
    const auto anterior = r.AntesDaPagina;
    r.AntesDaPagina = [itens, anterior](std::vector<TRLItem>& fundo, int pagina) {
      if (anterior) anterior(fundo, pagina);
      if (pagina == 1) fundo.insert(fundo.end(), itens.begin(), itens.end());
    };
    return;
  }

  const bool barra = fpDANFe.PosCanhotoLayout == TPosReciboLayout::prlBarra;
  TRLBanda b = rl::Banda(barra ? "rlbReciboHeaderBarra" : "rlbReciboHeader", TRLTipoBanda::CabecalhoPagina, 0);
  const double direita = w_ - 120;
  if (!barra) {
    // This is the y of the rule above the signature row. Without the summary it is 15 and the band
    // is 41 high; with it, 25 makes room for a second text at y 13 to 23 and the band grows to 51.
    // The frame ends 1 above the band's bottom.
    const double linha = resumo ? 25 : 15;
    b.Altura = linha + 26;
    if (!continuo) {
      b.Adicionar(rl::Caixa(0, 0, w_, linha + 25));
      b.Adicionar(rl::LinhaH(0, linha, direita));
      b.Adicionar(rl::LinhaV(150, linha, 25));
      b.Adicionar(rl::LinhaV(direita, 0, linha + 25));
      b.Adicionar(Legenda("DATA DE RECEBIMENTO", 3, linha + 1, 145));
      b.Adicionar(Legenda("IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR", 153, linha + 1, direita - 156));
      b.Adicionar(rl::Rotulo("rllNFe", "NF-e", direita, 2, 120, 14, FonteCampo(TMarcaCampo::Titulo, 11, true), TA::Centro));
      b.Adicionar(rl::Rotulo("rllRecebemosDe", frase, 3, 2, direita - 6, 10, fonte_frase));
      if (resumo)
        b.Adicionar(rl::Rotulo("rllResumo", texto_resumo, 3, 13, direita - 6, 10, fonte_frase, TA::Centro));
    }
    // Number and series stand outside the continuo test, so pre-printed forms still receive them,
    // at the same coordinates as on plain paper.
    b.Adicionar(rl::Rotulo("rllNumNF0", Numero(), direita, 17, 120, 12, FonteCampo(TMarcaCampo::Titulo, 9, true), TA::Centro));
    b.Adicionar(rl::Rotulo("rllSERIE0", Serie(), direita, 30, 120, 12, FonteCampo(TMarcaCampo::Titulo, 9, true), TA::Centro));
  } else {
    CanhotoBarra(b, direita);
  }
  // The band is a page header, so without this hook it would come back after page 1. The hook
  // works on the band it is handed, since b is moved into the report on the next line.
  b.AntesDeImprimir = [](TRLBanda& banda, int pagina) { banda.Visivel = pagina == 1; };
  r.Adicionar(std::move(b));

  // On continuous forms this band stays but is empty, so its 12 units of height still separate the
  // stub from what follows.
  TRLBanda corte = rl::Banda("rlbDivisaoRecibo", TRLTipoBanda::CabecalhoPagina, 12);
  if (!continuo) corte.Adicionar(rl::LinhaH(0, 6, w_, 1, true));
  corte.AntesDeImprimir = [](TRLBanda& banda, int pagina) { banda.Visivel = pagina == 1; };
  r.Adicionar(std::move(corte));
}

// The stub with the key's barcode, for the receipt to be read by a scanner.
void TDANFeA4::CanhotoBarra(TRLBanda& b, double) {
  const bool resumo = fpDANFe.ExibeResumoCanhoto;
  // The height is fixed first because the frame, the dividers and the barcode are all computed
  // from b.Altura.
  b.Altura = resumo ? 85 : 65;
  // The divider follows the page width in proportion: 447 when w_ is 741, 298 when it is 494.
  const double divisor = 447 * w_ / 741;
  const std::string frase = Substituir(kRecebemosDe, "%s", fpNFe.Emit.xNome);
  const TRLFonte fonte = FonteCampo(TMarcaCampo::Canhoto, 6);
  b.Adicionar(rl::Caixa(0, 0, w_, b.Altura - 1));
  b.Adicionar(rl::Rotulo("rllRecebemosDe", frase, 3, 1, divisor - 6, 10, fonte));
  double linha = 11;
  double fila_nfe = 1;
  if (resumo) {
    const std::string texto_resumo =
        !Trim(fpDANFe.TextoResumoCanhoto).empty()
            ? fpDANFe.TextoResumoCanhoto
            : "EMISSÃO: " + FormatarData(fpNFe.Ide.dEmi) + "  -  DEST. / REM.: " + fpNFe.Dest.xNome +
                  "  -  VALOR TOTAL: R$ " + FormatarValor(Dbl(fpNFe.Total.ICMSTot.vNF));
    b.Adicionar(rl::Rotulo("rllResumo", texto_resumo, 3, 16, divisor - 6, 10, fonte));
    // With the summary the rule drops from 11 to 36, and the row with NF-e, number and series
    // moves from y 1 to 36 / 2 - 5 = 13 to stay near the middle of the space above it.
    linha = 36;
    fila_nfe = linha / 2 - 5;
  }
  b.Adicionar(rl::LinhaH(0, linha, divisor));
  b.Adicionar(Legenda("DATA DE RECEBIMENTO", 3, linha + 1, 140));
  b.Adicionar(rl::LinhaV(150, linha, b.Altura - 1 - linha));
  b.Adicionar(Legenda("IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR", 153, linha + 1, divisor - 156));
  b.Adicionar(rl::LinhaV(divisor, 0, b.Altura - 1));
  const double x = divisor + 3;
  b.Adicionar(rl::Rotulo("rllNFe", "NF-e", x, fila_nfe, 38, 12, FonteCampo(TMarcaCampo::Titulo, 9, true)));
  b.Adicionar(rl::Rotulo("rllNumNF0", Numero(), x + 40, fila_nfe, 108, 12, FonteCampo(TMarcaCampo::Titulo, 9, true)));
  b.Adicionar(rl::Rotulo("rllSERIE0", Serie(), x + 150, fila_nfe, w_ - x - 152, 12, FonteCampo(TMarcaCampo::Titulo, 9, true)));
  // The barcode takes the room left under the rule: 41 high from y 39 with the summary, 46 high
  // from y 14 without it. Both end 5 above the band's bottom.
  b.Adicionar(rl::Barras(NumerosDaChave(fpNFe.infNFe.ID), x, linha + 3, w_ - x - 6, b.Altura - linha - 8));
}

// Builds one page-header band with three columns (issuer, DANFE title, access key) over two rows
// of cells. Items are placed as on plain paper, and for continuous forms the list is filtered at
// the end. The status, protocol, consultation and second barcode members are only read, so they
// must be set before this runs.
void TDANFeA4::Emitente(TRLRelatorio& r) {
  TRLMotor& m = fpDANFe.MotorAtual();
  const bool continuo = fpDANFe.FormularioContinuo;
  TRLBanda b = rl::Banda("rlbEmitente", TRLTipoBanda::CabecalhoPagina, 0);
  const double altura_sup = 124;
  // The column edges are rounded to whole units. With w_ = 741 the title column starts at 296 and
  // the key column at 415.
  const double x_danfe = std::round(w_ * 0.40), x_chave = std::round(w_ * 0.56);
  const double topo = 0;

  // Issuer frame.
  if (!continuo) {
    b.Adicionar(rl::Caixa(0, topo, x_danfe, altura_sup));
    b.Adicionar(rl::Rotulo("rllIdentificacao", "IDENTIFICAÇAO DO EMITENTE", 2, topo + 1, x_danfe - 4, 8,
                           FonteCampo(TMarcaCampo::Legenda, 5.5), TA::Centro));
  }
  std::string logo;
  const bool tem_logo = TDFeReportFortes::CarregarLogo(logo, fpDANFe.Logo, m);
  const TBalcNFeDANFeRL& d = fpDANFe;
  // One non-zero logo dimension is enough to select the manual layout, in which the configured
  // sizes and offsets apply. With both at zero the fixed layout is used and the Recuo values for
  // logo and company are ignored.
  const bool tamanhos = d.TamanhoLogoWidth != 0 || d.TamanhoLogoHeight != 0;
  const auto& e = fpNFe.Emit.EnderEmit;
  TRLFonte fonte_nome = FonteCampo(TMarcaCampo::Emitente, 8, true);
  fonte_nome.Negrito = true;
  TRLFonte fonte_endereco = FonteCampo(TMarcaCampo::Dados, 7);
  fonte_endereco.Negrito = false;
  fonte_endereco.Tamanho = d.Fonte.TamanhoFonteEndereco > 0 ? d.Fonte.TamanhoFonteEndereco : 7;
  if (d.Fonte.Nome == TNomeFonte::nfCourierNew) fonte_endereco.Nome = "Courier New";

  double nome_x = 4, nome_y = topo + 12, nome_w = x_danfe - 8;
  double end_x = 4, end_y = 0, end_w = x_danfe - 8;
  std::string nome, endereco;
  TRLItem imagem = rl::Imagem("imgLogo", logo, 4, topo + 12, 92, 72);
  if (!tamanhos) {
    nome = d.ManterNomeImpresso(fpNFe.Emit.xNome, fpNFe.Emit.xFant);
    // A number of "0" and a blank complement are skipped together with their separators. In
    // portrait, street "RUA A", number "10", no complement and district "CENTRO" give "RUA A, 10 -
    // CENTRO - CEP:" and so on.
    endereco = Trim(e.xLgr) + (e.nro != "0" ? ", " + e.nro : "") +
               (Trim(e.xCpl).empty() ? "" : " " + Trim(e.xCpl)) + (paisagem_ ? " " : " - ") + Trim(e.xBairro) +
               (paisagem_ ? " CEP:" : " - CEP:") + FormatarCEP(e.CEP) + " - " + e.xMun + " - " + e.UF;
    endereco += "\nTEL: " + FormatarFone(e.fone);
    if (!Trim(d.Site).empty()) endereco += "\n" + d.Site;
    if (!Trim(d.Email).empty()) endereco += "\n" + d.Email;
    // Logo above the name is honoured in portrait only in this layout: the logo takes y 14 to 56
    // and the name starts at 58. In landscape the next branch applies and the texts move right of
    // the 92-wide logo, to x 100.
    if (tem_logo && d.LogoemCima && !paisagem_) {
      imagem = rl::Imagem("imgLogo", logo, 8, topo + 14, x_danfe - 16, 42);
      nome_x = end_x = 8;
      nome_y = topo + 58;
      nome_w = end_w = x_danfe - 16;
    } else if (tem_logo) {
      nome_x = end_x = 100;
      nome_w = end_w = x_danfe - 104;
    }
  } else {
    nome = fpNFe.Emit.xNome;
    endereco = e.xLgr + (e.nro != "0" ? ", " + e.nro : "") + " " + e.xCpl + " - " + e.xBairro + " - " +
               e.xMun + " - " + e.UF + " - " + FormatarCEP(e.CEP) + " - " + FormatarFone(e.fone) + " " +
               d.Site + " " + d.Email;
    imagem = rl::Imagem("imgLogo", logo, 4, topo + 3, d.TamanhoLogoWidth, d.TamanhoLogoHeight);
    if (d.LogoemCima) {
      imagem.Esticar = true;
      // Centres the logo in the issuer frame: a frame of 296 and a logo of 100 give 148 - 50 = 98.
      // The offset on the next line comes before nome_y is computed, so the name moves down with
      // the logo.
      imagem.Esquerda = std::round(x_danfe / 2) - std::round(d.TamanhoLogoWidth / 2.0);
      imagem.Topo += d.RecuoLogo;
      nome_x = end_x = 2;
      nome_w = end_w = x_danfe - 4;
      nome_y = imagem.Topo + imagem.Altura + 3;
    } else {
      nome_x = 4;
      nome_y = topo + 12;
      nome_w = x_danfe - 4;
      imagem.Esticar = true;
      // Here the name spans the frame, the logo sits one text line below it and the address goes
      // to the logo's right. Topo is taken before RecuoEmpresa is added to nome_y, so that offset
      // moves the name without moving logo or address.
      imagem.Topo = nome_y + d.RecuoLogo + 5 + m.AlturaLinha(fonte_nome);
      end_x = imagem.Esquerda + imagem.Largura + 5;
      end_w = x_danfe - 4 - end_x;
    }
    nome_y += d.RecuoEmpresa;
  }
  // An expanded logo fills the issuer frame in place of the name and address, which are then not
  // added. Configured logo sizes or a logo that did not load turn the expansion off.
  const bool expandir = d.ExpandeLogoMarca && !tamanhos && tem_logo;
  if (expandir) {
    imagem = rl::Imagem("imgLogo", logo, 2, topo + 14, paisagem_ ? 450 : 268, 101);
    TDFeReportFortes::AjustarLogo(imagem, d.ExpandeLogoMarcaConfig);
  }
  if (tem_logo && !continuo) b.Adicionar(imagem);
  if (!expandir && !continuo) {
    TRLItem item_nome = rl::Memo("rlmRazaoSocial", Trim(nome), nome_x, nome_y, nome_w, 0, fonte_nome, TA::Centro, false);
    // The memo is created with height 0 and then measured at the width it prints with, because a
    // long name wraps and the address position depends on the result.
    item_nome.Altura = m.AlturaTexto(fonte_nome, nome_w, item_nome.Texto);
    b.Adicionar(item_nome);
    // The address starts at the logo's top when a sized logo stands beside it, 5 below the name
    // when a sized logo is on top, and directly under the name otherwise. RecuoEndereco is added
    // in all three cases.
    if (tamanhos && !d.LogoemCima) end_y = imagem.Topo;
    else end_y = std::max(nome_y + item_nome.Altura, tem_logo && !d.LogoemCima && !tamanhos ? nome_y + item_nome.Altura : 0.0);
    if (tamanhos && d.LogoemCima) end_y = nome_y + item_nome.Altura + 5;
    end_y += d.RecuoEndereco;
    // The address may run down to y 109, 15 above the frame's bottom, but keeps at least 10 of
    // height: starting at 40 it gets 69, starting at 105 it gets 10.
    const double fim = topo + altura_sup - 15;
    b.Adicionar(rl::Memo("rlmEndereco", endereco, end_x, end_y, end_w, std::max(10.0, fim - end_y),
                         fonte_endereco, TA::Centro, false));
  }

  // DANFE title, entry or exit, number, series and page.
  const double dw = x_chave - x_danfe;
  const TRLFonte titulo = FonteCampo(TMarcaCampo::Titulo, 12, true);
  const TRLFonte miudo = FonteCampo(TMarcaCampo::Legenda, 6.5);
  if (!continuo) {
    b.Adicionar(rl::Caixa(x_danfe, topo, dw, altura_sup));
    b.Adicionar(rl::Rotulo("rllDANFE", "DANFE", x_danfe, topo + 3, dw, 16, titulo, TA::Centro));
    b.Adicionar(rl::Rotulo("rllDocumento1", "DOCUMENTO AUXILIAR DA", x_danfe, topo + 20, dw, 9, miudo, TA::Centro));
    b.Adicionar(rl::Rotulo("rllDocumento2", "NOTA FISCAL ELETRÔNICA", x_danfe, topo + 29, dw, 9, miudo, TA::Centro));
    b.Adicionar(rl::Rotulo("rllEntrada", "0 - ENTRADA", x_danfe + 8, topo + 43, dw - 44, 9, miudo));
    b.Adicionar(rl::Rotulo("rllSaida", "1 - SAÍDA", x_danfe + 8, topo + 53, dw - 44, 9, miudo));
    b.Adicionar(rl::Caixa(x_danfe + dw - 30, topo + 43, 20, 19));
  }
  b.Adicionar(rl::Rotulo("rllTipoEntradaSaida", TpNFToStr(fpNFe.Ide.tpNF), x_danfe + dw - 30, topo + 45, 20, 16,
                         FonteCampo(TMarcaCampo::Titulo, 11, true), TA::Centro));
  TRLFonte numero = FonteCampo(TMarcaCampo::Titulo, 9, true);
  if (d.Fonte.Nome == TNomeFonte::nfCourierNew) numero.Tamanho -= paisagem_ ? 2 : 3;
  b.Adicionar(rl::Rotulo("rllNumNF1", Numero(), x_danfe, topo + 70, dw, 13, numero, TA::Centro));
  b.Adicionar(rl::Rotulo("rllSERIE1", Serie(), x_danfe, topo + 84, dw, 13, numero, TA::Centro));
  // The braces stay in the text as markers for the page number and page count, since the total is
  // unknown while the band is being built.
  b.Adicionar(rl::Rotulo("rllPageNumber", std::string(paisagem_ ? "FL. " : "fl. ") + "{pagina}/{paginas}",
                         x_danfe, topo + 99, dw, 12, FonteCampo(TMarcaCampo::Titulo, 8, true), TA::Centro));

  // Access key, barcode, status and consultation.
  const double kw = w_ - x_chave;
  const std::string chave = NumerosDaChave(fpNFe.infNFe.ID);
  if (!continuo) {
    // The three boxes stack to the height of the other columns: 44 for the barcode, 26 for the key
    // and 124 - 70 = 54 for status and consultation.
    b.Adicionar(rl::Caixa(x_chave, topo, kw, 44));
    b.Adicionar(rl::Caixa(x_chave, topo + 44, kw, 26));
    b.Adicionar(rl::Caixa(x_chave, topo + 70, kw, altura_sup - 70));
    b.Adicionar(rl::Rotulo("rllChaveAcesso", "CHAVE DE ACESSO", x_chave + 2, topo + 45, kw - 4, 8,
                           FonteCampo(TMarcaCampo::Legenda, 5.5)));
  }
  TRLFonte fonte_chave = FonteCampo(TMarcaCampo::Dados, 8);
  fonte_chave.Negrito = true;
  if (d.Fonte.Nome == TNomeFonte::nfCourierNew) fonte_chave.Tamanho -= 1;
  b.Adicionar(rl::Rotulo("rllChave", FormatarChaveAcesso(chave), x_chave + 10, topo + 55, kw - 20, 13,
                         fonte_chave, TA::Centro));
  // y is a cursor through the lower box. A status line pushes it from 72 to 89, and the second
  // barcode or the consultation lines start wherever it stands.
  double y = topo + 72;
  if (mostra_status_ && !status_.empty()) {
    b.Adicionar(rl::Rotulo("rllXMotivo", status_, x_chave + 2, y, kw - 4, 16,
                           FonteCampo(TMarcaCampo::Titulo, 12, true), TA::Centro));
    y += 17;
  }
  if (!segundo_codigo_.empty()) {
    // A second barcode replaces the consultation text and takes the remaining height less 3: 49
    // without a status line, 32 with one.
    b.Adicionar(rl::Barras(segundo_codigo_, x_chave + 10, y, kw - 20, topo + altura_sup - y - 3));
  } else if (linhas_consulta_ > 0) {
    const TRLFonte consulta = FonteCampo(TMarcaCampo::Consulta, 7);
    const std::string portal = "www.nfe.fazenda.gov.br/portal";
    const std::vector<std::string> linhas =
        paisagem_ ? std::vector<std::string>{"Consulta de autenticidade no portal nacional da NF-e",
                                             portal + " ou no site da Sefaz autorizadora"}
                  : std::vector<std::string>{"Consulta de autenticidade no portal nacional da NF-e", portal,
                                             "ou no site da Sefaz Autorizadora"};
    // Both limits are needed, because landscape has two lines and portrait three while
    // linhas_consulta_ is set independently. Three lines after a status end at 119, still inside
    // the 124-high frame.
    for (int i = 0; i < linhas_consulta_ && i < static_cast<int>(linhas.size()); ++i) {
      b.Adicionar(rl::Rotulo("rllConsulta" + std::to_string(i + 1), linhas[i], x_chave + 2, y, kw - 4, 10,
                             consulta, TA::Centro));
      y += 10;
    }
  }
  // The key's barcode last, in front of everything.
  b.Adicionar(rl::Barras(chave, x_chave + 8, topo + 4, kw - 16, 36));

  // Nature of operation, protocol and registrations.
  const double y1 = topo + altura_sup;
  std::vector<TCelula> l1 = {{"NATUREZA DE OPERAÇÃO", fpNFe.Ide.natOp, x_chave, TA::Esquerda, "rllNatOperacao"},
                             {legenda_protocolo_, valor_protocolo_, 0, TA::Centro, "rllDadosVariaveis"}};
  std::vector<TCelula> l2 = {
      {"INSCRIÇÃO ESTADUAL", fpNFe.Emit.IE, std::round(w_ / 3), TA::Esquerda, "rllInscricaoEstadual"},
      {"INSCRIÇÃO ESTADUAL DO SUBST. TRIB.", fpNFe.Emit.IEST, std::round(w_ / 3), TA::Esquerda, "rllInscrEstSubst"},
      {paisagem_ ? "CNPJ" : "CNPJ / CPF", CNPJouCPF(fpNFe.Emit.CNPJCPF), 0, TA::Esquerda, "rllCNPJ"}};
  b.Adicionar(rl::Caixa(0, y1, w_, 2 * r_ + 1));
  b.Adicionar(rl::LinhaH(0, y1 + r_, w_));
  LinhaDeCelulas(b, 0, y1, w_, r_, l1);
  LinhaDeCelulas(b, 0, y1 + r_, w_, r_, l2);
  // The band was created with height 0 and gets its real one here, two rows below the frames plus
  // a margin of 4.
  b.Altura = y1 + 2 * r_ + 4;
  if (continuo) {
    // Pre-printed forms: only the variable data prints.
    std::vector<TRLItem> variaveis;
    // Named texts and barcodes are what survives on pre-printed forms; boxes, lines, images and
    // unnamed texts are dropped. A new variable field therefore needs a name, and a named fixed
    // caption must be added under !continuo or it will print over the form. The band's height is
    // left alone so positions still match.
    for (auto& item : b.Itens)
      if (item.Tipo == TRLTipoItem::Texto && !item.Nome.empty()) variaveis.push_back(item);
      else if (item.Tipo == TRLTipoItem::CodigoBarras) variaveis.push_back(item);
    b.Itens = variaveis;
  }
  r.Adicionar(std::move(b));
}

}  // namespace fiscal
