// The frame of the NF-e writer: key, root (NFe or nfeProc), infNFe with the
// order of its groups, infNFeSupl, the signature and agropecuario.
#include "fiscal/xml/nfe_xml_writer.h"

#include <string>

#include "fiscal/model/codes/access_key.h"
#include "fiscal/model/codes/code_tables_transport.h"
#include "platform/text_utils.h"

namespace fiscal {

namespace {

constexpr std::string_view kNamespaceNFe = "http://www.portalfiscal.inf.br/nfe";
// Only the beginning of the message: the caller appends the limit as text, such as 20.
constexpr std::string_view kMaximoOcorrencias =
    "Número de ocorrências maior que o máximo permitido - Máximo ";

// Moves the node into the parent and skips null. This lets a group method return null for a group
// that is not due without each caller testing for it.
void Append(TBalcXmlNode* parent, TNFeXmlWriter::TNode node) {
  if (node) parent->AppendChild(std::move(node));
}

void AppendAll(TBalcXmlNode* parent, TNFeXmlWriter::TNodeList nodes) {
  for (auto& node : nodes) Append(parent, std::move(node));
}

// Decides whether an option applies in the document's environment. The return after the switch
// covers a value outside the named enumerators.
bool ForcingHolds(TForcarGeracaoTag option, TBalcTipoAmbiente ambiente) {
  switch (option) {
    case TForcarGeracaoTag::fgtSempre: return true;
    case TForcarGeracaoTag::fgtSomenteProducao: return ambiente == TBalcTipoAmbiente::taProducao;
    case TForcarGeracaoTag::fgtSomenteHomologacao:
      return ambiente == TBalcTipoAmbiente::taHomologacao;
    case TForcarGeracaoTag::fgtNunca: return false;
  }
  return false;
}

}  // namespace

TNFeXmlWriter::TNFeXmlWriter(TNFe& AOwner) : NFe(AOwner) {}

// The cast is valid only because CreateOptions below makes a TNFeXmlWriterOptions. The two must
// change together.
TNFeXmlWriterOptions& TNFeXmlWriter::Opcoes() {
  return static_cast<TNFeXmlWriterOptions&>(TBalcXmlWriter::Opcoes());
}

std::unique_ptr<TBalcXmlWriterOptions> TNFeXmlWriter::CreateOptions() const {
  return std::make_unique<TNFeXmlWriterOptions>();
}

bool TNFeXmlWriter::ForcarTagRejeicao938() {
  return ForcingHolds(Opcoes().ForcarGerarTagRejeicao938, NFe.Ide.tpAmb);
}

// Besides the option, this one requires the recipient to be a final consumer, so even fgtSempre
// gives false for other documents.
bool TNFeXmlWriter::ForcarTagRejeicao906() {
  return ForcingHolds(Opcoes().ForcarGerarTagRejeicao906, NFe.Ide.tpAmb) &&
         NFe.Ide.indFinal == TdocConsumidorFinal::cfConsumidorFinal;
}

// Takes the digits from infNFe.ID, which GerarXml rebuilds. Called before it, the name reflects
// whatever ID the model held.
std::string TNFeXmlWriter::ObterNomeArquivo() const {
  return platform::SomenteNumeros(NFe.infNFe.ID) + "-nfe.xml";
}

// The two limits are independent: layout 2.00 gives tcDe2 for rates but already tcDe10 for unit
// values, and 3.10 gives tcDe4 and tcDe10. TamanhoAliq follows FpUsar_tcDe4, so format and maximum
// size stay in step.
void TNFeXmlWriter::DefinirFormatosDaVersao() {
  const double versao = NFe.infNFe.Versao;
  FpUsar_tcDe4 = versao >= 3.10;
  FormatoValor4ou2 = FpUsar_tcDe4 ? TBalcTipoCampo::tcDe4 : TBalcTipoCampo::tcDe2;
  FormatoValor10ou4 = versao >= 2.00 ? TBalcTipoCampo::tcDe10 : TBalcTipoCampo::tcDe4;
}

// Clears what the last run left, settles the formats and the key, then builds the tree from the
// root inwards. The formats and the key must come first because the groups read them from the
// writer and the model. The result is always true, so a caller has to look at ListaDeAlertas to
// learn of content problems.
bool TNFeXmlWriter::GerarXml() {
  ListaDeAlertas.clear();
  // Set while the items are written and read by the totals, so a value left from an earlier run
  // would affect this document.
  FpGerarGrupoIBSCBSTot = false;

  const double versao = NFe.infNFe.Versao;
  DefinirFormatosDaVersao();

  std::string emitente = NFe.Emit.CNPJCPF;
  // When the Avulsa group has a CNPJ, that number and not the issuer's goes into the access key.
  if (!NFe.Avulsa.CNPJ.empty()) emitente = NFe.Avulsa.CNPJ;

  // A text that is no number gives emission type 0, as the key expects.
  int tp_emis = 0;
  try {
    tp_emis = std::stoi(TpEmisToStr(NFe.Ide.tpEmis));
  } catch (const std::exception&) {
    tp_emis = 0;
  }
  FpChaveNFe = GerarChaveAcesso(NFe.Ide.cUF, NFe.Ide.dEmi, emitente, NFe.Ide.serie, NFe.Ide.nNF,
                                tp_emis, NFe.Ide.cNF, NFe.Ide.modelo);

  // The key decides cNF and cDV, whatever the model held.
  NFe.infNFe.ID = "NFe" + FpChaveNFe;
  // cDV and cNF are taken from the ID just built and must be set before GerarInfNFe, so that the
  // identification group agrees with the key.
  NFe.Ide.cDV = ExtrairDigitoChaveAcesso(NFe.infNFe.ID);
  NFe.Ide.cNF = ExtrairCodigoChaveAcesso(NFe.infNFe.ID);

  Document().Clear();
  TNode nfe_node = Document().CreateElement("NFe", kNamespaceNFe);
  // The raw pointer is taken before ownership moves into the document or into nfeProc. It is used
  // further down to append groups, when nfe_node itself is already empty.
  TBalcXmlNode* nfe = nfe_node.get();
  TBalcXmlNode* proc = nullptr;
  // A protocol number makes nfeProc the root with NFe inside it; without one, NFe is the root
  // itself.
  if (!NFe.procNFe.nProt.empty()) {
    TNode proc_node = Document().CreateElement("nfeProc", kNamespaceNFe);
    proc_node->SetAttribute("versao", FormatarDecimal(versao, 2));
    proc_node->AppendChild(std::move(nfe_node));
    proc = proc_node.get();
    Document().SetRoot(std::move(proc_node));
  } else {
    Document().SetRoot(std::move(nfe_node));
  }

  Append(nfe, GerarInfNFe());
  Append(nfe, GerarInfNFeSupl());

  const TSignature& assinatura = NFe.signature;
  const bool todos = !assinatura.DigestValue.empty() && !assinatura.SignatureValue.empty() &&
                     !assinatura.X509Certificate.empty();
  const bool nenhum = assinatura.DigestValue.empty() && assinatura.SignatureValue.empty() &&
                      assinatura.X509Certificate.empty();
  bool gerar_assinatura = false;
  switch (Opcoes().GerarTagAssinatura) {
    case TBalcTagAssinatura::taSempre: gerar_assinatura = true; break;
    case TBalcTagAssinatura::taNunca: gerar_assinatura = false; break;
    case TBalcTagAssinatura::taSomenteSeAssinada: gerar_assinatura = todos; break;
    case TBalcTagAssinatura::taSomenteParaNaoAssinada: gerar_assinatura = nenhum; break;
  }
  if (gerar_assinatura) {
    // The reference has to match the Id attribute of infNFe, so it is rebuilt from the new key and
    // overwrites any URI the model held.
    NFe.signature.URI = "#NFe" + platform::SomenteNumeros(NFe.infNFe.ID);
    Append(nfe, GerarSignature(NFe.signature));
  }

  // Comes last because protNFe must follow NFe inside nfeProc. proc is null when there is no
  // wrapper.
  if (proc) Append(proc, GerarProtNFe());
  return true;
}

// Returns null without a QR code, which Append then skips; urlChave alone does not produce the
// group.
TNFeXmlWriter::TNode TNFeXmlWriter::GerarInfNFeSupl() {
  std::string qr = NFe.infNFeSupl.qrCode;
  if (qr.empty()) return nullptr;
  // The DOM turns a wrapped text into a CDATA section.
  if (qr.find("?p=") == std::string::npos) qr = "<![CDATA[" + qr + "]]>";
  TNode supl = CreateElement("infNFeSupl");
  Append(supl.get(), AddNode(TBalcTipoCampo::tcStr, "ZX02", "qrCode", 60, 1000, 1, qr,
                             "Texto com o QR-Code impresso no DANFE NFC-e.", false));
  if (NFe.infNFe.Versao >= 4.00) {
    Append(supl.get(),
           AddNode(TBalcTipoCampo::tcStr, "ZX03", "urlChave", 21, 85, 1, NFe.infNFeSupl.urlChave,
                   "URL de consulta por chave de acesso a ser impressa no DANFE NFC-e", false));
  }
  return supl;
}

// The order of the calls is the order of the elements in the XML, which the layout's schema fixes,
// so a new group must go in at its exact place. GerarDet must also precede GerarTotal, since the
// items set the flag that the totals read.
TNFeXmlWriter::TNode TNFeXmlWriter::GerarInfNFe() {
  const double versao = NFe.infNFe.Versao;
  TNode inf = CreateElement("infNFe");
  inf->SetAttribute("Id", NFe.infNFe.ID);
  inf->SetAttribute("versao", FormatarDecimal(versao, 2));
  TBalcXmlNode* node = inf.get();

  Append(node, GerarIde());
  Append(node, GerarEmit());
  Append(node, GerarAvulsa());
  // An unidentified NFC-e consumer has no dest.
  if (!NFe.Dest.CNPJCPF.empty() || !NFe.Dest.idEstrangeiro.empty() ||
      NFe.Dest.EnderDest.UF == "EX" || NFe.Ide.modelo != 65) {
    // A model 55 document always gets here. An NFC-e does so only with a CNPJ or CPF, a foreign
    // identification or an address in EX.
    Append(node, GerarDest());
  }
  Append(node, GerarRetirada());
  Append(node, GerarEntrega());
  AppendAll(node, GerarautXML());
  AppendAll(node, GerarDet());
  Append(node, GerarTotal());
  Append(node, GerarTransp());
  Append(node, GerarCobr());
  // At layout 3.10 an NFC-e (65) gets pag and an NF-e (55) does not; from 4.00 both do.
  if ((versao >= 3.00 && NFe.Ide.modelo != 55) || versao >= 4.00) AppendAll(node, GerarPag());
  Append(node, GerarinfIntermed());
  Append(node, GerarInfAdic());
  Append(node, GerarExporta());
  Append(node, GerarCompra());
  Append(node, GerarCana());
  if (versao >= 4.00) Append(node, GerarInfRespTec());
  Append(node, GerarAgropecuario());
  return inf;
}

// Writes either the pesticide entries or the transit guide, never both: if defensivo has items,
// the guide is ignored.
TNFeXmlWriter::TNode TNFeXmlWriter::GerarAgropecuario() {
  const Tagropecuario& agro = NFe.agropecuario;
  using T = TBalcTipoCampo;
  if (agro.defensivo.Count() > 0) {
    TNode group = CreateElement("agropecuario");
    for (int i = 0; i < agro.defensivo.Count(); ++i) {
      const TdefensivoCollectionItem& item = agro.defensivo.Items(i);
      TBalcXmlNode* def = group->AppendChild(CreateElement("defensivo"));
      Append(def, AddNode(T::tcStr, "ZF03", "nReceituario", 1, 30, 1, item.nReceituario));
      Append(def, AddNode(T::tcStr, "ZF03a", "CPFRespTec", 1, 11, 1, item.CPFRespTec));
    }
    // Going over the limit only raises an alert. With 21 items all 21 are already in the group and
    // are still returned.
    if (agro.defensivo.Count() > 20) {
      wAlerta("ZF02", "defensivo", "", std::string(kMaximoOcorrencias) + "20");
    }
    return group;
  }
  const TguiaTransito& guia = agro.guiaTransito;
  // tpgNenhum marks a document without a guide, so no empty agropecuario element is created.
  if (guia.tpGuia == TtpGuia::tpgNenhum) return nullptr;
  TNode group = CreateElement("agropecuario");
  TBalcXmlNode* node = group->AppendChild(CreateElement("guiaTransito"));
  Append(node, AddNode(T::tcStr, "ZF06", "tpGuia", 0, 1, 1, tpGuiaToStr(guia.tpGuia)));
  Append(node, AddNode(T::tcStr, "ZF05", "UFGuia", 0, 2, 1, guia.UFGuia));
  Append(node, AddNode(T::tcStr, "ZF07", "serieGuia", 1, 9, 0, guia.serieGuia));
  Append(node, AddNode(T::tcInt, "ZF08", "nGuia", 1, 9, 1, guia.nGuia));
  return group;
}

}  // namespace fiscal
