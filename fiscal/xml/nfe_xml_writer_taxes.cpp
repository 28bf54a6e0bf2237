// The item tax groups besides ICMS: IPI, II, PIS, PISST, COFINS, COFINSST
// and ISSQN.
#include <string>
#include <string_view>

#include "fiscal/model/codes/code_tables_tax.h"
#include "fiscal/model/codes/dfe_validation.h"
#include "fiscal/xml/nfe_xml_writer.h"
#include "fiscal/xml/nfe_xml_writer_item_util.h"
#include "platform/currency.h"
#include "platform/text_utils.h"

namespace fiscal {

namespace {

using T = TBalcTipoCampo;
using item_xml::Append;
using item_xml::Valor;
using platform::Currency;

constexpr std::string_view kConteudoInvalido = "Conteúdo inválido";
constexpr std::string_view kDescCST = "Código da situação tributária";
constexpr std::string_view kDescVBC = "Valor da BC do ICMS";
constexpr std::string_view kDescQBCProd = "BC da CIDE";
constexpr std::string_view kDescVAliqProd = "Valor da alíquota (em reais)";
constexpr std::string_view kMsgPisConjunto =
    "As TAG <vBC> e <pPIS> não podem ser informadas em conjunto com as TAG <qBCProd> e "
    "<vAliqProd>";
constexpr std::string_view kMsgCofinsConjunto =
    "As TAG <vBC> e <pCOFINS> não podem ser informadas em conjunto com as TAG <qBCProd> e "
    "<vAliqProd>";

// Strictly above zero, so zero and negative amounts both give false. A default Currency is the
// zero it compares with.
bool Positivo(Currency value) { return value > Currency(); }

// Decides between IPINT and IPITrib. The CSTs that fall to the default, among them ipi00, are
// written with base, rate or quantity, and value; the ten listed get a CST and nothing else.
bool IpiNaoTributado(TdocCstIpi cst) {
  switch (cst) {
    case TdocCstIpi::ipi01:
    case TdocCstIpi::ipi02:
    case TdocCstIpi::ipi03:
    case TdocCstIpi::ipi04:
    case TdocCstIpi::ipi05:
    case TdocCstIpi::ipi51:
    case TdocCstIpi::ipi52:
    case TdocCstIpi::ipi53:
    case TdocCstIpi::ipi54:
    case TdocCstIpi::ipi55:
      return true;
    default:
      return false;
  }
}

// Text that is not a number counts as 0.
int InteiroOuZero(const std::string& text) {
  // The three tests keep std::stoi from throwing: it needs at least one digit and a result that
  // fits an int. Nine digits reach 999999999 at most, which fits in 32 bits; longer text also
  // gives 0.
  if (text.empty() || !platform::SoDigitos(text) || text.size() > 9) return 0;
  return std::stoi(text);
}

// The form of PIS and COFINS chosen by their CST (both tables run in the
// same order: 01-09, then 49-99).
enum class FormaContribuicao { Aliq, Qtde, NT, Outr };

// Takes the position in the enum, not the code itself: position 0 is CST 01, position 8 is CST 09
// and position 9 is CST 49. Inserting or reordering a member of either CST enum would shift every
// form after it.
FormaContribuicao FormaPorCST(int ordem) {
  if (ordem <= 1) return FormaContribuicao::Aliq;    // 01, 02
  if (ordem == 2) return FormaContribuicao::Qtde;    // 03
  if (ordem <= 8) return FormaContribuicao::NT;      // 04 to 09
  return FormaContribuicao::Outr;                    // 49 to 99
}

// What PIS and COFINS (and their ST groups) differ in.
struct Contribuicao {
  // The base of all element names: the code adds Aliq, Qtde, NT, Outr or ST to it.
  std::string_view grupo;       // PIS or COFINS
  std::string_view tag_aliq;    // pPIS or pCOFINS
  std::string_view tag_valor;   // vPIS or vCOFINS
  std::string_view desc_aliq;
  std::string_view desc_valor;
};

constexpr Contribuicao kPis{"PIS", "pPIS", "vPIS", "Alíquota do PIS (em percentual)",
                            "Valor do PIS"};
constexpr Contribuicao kCofins{"COFINS", "pCOFINS", "vCOFINS",
                               "Alíquota da COFINS (em percentual)", "Valor do COFINS"};

struct ValoresContribuicao {
  // Five amounts of one type, filled by position from PIS, COFINS and their ST groups. The order
  // is base, rate, value, quantity, rate per unit; a swap would compile and put an amount under
  // the wrong tag.
  Currency vBC, aliq, valor, qBCProd, vAliqProd;
};

// Field codes of one of the four groups (PIS Q, COFINS S, PISST R,
// COFINSST T).
struct IdsContribuicao {
  // The tax value comes last, whatever its code number. For PIS that places Q09 after Q10 and Q11,
  // so the lists below must not be sorted.
  std::string_view cst, vbc, aliq, qbc, valiq, valor;
};

constexpr IdsContribuicao kIdsPis{"Q06", "Q07", "Q08", "Q10", "Q11", "Q09"};
constexpr IdsContribuicao kIdsCofins{"S06", "S07", "S08", "S09", "S10", "S11"};
// The ST groups have no CST element, and GerarContribuicaoST does not read the cst member. The
// same goes for kIdsCofinsST.
constexpr IdsContribuicao kIdsPisST{"", "R02", "R03", "R04", "R05", "R06"};
constexpr IdsContribuicao kIdsCofinsST{"", "T02", "T03", "T04", "T05", "T06"};

// The rate form: base and percentage. It leaves the tax value to ValorImposto, because the
// quantity form ends with that same leaf.
void Taxa(TNFeXmlWriter& w, TBalcXmlNode& grupo, const Contribuicao& c,
          const IdsContribuicao& ids, const ValoresContribuicao& v) {
  Append(grupo, w.AddNode(T::tcDe2, ids.vbc, "vBC", 1, 15, 1, Valor(v.vBC), kDescVBC));
  // Base and value have a fixed format, but the decimals and the length of the percentage come
  // from the writer, as they do for pIPI and vAliq.
  Append(grupo, w.AddNode(w.FormatoValor4ou2, ids.aliq, c.tag_aliq, 1, w.TamanhoAliq(), 1,
                          Valor(v.aliq), c.desc_aliq));
}

// The alternative to Taxa: quantity and rate per unit, both with four decimals. Callers use one or
// the other in a group, not both.
void Quantidade(TNFeXmlWriter& w, TBalcXmlNode& grupo, const IdsContribuicao& ids,
                const ValoresContribuicao& v) {
  Append(grupo, w.AddNode(T::tcDe4, ids.qbc, "qBCProd", 1, 16, 1, Valor(v.qBCProd),
                          kDescQBCProd));
  Append(grupo, w.AddNode(T::tcDe4, ids.valiq, "vAliqProd", 1, 15, 1, Valor(v.vAliqProd),
                          kDescVAliqProd));
}

void ValorImposto(TNFeXmlWriter& w, TBalcXmlNode& grupo, const Contribuicao& c,
                  const IdsContribuicao& ids, const ValoresContribuicao& v) {
  Append(grupo, w.AddNode(T::tcDe2, ids.valor, c.tag_valor, 1, 15, 1, Valor(v.valor),
                          c.desc_valor));
}

// PIS and COFINS: one inner group chosen by the CST.
TNFeXmlWriter::TNode GerarContribuicao(TNFeXmlWriter& w, const Contribuicao& c,
                                       const IdsContribuicao& ids, const std::string& cst,
                                       int ordem_cst, const ValoresContribuicao& v,
                                       std::string_view id_alerta,
                                       std::string_view desc_alerta,
                                       std::string_view msg_alerta) {
  if (w.NFe.Ide.modelo != 55) {
    // Any difference from zero counts as a value here, negative ones included.
    const bool sem_valores = !(v.vBC != Currency() || v.aliq != Currency() ||
                               v.valor != Currency() || v.qBCProd != Currency() ||
                               v.vAliqProd != Currency());
    // 04 to 09, 49 and 99 are written even without values.
    const bool sempre = (ordem_cst >= 3 && ordem_cst <= 8) || cst == "49" || cst == "99";
    if (sem_valores && !sempre) return nullptr;
  }

  // A std::string because the suffixes below are joined with +, which string_view does not offer.
  const std::string grupo_nome(c.grupo);
  TNFeXmlWriter::TNode grupo = w.CreateElement(grupo_nome);
  // CST comes first in each of the four forms, so each case calls this right after creating its
  // element.
  const auto cst_node = [&](TBalcXmlNode& g) {
    Append(g, w.AddNode(T::tcStr, ids.cst, "CST", 2, 2, 1, cst, kDescCST));
  };
  switch (FormaPorCST(ordem_cst)) {
    case FormaContribuicao::Aliq: {
      TBalcXmlNode& g = *grupo->AppendChild(w.CreateElement(grupo_nome + "Aliq"));
      cst_node(g);
      Taxa(w, g, c, ids, v);
      ValorImposto(w, g, c, ids, v);
      break;
    }
    case FormaContribuicao::Qtde: {
      TBalcXmlNode& g = *grupo->AppendChild(w.CreateElement(grupo_nome + "Qtde"));
      cst_node(g);
      Quantidade(w, g, ids, v);
      ValorImposto(w, g, c, ids, v);
      break;
    }
    // Only the CST is written; amounts held by the model for 04 to 09 are ignored.
    case FormaContribuicao::NT: {
      TBalcXmlNode& g = *grupo->AppendChild(w.CreateElement(grupo_nome + "NT"));
      cst_node(g);
      break;
    }
    case FormaContribuicao::Outr: {
      // The sums serve as "at least one of the two is set"; they have no meaning as amounts.
      const bool por_taxa = Positivo(v.aliq + v.vBC);
      const bool por_quantidade = Positivo(v.vAliqProd + v.qBCProd);
      const std::string nome = grupo_nome + "Outr";
      if (por_taxa && por_quantidade) w.wAlerta(id_alerta, nome, desc_alerta, msg_alerta);
      TBalcXmlNode& g = *grupo->AppendChild(w.CreateElement(nome));
      cst_node(g);
      // The quantity form wins when both are filled. With vBC 100, rate 1.65 and qBCProd 10 the
      // alert is raised and just qBCProd and vAliqProd go out before the value. With neither
      // filled, the rate form is written with zeros.
      if (por_quantidade) {
        Quantidade(w, g, ids, v);
      } else {
        Taxa(w, g, c, ids, v);
      }
      ValorImposto(w, g, c, ids, v);
      break;
    }
  }
  return grupo;
}

// PISST and COFINSST: the rate form or the quantity form, then the
// indicator of layout 4.00.
TNFeXmlWriter::TNode GerarContribuicaoST(TNFeXmlWriter& w, const Contribuicao& c,
                                         const IdsContribuicao& ids,
                                         const ValoresContribuicao& v, bool indicador,
                                         const std::string& ind_texto, std::string_view id_ind,
                                         std::string_view desc_ind, std::string_view id_alerta,
                                         std::string_view desc_alerta,
                                         std::string_view msg_alerta) {
  // Unlike GerarContribuicao, this does not look at the model or a CST: an ST group exists only if
  // one of its amounts is above zero.
  if (!Positivo(v.vBC) && !Positivo(v.aliq) && !Positivo(v.qBCProd) &&
      !Positivo(v.vAliqProd) && !Positivo(v.valor)) {
    return nullptr;
  }
  const std::string nome = std::string(c.grupo) + "ST";
  const bool por_taxa = Positivo(v.aliq + v.vBC);
  const bool por_quantidade = Positivo(v.vAliqProd + v.qBCProd);
  if (por_taxa && por_quantidade) w.wAlerta(id_alerta, nome, desc_alerta, msg_alerta);
  // Only the value set: no form to write.
  if (!por_taxa && !por_quantidade) return nullptr;

  TNFeXmlWriter::TNode grupo = w.CreateElement(nome);
  // Same preference as in the Outr form: quantity first if both are set. Here the leaves go
  // directly into the group, with no inner element.
  if (por_quantidade) {
    Quantidade(w, *grupo, ids, v);
  } else {
    Taxa(w, *grupo, c, ids, v);
  }
  ValorImposto(w, *grupo, c, ids, v);
  // Both conditions are needed. In layout 3.10 a filled indicator is left out, and in 4.00 an
  // indicator in its "none" state adds no element. The tag is built from the group name:
  // indSomaPISST or indSomaCOFINSST.
  if (w.NFe.infNFe.Versao >= 4.00 && indicador) {
    Append(*grupo, w.AddNode(T::tcStr, id_ind, "indSoma" + nome, 1, 1, 1, ind_texto, desc_ind));
  }
  return grupo;
}

}  // namespace

TNFeXmlWriter::TNode TNFeXmlWriter::GerarDetImpostoIPI(int i) {
  // A non-const reference, because this method may fill in cEnq in the model itself.
  TIPI& IPI = NFe.Det.Items(i).Imposto.IPI;
  if (NFe.Ide.modelo != 55) return nullptr;
  const bool nao_tributado = IpiNaoTributado(IPI.CST);
  // With the option off, a non-taxed item gets no IPI element at all, even if it has a cEnq or a
  // seal.
  if (!Opcoes().GerarTagIPIparaNaoTributado && nao_tributado) return nullptr;
  const Currency zero;
  // CST ipi00 counts as "nothing entered" only together with a blank cEnq and five zero amounts.
  // Any other CST that gets this far writes the group: CST 50 with zeros gives an IPITrib. Seal
  // and producer fields alone do not open it.
  if (platform::Aparar(IPI.cEnq).empty() && IPI.CST == TdocCstIpi::ipi00 && IPI.vBC == zero &&
      IPI.qUnid == zero && IPI.vUnid == zero && IPI.pIPI == zero && IPI.vIPI == zero) {
    return nullptr;
  }

  TNode ipi = CreateElement("IPI");
  if (NFe.infNFe.Versao < 4.00) {
    Append(*ipi, AddNode(T::tcStr, "O02", "clEnq", 1, 5, 0, IPI.clEnq,
                         "Classe de enquadramento do IPI para Cigarros e Bebidas"));
  }
  Append(*ipi, AddNode(T::tcStr, "O03", "CNPJProd", 14, 14, 0, IPI.CNPJProd,
                       "CNPJ do produtor da mercadoria, quando diferente do emitente"));
  Append(*ipi, AddNode(T::tcStr, "O04", "cSelo", 1, 60, 0, IPI.cSelo, "Código do selo"));
  Append(*ipi, AddNode(T::tcInt, "O05", "qSelo", 1, 12, 0, IPI.qSelo,
                       "Quantidade de selo de controle"));
  // The default is stored in the document, not just in the XML, so later readers of the item see
  // 999 too. It has to come after the empty test above; placed before it, cEnq would no longer be
  // blank and items without IPI would get the group.
  if (platform::Aparar(IPI.cEnq).empty()) IPI.cEnq = "999";
  Append(*ipi, AddNode(T::tcStr, "O06", "cEnq", 3, 3, 1, IPI.cEnq,
                       "Código de Enquadramento Legal do IPI"));

  const std::string cst = CstIpiToStr(IPI.CST);
  // IPINT carries the CST alone and ends the method, so the alert about mixed forms below concerns
  // taxed items only.
  if (nao_tributado) {
    TBalcXmlNode& nt = *ipi->AppendChild(CreateElement("IPINT"));
    Append(nt, AddNode(T::tcStr, "O09", "CST", 2, 2, 1, cst, kDescCST));
    return ipi;
  }

  const bool por_taxa = Positivo(IPI.pIPI + IPI.vBC);
  const bool por_quantidade = Positivo(IPI.vUnid + IPI.qUnid);
  // The alert does not stop the writing. With pIPI 5 and qUnid 10 both set, the quantity branch
  // below is taken and vBC and pIPI are left out.
  if (por_taxa && por_quantidade) {
    wAlerta("O07", "IPITrib", "IPI Tributável",
            "As TAG <vBC> e <pIPI> não podem ser informadas em conjunto com as TAG <qUnid> e "
            "<vUnid>");
  }
  TBalcXmlNode& trib = *ipi->AppendChild(CreateElement("IPITrib"));
  Append(trib, AddNode(T::tcStr, "O09", "CST", 2, 2, 1, cst, kDescCST));
  if (por_quantidade) {
    Append(trib, AddNode(T::tcDe4, "O11", "qUnid", 1, 16, 1, Valor(IPI.qUnid),
                         "Quantidade total na unidade padrão para tributação (somente para os "
                         "produtos tributados por unidade)"));
    Append(trib, AddNode(T::tcDe4, "O12", "vUnid", 1, 15, 1, Valor(IPI.vUnid),
                         "Valor por Unidade Tributável"));
  } else {
    Append(trib, AddNode(T::tcDe2, "O10", "vBC", 1, 15, 1, Valor(IPI.vBC), kDescVBC));
    Append(trib, AddNode(FormatoValor4ou2, "O13", "pIPI", 1, TamanhoAliq(), 1, Valor(IPI.pIPI),
                         "Alíquota do IPI"));
  }
  Append(trib, AddNode(T::tcDe2, "O14", "vIPI", 1, 15, 1, Valor(IPI.vIPI),
                       "Valor do Imposto sobre Produtos Industrializados"));
  return ipi;
}

TNFeXmlWriter::TNode TNFeXmlWriter::GerarDetImpostoII(int i) {
  const TDetCollectionItem& item = NFe.Det.Items(i);
  const TII& II = item.Imposto.II;
  // A CFOP beginning with 3 is an entry from abroad, so 3102 writes the II group even with all
  // four amounts at zero. For another CFOP at least one amount must be above zero.
  const bool importacao = platform::Aparar(item.Prod.CFOP).starts_with("3");
  if (!Positivo(II.vBc) && !Positivo(II.vDespAdu) && !Positivo(II.vII) && !Positivo(II.vIOF) &&
      !importacao) {
    return nullptr;
  }
  TNode ii = CreateElement("II");
  Append(*ii, AddNode(T::tcDe2, "P02", "vBC", 1, 15, 1, Valor(II.vBc), kDescVBC));
  Append(*ii, AddNode(T::tcDe2, "P03", "vDespAdu", 1, 15, 1, Valor(II.vDespAdu),
                      "Valor das despesas aduaneiras"));
  Append(*ii, AddNode(T::tcDe2, "P04", "vII", 1, 15, 1, Valor(II.vII),
                      "Valor do Imposto de Importação"));
  Append(*ii, AddNode(T::tcDe2, "P05", "vIOF", 1, 15, 1, Valor(II.vIOF),
                      "Valor do Imposto sobre operações Financeiras"));
  return ii;
}

TNFeXmlWriter::TNode TNFeXmlWriter::GerarDetImpostoPIS(int i) {
  const TPIS& PIS = NFe.Det.Items(i).Imposto.PIS;
  // The initialisers follow the member order of ValoresContribuicao: base, rate, value, quantity,
  // rate per unit.
  const ValoresContribuicao v{PIS.vBC, PIS.pPIS, PIS.vPIS, PIS.qBCProd, PIS.vAliqProd};
  return GerarContribuicao(*this, kPis, kIdsPis, CSTPisToStr(PIS.CST),
                           static_cast<int>(PIS.CST), v, "Q05", "Grupo PIS outras operações",
                           kMsgPisConjunto);
}

TNFeXmlWriter::TNode TNFeXmlWriter::GerarDetImpostoCOFINS(int i) {
  const TCOFINS& COFINS = NFe.Det.Items(i).Imposto.COFINS;
  const ValoresContribuicao v{COFINS.vBC, COFINS.pCOFINS, COFINS.vCOFINS, COFINS.qBCProd,
                              COFINS.vAliqProd};
  return GerarContribuicao(*this, kCofins, kIdsCofins, CSTCofinsToStr(COFINS.CST),
                           static_cast<int>(COFINS.CST), v, "S05", "Grupo PIS outras operações",
                           kMsgCofinsConjunto);
}

TNFeXmlWriter::TNode TNFeXmlWriter::GerarDetImpostoPISST(int i) {
  const TPISST& ST = NFe.Det.Items(i).Imposto.PISST;
  const ValoresContribuicao v{ST.vBc, ST.pPis, ST.vPIS, ST.qBCProd, ST.vAliqProd};
  // indicador says whether the indicator was chosen at all. The text is converted regardless and
  // used only if that flag and the layout version allow it.
  return GerarContribuicaoST(*this, kPis, kIdsPisST, v,
                             ST.indSomaPISST != TIndSomaPISST::ispNenhum,
                             IndSomaPISSTToStr(ST.indSomaPISST), "R07",
                             "Indica se o valor do PIS ST compõe o valor total da NF-e", "R01",
                             "Grupo PIS outras operações", kMsgPisConjunto);
}

TNFeXmlWriter::TNode TNFeXmlWriter::GerarDetImpostoCOFINSST(int i) {
  const TCOFINSST& ST = NFe.Det.Items(i).Imposto.COFINSST;
  const ValoresContribuicao v{ST.vBC, ST.pCOFINS, ST.vCOFINS, ST.qBCProd, ST.vAliqProd};
  return GerarContribuicaoST(*this, kCofins, kIdsCofinsST, v,
                             ST.indSomaCOFINSST != TIndSomaCOFINSST::iscNenhum,
                             IndSomaCOFINSSTToStr(ST.indSomaCOFINSST), "T07",
                             "Indica se o valor da COFINS ST compõe o valor total da NF-e", "T01",
                             "Grupo de COFINS Substituição Tributária", kMsgCofinsConjunto);
}

TNFeXmlWriter::TNode TNFeXmlWriter::GerarDetImpostoISSQN(int i) {
  const TISSQN& ISSQN = NFe.Det.Items(i).Imposto.ISSQN;
  const double Versao = NFe.infNFe.Versao;
  const std::string lista = platform::Aparar(ISSQN.cListServ);
  // A service item is recognised by an amount above zero, a municipality code or a service code.
  // Deductions, discounts or withheld tax alone do not open the group.
  if (!Positivo(ISSQN.vBC) && !Positivo(ISSQN.vAliq) && !Positivo(ISSQN.vISSQN) &&
      ISSQN.cMunFG < 1 && lista.empty()) {
    return nullptr;
  }

  TNode issqn = CreateElement("ISSQN");
  TBalcXmlNode& g = *issqn;
  Append(g, AddNode(T::tcDe2, "U02", "vBC", 1, 15, 1, Valor(ISSQN.vBC),
                    "Valor da Base de Cálculo do ISSQN"));
  Append(g, AddNode(FormatoValor4ou2, "U03", "vAliq", 1, TamanhoAliq(), 1, Valor(ISSQN.vAliq),
                    "Alíquota"));
  Append(g, AddNode(T::tcDe2, "U04", "vISSQN", 1, 15, 1, Valor(ISSQN.vISSQN),
                    "Valor do Imposto sobre Serviço de Qualquer Natureza"));
  Append(g, AddNode(T::tcInt, "U05", "cMunFG", 7, 7, 1, ISSQN.cMunFG, "Código do Município FG"));
  // Runs even when cMunFG is 0, for instance when just the amounts were filled in. The alert
  // leaves the element in place.
  if (!ValidarMunicipio(ISSQN.cMunFG)) {
    wAlerta("U05", "cMunFG", "Código do Município FG", kConteudoInvalido);
  }

  constexpr std::string_view kDescLista = "Lista Prestação de Serviços";
  const bool v310 = Versao >= 3.10;
  // The length limits follow the layout: exactly 5 characters from 3.10, such as "14.05", and 3 or
  // 4 before it, such as "1405".
  Append(g, AddNode(T::tcStr, "U06", "cListServ", v310 ? 5 : 3, v310 ? 5 : 4, 1,
                    ISSQN.cListServ, kDescLista));
  if (Opcoes().ValidarListaServicos && !lista.empty()) {
    // From 3.10 the code is written "01.01": item and sub-item without the point.
    const std::string numero =
        v310 ? lista.substr(0, 2) + (lista.size() > 3 ? lista.substr(3, 2) : std::string())
             : lista;
    if (!ValidarListaServicos(InteiroOuZero(numero))) {
      wAlerta("U06", "cListServ", kDescLista, kConteudoInvalido);
    }
  }
  // Shares the code U07 with vDeducao below. The two cannot meet, since this one needs a version
  // below 3.00 and the other 3.10 or later.
  if (Versao >= 2.00 && Versao < 3.00) {
    Append(g, AddNode(T::tcStr, "U07", "cSitTrib", 1, 1, 1, ISSQNcSitTribToStr(ISSQN.cSitTrib),
                      "Código de Tributação do ISSQN"));
  }
  // Earlier layouts end here; everything below belongs to 3.10 and later, so a new field for an
  // old layout must go above this line.
  if (!v310) return issqn;

  Append(g, AddNode(T::tcDe2, "U07", "vDeducao", 1, 15, 0, Valor(ISSQN.vDeducao),
                    "Valor da Dedução"));
  Append(g, AddNode(T::tcDe2, "U08", "vOutro", 1, 15, 0, Valor(ISSQN.vOutro),
                    "Valor Outras Deduções"));
  Append(g, AddNode(T::tcDe2, "U09", "vDescIncond", 1, 15, 0, Valor(ISSQN.vDescIncond),
                    "Valor Desconto Incondicionado"));
  Append(g, AddNode(T::tcDe2, "U10", "vDescCond", 1, 15, 0, Valor(ISSQN.vDescCond),
                    "Valor Desconto Condicionado"));
  Append(g, AddNode(T::tcDe2, "U12", "vISSRet", 1, 15, 0, Valor(ISSQN.vISSRet),
                    "Valor Retenção ISS"));
  // Among these later fields, indISS and indIncentivo are passed with occurrence 1; the others use
  // 0.
  Append(g, AddNode(T::tcStr, "U13", "indISS", 1, 1, 1, indISSToStr(ISSQN.indISS),
                    "Indicador da Exigibilidade do ISS"));
  Append(g, AddNode(T::tcStr, "U14", "cServico", 1, 20, 0, ISSQN.cServico, "Código do Serviço"));
  Append(g, AddNode(T::tcInt, "U15", "cMun", 1, 7, 0, ISSQN.cMun, "Código IBGE do município"));
  Append(g, AddNode(T::tcInt, "U16", "cPais", 1, 4, 0, ISSQN.cPais, "Código do País"));
  Append(g, AddNode(T::tcStr, "U17", "nProcesso", 1, 30, 0, ISSQN.nProcesso,
                    "Número do Processo"));
  Append(g, AddNode(T::tcStr, "U18", "indIncentivo", 1, 1, 1,
                    indIncentivoToStr(ISSQN.indIncentivo), "Indicador de Incentivo Fiscal"));
  return issqn;
}

}  // namespace fiscal
