/*
 * Builds the query for one document's situation and reads the answer into status fields, a
 * protocol, a cancellation and a list of events. Unlike the receipt reader, LerXml loads the
 * answer as a tree and looks children up by name. The answer's own cStat decides whether the
 * protocol and the cancellation are read, while events are collected whatever the status.
 */
#include "fiscal/services/webservices/cons_sit_nfe.h"

#include "fiscal/model/xmlkit/xml_document.h"
#include "fiscal/services/webservices/ws_xml_read.h"
#include "platform/text_utils.h"

namespace fiscal {

namespace {

constexpr char kNameSpaceNFe[] = "http://www.portalfiscal.inf.br/nfe";

}  // namespace

// The order tpAmb, xServ, chNFe is fixed by the service's schema, so keep it when editing the
// text.
std::string TConsSitNFe::GerarXML() const {
  return std::string("<consSitNFe xmlns=\"") + kNameSpaceNFe + "\" versao=\"" + Versao +
         "\"><tpAmb>" + TpAmbToStr(tpAmb) + "</tpAmb><xServ>CONSULTAR</xServ><chNFe>" + chNFe +
         "</chNFe></consSitNFe>";
}

std::string TConsSitNFe::ObterNomeArquivo() const {
  return platform::SomenteNumeros(chNFe) + "-ped-sit.xml";
}

// All three parts are created here, so LerXml can dereference them without a null test.
TRetConsSitNFe::TRetConsSitNFe(const std::string& Versao)
    : protNFe_(std::make_unique<TProcDFe>(Versao, "NFe", "nfeProc",
                                          std::string("xmlns=\"") + kNameSpaceNFe + "\"")),
      retCancNFe_(std::make_unique<TRetCancNFe>()),
      procEventoNFe_(std::make_unique<TRetEventoNFeCollection>()) {}

// Returns false for empty text, a document without a root or an exception on the way; fields read
// before an exception keep their new values.
bool TRetConsSitNFe::LerXml() {
  if (XmlRetorno.empty()) return false;
  try {
    TBalcXmlDocument doc;
    doc.LoadFromXml(XmlRetorno);
    const TBalcXmlNode* raiz = doc.Root();
    if (raiz == nullptr) return false;
    versao = ws::Atributo(raiz, "versao");
    verAplic = ws::Texto(raiz, "verAplic");
    tpAmb = ws::Ambiente(raiz, "tpAmb", tpAmb);
    cUF = ws::Inteiro(raiz, "cUF");
    nRec = ws::Texto(raiz, "nRec");
    cStat = ws::Inteiro(raiz, "cStat");
    xMotivo = ws::Texto(raiz, "xMotivo");
    dhRecbto = ws::DataHora(raiz, "dhRecbto");
    chNfe = ws::Texto(raiz, "chNFe");

    // Contains the three codes tested for the cancellation below, so one answer can fill both
    // parts: 101 reads protocol and cancellation, 100 the protocol alone.
    if (cStat == 100 || cStat == 101 || cStat == 104 || cStat == 150 || cStat == 151 ||
        cStat == 155) {
      if (const TBalcXmlNode* prot = ws::Filho(raiz, "protNFe")) {
        XMLprotNFe = prot->OuterXml();
        const TBalcXmlNode* inf = ws::Filho(prot, "infProt");
        TProcDFe& p = *protNFe_;
        p.tpAmb = ws::Ambiente(inf, "tpAmb", p.tpAmb);
        p.verAplic = ws::Texto(inf, "verAplic");
        p.chDFe = ws::Texto(inf, "chNFe");
        p.dhRecbto = ws::DataHora(inf, "dhRecbto");
        p.nProt = ws::Texto(inf, "nProt");
        p.digVal = ws::Texto(inf, "digVal");
        p.cStat = ws::Inteiro(inf, "cStat");
        p.xMotivo = ws::Texto(inf, "xMotivo");
        p.cMsg = ws::Inteiro(inf, "cMsg");
        p.xMsg = ws::Texto(inf, "xMsg");
      }
    }

    // Reset on each read so that 0 means no cancellation came with this answer. The other
    // cancellation fields are not cleared, so check cStat before using them.
    retCancNFe_->cStat = 0;
    if (cStat == 101 || cStat == 151 || cStat == 155) {
      if (const TBalcXmlNode* canc = ws::Filho(raiz, "retCancNFe")) {
        const TBalcXmlNode* inf = ws::Filho(canc, "infCanc");
        TRetCancNFe& c = *retCancNFe_;
        c.versao = ws::Atributo(canc, "versao");
        c.tpAmb = ws::Ambiente(inf, "tpAmb", c.tpAmb);
        c.verAplic = ws::Texto(inf, "verAplic");
        c.cStat = ws::Inteiro(inf, "cStat");
        c.xMotivo = ws::Texto(inf, "xMotivo");
        c.cUF = ws::Inteiro(inf, "cUF");
        c.chNFE = ws::Texto(inf, "chNFe");
        c.dhRecbto = ws::DataHora(inf, "dhRecbto");
        c.nProt = ws::Texto(inf, "nProt");
      }
    }

    // A new list keeps events of an earlier read from piling up. It also destroys the old one, so
    // references to its items do not outlive this line.
    procEventoNFe_ = std::make_unique<TRetEventoNFeCollection>();
    for (const TBalcXmlNode* proc : raiz->Childrens().FindAllAnyNs("procEventoNFe")) {
      TRetEventoNFe& evento = procEventoNFe_->New().RetEventoNFe;
      evento.XmlRetorno = proc->OuterXml();
      evento.XML = evento.XmlRetorno;
      // XmlRetorno has to be set before this call, which takes its text from the event itself. The
      // outcome is not tested: the event keeps its place and its XML either way.
      evento.LerXml();
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace fiscal
