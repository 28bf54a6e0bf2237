// INI sections of the document's header: Identificacao with the advance
// payments, the referenced documents, the issuer, the tax-office issue,
// the recipient, the pick-up and delivery places and autXML.
#include "fiscal/formats/ini/nfe_ini_groups.h"

namespace fiscal::ini_nfe {

namespace {

// Turns the part of the model that precedes the items into INI sections. GravarCabecalho calls the
// helpers in order on one shared TIniTexto, and each opens its own section through a TGravadorIni,
// except GravarEndereco, which adds keys to the section its caller has open. Optional groups are
// tested before a writer is created, so an absent group leaves no section. GravarAutXML is defined
// beside them but is not part of that sequence: GravarFechamento calls it later.
void GravarIdentificacao(TIniTexto& ini, const TIde& ide) {
  TGravadorIni g(ini, "Identificacao");
  g.Inteiro("cUF", ide.cUF);
  g.Inteiro("cNF", ide.cNF);
  g.Texto("natOp", ide.natOp);
  g.Texto("indPag", IndicadorPagamentoToStr(ide.indPag));
  g.Inteiro("Modelo", ide.modelo);
  g.Inteiro("Serie", ide.serie);
  g.Inteiro("nNF", ide.nNF);
  g.DataHora("dhEmi", ide.dEmi);
  g.DataHora("dhSaiEnt", ide.dSaiEnt);
  g.Data("dPrevEntrega", ide.dPrevEntrega);
  g.Texto("tpNF", TpNFToStr(ide.tpNF));
  g.Texto("idDest", DestinoOperacaoToStr(ide.idDest));
  g.Inteiro("cMunFG", ide.cMunFG);
  g.Texto("tpAmb", TpAmbToStr(ide.tpAmb));
  g.Texto("tpImp", TpImpToStr(ide.tpImp));
  g.Texto("tpemis", TpEmisToStr(ide.tpEmis));
  g.Texto("finNFe", FinalidadeNFeToStr(ide.finNFe));
  g.Texto("indFinal", ConsumidorFinalToStr(ide.indFinal));
  g.Texto("indPres", PresencaCompradorToStr(ide.indPres));
  g.Texto("indIntermed", IndIntermedToStr(ide.indIntermed));
  g.Texto("procEmi", ProcEmiToStr(ide.procEmi));
  g.Texto("verProc", ide.verProc);
  g.Carimbo("dhCont", ide.dhCont);
  g.Texto("xJust", ide.xJust);
  g.Inteiro("cMunFGIBS", ide.cMunFGIBS);
  g.Texto("tpNFDebito", tpNFDebitoToStr(ide.tpNFDebito));
  g.Texto("tpNFCredito", tpNFCreditoToStr(ide.tpNFCredito));
  // The three purchase keys belong to Identificacao itself, not to a section of their own. They
  // are written together or not at all, and tpEnteGov alone decides.
  if (ide.gCompraGov.tpEnteGov != TtpEnteGov::tcgNenhum) {
    g.Texto("tpEnteGov", tpEnteGovToStr(ide.gCompraGov.tpEnteGov));
    g.Decimal("pRedutor", ide.gCompraGov.pRedutor);
    g.Texto("tpOperGov", tpOperGovToStr(ide.gCompraGov.tpOperGov));
  }
  for (int i = 0; i < ide.gPagAntecipado.Count(); ++i) {
    // The advance payments come after the last key of Identificacao, because each one opens a
    // further section.
    TGravadorIni(ini, Secao("gPagAntecipado", {{i + 1, 2}}))
        .Texto("refNFe", ide.gPagAntecipado.Items(i).refNFe);
  }
}

// One section per reference that refers to something, numbered without
// gaps: the reader ends the list at the first missing number.
void GravarReferencias(TIniTexto& ini, const TNFrefCollection& refs) {
  int numero = 0;
  for (int i = 0; i < refs.Count(); ++i) {
    const TNFrefCollectionItem& r = refs.Items(i);
    // Either form of the NF-e key makes the entry count as a reference to an NF-e.
    const bool nfe = !r.refNFe.empty() || !r.refNFeSig.empty();
    // This test must name the same fields as the chain of branches below. The final else takes
    // whatever passes here and fits no earlier branch as an ECF, so a new kind of reference needs
    // both a term here and a branch before that else.
    if (!nfe && r.RefNF.CNPJ.empty() && r.RefNFP.CNPJCPF.empty() && r.refCTe.empty() &&
        r.RefECF.nCOO.empty()) {
      continue;
    }
    // The counter rises only for entries that are written. If the second of three references is
    // empty, the first and third become NFRef 1 and 2, where i + 1 would have given 1 and 3.
    TGravadorIni g(ini, Secao("NFRef", {{++numero, 3}}));
    // One section describes one kind of reference, and the first filled field in this order wins:
    // an entry with both refNFe and refCTe goes out as an NFe.
    if (!r.refNFe.empty()) {
      g.Texto("Tipo", "NFe");
      g.Texto("refNFe", r.refNFe);
    } else if (!r.refNFeSig.empty()) {
      // Tipo is the same as in the branch above; the key name, refNFe or refNFeSig, is what tells
      // the two forms apart.
      g.Texto("Tipo", "NFe");
      g.Texto("refNFeSig", r.refNFeSig);
    } else if (!r.RefNF.CNPJ.empty()) {
      g.Texto("Tipo", "NF");
      g.Inteiro("cUF", r.RefNF.cUF);
      g.Texto("AAMM", r.RefNF.AAMM);
      g.Texto("CNPJ", r.RefNF.CNPJ);
      g.Inteiro("Modelo", r.RefNF.modelo);
      g.Inteiro("Serie", r.RefNF.serie);
      g.Inteiro("nNF", r.RefNF.nNF);
    } else if (!r.RefNFP.CNPJCPF.empty()) {
      g.Texto("Tipo", "NFP");
      g.Inteiro("cUF", r.RefNFP.cUF);
      g.Texto("AAMM", r.RefNFP.AAMM);
      // The model's CNPJCPF goes out under the key CNPJ, so the value there can be either kind of
      // number.
      g.Texto("CNPJ", r.RefNFP.CNPJCPF);
      g.Texto("IE", r.RefNFP.IE);
      g.Texto("Modelo", r.RefNFP.modelo);
      g.Inteiro("Serie", r.RefNFP.serie);
      g.Inteiro("nNF", r.RefNFP.nNF);
    } else if (!r.refCTe.empty()) {
      g.Texto("Tipo", "CTe");
      g.Texto("refCTe", r.refCTe);
    } else {
      g.Texto("Tipo", "ECF");
      // The layout's tag, which the reader looks for first.
      g.Texto("mod", ECFModRefToStr(r.RefECF.modelo));
      g.Texto("nECF", r.RefECF.nECF);
      g.Texto("nCOO", r.RefECF.nCOO);
    }
  }
}

// Takes the open writer instead of the text because the address has no section of its own: its
// keys join Emitente or Destinatario. The template lets the issuer's and recipient's address types
// share it.
template <class TEndereco>
void GravarEndereco(TGravadorIni& g, const TEndereco& e) {
  g.Texto("xLgr", e.xLgr);
  g.Texto("nro", e.nro);
  g.Texto("xCpl", e.xCpl);
  g.Texto("xBairro", e.xBairro);
  g.Inteiro("cMun", e.cMun);
  g.Texto("xMun", e.xMun);
  g.Texto("UF", e.UF);
  g.Inteiro("CEP", e.CEP);
  g.Inteiro("cPais", e.cPais);
  g.Texto("xPais", e.xPais);
  g.Texto("Fone", e.fone);
}

void GravarEmitente(TIniTexto& ini, const TEmit& emit) {
  TGravadorIni g(ini, "Emitente");
  g.Texto("CNPJCPF", emit.CNPJCPF);
  g.Texto("xNome", emit.xNome);
  g.Texto("xFant", emit.xFant);
  g.Texto("IE", emit.IE);
  g.Texto("IEST", emit.IEST);
  g.Texto("IM", emit.IM);
  g.Texto("CNAE", emit.CNAE);
  g.Texto("CRT", CRTToStr(emit.CRT));
  GravarEndereco(g, emit.EnderEmit);
}

void GravarAvulsa(TIniTexto& ini, const TAvulsa& a) {
  // Returning before the writer is created keeps an Avulsa section from being opened for a
  // document without this group.
  if (a.CNPJ.empty()) return;
  TGravadorIni g(ini, "Avulsa");
  g.Texto("CNPJ", a.CNPJ);
  g.Texto("xOrgao", a.xOrgao);
  g.Texto("matr", a.matr);
  g.Texto("xAgente", a.xAgente);
  g.Texto("fone", a.fone);
  g.Texto("UF", a.UF);
  g.Texto("nDAR", a.nDAR);
  g.Data("dEmi", a.dEmi);
  g.Fixo("vDAR", a.vDAR);
  g.Texto("repEmi", a.repEmi);
  g.Data("dPag", a.dPag);
}

void GravarDestinatario(TIniTexto& ini, const TDest& d) {
  TGravadorIni g(ini, "Destinatario");
  // The key appears only for a recipient that has this identification, while CNPJCPF is written in
  // either case.
  if (!d.idEstrangeiro.empty()) g.Texto("idEstrangeiro", d.idEstrangeiro);
  g.Texto("CNPJCPF", d.CNPJCPF);
  g.Texto("xNome", d.xNome);
  g.Texto("indIEDest", DestIndIEDestToStr(d.indIEDest));
  g.Texto("IE", d.IE);
  g.Texto("ISUF", d.ISUF);
  g.Texto("IM", d.IM);
  g.Texto("Email", d.Email);
  GravarEndereco(g, d.EnderDest);
}

// Every field the reader reads, so that the place comes back whole.
template <class TLocal>
void GravarLocal(TIniTexto& ini, const char* secao, const TLocal& l) {
  // A CNPJCPF or a street is enough to write the place; a name or a town alone is not.
  if (l.CNPJCPF.empty() && l.xLgr.empty()) return;
  TGravadorIni g(ini, secao);
  g.Texto("CNPJCPF", l.CNPJCPF);
  g.Texto("xLgr", l.xLgr);
  g.Texto("nro", l.nro);
  g.Texto("xCpl", l.xCpl);
  g.Texto("xBairro", l.xBairro);
  g.Inteiro("cMun", l.cMun);
  g.Texto("xMun", l.xMun);
  g.Texto("UF", l.UF);
  g.Texto("xNome", l.xNome);
  g.Inteiro("CEP", l.CEP);
  g.Inteiro("cPais", l.cPais);
  g.Texto("xPais", l.xPais);
  g.Texto("Fone", l.fone);
  g.Texto("Email", l.Email);
  g.Texto("IE", l.IE);
}

}  // namespace

void GravarCabecalho(TIniTexto& ini, const TNFe& nfe) {
  GravarIdentificacao(ini, nfe.Ide);
  GravarReferencias(ini, nfe.Ide.NFref);
  GravarEmitente(ini, nfe.Emit);
  GravarAvulsa(ini, nfe.Avulsa);
  GravarDestinatario(ini, nfe.Dest);
  GravarLocal(ini, "Retirada", nfe.Retirada);
  GravarLocal(ini, "Entrega", nfe.Entrega);
}

// Called by GravarFechamento once the totals are out. Each entry is a section with one key,
// written through a temporary, and an empty list writes nothing.
void GravarAutXML(TIniTexto& ini, const TNFe& nfe) {
  for (int i = 0; i < nfe.autXML.Count(); ++i) {
    TGravadorIni(ini, Secao("autXML", {{i + 1, 2}})).Texto("CNPJCPF", nfe.autXML.Items(i).CNPJCPF);
  }
}

}  // namespace fiscal::ini_nfe
