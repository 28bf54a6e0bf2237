// TNFeXmlWriter: turns one TNFe into the XML of the NF-e / NFC-e layout
// (bare NFe, or nfeProc with the authorisation protocol). Content problems
// never stop the writing: they become lines of ListaDeAlertas. Generating
// rebuilds the access key and writes Id, cNF and cDV back into the model.
//
// One class, several source files: each group of the layout has its own
// method, returning a detached element of Document (null when the group is
// not due) or a list of them. Item methods take the item's position in
// NFe.Det.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "fiscal/model/codes/code_tables_common.h"
#include "fiscal/model/codes/code_tables_identification.h"
#include "fiscal/model/document/nfe_root.h"
#include "fiscal/model/xmlkit/tipo_campo.h"
#include "fiscal/model/xmlkit/xml_writer_base.h"
#include "fiscal/xml/nfe_xml_writer_options.h"

namespace fiscal {

class TNFeXmlWriter : public TBalcXmlWriter {
 public:
  using TNode = std::unique_ptr<TBalcXmlNode>;
  using TNodeList = std::vector<TNode>;

  // The document is not owned and must outlive the writer.
  explicit TNFeXmlWriter(TNFe& AOwner);
  ~TNFeXmlWriter() override = default;

  TNFeXmlWriterOptions& Opcoes();

  bool GerarXml() override;
  // The key's digits followed by "-nfe.xml".
  std::string ObterNomeArquivo() const override;

  TNFe& NFe;

  // Sets the number formats below from the layout version in
  // NFe.infNFe.Versao; GerarXml starts with it.
  void DefinirFormatosDaVersao();

  bool FpUsar_tcDe4 = false;
  // Kind of every rate of the tax groups: tcDe4 from layout 3.10, else tcDe2.
  TBalcTipoCampo FormatoValor4ou2 = TBalcTipoCampo::tcDe2;
  // Kind of vUnCom and vUnTrib: tcDe10 from layout 2.00, else tcDe4.
  TBalcTipoCampo FormatoValor10ou4 = TBalcTipoCampo::tcDe4;
  // Set per item by the ICMS writer for the deferral rate of ICMS53.
  TBalcTipoCampo FormatoAliq4ou2 = TBalcTipoCampo::tcDe2;
  std::string FpChaveNFe;
  int IdCSRT = 0;
  std::string CSRT;
  // Carried for the owner; the writer reads the model instead.
  TdocVersaoDF VersaoDF = TdocVersaoDF::ve400;
  TdocModeloDF ModeloDF = TdocModeloDF::moNFe;
  TBalcTipoAmbiente tpAmb = TBalcTipoAmbiente::taHomologacao;
  TBalcTipoEmissao tpEmis = TBalcTipoEmissao::teNormal;
  // Set by the IBS/CBS item groups, read by the totals.
  bool FpGerarGrupoIBSCBSTot = false;

  // Maximum size of a rate written with FormatoValor4ou2 (7 or 5).
  int TamanhoAliq() const { return FpUsar_tcDe4 ? 7 : 5; }
  // Whether the forcing options hold for this document.
  bool ForcarTagRejeicao938();
  bool ForcarTagRejeicao906();

  // --- frame, identification, parties, additional data, technical ---
  TNode GerarInfNFe();
  TNode GerarIde();
  TNodeList GerarIdeNFref();
  TNode GerarRefNFe(int i);
  TNode GerarRefNF(int i);
  TNode GerarRefNFP(int i);
  TNode GerarRefCTe(int i);
  TNode GerarRefECF(int i);
  TNode GerarEmit();
  TNode GerarEnderEmit();
  TNode GerarAvulsa();
  TNode GerarDest();
  TNode GerarEnderDest();
  TNode GerarRetirada();
  TNode GerarEntrega();
  TNodeList GerarautXML();
  TNode GerarinfIntermed();
  TNode GerarInfAdic();
  TNodeList GerarInfAdicObsCont();
  TNodeList GerarInfAdicObsFisco();
  TNodeList GerarInfAdicProcRef();
  TNode GerarExporta();
  TNode GerarCompra();
  TNode GerarCana();
  TNodeList GerarCanaFordia();
  TNodeList GerarCanaDeduc();
  TNode GerarInfRespTec();
  TNode GerarProtNFe();
  TNode GerarAgropecuario();
  // Issue-time text with the UTC offset of the issuer's state.
  std::string FormatarDataHoraUF(platform::TDateTime value) const;

  // --- items and ICMS ---
  TNodeList GerarDet();
  TNode GerarDetProd(int i);
  TNodeList GerarDetProdNVE(int i);
  TNodeList GerarDetProdDI(int i);
  TNodeList GerarDetProdDIadi(int i, int j);
  TNodeList GerarDetProddetExport(int i);
  TNodeList GerarDetProdRastro(int i);
  TNode GerarDetProdVeicProd(int i);
  TNodeList GerarDetProdMed(int i);
  TNodeList GerarDetProdArma(int i);
  TNode GerarDetProdComb(int i);
  TNode GerarDetImposto(int i);
  TNode GerarDetImpostoICMS(int i);
  TNode GerarDetImpostoICMSUFDest(int i);
  TNode GerarDetImpostoDevol(int i);
  TNodeList GerarDetProdgCred(int i);
  TNode GerarDetObsItem(int i);

  // --- taxes, totals, transport, payment ---
  TNode GerarDetImpostoIPI(int i);
  TNode GerarDetImpostoII(int i);
  TNode GerarDetImpostoPIS(int i);
  TNode GerarDetImpostoPISST(int i);
  TNode GerarDetImpostoCOFINS(int i);
  TNode GerarDetImpostoCOFINSST(int i);
  TNode GerarDetImpostoISSQN(int i);
  TNode GerarDetImpostoIS(int i);
  TNode GerarDetImpostoIBSCBS(int i);
  TNode GerarDetDFeReferenciado(int i);
  TNode GerarIdegCompraGov();
  TNode GerarIdegPagAntecipado();
  TNode GerarTotal();
  TNode GerarTransp();
  TNode GerarCobr();
  // Layout 4.00: one pag holding every detPag; before it one pag per line.
  TNodeList GerarPag();

 protected:
  std::unique_ptr<TBalcXmlWriterOptions> CreateOptions() const override;

 private:
  TNode GerarInfNFeSupl();
};

}  // namespace fiscal
