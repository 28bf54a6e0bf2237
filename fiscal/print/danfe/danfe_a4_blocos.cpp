// The boxed blocks of the A4 DANFE: recipient, pick-up and delivery
// places, invoice, duplicates, payments, taxes, carrier and ISSQN.
#include <algorithm>
#include <cmath>

#include "fiscal/model/codes/code_tables_identification.h"
#include "fiscal/model/codes/code_tables_payment.h"
#include "fiscal/model/codes/code_tables_transport.h"
#include "fiscal/print/base/number_format.h"
#include "fiscal/print/base/print_texts.h"
#include "fiscal/print/danfe/danfe_a4.h"
#include "platform/date_time.h"

namespace fiscal {

using TA = TRLAlinhamento;

namespace {

std::string Money(platform::Currency v) { return FormatarValor(Dbl(v)); }

// The time is the fraction of the day count: 45000.5 has one, 45000.0 has not. Midnight therefore
// counts as "no time given".
bool TemHora(platform::TDateTime d) {
  double inteira = 0;
  return d != 0 && std::modf(d, &inteira) != 0;
}

}  // namespace

void TDANFeA4::Destinatario(TRLRelatorio& r) {
  const TDest& d = fpNFe.Dest;
  const auto& e = d.EnderDest;
  const double w = w_ - titulo_;
  // A foreign identification takes the place of CNPJ or CPF and is printed as it stands, without
  // the formatting.
  const std::string cnpj = !Trim(d.idEstrangeiro).empty() ? d.idEstrangeiro : CNPJouCPF(d.CNPJCPF);
  const std::string saida = fpNFe.Ide.dSaiEnt == 0 ? "" : FormatarData(fpNFe.Ide.dSaiEnt);
  bool ok = false;
  const bool v2 = DblToVersaoDF(ok, fpNFe.infNFe.Versao) == TdocVersaoDF::ve200;
  // Version 2.00 keeps the exit time in its own field, hSaiEnt. In the others it is the fraction
  // of dSaiEnt, and a date without a time leaves the cell blank instead of showing midnight.
  const std::string hora = v2 ? (fpNFe.Ide.hSaiEnt == 0 ? "" : FormatarHora(fpNFe.Ide.hSaiEnt))
                              : (TemHora(fpNFe.Ide.dSaiEnt) ? FormatarHora(fpNFe.Ide.dSaiEnt) : "");
  // Each row ends with a width of 0, which LinhaDeCelulas turns into the rest of the row. A cell
  // added to a row must go before that one.
  r.Adicionar(Bloco("rlbDestinatario", "DESTINATÁRIO", "/ REMETENTE",
                    {{{"NOME / RAZÃO SOCIAL", d.xNome, std::round(w * 0.60), TA::Esquerda, "rllDestNome"},
                      {"CNPJ / CPF", cnpj, std::round(w * 0.24), TA::Esquerda, "rllDestCNPJ"},
                      {"DATA DA EMISSÃO", FormatarData(fpNFe.Ide.dEmi), 0, TA::Esquerda, "rllEmissao"}},
                     {{"ENDEREÇO", Endereco(e.xLgr, e.nro, e.xCpl, " "), std::round(w * 0.46), TA::Esquerda, "rllDestEndereco"},
                      {"BAIRRO / DISTRITO", e.xBairro, std::round(w * 0.24), TA::Esquerda, "rllDestBairro"},
                      {"CEP", FormatarCEP(e.CEP), std::round(w * 0.14), TA::Esquerda, "rllDestCEP"},
                      {"DATA SAÍDA / ENTRADA", saida, 0, TA::Esquerda, "rllSaida"}},
                     {{"MUNICÍPIO", e.xMun, std::round(w * 0.36), TA::Esquerda, "rllDestCidade"},
                      {"FONE / FAX", FormatarFone(e.fone), std::round(w * 0.20), TA::Esquerda, "rllDestFone"},
                      {"UF", e.UF, std::round(w * 0.06), TA::Esquerda, "rllDestUF"},
                      {"INSCRIÇÃO ESTADUAL", d.IE, std::round(w * 0.22), TA::Esquerda, "rllDestIE"},
                      {"HORA DA SAÍDA", hora, 0, TA::Esquerda, "rllHoraSaida"}}},
                    r_));
}

void TDANFeA4::LocalRetiradaEntrega(TRLRelatorio& r, bool entrega) {
  // TRetirada and TEntrega have the same fields.
  auto bloco = [&](const auto& l, const std::string& nome, const std::string& titulo) {
    // The street alone decides whether the block exists: a place with a name or CNPJ but no street
    // prints nothing.
    if (Trim(l.xLgr).empty()) return;
    const double w = w_ - titulo_;
    const std::string endereco = Endereco(l.xLgr, l.nro, l.xCpl, " - ");
    std::vector<std::vector<TCelula>> linhas;
    // Landscape is wide enough for two rows; portrait spreads the same nine fields over three. The
    // item names are the same in both apart from the prefix, which is the band's name, as in
    // "rlbEntrega" + "CEP".
    if (paisagem_) {
      linhas = {{{"NOME / RAZÃO SOCIAL", l.xNome, std::round(w * 0.46), TA::Esquerda, nome + "Nome"},
                 {"CNPJ / CPF", CNPJouCPF(l.CNPJCPF), std::round(w * 0.20), TA::Esquerda, nome + "CNPJ"},
                 {"INSCRIÇÃO ESTADUAL", l.IE, std::round(w * 0.18), TA::Esquerda, nome + "IE"},
                 {"TELEFONE / FAX", FormatarFone(l.fone), 0, TA::Esquerda, nome + "Fone"}},
                {{"ENDEREÇO", endereco, std::round(w * 0.40), TA::Esquerda, nome + "Endereco"},
                 {"BAIRRO / DISTRITO", l.xBairro, std::round(w * 0.20), TA::Esquerda, nome + "Bairro"},
                 {"CEP", FormatarCEP(l.CEP), std::round(w * 0.10), TA::Esquerda, nome + "CEP"},
                 {"MUNICÍPIO", l.xMun, std::round(w * 0.24), TA::Esquerda, nome + "Municipio"},
                 {"UF", l.UF, 0, TA::Esquerda, nome + "UF"}}};
    } else {
      linhas = {{{"NOME / RAZÃO SOCIAL", l.xNome, std::round(w * 0.60), TA::Esquerda, nome + "Nome"},
                 {"CNPJ / CPF", CNPJouCPF(l.CNPJCPF), std::round(w * 0.22), TA::Esquerda, nome + "CNPJ"},
                 {"INSCRIÇÃO ESTADUAL", l.IE, 0, TA::Esquerda, nome + "IE"}},
                {{"ENDEREÇO", endereco, std::round(w * 0.56), TA::Esquerda, nome + "Endereco"},
                 {"BAIRRO / DISTRITO", l.xBairro, std::round(w * 0.26), TA::Esquerda, nome + "Bairro"},
                 {"CEP", FormatarCEP(l.CEP), 0, TA::Esquerda, nome + "CEP"}},
                {{"MUNICÍPIO", l.xMun, std::round(w * 0.56), TA::Esquerda, nome + "Municipio"},
                 {"UF", l.UF, std::round(w * 0.08), TA::Esquerda, nome + "UF"},
                 {"TELEFONE / FAX", FormatarFone(l.fone), 0, TA::Esquerda, nome + "Fone"}}};
    }
    // In landscape the title is given in two parts, since Bloco sets them on separate lines of the
    // turned text; titulo serves only portrait.
    r.Adicionar(Bloco(nome, paisagem_ ? "INFORMAÇÕES" : titulo,
                      paisagem_ ? (entrega ? "DE ENTREGA" : "DE RETIRADA") : "", linhas, r_));
  };
  if (entrega) bloco(fpNFe.Entrega, paisagem_ ? "rlbQuandoEntrega" : "rlbEntrega", "INFORMAÇÕES DO LOCAL DE ENTREGA");
  else bloco(fpNFe.Retirada, paisagem_ ? "rlbQuandoRetirada" : "rlbRetirada", "INFORMAÇÕES DO LOCAL DE RETIRADA");
}

void TDANFeA4::Fatura(TRLRelatorio& r) {
  if (!fpDANFe.ExibeCampoFatura) return;
  const TFat& fat = fpNFe.Cobr.Fat;
  const bool tem_fatura = !Trim(fat.nFat).empty();
  std::string primeiro;
  // From version 4 on the block depends on the invoice number alone. Before that the payment
  // indicator is enough to print it, and only the "OUTROS" case still asks for an invoice.
  if (fpNFe.infNFe.Versao >= 4) {
    if (!tem_fatura) return;
    primeiro = "DADOS DA FATURA";
  } else {
    switch (fpNFe.Ide.indPag) {
      case TdocIndicadorPagamento::ipVista: primeiro = paisagem_ ? "PAGAMENTO À VISTA" : "PAGAMENTO A VISTA"; break;
      case TdocIndicadorPagamento::ipPrazo: primeiro = "PAGAMENTO A PRAZO"; break;
      default:
        if (!tem_fatura) return;
        primeiro = "OUTROS";
    }
  }
  const double w = w_ - titulo_;
  // The column widths are given for a box of 741 units and scaled to the real one. At 741 the
  // first four take 264 + 175 + 102 + 111 = 652 and leave 89 for the net value.
  const double escala = w / 741.0;
  // Without an invoice number the captions go blank together with the values, but the cells stay,
  // so the box keeps its five columns.
  auto legenda = [&](const char* t) { return tem_fatura ? std::string(t) : std::string(); };
  const std::vector<TCelula> celulas = {
      {fpNFe.infNFe.Versao >= 4 ? "" : "PAGAMENTO", primeiro, std::round(264 * escala), TA::Esquerda, "rllFatPagamento"},
      {legenda("NÚMERO"), tem_fatura ? fat.nFat : "", std::round(175 * escala), TA::Esquerda, "rllFatNumero"},
      {legenda("VALOR ORIGINAL"), tem_fatura ? Money(fat.vOrig) : "", std::round(102 * escala), TA::Direita, "rllFatValorOriginal"},
      {legenda("VALOR DESCONTO"), tem_fatura ? Money(fat.vDesc) : "", std::round(111 * escala), TA::Direita, "rllFatValorDesconto"},
      {legenda("VALOR LÍQUIDO"), tem_fatura ? Money(fat.vLiq) : "", 0, TA::Direita, "rllFatValorLiquido"}};
  r.Adicionar(Bloco(paisagem_ ? "RLBFaturaReal" : "rlbFaturaReal", "FATURA", "", {celulas}, r_ + (paisagem_ ? 4 : 0)));
}

// A grid of cells in rows (duplicates, payments): each cell has columns
// with a caption over the first row; the box grows one row at a time.
TRLBanda TDANFeA4::Grade(const std::string& nome, const std::string& titulo, const std::string& curto,
                         int maximo_retrato, const std::vector<TColunaGrade>& colunas,
                         const std::vector<std::vector<std::string>>& celulas) {
  const int por_linha = paisagem_ ? 5 : 4;
  // Cells past the limit are not printed: 15 in landscape, the caller's maximum in portrait.
  const int n = std::min(static_cast<int>(celulas.size()), paisagem_ ? 15 : maximo_retrato);
  // Rounds up to whole rows: 6 cells in portrait give (6 + 3) / 4 = 2. At least one cell is
  // expected; both callers return before this point when their list is empty.
  const int linhas = (n + por_linha - 1) / por_linha;
  const double passo = paisagem_ ? 12 : 13;
  // The first row takes 27 units because it includes the captions, each further one only passo.
  // Two rows in portrait make a box of 27 + 13 = 40 and a band of 57.
  const double caixa = linhas == 1 ? 27 : 27 + passo * (linhas - 1);
  const double topo = paisagem_ ? 0 : 9;
  TRLBanda b = rl::Banda(nome, TRLTipoBanda::Titulo, caixa + (paisagem_ ? 1 : 17));
  if (!paisagem_) {
    b.Adicionar(rl::Rotulo(nome + "_titulo", titulo, 0, 0, w_, 9, FonteCampo(TMarcaCampo::Titulo, 7, true)));
  } else {
    // Fewer than six cells means a single row in landscape, where the turned title has only 28 - 3
    // = 25 units of length, so the short form is used.
    TRLItem t = rl::Rotulo(nome + "_titulo", n < 6 ? curto : titulo, 0, 1, 12, b.Altura - 3,
                           FonteCampo(TMarcaCampo::Titulo, 5.5, true), TA::Centro);
    t.Rotacao = 90;
    b.Adicionar(t);
  }
  const double x0 = titulo_, w = w_ - titulo_;
  b.Adicionar(rl::Caixa(x0, topo, w, caixa));
  const double cw = w / por_linha;
  const TRLFonte legenda = FonteCampo(TMarcaCampo::Legenda, 5.5);
  const TRLFonte valor = FonteCampo(TMarcaCampo::Dados, 7);
  // Captions and dividers are drawn for every column of the grid, also where no cell follows, so a
  // single duplicate still gives a complete box.
  for (int c = 0; c < por_linha; ++c) {
    const double cx = x0 + c * cw;
    if (c > 0) b.Adicionar(rl::LinhaV(cx, topo, caixa));
    for (const auto& col : colunas)
      b.Adicionar(rl::Rotulo("", col.Legenda, cx + cw * col.Inicio + 2, topo + 1, cw * col.Largura - 4, 8, legenda,
                             col.Alinhamento));
  }
  // Cells fill the grid row by row. In portrait i = 5 lands in column 1 of row 1, at 9 + 12 + 13 =
  // 34 from the top of the band.
  for (int i = 0; i < n; ++i) {
    const double cx = x0 + (i % por_linha) * cw;
    const double cy = topo + 12 + (i / por_linha) * passo;
    for (std::size_t k = 0; k < colunas.size(); ++k) {
      // Each inner vector of celulas must hold at least as many texts as there are columns, in the
      // same order, since k indexes both.
      const auto& col = colunas[k];
      b.Adicionar(rl::Rotulo(col.Nome + std::to_string(i + col.PrimeiroNumero), celulas[i][k],
                             cx + cw * col.Inicio + 2, cy, cw * col.Largura - 4, 12, valor, col.Alinhamento));
    }
  }
  return b;
}

void TDANFeA4::Duplicatas(TRLRelatorio& r) {
  const auto& dups = fpNFe.Cobr.Dup;
  if (dups.Count() == 0 || !fpDANFe.ExibeCampoDuplicata) return;
  std::vector<std::vector<std::string>> celulas;
  for (int i = 0; i < dups.Count(); ++i) {
    const auto& d = dups.Items(i);
    celulas.push_back({d.nDup, FormatarData(d.dVenc), Money(d.vDup)});
  }
  // Start and width are fractions of one cell, so each start must equal the sum of the widths
  // before it: 0, 0.40, 0.70. The limit of 60 means 15 rows in portrait. Names count from 1 here,
  // as in rllFatNum1.
  r.Adicionar(Grade("rlbFatura", paisagem_ ? "DUPLICATA" : "DUPLICATAS", "DUPL", 60,
                    {{"Nº DUPLICATA", "rllFatNum", 0, 0.40, TA::Esquerda, 1},
                     {"VENC.", "rllFatData", 0.40, 0.30, TA::Esquerda, 1},
                     {"VALOR", "rllFatValor", 0.70, 0.30, TA::Direita, 1}},
                    celulas));
}

void TDANFeA4::Pagamentos(TRLRelatorio& r) {
  if (fpDANFe.ExibeCampoDePagamento != TdocInformacoesDePagamento::eipQuadro || fpNFe.pag.Count() == 0) return;
  std::vector<std::vector<std::string>> celulas;
  for (int i = 0; i < fpNFe.pag.Count(); ++i) {
    const auto& p = fpNFe.pag.Items(i);
    celulas.push_back({FormaPagamentoToDescricao(p.tPag, p.xPag), Money(p.vPag)});
  }
  // Sixteen payments are four full rows in portrait. Unlike the duplicates, the names count from
  // 0, as in rllPagDescricao0.
  r.Adicionar(Grade("rlbPagamentoReal", "PAGAMENTO", "PAGT", 16,
                    {{"DESCRIÇÃO", "rllPagDescricao", 0, 0.65, TA::Esquerda, 0},
                     {"VALOR", "rllPagValor", 0.65, 0.35, TA::Direita, 0}},
                    celulas));
}

void TDANFeA4::Impostos(TRLRelatorio& r) {
  const auto& t = fpNFe.Total.ICMSTot;
  const double w = w_ - titulo_;
  // The approximate taxes need both a positive total and the normal print option; otherwise the
  // cell is left out, not shown as zero.
  const bool aproximado = t.vTotTrib > platform::Currency() && fpDANFe.ImprimeTributos == TdocTributos::trbNormal;
  const double c = std::round(w / 6);
  std::vector<TCelula> l1 = {
      {"BASE DE CÁLCULO DO ICMS", Money(t.vBC), c, TA::Direita, "rllBaseICMS"},
      {"VALOR DO ICMS", Money(t.vICMS), c, TA::Direita, "rllValorICMS"},
      {paisagem_ ? "BASE CÁLC. ICMS SUBSTITUIÇÃO" : "BASE CÁLC. ICMS SUBST.", Money(t.vBCST), c, TA::Direita, "rllBaseICMSST"},
      {paisagem_ ? "VALOR DO ICMS SUBSTITUIÇÃO" : "VALOR DO ICMS SUBST.", Money(t.vST), c, TA::Direita, "rllValorICMSST"}};
  // With the extra cell the first row has six columns like the second. Without it the other four
  // share the width of five, so the products total stays roughly above the note total: at 741, c
  // is 124 and each of the four gets 154, leaving 125.
  if (aproximado)
    l1.push_back({paisagem_ ? "VALOR APROXIMADO DOS TRIBUTOS" : "VALOR APROX. DOS TRIBUTOS", Money(t.vTotTrib), c,
                  TA::Direita, "rllTotalTributos"});
  else
    for (auto& cel : l1) cel.Largura = std::round((w - c) / 4);
  // Added after the optional cell because the last cell of a row is the one that takes the
  // remaining width.
  l1.push_back({"VALOR TOTAL DOS PRODUTOS", Money(t.vProd), 0, TA::Direita, "rllTotalProdutos"});
  const std::vector<TCelula> l2 = {
      {"VALOR DO FRETE", Money(t.vFrete), c, TA::Direita, "rllValorFrete"},
      {"VALOR DO SEGURO", Money(t.vSeg), c, TA::Direita, "rllValorSeguro"},
      {"DESCONTO", Money(t.vDesc), c, TA::Direita, "rllDescontos"},
      {paisagem_ ? "OUTRAS DESPESAS ACESSÓRIAS" : "OUTRAS DESP. ACESS.", Money(t.vOutro), c, TA::Direita, "rllAcessorias"},
      {"VALOR DO IPI", Money(t.vIPI), c, TA::Direita, "rllValorIPI"},
      {"VALOR TOTAL DA NOTA", Money(t.vNF), 0, TA::Direita, "rllTotalNF"}};
  r.Adicionar(Bloco("rlbImposto", "CÁLCULO", "DO IMPOSTO", {l1, l2}, r_));
}

void TDANFeA4::Transporte(TRLRelatorio& r) {
  const TTransp& t = fpNFe.Transp;
  const double w = w_ - titulo_;
  bool ok = false;
  const TdocVersaoDF versao = DblToVersaoDF(ok, fpNFe.infNFe.Versao);
  // Landscape leaves the cell blank when the carrier has no number; portrait passes even an empty
  // number to the formatter.
  const std::string cnpj = paisagem_ && Trim(t.Transporta.CNPJCPF).empty() ? "" : CNPJouCPF(t.Transporta.CNPJCPF);
  const std::vector<TCelula> l1 = {
      {"RAZÃO SOCIAL", t.Transporta.xNome, std::round(w * 0.32), TA::Esquerda, "rllTransNome"},
      {"FRETE POR CONTA", ModalidadeFreteToDescricao(t.modFrete, versao), std::round(w * 0.18), TA::Esquerda, "rllTransModFrete"},
      {"CÓDIGO ANTT", t.veicTransp.RNTC, std::round(w * 0.12), TA::Esquerda, "rllTransCodigoANTT"},
      {"PLACA DO VEÍCULO", t.veicTransp.placa, std::round(w * 0.12), TA::Esquerda, "rllTransPlaca"},
      {"UF", t.veicTransp.UF, std::round(w * 0.05), TA::Esquerda, "rllTransUFPlaca"},
      {"CNPJ / CPF", cnpj, 0, TA::Esquerda, "rllTransCNPJ"}};
  const std::vector<TCelula> l2 = {
      {"ENDEREÇO", t.Transporta.xEnder, std::round(w * 0.44), TA::Esquerda, "rllTransEndereco"},
      {"MUNICÍPIO", t.Transporta.xMun, std::round(w * 0.30), TA::Esquerda, "rllTransCidade"},
      {"UF", t.Transporta.UF, std::round(w * 0.05), TA::Esquerda, "rllTransUF"},
      {"INSCRIÇÃO ESTADUAL", t.Transporta.IE, 0, TA::Esquerda, "rllTransIE"}};
  // A weight of zero prints as blank, not as 0,000, so an unstated weight does not look like a
  // measured one.
  auto peso = [](platform::Currency v) {
    return v > platform::Currency() ? FormatarFloat(Dbl(v), ",0.000") : std::string();
  };
  // Kept apart from the cells because the lines for further volumes below must repeat the same
  // columns. The final 0 again stands for the rest of the row.
  const double larg[6] = {std::round(w * 0.12), std::round(w * 0.20), std::round(w * 0.20),
                          std::round(w * 0.18), std::round(w * 0.15), 0};
  std::vector<TCelula> l3 = {
      {"QUANTIDADE", "", larg[0], TA::Direita, "rllTransQTDE"},
      {"ESPÉCIE", "", larg[1], TA::Esquerda, "rllTransEspecie"},
      {"MARCA", "", larg[2], TA::Esquerda, "rllTransMarca"},
      {"NUMERAÇÃO", "", larg[3], TA::Esquerda, "rllTransNumeracao"},
      {"PESO BRUTO (Kg)", "", larg[4], TA::Direita, "rllTransPesoBruto"},
      {"PESO LÍQUIDO (Kg)", "", 0, TA::Direita, "rllTransPesoLiq"}};
  const int volumes = t.Vol.Count();
  // The row is printed even without volumes, then with captions only. The first volume goes
  // through Bloco like any other row; the others are added to the finished band.
  if (volumes > 0) {
    const auto& v = t.Vol.Items(0);
    l3[0].Valor = v.qVol > 0 ? std::to_string(v.qVol) : "";
    l3[1].Valor = v.esp;
    l3[2].Valor = v.marca;
    l3[3].Valor = v.nVol;
    l3[4].Valor = peso(v.pesoB);
    l3[5].Valor = peso(v.pesoL);
  }
  TRLBanda b = Bloco("rlbTransp", "TRANSPORTADOR", paisagem_ ? "VOL. TRANSP." : "/ VOLUMES TRANSPORTADOS",
                     {l1, l2, l3}, r_);
  // Every further volume: one more line of values under the first.
  const double extra = 11;
  if (volumes > 1) {
    const double topo = paisagem_ ? 0 : 9;
    const double y3 = topo + 2 * r_;
    const double acrescimo = extra * (volumes - 1);
    // The finished block is stretched to hold the extra lines: the box, the vertical lines of the
    // third row and, in landscape, the turned title. The test on Altura leaves out the horizontal
    // line at the top of that row, which has the same Topo.
    for (auto& item : b.Itens) {
      if (item.Tipo == TRLTipoItem::Caixa) item.Altura += acrescimo;
      else if (item.Tipo == TRLTipoItem::Linha && item.Topo >= y3 - 0.5 && item.Altura > 0) item.Altura += acrescimo;
      else if (paisagem_ && item.Rotacao == 90) item.Altura += acrescimo;
    }
    double x = titulo_;
    for (int c = 0; c < 6; ++c) {
      // Walks the same widths that LinhaDeCelulas used for the third row; if the two differ, the
      // further volumes no longer stand under their captions.
      const double lw = c == 5 ? w_ - x : larg[c];
      // Must match the alignments in l3: quantity and both weights to the right, the texts to the
      // left.
      const TA a = (c == 0 || c >= 4) ? TA::Direita : TA::Esquerda;
      for (int k = 1; k < volumes; ++k) {
        const auto& v = t.Vol.Items(k);
        const std::string textos[6] = {v.qVol > 0 ? std::to_string(v.qVol) : "", v.esp, v.marca, v.nVol,
                                       peso(v.pesoB), peso(v.pesoL)};
        const double recuo = a == TA::Direita ? 7 : 2;
        // The first volume's value ends at y3 + r_ - 1, and the next line starts right there. With
        // r_ = 30 in portrait, y3 is 69, so volume 1 starts at 98 and volume 2 at 109. The
        // volume's index is added to the name, as in rllTransMarca1, which keeps the names
        // distinct.
        b.Adicionar(Valor(l3[c].Nome + std::to_string(k), textos[c], x + 2, y3 + r_ - 1 + extra * (k - 1),
                          lw - 2 - recuo, extra, a));
      }
      x += lw;
    }
    // The band grows by the same amount as its box, otherwise the next band would be placed over
    // the added lines.
    b.Altura += acrescimo;
  }
  r.Adicionar(std::move(b));
}

void TDANFeA4::ISSQN(TRLRelatorio& r) {
  const auto& t = fpNFe.Total.ISSQNtot;
  // The option forces the block. Without it, it appears only when the ISSQN totals add up to more
  // than zero and the issuer has a municipal registration.
  const bool mostrar = fpDANFe.ExibeDadosISSQN ||
                       (t.vServ + t.vBC + t.vISS > platform::Currency() && !Trim(fpNFe.Emit.IM).empty());
  if (!mostrar) return;
  const double w = w_ - titulo_;
  TRLBanda b = Bloco("rlbISSQN", paisagem_ ? "ISSQN" : "CÁLCULO DO ISSQN", "",
                     {{{"INSCRIÇÃO MUNICIPAL", fpNFe.Emit.IM, std::round(w / 4), TA::Esquerda, "rllISSQNInscricao"},
                       {"VALOR TOTAL DOS SERVIÇOS", Money(t.vServ), std::round(w / 4), TA::Direita, "rllISSQNValorServicos"},
                       {"BASE DE CÁLCULO DO ISSQN", Money(t.vBC), std::round(w / 4), TA::Direita, "rllISSQNBaseCalculo"},
                       {"VALOR DO ISSQN", Money(t.vISS), 0, TA::Direita, "rllISSQNValorISSQN"}}},
                     r_);
  // Bloco returns a title band, so the type is changed here to put the block in the page footer.
  // The hook then shows it on page 1 only.
  b.Tipo = TRLTipoBanda::RodapePagina;
  b.AntesDeImprimir = [](TRLBanda& banda, int pagina) { banda.Visivel = pagina == 1; };
  r.Adicionar(std::move(b));
}

}  // namespace fiscal
