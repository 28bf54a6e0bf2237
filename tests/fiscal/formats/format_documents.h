// The documents the exchange-format tests carry: every document of the XML
// writer tests and the sample documents, each as its XML text, and the
// XML reader and writer around them.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "fiscal/model/document/nfe_root.h"
#include "fiscal/xml/nfe_xml_reader.h"
#include "fiscal/xml/nfe_xml_writer.h"
#include "platform/time_zone.h"
#include "tests/fiscal/formats/full_document.h"
#include "tests/fiscal/xml/nfe_fixtures.h"

namespace fiscal::testing {

inline std::string LerArquivo(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The XML of a copy of the document: the writer writes the key back into
// the model it is given, and the caller's model stays as it was.
inline std::string XmlDe(const TNFe& nfe) {
  TNFe copia;
  copia.Assign(nfe);
  TNFeXmlWriter writer(copia);
  writer.GerarXml();
  return writer.Document().Xml();
}

inline void LerXml(const std::string& xml, TNFe& nfe) {
  TNFeXmlReader reader(&nfe);
  reader.Arquivo = xml;
  reader.LerXml();
}

struct Documento {
  const char* nome;
  std::function<std::string()> xml;
};

inline void PrintTo(const Documento& d, std::ostream* os) { *os << d.nome; }

inline Documento DoModelo(const char* nome, void (*montar)(TNFe&)) {
  return {nome, [montar] {
            TNFe nfe;
            montar(nfe);
            return XmlDe(nfe);
          }};
}

inline Documento DoArquivo(const char* nome, const char* arquivo) {
  return {nome,
          [arquivo] { return LerArquivo(std::string(BALCORA_FIXTURES_DIR) + "/nfe/" + arquivo); }};
}

inline std::vector<Documento> TodosOsDocumentos() {
  return {
      DoModelo("NFCeSimplesDinheiroComTroco", fixtures::NFCeSimplesDinheiroComTroco),
      DoModelo("NFeRegimeNormal", fixtures::NFeRegimeNormal),
      DoModelo("NFeServicoIssqn", fixtures::NFeServicoIssqn),
      DoModelo("NFeProdutosEspecificos", fixtures::NFeProdutosEspecificos),
      DoModelo("NFeIbsCbsCompraGovernamental", fixtures::NFeIbsCbsCompraGovernamental),
      DoModelo("NFeCompleta", fixtures::NFeCompleta),
      DoModelo("NFCeVersao310", fixtures::NFCeVersao310),
      DoModelo("Preencher50Itens", fixtures::Preencher50Itens),
      DoModelo("TodosOsGrupos", NFeTodosOsGrupos),
      DoArquivo("AmostraNFe", "sped-nfe__nfe_layout4.xml"),
      DoArquivo("AmostraNFeProc", "sped-nfe__nfe_layout4_com_prot.xml"),
      DoArquivo("AmostraNFCe", "sped-nfe__exemplo_xml_envia_lote_modelo_65.xml"),
      DoArquivo("ReformaIsIbsCbs", "reform_is_ibscbs_2027.xml"),
  };
}

// Drops the references that refer to nothing: neither format writes them.
inline void SemReferenciasVazias(TNFrefCollection& refs) {
  for (int i = refs.Count() - 1; i >= 0; --i) {
    const TNFrefCollectionItem& r = refs.Items(i);
    if (r.refNFe.empty() && r.refNFeSig.empty() && r.refCTe.empty() && r.RefNF.CNPJ.empty() &&
        r.RefNF.nNF == 0 && r.RefNFP.CNPJCPF.empty() && r.RefNFP.nNF == 0 &&
        r.RefECF.nECF.empty() && r.RefECF.nCOO.empty()) {
      refs.Delete(i);
    }
  }
}

// One element per line, so that a mismatch shows where it is.
inline std::string UmaTagPorLinha(const std::string& xml) {
  std::string out;
  for (std::size_t i = 0; i < xml.size(); ++i) {
    if (xml[i] == '<' && i > 0 && xml[i + 1] != '/') out += '\n';
    out += xml[i];
  }
  return out;
}

// A round trip through one exchange format, over every document, with
// dates written with the issuer's state offset.
class IdaEVolta : public ::testing::TestWithParam<Documento> {
 protected:
  void SetUp() override {
    saved_ = platform::TimeZoneConfPadrao().ModoDeteccao;
    platform::TimeZoneConfPadrao().ModoDeteccao = platform::TTimeZoneModoDeteccao::tzUF;
  }
  void TearDown() override { platform::TimeZoneConfPadrao().ModoDeteccao = saved_; }

  // The document taken through the format (`ida_e_volta` fills a fresh
  // document from it) is written as the same XML as the document without
  // what the format leaves out.
  static void ConfereIdaEVolta(const TNFe& lido,
                               const std::function<void(const TNFe&, TNFe&)>& ida_e_volta,
                               const std::function<void(TNFe&)>& sem_o_que_nao_leva) {
    TNFe relido;
    ida_e_volta(lido, relido);
    TNFe esperado;
    esperado.Assign(lido);
    sem_o_que_nao_leva(esperado);
    EXPECT_EQ(UmaTagPorLinha(XmlDe(relido)), UmaTagPorLinha(XmlDe(esperado)));
  }

 private:
  platform::TTimeZoneModoDeteccao saved_{};
};

}  // namespace fiscal::testing
