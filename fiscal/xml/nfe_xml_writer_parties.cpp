// The parties: emit, avulsa, dest, retirada, entrega and autXML.
#include <string>

#include "fiscal/model/codes/dfe_validation.h"
#include "fiscal/model/xmlkit/dfe_xml_text.h"
#include "fiscal/model/codes/municipality_lookup.h"
#include "fiscal/xml/nfe_xml_writer.h"
#include "platform/text_utils.h"

namespace fiscal {

namespace {

using T = TBalcTipoCampo;

// Alert text shared by the content checks of this file. A missing issuer registration is reported
// with a text of its own.
constexpr std::string_view kConteudoInvalido = "Conteúdo inválido";

// Moves the node into the parent, which owns it from then on. The null test lets the result of a
// call that produced no node be passed straight in, so callers need no test of their own.
void Append(TBalcXmlNode* parent, TNFeXmlWriter::TNode node) {
  if (node) parent->AppendChild(std::move(node));
}

// Code, name and state as they will be written, held in a copy so that the adjustment leaves the
// address in NFe as it was.
struct Municipio {
  int codigo = 0;
  std::string nome;
  std::string uf;
};

// The municipality to write: abroad always 9999999 "EXTERIOR" "EX";
// completed from the list when the writer is asked to.
Municipio AjustarMunicipioUF(const TNFeXmlWriterOptions& opcoes, int codigo,
                             std::string_view nome, std::string_view uf, int pais) {
  Municipio m{codigo, std::string(nome), std::string(uf)};
  // The country is settled before the list is consulted. Any code other than 1058 replaces all
  // three values, filled or not, and 9999999 with its name then passes by both searches below.
  if (pais != 1058) m = {9999999, "EXTERIOR", "EX"};
  if (!opcoes.NormatizarMunicipios) return m;
  // Code 0 with "Campinas" and "SP" is searched by name and state; a filled code with an empty
  // name is searched by code. When both are filled neither branch runs and the values stay as they
  // came. The tests on EXTERIOR and 9999999 keep the foreign placeholder out of the search even
  // when it arrives with country 1058.
  if (m.codigo == 0 && m.nome != "EXTERIOR") {
    m.codigo = BuscarCodigoMunicipio(m.nome, m.uf, opcoes.PathArquivoMunicipios);
  } else if (m.nome.empty() && m.codigo != 9999999) {
    BuscarMunicipioPorCodigo(m.codigo, m.uf, opcoes.PathArquivoMunicipios, true, m.nome);
  }
  return m;
}

// Digits of a registration, except the word "ISENTO".
std::string TextoIE(const std::string& ie) {
  return ie == "ISENTO" ? ie : platform::SomenteNumeros(ie);
}

// The leaf ids of one place (retirada F.., entrega G..).
struct IdsLocal {
  const char* cnpj;
  const char* cpf;
  const char* xNome;
  const char* xLgr;
  const char* nro;
  const char* xCpl;
  const char* xBairro;
  const char* cMun;
  const char* xMun;
  const char* UF;
  const char* CEP;
  const char* cPais;
  const char* xPais;
  const char* fone;
  const char* email;
  const char* IE;
};

// The ids are matched to the fields by position alone and all have the same type, so a swapped
// pair would compile and show only as wrong ids. The eighth entry, F07, belongs to cMun. A field
// added to IdsLocal needs its id at the same position in both tables.
constexpr IdsLocal kIdsRetirada{"F02", "F02a", "F02b", "F03", "F04", "F05", "F06", "F07",
                                "F08", "F09",  "F10",  "F11", "F12", "F13", "F14", "F15"};
constexpr IdsLocal kIdsEntrega{"G02", "G02a", "G02b", "G03", "G04", "G05", "G06", "G07",
                               "G08", "G09",  "G10",  "G11", "G12", "G13", "G14", "G15"};

}  // namespace

// The children follow the order of the Append calls, and the layout is a fixed sequence, so a new
// field goes at its place in that sequence and not simply at the end.
TNFeXmlWriter::TNode TNFeXmlWriter::GerarEmit() {
  const TEmit& emit = NFe.Emit;
  TNode node = CreateElement("emit");
  // A borrowed pointer: node keeps the ownership, and returning node hands over the element
  // without moving it in memory.
  TBalcXmlNode* n = node.get();
  Append(n, AddNodeCNPJCPF("C02", "C02a", emit.CNPJCPF, true, true));
  Append(n, AddNode(T::tcStr, "C03", "xNome", 2, 60, 1, emit.xNome, "Razão social ou Nome"));
  Append(n, AddNode(T::tcStr, "C04", "xFant", 1, 60, 0, emit.xFant, "Nome fantasia"));
  Append(n, GerarEnderEmit());
  Append(n, AddNode(T::tcStr, "C17", "IE", 0, 14, 1, TextoIE(emit.IE), "Inscrição Estadual"));
  // The check takes emit.IE as given, not the text made by TextoIE, and the state from Ide.cUF
  // rather than from the address. Documents of the peAvulsaFisco process are not checked. The
  // element is already appended at this point, and nothing here takes it out again after an alert.
  if (Opcoes().ValidarInscricoes && NFe.Ide.procEmi != TBalcProcessoEmissao::peAvulsaFisco) {
    if (emit.IE.empty()) {
      wAlerta("C17", "IE", "Inscrição Estadual", "Nenhum valor informado");
    } else if (!ValidarIE(emit.IE, CUFtoUF(NFe.Ide.cUF))) {
      wAlerta("C17", "IE", "Inscrição Estadual", kConteudoInvalido);
    }
  }
  Append(n, AddNode(T::tcStr, "C18", "IEST", 2, 14, 0, emit.IEST,
                    "Inscrição Estadual do Substituto tributário"));
  Append(n, AddNode(T::tcStr, "C19", "IM", 1, 15, 0, emit.IM, "Inscrição Municipal"));
  // CNAE depends on IM: without a municipal registration a filled CNAE is not written.
  if (!emit.IM.empty()) {
    Append(n, AddNode(T::tcStr, "C20", "CNAE", 7, 7, 0, emit.CNAE,
                      "Classificação Nacional de Atividades Econômicas"));
  }
  if (NFe.infNFe.Versao >= 2.00) {
    Append(n, AddNode(T::tcStr, "C21", "CRT", 1, 1, 1, CRTToStr(emit.CRT),
                      "Código de Regime Tributário"));
  }
  return node;
}

TNFeXmlWriter::TNode TNFeXmlWriter::GerarEnderEmit() {
  const TenderEmit& e = NFe.Emit.EnderEmit;
  // The issuer is treated as being in country 1058, so the country never turns this address into
  // EXTERIOR. The cPais element below is written with the same constant; e.cPais is not read.
  const Municipio m = AjustarMunicipioUF(Opcoes(), e.cMun, e.xMun, e.UF, 1058);
  TNode node = CreateElement("enderEmit");
  TBalcXmlNode* n = node.get();
  Append(n, AddNode(T::tcStr, "C06", "xLgr", 2, 60, 1, e.xLgr, "Logradouro"));
  Append(n, AddNode(T::tcStr, "C07", "nro", 1, 60, 1,
                    ExecutarAjusteTagNro(Opcoes().AjustarTagNro, e.nro), "Número do Logradouro"));
  Append(n, AddNode(T::tcStr, "C08", "xCpl", 1, 60, 0, e.xCpl, "Complemento"));
  Append(n, AddNode(T::tcStr, "C09", "xBairro", 2, 60, 1, e.xBairro, "Bairro"));
  Append(n, AddNode(T::tcInt, "C10", "cMun", 1, 7, 1, m.codigo, "Código IBGE do município"));
  // The alerts judge what is written, not what the model holds: if e.cMun is 0 and the list
  // supplied a code, that code is the one tested. The same goes for the state.
  if (!ValidarMunicipio(m.codigo)) {
    wAlerta("C10", "cMun", "Código IBGE do município", kConteudoInvalido);
  }
  Append(n, AddNode(T::tcStr, "C11", "xMun", 2, 60, 1, m.nome, "Nome do município"));
  Append(n, AddNode(T::tcStr, "C12", "UF", 2, 2, 1, m.uf, "Sigla da UF"));
  if (!ValidarUF(m.uf)) wAlerta("C12", "UF", "Sigla da UF", kConteudoInvalido);
  Append(n, AddNode(T::tcInt, "C13", "CEP", 8, 8, 1, e.CEP, "CEP"));
  Append(n, AddNode(T::tcInt, "C14", "cPais", 4, 4, 0, 1058, "Código do País"));
  Append(n, AddNode(T::tcStr, "C15", "xPais", 1, 60, 0, e.xPais, "Nome do País"));
  Append(n, AddNode(T::tcStr, "C16", "fone", 6, 14, 0, platform::SomenteNumeros(e.fone),
                    "Telefone"));
  return node;
}

TNFeXmlWriter::TNode TNFeXmlWriter::GerarAvulsa() {
  const TAvulsa& a = NFe.Avulsa;
  // The CNPJ alone decides on the group: when it is blank nothing is written, even if other fields
  // are filled.
  if (platform::Aparar(a.CNPJ).empty()) return nullptr;
  TNode node = CreateElement("avulsa");
  TBalcXmlNode* n = node.get();
  Append(n, AddNode(T::tcStr, "D02", "CNPJ", 14, 14, 1, a.CNPJ, "CNPJ(MF)"));
  Append(n, AddNode(T::tcStr, "D03", "xOrgao", 1, 60, 1, a.xOrgao, "Orgão emitente"));
  Append(n, AddNode(T::tcStr, "D04", "matr", 1, 60, 1, a.matr, "Matrícula do agente"));
  Append(n, AddNode(T::tcStr, "D05", "xAgente", 1, 60, 1, a.xAgente, "Nome do agente"));
  Append(n, AddNode(T::tcStr, "D06", "fone", 6, 14, 0, platform::SomenteNumeros(a.fone),
                    "Telefone"));
  Append(n, AddNode(T::tcStr, "D07", "UF", 2, 2, 1, a.UF, "Sigla da UF"));
  if (!ValidarUF(a.UF)) wAlerta("D07", "UF", "Sigla da UF", kConteudoInvalido);
  Append(n, AddNode(T::tcStr, "D08", "nDAR", 1, 60, 0, a.nDAR,
                    "Número do Documento Arrecadação de Receita"));
  Append(n, AddNode(T::tcDat, "D09", "dEmi", 10, 10, 0, TXmlDateTime{a.dEmi}, "Data de emissão"));
  Append(n, AddNode(T::tcDe2, "D10", "vDAR", 1, 15, 0, a.vDAR.to_double(),
                    "Valor total constante no Documento de arrecadação de Receita"));
  Append(n, AddNode(T::tcStr, "D11", "repEmi", 1, 60, 1, a.repEmi, "Repartição Fiscal emitente"));
  Append(n, AddNode(T::tcDat, "D12", "dPag", 10, 10, 0, TXmlDateTime{a.dPag},
                    "Data de pagamento do Documento de Arrecadação"));
  return node;
}

// Takes the recipient by non-const reference and changes it: the name in the test environment and
// indIEDest in layouts before 3.10. Code that reads NFe.Dest after this call sees the changed
// values.
TNFeXmlWriter::TNode TNFeXmlWriter::GerarDest() {
  TDest& dest = NFe.Dest;
  const double versao = NFe.infNFe.Versao;
  const bool nfe55 = NFe.Ide.modelo == 55;
  TNode node = CreateElement("dest");
  TBalcXmlNode* n = node.get();

  const int pais = dest.EnderDest.cPais;
  // From layout 3.00 a foreign document or a foreign country selects idEstrangeiro. Country 0
  // counts as not informed and does not select it. With country 249 and no document the field is
  // still requested, as minimum length 0 and occurrence 1 admit an empty element. With country
  // 1058 and no foreign document the CNPJ or CPF is written.
  if (versao >= 3.00 && (!dest.idEstrangeiro.empty() || (pais != 0 && pais != 1058))) {
    Append(n, AddNode(T::tcStr, "E03a", "idEstrangeiro", 0, 20, 1, dest.idEstrangeiro,
                      "Documento de Identificação do Estrangeiro"));
  } else {
    Append(n, AddNodeCNPJCPF("E02", "E03", dest.CNPJCPF, nfe55, true));
  }
  // Has to come before xNome is written. The text replaces any name given, so a model 65 recipient
  // without a name gets one too; its 58 characters fit the limit of 60.
  if (NFe.Ide.tpAmb == TBalcTipoAmbiente::taHomologacao) {
    dest.xNome = "NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL";
  }
  Append(n, AddNode(T::tcStr, "E04", "xNome", 2, 60, nfe55 ? 1 : 0, dest.xNome,
                    "Razão social ou Nome"));

  // Carries the adjusted state out of the address block to the registration check further down.
  std::string uf;
  // Model 55 requires the address; for other models it is written only when a street is given.
  // GerarEnderDest repeats the same adjustment for itself, so both calls must keep the same
  // arguments for the state checked to be the state written.
  if (nfe55 || !dest.EnderDest.xLgr.empty()) {
    const Municipio m = AjustarMunicipioUF(Opcoes(), dest.EnderDest.cMun, dest.EnderDest.xMun,
                                           dest.EnderDest.UF, dest.EnderDest.cPais);
    uf = m.uf;
    Append(n, GerarEnderDest());
  }

  // Older layouts get no indIEDest element. Setting the value to inContribuinte makes the test
  // below pass, so their IE is handled whatever the caller had set. The literal 3.10 has no exact
  // binary form: Versao must hold the same double, since 3.10 passed through a float is slightly
  // smaller and would count as older.
  if (versao < 3.10) {
    dest.indIEDest = TindIEDest::inContribuinte;
  } else {
    Append(n, AddNode(T::tcStr, "E16a", "indIEDest", 1, 1, 1, indIEDestToStr(dest.indIEDest),
                      "Indicador da IE do Destinatário"));
  }
  // An exempt recipient gets no IE element and no check of it, even if the field is filled.
  if (dest.indIEDest != TindIEDest::inIsento) {
    if (dest.IE.empty()) {
      // With no registration, layout 2.00 gets an empty IE element, while 3.00 and later get none.
      if (versao < 3.00) {
        Append(n, AddNode(T::tcStr, "E17", "IE", 0, 14, 1, std::string(), "Inscrição Estadual"));
      }
    } else if (dest.IE == "ISENTO") {
      Append(n, AddNode(T::tcStr, "E17", "IE", 0, 14, 1, dest.IE, "Inscrição Estadual"));
    } else if (platform::SomenteNumeros(dest.IE).empty()) {
      // No digit to write: an empty element would be outside the layout.
      wAlerta("E17", "IE", "Inscrição Estadual", kConteudoInvalido);
    } else if (!(platform::Aparar(dest.IE).empty() && NFe.Ide.modelo == 65)) {
      Append(n, AddNode(T::tcStr, "E17", "IE", 0, 14, 1, platform::SomenteNumeros(dest.IE),
                        "Inscrição Estadual"));
    }
    if (Opcoes().ValidarInscricoes && !dest.IE.empty() && dest.IE != "ISENTO" &&
        !ValidarIE(dest.IE, uf)) {
      wAlerta("E17", "IE", "Inscrição Estadual", kConteudoInvalido);
    }
  }
  Append(n, AddNode(T::tcStr, "E18", "ISUF", 8, 9, 0, dest.ISUF, "Inscrição na SUFRAMA"));
  if (Opcoes().ValidarInscricoes && !dest.ISUF.empty() && !ValidarISUF(dest.ISUF)) {
    wAlerta("E18", "ISUF", "Inscrição na SUFRAMA", kConteudoInvalido);
  }
  Append(n, AddNode(T::tcStr, "E18a", "IM", 1, 15, 0, dest.IM, "Inscrição Municipal"));
  Append(n, AddNode(T::tcStr, "E19", "email", 1, 60, 0, dest.Email, "Endereço de E-mail"));
  return node;
}

// Uses the recipient's own country for the adjustment: country 249 gives 9999999, EXTERIOR and EX
// whatever the model holds, while cPais and xPais still name the real country.
TNFeXmlWriter::TNode TNFeXmlWriter::GerarEnderDest() {
  const TEnderDest& e = NFe.Dest.EnderDest;
  const Municipio m = AjustarMunicipioUF(Opcoes(), e.cMun, e.xMun, e.UF, e.cPais);
  TNode node = CreateElement("enderDest");
  TBalcXmlNode* n = node.get();
  Append(n, AddNode(T::tcStr, "E06", "xLgr", 2, 60, 1, e.xLgr, "Logradouro"));
  Append(n, AddNode(T::tcStr, "E07", "nro", 1, 60, 1,
                    ExecutarAjusteTagNro(Opcoes().AjustarTagNro, e.nro), "Número do Logradouro"));
  Append(n, AddNode(T::tcStr, "E08", "xCpl", 1, 60, 0, e.xCpl, "Complemento"));
  Append(n, AddNode(T::tcStr, "E09", "xBairro", 1, 60, 1, e.xBairro, "Bairro"));
  Append(n, AddNode(T::tcInt, "E10", "cMun", 1, 7, 1, m.codigo, "Código IBGE do município"));
  if (!ValidarMunicipio(m.codigo)) {
    wAlerta("E10", "cMun", "Código IBGE do município", kConteudoInvalido);
  }
  Append(n, AddNode(T::tcStr, "E11", "xMun", 2, 60, 1, m.nome, "Nome do município"));
  Append(n, AddNode(T::tcStr, "E12", "UF", 2, 2, 1, m.uf, "Sigla da UF"));
  if (!ValidarUF(m.uf)) wAlerta("E12", "UF", "Sigla da UF", kConteudoInvalido);
  // Optional here, whereas the issuer's address asks for it with occurrence 1.
  Append(n, AddNode(T::tcInt, "E13", "CEP", 8, 8, 0, e.CEP, "CEP"));
  Append(n, AddNode(T::tcInt, "E14", "cPais", 2, 4, 0, e.cPais, "Código do País"));
  // Only a code outside the list with a right check digit is reported.
  if (ValidarCodigoPais(e.cPais) == 0) {
    wAlerta("E14", "cPais", "Código do País", kConteudoInvalido);
  }
  Append(n, AddNode(T::tcStr, "E15", "xPais", 2, 60, 0, e.xPais, "Nome do País"));
  Append(n, AddNode(T::tcStr, "E16", "fone", 6, 14, 0, platform::SomenteNumeros(e.fone),
                    "Telefone"));
  return node;
}

namespace {

// retirada and entrega share one shape.
template <typename TLocal>
TNFeXmlWriter::TNode GerarLocal(TNFeXmlWriter& w, std::string_view tag, const TLocal& l,
                                const IdsLocal& ids, int pais_emitente) {
  // A blank street means that the place was not informed, and the caller receives null. TLocal is
  // a template parameter because the two places have different types with the same field names.
  if (platform::Aparar(l.xLgr).empty()) return nullptr;
  // The municipality is adjusted by the country handed in by the caller, while the cPais element
  // below carries the place's own code.
  const Municipio m = AjustarMunicipioUF(w.Opcoes(), l.cMun, l.xMun, l.UF, pais_emitente);
  TNFeXmlWriter::TNode node = w.CreateElement(tag);
  TBalcXmlNode* n = node.get();
  Append(n, w.AddNodeCNPJCPF(ids.cnpj, ids.cpf, l.CNPJCPF, true, false));
  Append(n, w.AddNode(T::tcStr, ids.xNome, "xNome", 2, 60, 0, l.xNome, "Razão social ou Nome"));
  Append(n, w.AddNode(T::tcStr, ids.xLgr, "xLgr", 2, 60, 1, l.xLgr, "Logradouro"));
  Append(n, w.AddNode(T::tcStr, ids.nro, "nro", 1, 60, 1,
                      ExecutarAjusteTagNro(w.Opcoes().AjustarTagNro, l.nro),
                      "Número do Logradouro"));
  Append(n, w.AddNode(T::tcStr, ids.xCpl, "xCpl", 1, 60, 0, l.xCpl, "Complemento"));
  Append(n, w.AddNode(T::tcStr, ids.xBairro, "xBairro", 1, 60, 1, l.xBairro, "Bairro"));
  Append(n, w.AddNode(T::tcInt, ids.cMun, "cMun", 1, 7, 1, m.codigo, "Código IBGE do município"));
  if (!ValidarMunicipio(m.codigo)) {
    w.wAlerta(ids.cMun, "cMun", "Código IBGE do município", kConteudoInvalido);
  }
  Append(n, w.AddNode(T::tcStr, ids.xMun, "xMun", 2, 60, 1, m.nome, "Nome do município"));
  Append(n, w.AddNode(T::tcStr, ids.UF, "UF", 2, 2, 1, m.uf, "Sigla da UF"));
  if (!ValidarUF(m.uf)) w.wAlerta(ids.UF, "UF", "Sigla da UF", kConteudoInvalido);
  Append(n, w.AddNode(T::tcInt, ids.CEP, "CEP", 8, 8, 0, l.CEP, "CEP"));
  Append(n, w.AddNode(T::tcInt, ids.cPais, "cPais", 2, 4, 0, l.cPais, "Código do País"));
  if (ValidarCodigoPais(l.cPais) == 0) {
    w.wAlerta(ids.cPais, "cPais", "Código do País", kConteudoInvalido);
  }
  Append(n, w.AddNode(T::tcStr, ids.xPais, "xPais", 2, 60, 0, l.xPais, "Nome do País"));
  Append(n, w.AddNode(T::tcStr, ids.fone, "fone", 6, 14, 0, platform::SomenteNumeros(l.fone),
                      "Telefone"));
  Append(n, w.AddNode(T::tcStr, ids.email, "email", 1, 60, 0, l.Email, "Endereço de E-mail"));
  Append(n, w.AddNode(T::tcStr, ids.IE, "IE", 2, 14, 0, platform::SomenteNumeros(l.IE),
                      "Inscrição Estadual"));
  return node;
}

}  // namespace

TNFeXmlWriter::TNode TNFeXmlWriter::GerarRetirada() {
  return GerarLocal(*this, "retirada", NFe.Retirada, kIdsRetirada, NFe.Emit.EnderEmit.cPais);
}

TNFeXmlWriter::TNode TNFeXmlWriter::GerarEntrega() {
  return GerarLocal(*this, "entrega", NFe.Entrega, kIdsEntrega, NFe.Emit.EnderEmit.cPais);
}

// Gives one element for each entry, in list order; an empty list gives an empty result.
TNFeXmlWriter::TNodeList TNFeXmlWriter::GerarautXML() {
  TNodeList result;
  for (int i = 0; i < NFe.autXML.Count(); ++i) {
    TNode node = CreateElement("autXML");
    Append(node.get(), AddNodeCNPJCPF("G51", "G52", NFe.autXML.Items(i).CNPJCPF, true, true));
    result.push_back(std::move(node));
  }
  // Reports the excess without cutting it: 10 entries pass silently, while 12 entries return 12
  // elements and raise one alert.
  if (NFe.autXML.Count() > 10) {
    wAlerta("G50", "autXML", "",
            "Número de ocorrências maior que o máximo permitido - Máximo 10");
  }
  return result;
}

}  // namespace fiscal
