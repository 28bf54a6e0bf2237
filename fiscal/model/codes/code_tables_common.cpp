// Codes shared by every DF-e: environment, emission, print format,
// direction, indicators, transport modal, document situation, schema kinds
// and federative units.
#include "fiscal/model/codes/code_tables_common.h"

#include <stdexcept>

#include "fiscal/model/codes/enum_conversion.h"

namespace fiscal {

namespace {

constexpr CodePair<TBalcTipoAmbiente> kBalcTipoAmbiente[] = {
    {"1", TBalcTipoAmbiente::taProducao},
    {"2", TBalcTipoAmbiente::taHomologacao},
};

constexpr CodePair<TBalcTipoEmissao> kBalcTipoEmissao[] = {
    {"1", TBalcTipoEmissao::teNormal},
    {"2", TBalcTipoEmissao::teContingencia},
    {"3", TBalcTipoEmissao::teSCAN},
    {"4", TBalcTipoEmissao::teDPEC},
    {"5", TBalcTipoEmissao::teFSDA},
    {"6", TBalcTipoEmissao::teSVCAN},
    {"7", TBalcTipoEmissao::teSVCRS},
    {"8", TBalcTipoEmissao::teSVCSP},
    {"9", TBalcTipoEmissao::teOffLine},
};

constexpr CodePair<TBalcProcessoEmissao> kBalcProcessoEmissao[] = {
    {"0", TBalcProcessoEmissao::peAplicativoContribuinte},
    {"1", TBalcProcessoEmissao::peAvulsaFisco},
    {"2", TBalcProcessoEmissao::peAvulsaContribuinte},
    {"3", TBalcProcessoEmissao::peContribuinteAplicativoFisco},
};

constexpr CodePair<TBalcTipoImpressao> kBalcTipoImpressao[] = {
    {"0", TBalcTipoImpressao::tiSemGeracao},
    {"1", TBalcTipoImpressao::tiRetrato},
    {"2", TBalcTipoImpressao::tiPaisagem},
    {"3", TBalcTipoImpressao::tiSimplificado},
    {"4", TBalcTipoImpressao::tiNFCe},
    {"5", TBalcTipoImpressao::tiMsgEletronica},
};

constexpr CodePair<TTipoNFe> kTipoNFe[] = {
    {"0", TTipoNFe::tnEntrada},
    {"1", TTipoNFe::tnSaida},
};

constexpr CodePair<TIndicadorEx> kIndicadorEx[] = {
    {"", TIndicadorEx::tieNenhum},
    {"1", TIndicadorEx::tieSim},
    {"0", TIndicadorEx::tieNao},
};

constexpr CodePair<TindIEDest> kindIEDest[] = {
    {"1", TindIEDest::inContribuinte},
    {"2", TindIEDest::inIsento},
    {"9", TindIEDest::inNaoContribuinte},
};

constexpr CodePair<TtpIntegra> ktpIntegra[] = {
    {"", TtpIntegra::tiNaoInformado},
    {"1", TtpIntegra::tiPagIntegrado},
    {"2", TtpIntegra::tiPagNaoIntegrado},
};

constexpr CodePair<TModal> kModal[] = {
    {"01", TModal::mdRodoviario},
    {"02", TModal::mdAereo},
    {"03", TModal::mdAquaviario},
    {"04", TModal::mdFerroviario},
    {"05", TModal::mdDutoviario},
    {"06", TModal::mdMultimodal},
};

constexpr CodePair<TSituacaoDFe> kSituacaoDFe[] = {
    {"1", TSituacaoDFe::snAutorizado},
    {"2", TSituacaoDFe::snDenegado},
    {"3", TSituacaoDFe::snCancelado},
    {"4", TSituacaoDFe::snEncerrado},
};

constexpr std::string_view kSchemaDFeNames[] = {
    "schresNFe", "schresEvento", "schprocNFe", "schprocEventoNFe", "schresCTe",
    "schprocCTe", "schprocCTeOS", "schprocEventoCTe", "schresMDFe", "schprocMDFe",
    "schprocEventoMDFe", "schresBPe", "schprocBPe", "schprocEventoBPe", "schprocGTVe",
    "schprocCTeSimp",
};

struct UnidadeFederativa {
  std::string_view uf;
  int codigo;
};

constexpr UnidadeFederativa kUnidadesFederativas[] = {
    {"AC", 12}, {"AL", 27}, {"AP", 16}, {"AM", 13}, {"BA", 29}, {"CE", 23},
    {"DF", 53}, {"ES", 32}, {"GO", 52}, {"MA", 21}, {"MT", 51}, {"MS", 50},
    {"MG", 31}, {"PA", 15}, {"PB", 25}, {"PR", 41}, {"PE", 26}, {"PI", 22},
    {"RJ", 33}, {"RN", 24}, {"RS", 43}, {"RO", 11}, {"RR", 14}, {"SC", 42},
    {"SP", 35}, {"SE", 28}, {"TO", 17},
};

bool SameAsciiTextIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto x = a[i];
    auto y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

std::string TipoAmbienteToStr(TBalcTipoAmbiente value) { return EnumToCodeStr(value, kBalcTipoAmbiente); }

TBalcTipoAmbiente StrToTpAmb(bool& ok, std::string_view text) {
  return CodeStrToEnum(ok, text, kBalcTipoAmbiente);
}

bool TryStrToTipoAmbiente(std::string_view text, TBalcTipoAmbiente& value) {
  return TryCodeStrToEnumStrict(text, value, kBalcTipoAmbiente);
}

TBalcTipoAmbiente StrToTipoAmbiente(std::string_view text) {
  return CodeStrToEnumStrict(text, kBalcTipoAmbiente, "Valor string inválido para TBalcTipoAmbiente: %s");
}

std::string TpEmisToStr(TBalcTipoEmissao value) { return EnumToCodeStr(value, kBalcTipoEmissao); }

TBalcTipoEmissao StrToTpEmis(bool& ok, std::string_view text) {
  return CodeStrToEnum(ok, text, kBalcTipoEmissao);
}

std::string ProcessoEmissaoToStr(TBalcProcessoEmissao value) { return EnumToCodeStr(value, kBalcProcessoEmissao); }

TBalcProcessoEmissao StrToProcEmi(bool& ok, std::string_view text) {
  return CodeStrToEnum(ok, text, kBalcProcessoEmissao);
}

std::string TipoImpressaoToStr(TBalcTipoImpressao value) { return EnumToCodeStr(value, kBalcTipoImpressao); }

TBalcTipoImpressao StrToTpImp(bool& ok, std::string_view text) {
  return CodeStrToEnum(ok, text, kBalcTipoImpressao);
}

std::string TipoNFeToStr(TTipoNFe value) { return EnumToCodeStr(value, kTipoNFe); }

TTipoNFe StrToTpNF(bool& ok, std::string_view text) {
  return CodeStrToEnum(ok, text, kTipoNFe);
}

std::string IndicadorExToStr(TIndicadorEx value) { return EnumToCodeStr(value, kIndicadorEx); }

TIndicadorEx StrToIndicadorOpcional(bool& ok, std::string_view text) {
  return CodeStrToEnum(ok, text, kIndicadorEx);
}

std::string indIEDestToStr(TindIEDest value) { return EnumToCodeStr(value, kindIEDest); }

TindIEDest StrToDestIndIEDest(bool& ok, std::string_view text) {
  return CodeStrToEnum(ok, text, kindIEDest);
}

std::string tpIntegraToStr(TtpIntegra value) { return EnumToCodeStr(value, ktpIntegra); }

TtpIntegra StrToPagTpIntegra(bool& ok, std::string_view text) {
  return CodeStrToEnum(ok, text, ktpIntegra);
}

TModal StrToModal(bool& ok, std::string_view text) {
  return CodeStrToEnum(ok, text, kModal);
}

TSituacaoDFe StrToSituacaoDFe(bool& ok, std::string_view text) {
  return CodeStrToEnum(ok, text, kSituacaoDFe);
}

TSchemaDFe StrToSchemaDFe(std::string_view text) {
  std::string name(text.substr(0, text.find('_')));
  if (name.compare(0, 3, "sch") != 0) name.insert(0, "sch");
  for (std::size_t i = 0; i < std::size(kSchemaDFeNames); ++i) {
    if (SameAsciiTextIgnoringCase(kSchemaDFeNames[i], name)) {
      return static_cast<TSchemaDFe>(i);
    }
  }
  throw std::runtime_error("\"" + name + "\" não é um valor TSchemaDFe válido.");
}

int UFtoCUF(std::string_view uf) {
  for (const auto& unidade : kUnidadesFederativas) {
    if (unidade.uf == uf) return unidade.codigo;
  }
  return -1;
}

std::string CUFtoUF(int cuf) {
  for (const auto& unidade : kUnidadesFederativas) {
    if (unidade.codigo == cuf) return std::string(unidade.uf);
  }
  return {};
}

}  // namespace fiscal
