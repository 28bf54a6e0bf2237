/*
 * Turns a consumer invoice into tagged text lines and prints them on a receipt printer. The Montar
 * steps, run in paper order by MontarDANFCe, append entries to the printer's Buffer through
 * Adicionar, and a final Imprimir call sends the job. Steps that return a string leave it to their
 * caller to add it, so the same text can go down the full width or into a half-width column.
 * Column width and the condensed-font prefix both follow SuportaCondensado, and page mode is used
 * where the printer can place two regions side by side.
 */
#include "fiscal/print/escpos/danfce_escpos.h"

#include <algorithm>

#include "fiscal/model/codes/access_key.h"
#include "fiscal/print/base/nfe_exception.h"
#include "fiscal/print/base/number_format.h"
#include "fiscal/print/base/print_texts.h"
#include "fiscal/print/escpos/escpos_text.h"
#include "platform/balc_exception.h"
#include "platform/state_registration_validator.h"

namespace fiscal {

namespace {

// MontarItens skips this separator as two characters when it splits a description, so a change of
// its length must be made there too.
const std::string kCRLF = "\r\n";

std::string Money(double v) { return FormatarValor(v); }
// The sign is a literal set in front of the number mask, "-" giving "-,0.00". Callers pass
// positive amounts and choose the sign by the kind of value; a negative amount would bring a sign
// of its own.
std::string Sinal(double v, const char* sinal) {
  return FormatarFloat(v, std::string(sinal) + ",0.00");
}

// Non-empty trimmed parts joined by single blanks.
std::string JuntarComBrancos(std::initializer_list<std::string> partes) {
  std::string r;
  for (const auto& p : partes) {
    const std::string t = Trim(p);
    if (t.empty()) continue;
    if (!r.empty()) r += " ";
    r += t;
  }
  return r;
}

// A template because the recipient's address and the delivery record are separate types that share
// these field names. The house number is dropped when the street is blank, since it would mean
// nothing alone: a blank street, number 10, city Santos and state SP give "Santos SP".
template <class Endereco>
std::string EnderecoEntrega(const Endereco& e) {
  const std::string lgr = Trim(e.xLgr);
  return JuntarComBrancos({lgr, lgr.empty() ? std::string() : e.nro, e.xCpl, e.xBairro, e.xMun, e.UF});
}

// The separator goes between entries and not after the last one, so an empty list gives an empty
// string, which callers test to leave a block out.
std::string JuntarLinhas(const std::vector<std::string>& linhas) {
  std::string r;
  for (std::size_t i = 0; i < linhas.size(); ++i) {
    if (i > 0) r += kCRLF;
    r += linhas[i];
  }
  return r;
}

}  // namespace

// --- printer and document ---------------------------------------------------

platform::TBalcPosPrinter& TBalcNFeDANFeESCPOS::Impressora() const {
  // The Buffer, the widths and the printing are reached through this check, so a missing printer
  // ends in a clear exception instead of a null dereference.
  if (PosPrinter == nullptr) throw platform::EBalcException("Componente PosPrinter não associado");
  return *PosPrinter;
}

void TBalcNFeDANFeESCPOS::AtivarImpressora() { Impressora().Ativar(); }

// A document passed by the caller wins and needs no BalcNFe component. Otherwise the first loaded
// document is used, and a missing component or an empty list throws. The reference points to the
// caller's or the component's object, not to a copy.
TNFe& TBalcNFeDANFeESCPOS::DefinirDocumento(TNFe* ANFe) {
  if (ANFe != nullptr) return *ANFe;
  if (BalcNFe() == nullptr) throw platform::EBalcException("Componente BalcNFe não atribuído");
  if (BalcNFe()->NotasFiscaisCount() == 0)
    throw platform::EBalcException("XML da NFe não informado, obrigatório para o modelo ESCPOS");
  return BalcNFe()->NotaFiscal(0);
}

void TBalcNFeDANFeESCPOS::Adicionar(const std::string& entrada) {
  Impressora().Buffer.push_back(entrada);
}

// Must agree with C(): the same flag that adds the condensed tag selects the condensed column
// count. If the two differed, text would be wrapped for a font other than the one printed.
int TBalcNFeDANFeESCPOS::Largura() const {
  return SuportaCondensado ? Impressora().ColunasFonteCondensada() : Impressora().ColunasFonteNormal;
}

bool TBalcNFeDANFeESCPOS::ModoPaginaDisponivel() const {
  // Side-by-side printing needs the condensed font and at least 48 columns; 47 is refused.
  if (!SuportaCondensado || Impressora().Colunas() <= 47) return false;
  // Kept in one local so that begin and end in the search below belong to the same container.
  const auto nao = Impressora().TagsNaoSuportadas();
  return std::find(nao.begin(), nao.end(), "<mp>") == nao.end();
}

// The parameter order here is left, height, width, while the printer call takes left, top, height,
// width. The top is fixed at 0, so regions differ in horizontal position and size.
std::string TBalcNFeDANFeESCPOS::Regiao(int esquerda, int altura, int largura) const {
  return Impressora().ConfigurarRegiaoModoPagina(esquerda, 0, altura, largura, 0);
}

// The configured bitmap is embedded by its path if the printer accepts it; otherwise the entry
// falls back to the logo tag.
std::string TBalcNFeDANFeESCPOS::EntradaLogo() const {
  if (Impressora().ValidaLogoBmp(Logo)) return "<bmp>" + Logo + "</bmp>";
  return "</lf></logo>";
}

std::string TBalcNFeDANFeESCPOS::Numero(const TNFe& nfe) const {
  return FormatarNumeroDocumento ? Zeros(nfe.Ide.nNF, 9) : std::to_string(nfe.Ide.nNF);
}

// --- DANFCe -------------------------------------------------------------------

void TBalcNFeDANFeESCPOS::ImprimirDANFE(TNFe* ANFe) {
  // The event route comes first because ImprimirEVENTO activates the printer itself, after
  // checking that an event exists.
  if (Cancelada) {
    ImprimirDANFECancelado(ANFe);
    return;
  }
  AtivarImpressora();
  MontarDANFCe(DefinirDocumento(ANFe), false);
}

void TBalcNFeDANFeESCPOS::ImprimirDANFEResumido(TNFe* ANFe) {
  AtivarImpressora();
  TNFe& nfe = DefinirDocumento(ANFe);
  // The flag belongs to the object and outlives this call, so it is saved, cleared for the run and
  // put back on both the normal and the exception path. The document is resolved before the flag
  // changes, so a failure there needs no restore.
  const bool itens = ImprimeItens;
  ImprimeItens = false;
  try {
    MontarDANFCe(nfe, true);
  } catch (...) {
    ImprimeItens = itens;
    throw;
  }
  ImprimeItens = itens;
}

// The order of the calls is the order on paper, as they append to one Buffer. Imprimir has to come
// last, after the footer has added the cut or feed tag.
void TBalcNFeDANFeESCPOS::MontarDANFCe(TNFe& nfe, bool resumido) {
  MontarCabecalho(nfe);
  MontarTituloDANFCe(nfe);
  if (!resumido && ImprimeItens) MontarItens(nfe);
  MontarTotais(nfe);
  MontarPagamentos(nfe);
  MontarConsultaChave(nfe);
  MontarIdentificacaoComQRCode(nfe);
  MontarInformacoesAdicionais(nfe);
  MontarTributosLei12741(nfe);
  MontarRodape();
  Impressora().Imprimir("", false, true, true, NumCopias());
}

void TBalcNFeDANFeESCPOS::MontarCabecalho(const TNFe& nfe) {
  const TEmit& emit = nfe.Emit;
  const TenderEmit& end = emit.EnderEmit;
  const int W = Largura();
  const std::string cnpj = FormatarCNPJouCPF(emit.CNPJCPF);
  const std::string ie = platform::FormatarInscricaoEstadual(emit.IE, end.UF);
  // The trade name needs both a non-blank value and the option; otherwise the legal name stands
  // alone.
  const bool fantasia = !Trim(emit.xFant).empty() && ImprimeNomeFantasia;
  // Two layouts: logo at the left with the issuer's data beside it when page mode is available and
  // wanted, or logo on top with full-width lines below. The side text is wrapped to W / 2 because
  // it shares the paper with the logo.
  if (ModoPaginaDisponivel() && ImprimeLogoLateral) {
    std::string t = C();
    if (fantasia) t += QuebrarLinhas("<n>" + emit.xFant + " </n>", W / 2);
    t += QuebrarLinhas("<n>" + emit.xNome + "</n>" + " CNPJ:" + cnpj + " IE:" + ie, W / 2) + kCRLF;
    std::string endereco = Trim(end.xLgr);
    // Optional parts bring their own separators, so a missing one leaves no stray comma or double
    // blank. "Rua A", "10", no complement, "Centro", "Santos" and "SP" give "Rua A, 10 Centro
    // Santos-SP". The Trim at the end removes the blank left when there is no phone.
    if (!Trim(end.nro).empty()) endereco += ", " + Trim(end.nro);
    endereco += " ";
    if (!Trim(end.xCpl).empty()) endereco += Trim(end.xCpl) + " ";
    if (!Trim(end.xBairro).empty()) endereco += Trim(end.xBairro) + " ";
    endereco += Trim(end.xMun) + "-" + Trim(end.UF) + " ";
    if (!Trim(end.fone).empty()) endereco += "<n>" + FormatarFone(end.fone) + "</n>";
    t += QuebrarLinhas(Trim(endereco), W / 2);
    // The height comes from the wrapped text, so this must follow the last addition to t. The
    // floor of 250 keeps the region from shrinking when the text is short.
    const int linhas = static_cast<int>(Linhas(t).size());
    const int altura = std::max(Impressora().CalcularAlturaTexto(linhas), 250);
    // Page mode opens here and closes with the text entry below, so the three entries belong
    // together and must stay in this order. The logo region covers 0 to 270 and the text region
    // starts at 270 with a width of 325; both share one height.
    Adicionar("</zera><mp>" + Regiao(0, altura, 270));
    Adicionar(EntradaLogo());
    Adicionar(Regiao(270, altura, 325) + t + "</mp>");
    return;
  }
  Adicionar("</zera></ce>" + EntradaLogo());
  if (fantasia) Adicionar("</ce>" + C() + "<n>" + emit.xFant + "</n>");
  Adicionar("</ce>" + C() + QuebrarLinhas("CNPJ: " + cnpj + " <n>" + emit.xNome + "</n>", W));
  // Unlike the side layout, this one also prints the postal code.
  Adicionar(C() + QuebrarLinhas(Trim(end.xLgr) + ", " + Trim(end.nro) + " " + Trim(end.xCpl) + " " +
                                    Trim(end.xBairro) + " " + Trim(end.xMun) + "-" +
                                    Trim(end.UF) + " " + FormatarCEP(end.CEP),
                                W));
  // Without a phone the state registration takes the line alone, so no empty "Fone:" label is
  // printed.
  if (Trim(end.fone).empty())
    Adicionar("</ce></fn>" + C() + "I.E.: " + ie);
  else
    Adicionar("</ce></fn>" + C() +
              QuebrarLinhas("Fone:<n>" + FormatarFone(end.fone) + "</n> I.E.:" + ie, W));
}

void TBalcNFeDANFeESCPOS::MontarTituloDANFCe(const TNFe& nfe) {
  Adicionar("</ce>" + C() + "<n>" +
            QuebrarLinhas("Documento Auxiliar da Nota Fiscal de Consumidor Eletrônica", Largura()) +
            "</n>");
  // Empty for an authorised document outside the homologation environment, in which case no entry
  // is added.
  const std::string ambiente = MontarMensagensAmbiente(nfe, TPreenchimento::Igual);
  if (!Trim(ambiente).empty()) Adicionar(ambiente);
}

// Builds two independent notices, one for the test environment and one for contingency, and a
// document can carry both. The contingency notice disappears once the document has a protocol
// number. Nenhum is the form for the half-width column beside the QR code; Igual and Branco are
// full width and differ in the filler around the pending text.
std::string TBalcNFeDANFeESCPOS::MontarMensagensAmbiente(const TNFe& nfe,
                                                         TPreenchimento preenchimento) const {
  const int W = Largura();
  const auto& p = Impressora();
  std::vector<std::string> linhas;
  if (nfe.Ide.tpAmb == TBalcTipoAmbiente::taHomologacao) {
    const int largura = preenchimento == TPreenchimento::Nenhum ? W / 2 : W;
    linhas.push_back("</ce>" + C() + "<n>" +
                     QuebrarLinhas("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL", largura) +
                     "</n>");
  }
  if (nfe.Ide.tpEmis != TBalcTipoEmissao::teNormal && Trim(nfe.procNFe.nProt).empty()) {
    if (preenchimento == TPreenchimento::Nenhum) {
      // This line carries no C() prefix, so it wraps by the normal font's columns and not by W,
      // halved for the narrow column.
      linhas.push_back("</ce></fn><n>" +
                       QuebrarLinhas("EMITIDA EM CONTINGÊNCIA", p.ColunasFonteNormal / 2) + "</n>");
      linhas.push_back("</ce>" + C() + "<n>Pendente de autorização</n>");
    } else {
      // The expanded tag is left out below 46 normal columns, where the notice is wrapped to the
      // normal width instead.
      if (p.ColunasFonteNormal < 46)
        linhas.push_back("</ce></fn><n>" +
                         QuebrarLinhas("EMITIDA EM CONTINGÊNCIA", p.ColunasFonteNormal) + "</n>");
      else
        linhas.push_back("</ce></fn><e><n>" +
                         QuebrarLinhas("EMITIDA EM CONTINGÊNCIA", p.ColunasFonteExpandida()) +
                         "</n></e>");
      const char fill = preenchimento == TPreenchimento::Igual ? '=' : ' ';
      linhas.push_back(C() + "<n>" + Centralizar(" Pendente de autorização ", W, fill) + "</n>");
    }
  }
  return JuntarLinhas(linhas);
}

void TBalcNFeDANFeESCPOS::MontarItens(TNFe& nfe) {
  const int W = Largura();
  Adicionar("</ae>" + C() + Espacejar("#|Código|Descrição|Qtde|Un|Valor unit.|Valor total", W));
  for (int i = 0; i < nfe.Det.Count(); ++i) {
    const auto& det = nfe.Det.Items(i);
    const TProd& prod = det.Prod;
    const std::string numero = Zeros(prod.nItem, 3);
    const std::string codigo = ManterCodigo(prod.cEAN, prod.cProd);
    const std::string descricao = ManterXProd(nfe, i);
    const std::string quantidade = FormatarQuantidade(Dbl(prod.qCom), false);
    const std::string unidade = Trim(prod.uCom);
    const std::string unitario = FormatarValorUnitario(prod.vUnCom);
    const std::string total = Money(Dbl(prod.vProd));
    // One-line layout: the description gets the columns left over between the code and the
    // amounts. The other layout puts the amounts on a second line.
    if (ImprimeEmUmaLinha()) {
      std::string primeira = descricao, resto;
      // A description may already hold line breaks. Only its first line can share the row with the
      // amounts; the rest is set aside and placed below.
      const auto quebra = descricao.find(kCRLF);
      if (quebra != std::string::npos) {
        primeira = descricao.substr(0, quebra);
        resto = descricao.substr(quebra + 2);
      }
      const std::string antes = numero + " " + codigo + " ";
      const std::string depois = " " + quantidade + " " + unidade + " X " + unitario + " " + total;
      // With W at 64, a prefix of 8 characters and amounts of 17, the description is padded to 39.
      // Characters are counted instead of using size(), which counts bytes and would misalign
      // accented text in a multi-byte encoding.
      const int espaco = W - static_cast<int>(ContarCaracteres(antes) + ContarCaracteres(depois));
      std::string linha = antes + PadRight(primeira, espaco) + depois;
      // Indented by the width of the number and code, so the continuation starts under the
      // description.
      if (!resto.empty())
        linha += kCRLF + std::string(ContarCaracteres(antes), ' ') + resto;
      Adicionar("</ae>" + C() + linha);
    } else {
      Adicionar("</ae>" + C() + numero + " " + codigo + " " + descricao);
      // Narrow paper gets the bare values. From 48 columns on, quantity, unit and price are padded
      // to 15, 6 and 13, which with the separators makes 38 columns before the total, so that
      // these values line up from item to item.
      const std::string l =
          W < 48 ? quantidade + "|" + unidade + " X " + unitario + "|" + total
                 : PadRight(quantidade, 15) + " " + PadRight(unidade, 6) + " X " +
                       PadRight(unitario, 13) + "|" + total;
      Adicionar("</ae>" + C() + Espacejar(l, W));
    }
    if (ImprimeDescAcrescItem) {
      const double liquido = CalcularValorLiquidoItem(nfe, i);
      const double desconto = CalcularValorDescontoItem(nfe, i);
      const double frete = Dbl(prod.vFrete);
      const double acrescimo = Dbl(prod.vOutro + prod.vSeg);
      // The net value goes on the last adjustment line printed for the item, so it appears once.
      // With a discount and freight but no surcharge, the discount line omits it and the freight
      // line shows it; with a surcharge it moves there.
      const std::string n = "|" + Money(liquido);
      if (desconto > 0)
        Adicionar("</ae>" + C() +
                  Espacejar("Desconto " + PadLeft(Sinal(desconto, "-"), 15) +
                                (frete <= 0 && acrescimo <= 0 ? n : ""),
                            W));
      if (frete > 0)
        Adicionar("</ae>" + C() +
                  Espacejar("Frete " + PadLeft(Sinal(frete, "+"), 15) + (acrescimo <= 0 ? n : ""), W));
      if (acrescimo > 0)
        Adicionar("</ae>" + C() + Espacejar("Acréscimo " + PadLeft(Sinal(acrescimo, "+"), 15) + n, W));
    }
    // Printed here only in the separate mode, and blank text adds no entry.
    if (ExibeInforAdicProduto == TinfAdcProd::infSeparadamente && !Trim(det.infAdProd).empty())
      Adicionar(C() + det.infAdProd);
  }
}

void TBalcNFeDANFeESCPOS::MontarTotais(const TNFe& nfe) {
  const int W = Largura();
  const auto& tot = nfe.Total.ICMSTot;
  // From 46 columns on, the main amount is printed expanded. Expanded characters take two columns,
  // so the line is laid out in W / 2: 48 columns give 24. Narrower paper keeps the normal size and
  // the full W.
  const bool largo = W >= 46;
  const std::string e = largo ? "<e>" : "", e2 = largo ? "</e>" : "";
  const int d = largo ? 2 : 1;
  // When items show their own adjustments, the labels here gain " total" to tell the sums from the
  // item lines.
  const std::string s = ImprimeDescAcrescItem ? " total" : "";
  const platform::Currency zero;
  // Decides which line is emphasised. Without adjustments the gross total is the amount to pay and
  // gets the large type; with them it is printed plainly and "Valor a Pagar" at the end takes the
  // emphasis. Relieved ICMS counts only if it is shown as a discount.
  const bool ajustes = tot.vDesc > zero ||
                       (tot.vICMSDeson > zero && ExibeICMSDesoneradoComoDesconto) ||
                       tot.vOutro + tot.vFrete + tot.vSeg > zero;
  Adicionar(C() + Espacejar("Qtde. total de itens|" + Zeros(nfe.Det.Count(), 3), W));
  const std::string total = "Valor total R$|" + Money(Dbl(tot.vProd + nfe.Total.ISSQNtot.vServ));
  if (ajustes) Adicionar(C() + Espacejar(total, W));
  else Adicionar("</ae>" + C() + e + Espacejar(total, W / d) + e2);
  const double desconto = CalcularValorDescontoTotal(nfe);
  if (desconto > 0) Adicionar(C() + Espacejar("Desconto" + s + "|" + Sinal(desconto, "-"), W));
  // Other expenses and insurance are summed as the surcharge, as in the item lines, while freight
  // has its own line.
  if (tot.vOutro + tot.vSeg > zero)
    Adicionar(C() + Espacejar("Acréscimo" + s + "|" + Sinal(Dbl(tot.vOutro + tot.vSeg), "+"), W));
  if (tot.vFrete > zero) Adicionar(C() + Espacejar("Frete" + s + "|" + Sinal(Dbl(tot.vFrete), "+"), W));
  if (ajustes)
    Adicionar("</ae>" + C() + e + Espacejar("Valor a Pagar R$|" + Money(Dbl(tot.vNF)), W / d) + e2);
}

void TBalcNFeDANFeESCPOS::MontarPagamentos(const TNFe& nfe) {
  const int W = Largura();
  Adicionar(C() + Espacejar("FORMA DE PAGAMENTO | VALOR PAGO R$", W));
  for (int i = 0; i < nfe.pag.Count(); ++i) {
    const auto& p = nfe.pag.Items(i);
    Adicionar(C() + Espacejar(ManterDescricaoPagamentos(p) + "|" + Money(Dbl(p.vPag)), W));
  }
  // The change recorded in the document wins if positive; otherwise the value set on this object
  // is used. If neither is positive, no change line is printed.
  const platform::Currency troco =
      nfe.pag.vTroco > platform::Currency() ? nfe.pag.vTroco : vTroco;
  if (troco > platform::Currency()) Adicionar(C() + Espacejar("Troco R$|" + Money(Dbl(troco)), W));
}

void TBalcNFeDANFeESCPOS::MontarConsultaChave(const TNFe& nfe) {
  const int W = Largura();
  // The address stored in the document has priority, and the component works one out from state,
  // environment and version only when it is empty. With neither source the text stays empty.
  std::string url = nfe.infNFeSupl.urlChave;
  if (url.empty() && BalcNFe() != nullptr)
    url = BalcNFe()->GetURLConsultaNFCe(nfe.Ide.cUF, nfe.Ide.tpAmb, nfe.infNFe.Versao);
  Adicionar("</ce>" + C() + "<n>Consulte pela Chave de Acesso em</n>");
  Adicionar("</ce>" + C() + QuebrarLinhas(url, W));
  Adicionar("</ce>" + C() + QuebrarLinhas(FormatarChaveAcesso(NumerosDaChave(nfe.infNFe.ID)), W));
}

std::string TBalcNFeDANFeESCPOS::TextoQRCode(const TNFe& nfe) {
  // The stored text is returned as it is; Trim serves only to detect a blank value. Without it the
  // component builds the text, and without a component the result is empty.
  if (!Trim(nfe.infNFeSupl.qrCode).empty()) return nfe.infNFeSupl.qrCode;
  if (BalcNFe() == nullptr) return {};
  return BalcNFe()->GetURLQRCode(nfe);
}

void TBalcNFeDANFeESCPOS::MontarIdentificacaoComQRCode(TNFe& nfe) {
  const int W = Largura();
  // Resolved once, so the height calculation and the printed code use the same text.
  const std::string qr = TextoQRCode(nfe);
  if (ModoPaginaDisponivel() && ImprimeQRCodeLateral) {
    Adicionar(" ");
    std::vector<std::string> blocos = {MontarConsumidor(nfe, W / 2),
                                       MontarIdentificacao(nfe, W / 2, true)};
    const std::string fisco = MontarMensagensFisco(nfe);
    if (!fisco.empty()) blocos.push_back(fisco);
    const std::string ambiente = MontarMensagensAmbiente(nfe, TPreenchimento::Nenhum);
    if (!ambiente.empty()) blocos.push_back(ambiente);
    // The leading break puts a blank line above the text column. Joining and splitting again turns
    // blocks into single lines, because the height depends on the line count and a block may hold
    // several.
    const std::vector<std::string> linhas = Linhas(kCRLF + JuntarLinhas(blocos));
    const std::string l = JuntarLinhas(linhas);
    const int q = Impressora().CalcularAlturaQRCodeAlfaNumM(qr);
    const int t = Impressora().CalcularAlturaTexto(static_cast<int>(linhas.size()));
    // The left margin shrinks as the code grows. A height of 200 gives (270 - 100) / 2 = 85 and
    // leaves a width of 185; at 540 or more the margin is 0 and the code gets the full 270.
    const int esquerda = std::max(270 - q / 2, 0) / 2;
    // Both regions take the larger height, so neither the code nor the text is cut when the other
    // is shorter.
    const int altura = std::max(q, t);
    Adicionar("<mp>" + Regiao(esquerda, altura, 270 - esquerda) + MontarQRCode(nfe, qr, false));
    Adicionar(Regiao(270, altura, 325) + l + "</mp>");
    return;
  }
  // In the stacked layout the code comes last, below the notices.
  Adicionar(MontarConsumidor(nfe, W));
  Adicionar(MontarIdentificacao(nfe, W, false));
  const std::string fisco = MontarMensagensFisco(nfe);
  if (!Trim(fisco).empty()) Adicionar(fisco);
  const std::string ambiente = MontarMensagensAmbiente(nfe, TPreenchimento::Branco);
  if (!Trim(ambiente).empty()) Adicionar(ambiente);
  Adicionar(MontarQRCode(nfe, qr, false));
}

std::string TBalcNFeDANFeESCPOS::MontarConsumidor(const TNFe& nfe, int largura) const {
  const TDest& dest = nfe.Dest;
  if (dest.idEstrangeiro.empty() && dest.CNPJCPF.empty()) return C() + "CONSUMIDOR NÃO IDENTIFICADO";
  std::string rotulo;
  // A foreign identification wins over a tax number. Otherwise the trimmed length decides: 11
  // digits are labelled CPF and 14 are labelled CNPJ. The test expects bare digits, since a
  // punctuated CPF has 14 characters and would be labelled CNPJ.
  if (!dest.idEstrangeiro.empty())
    rotulo = "CONSUMIDOR - Id. Estrangeiro " + dest.idEstrangeiro;
  else if (Trim(dest.CNPJCPF).size() < 12)
    rotulo = "CONSUMIDOR - CPF " + FormatarCNPJouCPF(dest.CNPJCPF);
  else
    rotulo = "CONSUMIDOR - CNPJ " + FormatarCNPJouCPF(dest.CNPJCPF);
  std::vector<std::string> linhas = {"</ce>" + C() + "<n>" + QuebrarLinhas(rotulo, largura) + "</n> ",
                                     QuebrarLinhas(Trim(dest.xNome), largura)};
  const std::string endereco = EnderecoEntrega(dest.EnderDest);
  if (!endereco.empty()) linhas.push_back(C() + QuebrarLinhas(endereco, largura));
  return JuntarLinhas(linhas);
}

std::string TBalcNFeDANFeESCPOS::MontarIdentificacao(const TNFe& nfe, int largura,
                                                     bool meia) const {
  // "|" marks where the half-width column breaks the line; the full width
  // keeps a blank there.
  auto trocar_barras = [meia](const std::string& t) { return Substituir(t, "|", meia ? kCRLF : " "); };
  const bool sem_protocolo = Trim(nfe.procNFe.nProt).empty();
  std::string r = "</ce>" + C() + "<n>";
  std::string linha = "NFC-e nº " + Numero(nfe) + " Série " + Zeros(nfe.Ide.serie, 3) + "|" +
                      FormatarDataHora(nfe.Ide.dEmi) + "</n>";
  // The copy label appears only while there is no protocol. The bar puts it on its own line in the
  // half-width column.
  if (sem_protocolo) linha += ViaConsumidor ? "|Via Consumidor" : "|Via Empresa";
  r += QuebrarLinhas(trocar_barras(linha), largura) + kCRLF;
  // An offline document without a protocol has no authorisation to show, so the whole block is
  // skipped.
  if (!(nfe.Ide.tpEmis == TBalcTipoEmissao::teOffLine && sem_protocolo)) {
    r += QuebrarLinhas(trocar_barras(C() + "<n>" + "Protocolo de Autorização:" + "</n>|" +
                                     Trim(nfe.procNFe.nProt)),
                       largura) +
         kCRLF;
    // A receipt date of zero means it is not set, so the date lines are left out.
    if (nfe.procNFe.dhRecbto != 0)
      r += QuebrarLinhas(trocar_barras(C() + "<n>" + "Data de Autorização" + "</n>|" +
                                       FormatarDataHora(nfe.procNFe.dhRecbto)),
                         largura) +
           kCRLF;
  }
  // The text before this ends in a line break, so the closing tag forms a last line that also
  // counts when callers split the result to compute a height.
  return r + "</fn>";
}

std::string TBalcNFeDANFeESCPOS::MontarMensagensFisco(const TNFe& nfe) const {
  std::vector<std::string> linhas;
  const std::string fisco = Trim(nfe.InfAdic.infAdFisco);
  if (!fisco.empty()) linhas.push_back(C() + TrocarQuebraDeLinha(fisco, CaractereQuebraDeLinha()));
  const std::string msg = Trim(nfe.procNFe.xMsg);
  if (!msg.empty()) linhas.push_back(C() + msg);
  return JuntarLinhas(linhas);
}

// With protocolo set, the code is framed by rules and followed by the protocol number and date, as
// the event receipt needs. The other callers pass false and get the bare code, which can then sit
// inside a page-mode region.
std::string TBalcNFeDANFeESCPOS::MontarQRCode(const TNFe& nfe, const std::string& texto,
                                              bool protocolo) const {
  std::vector<std::string> linhas;
  if (protocolo) {
    linhas.push_back("</fn></linha_simples>");
    linhas.push_back("</ce>Consulta via leitor de QR Code");
  }
  linhas.push_back("<qrcode_tipo>2</qrcode_tipo><qrcode_error>0</qrcode_error><qrcode_largura>" +
                   std::to_string(Impressora().ConfigQRCode.LarguraModulo) +
                   "</qrcode_largura>" + "<qrcode>" + texto + "</qrcode>");
  if (protocolo) {
    linhas.push_back(C() + "Protocolo de Autorização");
    linhas.push_back(C() + Trim(nfe.procNFe.nProt) + " " + FormatarDataHora(nfe.procNFe.dhRecbto) +
                     "</fn>");
    linhas.push_back("</linha_simples>");
  }
  return JuntarLinhas(linhas);
}

void TBalcNFeDANFeESCPOS::MontarInformacoesAdicionais(const TNFe& nfe) {
  const int W = Largura();
  const std::string quebra = CaractereQuebraDeLinha();
  if (ImprimeInfContr)
    for (int i = 0; i < nfe.InfAdic.obsCont.Count(); ++i) {
      const auto& o = nfe.InfAdic.obsCont.Items(i);
      Adicionar(C() + TrocarQuebraDeLinha(Trim(o.xCampo) + ": " + Trim(o.xTexto), quebra));
    }
  if (!Trim(nfe.InfAdic.infCpl).empty())
    Adicionar(C() + TrocarQuebraDeLinha(nfe.InfAdic.infCpl, quebra));
  const TEntrega& entrega = nfe.Entrega;
  // The street decides whether the delivery block is printed; a recipient name without a street
  // prints nothing.
  if (!Trim(entrega.xLgr).empty()) {
    std::vector<std::string> linhas = {C() + "INFORMAÇÕES SOBRE A ENTREGA"};
    if (!Trim(entrega.xNome).empty()) linhas.push_back(QuebrarLinhas(Trim(entrega.xNome), W));
    const std::string endereco = EnderecoEntrega(entrega);
    if (!endereco.empty()) linhas.push_back(C() + QuebrarLinhas(endereco, W));
    Adicionar(JuntarLinhas(linhas));
  }
}

void TBalcNFeDANFeESCPOS::MontarTributosLei12741(const TNFe& nfe) {
  if (ImprimeTributos == TdocTributos::trbNenhum) return;
  const int W = Largura();
  const platform::Currency soma = vTribFed + vTribEst + vTribMun;
  // The split by level needs a positive sum of the three amounts set on this object: 3, 2 and 0
  // print a total of 5 and then each part. If the sum is zero, even in this mode, the total stored
  // in the document is tried next, and nothing is printed if that is zero too.
  if (ImprimeTributos == TdocTributos::trbSeparadamente && soma > platform::Currency()) {
    Adicionar(C() + QuebrarLinhas("Tributos Incidentes Lei Federal 12.741/12 - Total R$ " +
                                      Money(Dbl(soma)) + " Federal R$ " + Money(Dbl(vTribFed)) +
                                      " Estadual R$ " + Money(Dbl(vTribEst)) + " Municipal R$ " +
                                      Money(Dbl(vTribMun)),
                                  W));
  } else if (nfe.Total.ICMSTot.vTotTrib > platform::Currency()) {
    Adicionar(C() + QuebrarLinhas("Tributos Totais Incidentes(Lei Federal 12.741/12): R$ " +
                                      Money(Dbl(nfe.Total.ICMSTot.vTotTrib)),
                                  W));
  }
}

void TBalcNFeDANFeESCPOS::MontarRodape() {
  const int W = Largura();
  if (!Sistema.empty()) Adicionar("</ce>" + C() + QuebrarLinhas(Sistema, W));
  if (!Site.empty()) Adicionar("</ce>" + C() + QuebrarLinhas(Site, W));
  // The tag that ends the receipt: a cut if the printer is set to cut, or a feed so the last lines
  // clear the print head.
  Adicionar(Impressora().CortaPapel ? "</corte>" : "</pular_linhas>");
}

}  // namespace fiscal
