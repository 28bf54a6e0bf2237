// The transport group: freight mode, carrier, withheld ICMS, vehicle,
// trailers, wagon or ferry, and the volumes with their seals.
#include <string>
#include <string_view>

#include "fiscal/model/codes/code_tables_transport.h"
#include "fiscal/model/codes/dfe_validation.h"
#include "fiscal/xml/nfe_xml_writer.h"
#include "fiscal/xml/nfe_xml_writer_item_util.h"
#include "platform/currency.h"
#include "platform/text_utils.h"

namespace fiscal {

namespace {

using T = TBalcTipoCampo;
using TNode = TNFeXmlWriter::TNode;
using item_xml::AlertaOcorrencias;
using item_xml::Append;
using item_xml::Valor;
using platform::Aparar;
using platform::Currency;

constexpr std::string_view kConteudoInvalido = "Conteúdo inválido";
constexpr std::string_view kDescUF = "Sigla da UF";
constexpr std::string_view kDescPlaca = "Placa do Veículo";
constexpr std::string_view kDescRNTC = "Registro Nacional de Transportador de Carga (ANTT)";

bool Vazio(const std::string& text) { return Aparar(text).empty(); }

void ValidarSiglaUF(TNFeXmlWriter& w, std::string_view id, const std::string& uf) {
  if (!ValidarUF(uf)) w.wAlerta(id, "UF", kDescUF, kConteudoInvalido);
}

// veicTransp and reboque: plate, state and RNTC.
void GerarVeiculo(TNFeXmlWriter& w, TBalcXmlNode& node, std::string_view id_placa,
                  std::string_view id_uf, std::string_view id_rntc, const std::string& placa,
                  const std::string& uf, const std::string& rntc) {
  Append(node, w.AddNode(T::tcStr, id_placa, "placa", 6, 7, 1, placa, kDescPlaca));
  Append(node, w.AddNode(T::tcStr, id_uf, "UF", 2, 2, 0, uf, kDescUF));
  if (!Vazio(uf)) ValidarSiglaUF(w, id_uf, Aparar(uf));
  Append(node, w.AddNode(T::tcStr, id_rntc, "RNTC", 1, 20, 0, rntc, kDescRNTC));
}

TNode GerarTransporta(TNFeXmlWriter& w, const TTransporta& t) {
  if (Vazio(t.CNPJCPF) && Vazio(t.xNome) && Vazio(t.IE) && Vazio(t.xEnder) && Vazio(t.xMun) &&
      Vazio(t.UF)) {
    return nullptr;
  }
  TNode node = w.CreateElement("transporta");
  if (!Vazio(t.CNPJCPF)) Append(*node, w.AddNodeCNPJCPF("X04", "X05", t.CNPJCPF, true, true));
  Append(*node, w.AddNode(T::tcStr, "X06", "xNome", 1, 60, 0, t.xNome, "Razão social ou Nome"));

  constexpr std::string_view kDescIE = "Inscrição Estadual";
  if (Aparar(t.IE) == "ISENTO") {
    Append(*node, w.AddNode(T::tcStr, "X07", "IE", 2, 14, 0, t.IE, kDescIE));
  } else {
    Append(*node, w.AddNode(T::tcStr, "X07", "IE", 2, 14, 0, platform::SomenteNumeros(t.IE),
                            kDescIE));
    if (w.Opcoes().ValidarInscricoes && !Vazio(t.IE) && !ValidarIE(t.IE, Aparar(t.UF))) {
      w.wAlerta("X07", "IE", kDescIE, kConteudoInvalido);
    }
  }

  Append(*node,
         w.AddNode(T::tcStr, "X08", "xEnder", 1, 60, 0, t.xEnder, "Endereço Completo"));
  Append(*node, w.AddNode(T::tcStr, "X09", "xMun", 1, 60, 0, t.xMun, "Nome do município"));
  if (!Vazio(t.UF)) {
    Append(*node, w.AddNode(T::tcStr, "X10", "UF", 1, 2, 0, t.UF, kDescUF));
    ValidarSiglaUF(w, "X10", Aparar(t.UF));
  }
  return node;
}

TNode GerarRetTransp(TNFeXmlWriter& w, const TretTransp& r) {
  const Currency zero;
  if (r.vServ <= zero && r.vBCRet <= zero && r.pICMSRet <= zero && r.vICMSRet <= zero &&
      Vazio(r.CFOP) && r.cMunFG < 1) {
    return nullptr;
  }
  TNode node = w.CreateElement("retTransp");
  Append(*node, w.AddNode(T::tcDe2, "X12", "vServ", 1, 15, 1, Valor(r.vServ),
                          "Valor total dos Serviços sob não incidência ou não Tributados pelo "
                          "ICMS  / Valor do Serviço"));
  Append(*node, w.AddNode(T::tcDe2, "X13", "vBCRet", 1, 15, 1, Valor(r.vBCRet),
                          "BC da Retenção do ICMS"));
  Append(*node, w.AddNode(T::tcDe2, "X14", "pICMSRet", 1, 5, 1, Valor(r.pICMSRet),
                          "Alíquota da Retenção"));
  Append(*node, w.AddNode(T::tcDe2, "X15", "vICMSRet", 1, 15, 1, Valor(r.vICMSRet),
                          "Valor do ICMS Retido"));
  Append(*node, w.AddNode(T::tcEsp, "X16", "CFOP", 4, 4, 1, platform::SomenteNumeros(r.CFOP),
                          "CFOP"));
  constexpr std::string_view kDescMun = "Código do Município FG";
  Append(*node,
         w.AddNode(T::tcStr, "X17", "cMunFG", 7, 7, 1, std::to_string(r.cMunFG), kDescMun));
  if (!ValidarMunicipio(r.cMunFG)) w.wAlerta("X17", "cMunFG", kDescMun, kConteudoInvalido);
  return node;
}

TNode GerarVeicTransp(TNFeXmlWriter& w, const TveicTransp& v) {
  if (Vazio(v.placa) && Vazio(v.UF) && Vazio(v.RNTC)) return nullptr;
  TNode node = w.CreateElement("veicTransp");
  GerarVeiculo(w, *node, "X19", "X20", "X21", v.placa, v.UF, v.RNTC);
  return node;
}

TNode GerarVol(TNFeXmlWriter& w, const TVolCollectionItem& v) {
  TNode node = w.CreateElement("vol");
  Append(*node, w.AddNode(T::tcInt, "X27", "qVol", 1, 15, 1, v.qVol,
                          "Quantidade de volumes transportados"));
  Append(*node, w.AddNode(T::tcStr, "X28", "esp", 1, 60, 0, v.esp,
                          "Espécie dos volumes transportados"));
  Append(*node, w.AddNode(T::tcStr, "X29", "marca", 1, 60, 0, v.marca,
                          "Marca dos volumes transportados"));
  Append(*node, w.AddNode(T::tcStr, "X30", "nVol", 1, 60, 0, v.nVol,
                          "Numeração dos volumes transportados"));
  Append(*node, w.AddNode(T::tcDe3, "X31", "pesoL", 1, 15, 0, Valor(v.pesoL),
                          "Peso Líquido (em kg)"));
  Append(*node, w.AddNode(T::tcDe3, "X32", "pesoB", 1, 15, 0, Valor(v.pesoB),
                          "Peso Bruto (em kg)"));
  for (int k = 0; k < v.Lacres.Count(); ++k) {
    TBalcXmlNode& lacres = *node->AppendChild(w.CreateElement("lacres"));
    Append(lacres, w.AddNode(T::tcStr, "X34", "nLacre", 1, 60, 1, v.Lacres.Items(k).nLacre,
                             "Número dos Lacres"));
  }
  return node;
}

}  // namespace

TNFeXmlWriter::TNode TNFeXmlWriter::GerarTransp() {
  const TTransp& Transp = NFe.Transp;
  TNode node = CreateElement("transp");
  Append(*node, AddNode(T::tcStr, "X02", "modFrete", 1, 1, 1,
                        ModalidadeFreteToStr(Transp.modFrete), "Modalidade do Frete"));
  Append(*node, GerarTransporta(*this, Transp.Transporta));
  Append(*node, GerarRetTransp(*this, Transp.retTransp));
  Append(*node, GerarVeicTransp(*this, Transp.veicTransp));

  if (Transp.Reboque.Count() > 5) AlertaOcorrencias(*this, "X22", "reboque", 5, "Reboque");
  for (int j = 0; j < Transp.Reboque.Count(); ++j) {
    const TReboqueCollectionItem& r = Transp.Reboque.Items(j);
    TBalcXmlNode& reboque = *node->AppendChild(CreateElement("reboque"));
    GerarVeiculo(*this, reboque, "X23", "X24", "X25", r.placa, r.UF, r.RNTC);
  }

  Append(*node, AddNode(T::tcStr, "X25a", "vagao", 1, 20, 0, Transp.vagao,
                        "Identificação do vagão"));
  Append(*node, AddNode(T::tcStr, "X25b", "balsa", 1, 20, 0, Transp.balsa,
                        "Identificação da balsa"));
  for (int j = 0; j < Transp.Vol.Count(); ++j) Append(*node, GerarVol(*this, Transp.Vol.Items(j)));
  return node;
}

}  // namespace fiscal
