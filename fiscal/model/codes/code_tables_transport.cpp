// Freight, import declaration, vehicle, weapon, fuel-origin, transit-guide
// and production-scale codes, with the invoice's printable texts.
#include "fiscal/model/codes/code_tables_transport.h"

#include <charconv>
#include <span>

#include "fiscal/model/codes/enum_conversion.h"

namespace fiscal {

namespace {

// Converts transport, import, vehicle and weapon codes to enums and back, and turns them into the
// labels printed on the invoice. Enum values go through pair tables and the shared helpers;
// readers with an ok argument fall back to the first pair, while the guide reader is strict.
// Vehicle fields kept as plain numbers or text are looked up in Descricao tables through
// DescricaoOu, with CodigoNumerico first turning text into a number. A code without a label is
// printed as received, followed by a "not defined" text.
constexpr CodePair<TdocModalidadeFrete> kModalidadeFrete[] = {
    {"0", TdocModalidadeFrete::mfContaEmitente},
    {"1", TdocModalidadeFrete::mfContaDestinatario},
    {"2", TdocModalidadeFrete::mfContaTerceiros},
    {"3", TdocModalidadeFrete::mfProprioRemetente},
    {"4", TdocModalidadeFrete::mfProprioDestinatario},
    {"9", TdocModalidadeFrete::mfSemFrete},
};

// Codes grow to two digits from "10" on and are compared as text, so they carry no leading zero:
// "1" is tvMaritima, whereas "01" is not in the table.
constexpr CodePair<TdocTipoViaTransp> kTipoViaTransp[] = {
    {"1", TdocTipoViaTransp::tvMaritima},
    {"2", TdocTipoViaTransp::tvFluvial},
    {"3", TdocTipoViaTransp::tvLacustre},
    {"4", TdocTipoViaTransp::tvAerea},
    {"5", TdocTipoViaTransp::tvPostal},
    {"6", TdocTipoViaTransp::tvFerroviaria},
    {"7", TdocTipoViaTransp::tvRodoviaria},
    {"8", TdocTipoViaTransp::tvConduto},
    {"9", TdocTipoViaTransp::tvMeiosProprios},
    {"10", TdocTipoViaTransp::tvEntradaSaidaFicta},
    {"11", TdocTipoViaTransp::tvCourier},
    {"12", TdocTipoViaTransp::tvEmMaos},
    {"13", TdocTipoViaTransp::tvPorReboque},
};

constexpr CodePair<TdocTipoIntermedio> kTipoIntermedio[] = {
    {"1", TdocTipoIntermedio::tiContaPropria},
    {"2", TdocTipoIntermedio::tiContaOrdem},
    {"3", TdocTipoIntermedio::tiEncomenda},
};

// toOutros has the lowest code, "0", but stands last, so the lenient fallback is
// toVendaConcessionaria. Sorting the pairs by code would change that default.
constexpr CodePair<TdocTipoOperacao> kTipoOperacao[] = {
    {"1", TdocTipoOperacao::toVendaConcessionaria},
    {"2", TdocTipoOperacao::toFaturamentoDireto},
    {"3", TdocTipoOperacao::toVendaDireta},
    {"0", TdocTipoOperacao::toOutros},
};

constexpr CodePair<TdocCondicaoVeiculo> kCondicaoVeiculo[] = {
    {"1", TdocCondicaoVeiculo::cvAcabado},
    {"2", TdocCondicaoVeiculo::cvInacabado},
    {"3", TdocCondicaoVeiculo::cvSemiAcabado},
};

constexpr CodePair<TdocTipoArma> kTipoArma[] = {
    {"0", TdocTipoArma::taUsoPermitido},
    {"1", TdocTipoArma::taUsoRestrito},
};

// ieNenhum stands last, so an unknown letter read leniently becomes ieRelevante; only ok separates
// that from a real "S".
constexpr CodePair<TdocIndEscala> kIndEscala[] = {
    {"S", TdocIndEscala::ieRelevante},
    {"N", TdocIndEscala::ieNaoRelevante},
    {"", TdocIndEscala::ieNenhum},
};

constexpr CodePair<TindImport> kindImport[] = {
    {"0", TindImport::iiNacional},
    {"1", TindImport::iiImportado},
};

// Read only by the strict StrTotpGuia, so here the leading tpgNenhum does not act as a fallback
// for unknown codes.
constexpr CodePair<TtpGuia> ktpGuia[] = {
    {"", TtpGuia::tpgNenhum},
    {"1", TtpGuia::tpgGTA},
    {"2", TtpGuia::tpgTTA},
    {"3", TtpGuia::tpgDTA},
    {"4", TtpGuia::tpgATV},
    {"5", TtpGuia::tpgPTV},
    {"6", TtpGuia::tpgGTV},
    {"7", TtpGuia::tpgGuiaFlorestal},
};

// One printable label for a numeric code. The label already includes its code, so callers print it
// as it is. texto is a view and has to point to text that outlives the table, which string
// literals do.
struct Descricao {
  int codigo;
  std::string_view texto;
};

// Freight responsibility up to layout 3.10, then from 4.00.
constexpr CodePair<TdocModalidadeFrete> kDescricoesFrete[] = {
    {"0 - EMITENTE", TdocModalidadeFrete::mfContaEmitente},
    {"1 - DEST/REM", TdocModalidadeFrete::mfContaDestinatario},
    {"2 - TERCEIROS", TdocModalidadeFrete::mfContaTerceiros},
    {"3 - PROP/REMT", TdocModalidadeFrete::mfProprioRemetente},
    {"4 - PROP/DEST", TdocModalidadeFrete::mfProprioDestinatario},
    {"9 - SEM FRETE", TdocModalidadeFrete::mfSemFrete},
};

// Differs from the older table in the first two labels only: REMETENTE replaces EMITENTE, and
// DESTINATARIO replaces DEST/REM. Both tables put labels in the place of codes so that
// EnumToCodeStr can serve them; they are never used for reading.
constexpr CodePair<TdocModalidadeFrete> kDescricoesFrete400[] = {
    {"0 - REMETENTE", TdocModalidadeFrete::mfContaEmitente},
    {"1 - DESTINATARIO", TdocModalidadeFrete::mfContaDestinatario},
    {"2 - TERCEIROS", TdocModalidadeFrete::mfContaTerceiros},
    {"3 - PROP/REMT", TdocModalidadeFrete::mfProprioRemetente},
    {"4 - PROP/DEST", TdocModalidadeFrete::mfProprioDestinatario},
    {"9 - SEM FRETE", TdocModalidadeFrete::mfSemFrete},
};

constexpr CodePair<TdocTipoOperacao> kDescricoesTipoOperacao[] = {
    {"1-VENDA CONCESSIONÁRIA", TdocTipoOperacao::toVendaConcessionaria},
    {"2-FAT. DIRETO CONS. FINAL", TdocTipoOperacao::toFaturamentoDireto},
    {"3-VENDA DIRETA", TdocTipoOperacao::toVendaDireta},
    {"0-OUTROS", TdocTipoOperacao::toOutros},
};

constexpr CodePair<TdocCondicaoVeiculo> kDescricoesCondicaoVeiculo[] = {
    {"1-ACABADO", TdocCondicaoVeiculo::cvAcabado},
    {"2-INACABADO", TdocCondicaoVeiculo::cvInacabado},
    {"3-SEMI-ACABADO", TdocCondicaoVeiculo::cvSemiAcabado},
};

constexpr CodePair<TdocTipoArma> kDescricoesTipoArma[] = {
    {"0-USO PERMITIDO", TdocTipoArma::taUsoPermitido},
    {"1-USO RESTRITO", TdocTipoArma::taUsoRestrito},
};

// Codes jump from 4 to 9, so 5 to 8 have no label and take the fallback. Zero is a real entry
// here; the lookup gets an int directly, so it cannot be confused with a failed text conversion.
constexpr Descricao kRestricoes[] = {
    {0, "0-NÃO HÁ"},
    {1, "1-ALIENAÇÃO FIDUCIÁRIA"},
    {2, "2-RESERVA DE DOMICÍLIO"},
    {3, "3-RESERVA DE DOMÍNIO"},
    {4, "4-PENHOR DE VEÍCULOS"},
    {9, "9-OUTRAS"},
};

// Must not get a row for code 0: CodigoNumerico returns 0 for text it cannot read, and such a row
// would give unreadable colours a real label.
constexpr Descricao kCores[] = {
    {1, "01-AMARELO"},
    {2, "02-AZUL"},
    {3, "03-BEGE"},
    {4, "04-BRANCA"},
    {5, "05-CINZA"},
    {6, "06-DOURADA"},
    {7, "07-GRENÁ"},
    {8, "08-LARANJA"},
    {9, "09-MARROM"},
    {10, "10-PRATA"},
    {11, "11-PRETA"},
    {12, "12-ROSA"},
    {13, "13-ROXA"},
    {14, "14-VERDE"},
    {15, "15-VERMELHA"},
    {16, "16-FANTASIA"},
};

constexpr Descricao kEspecies[] = {
    {1, "01-PASSAGEIRO"},
    {2, "02-CARGA"},
    {3, "03-MISTO"},
    {4, "04-CORRIDA"},
    {5, "05-TRAÇÃO"},
    {6, "06-ESPECIAL"},
    {7, "07-COLEÇÃO"},
};

constexpr Descricao kTiposVeiculo[] = {
    {1, "01-BICICLETA"},
    {2, "02-CICLOMOTOR"},
    {3, "03-MOTONETA"},
    {4, "04-MOTOCICLETA"},
    {5, "05-TRICICLO"},
    {6, "06-AUTOMÓVEL"},
    {7, "07-MICROONIBUS"},
    {8, "08-ONIBUS"},
    {9, "09-BONDE"},
    {10, "10-REBOQUE"},
    {11, "11-SEMI-REBOQUE"},
    {12, "12-CHARRETE"},
    {13, "13-CAMIONETA"},
    {14, "14-CAMINHÃO"},
    {15, "15-CARROÇA"},
    {16, "16-CARRO DE MÃO"},
    {17, "17-CAMINHÃO TRATOR"},
    {18, "18-TRATOR DE RODAS"},
    {19, "19-TRATOR DE ESTEIRAS"},
    {20, "20-TRATOR MISTO"},
    {21, "21-QUADRICICLO"},
    {22, "22-CHASSI/PLATAFORMA"},
    {23, "23-CAMINHONETE"},
    {24, "24-SIDE-CAR"},
    {25, "25-UTILITÁRIO"},
    {26, "26-MOTOR-CASA"},
};

// Looked up through CodigoNumerico like the colours, so code 0 has to stay free here too.
constexpr Descricao kCombustiveis[] = {
    {1, "01-ÁLCOOL"},
    {2, "02-GASOLINA"},
    {3, "03-DIESEL"},
    {4, "04-GASOGÊNIO"},
    {5, "05-GÁS METANO"},
    {6, "06-ELETRICO/F INTERNA"},
    {7, "07-ELETRICO/F EXTERNA"},
    {8, "08-GASOLINA/GNC"},
    {9, "09-ÁLCOOL/GNC"},
    {10, "10-DIESEL / GNC"},
    {11, "11-VIDE CAMPO OBSERVAÇÃO"},
    {12, "12-ÁLCOOL/GNV"},
    {13, "13-GASOLINA/GNV"},
    {14, "14-DIESEL/GNV"},
    {15, "15-GÁS NATURAL VEICULAR"},
    {16, "16-ÁLCOOL/GASOLINA"},
    {17, "17-GASOLINA/ÁLCOOL/GNV"},
    {18, "18-GASOLINA/ELÉTRICO"},
    {19, "19-GASOLINA/ÁLCOOL/ELÉTRICO"},
    {20, "20-GÁS/NATURAL/LIQUEFEITO"},
    {21, "21-DIESEL/ELÉTRICO"},
    {22, "22-HÍBRIDO"},
    {23, "23-HÍBRIDO PLUG-IN"},
    {24, "24-ELÉTRICO"},
    {25, "25-CÉLULA COMBUSTÍVEL"},
    {26, "26-HÍBRIDO/GÁS NATURAL VEICULAR"},
    {27, "27-ETANOL/ELÉTRICO"},
};

// The text for codigo, or fallback followed directly by sufixo.
std::string DescricaoOu(std::span<const Descricao> tabela, int codigo, std::string_view fallback,
                        std::string_view sufixo) {
  // Linear search that stops at the first match, so the rows need no sorting, but a repeated code
  // would hide the later row.
  for (const auto& linha : tabela) {
    if (linha.codigo == codigo) return std::string(linha.texto);
  }
  // No separator is added: restriction 7 gives "7NÃO DEFINIDO". The suffix comes from the caller
  // because its ending varies with the noun, DEFINIDO or DEFINIDA.
  std::string texto(fallback);
  texto.append(sufixo);
  return texto;
}

// A code text taken as a whole number: optional sign and digits only;
// anything else (or a number out of range) is 0.
int CodigoNumerico(std::string_view texto) {
  int valor = 0;
  const char* inicio = texto.data();
  const char* fim = texto.data() + texto.size();
  // std::from_chars accepts a minus sign but not a plus, so the plus is skipped by hand. The first
  // test keeps empty text from being dereferenced.
  if (inicio != fim && *inicio == '+') ++inicio;
  // Works on the pointer range, so the view needs no terminating zero. It skips no blanks, so " 3"
  // fails.
  const auto [ptr, ec] = std::from_chars(inicio, fim, valor);
  // The ptr test rejects text that only starts with a number: "3x" parses as 3 but stops before
  // the x, so the result is 0. A value too large for int is caught by ec. "03" passes and gives 3,
  // which lets padded and unpadded codes reach the same row.
  if (ec != std::errc() || ptr != fim || inicio == fim) return 0;
  return valor;
}

}  // namespace

std::string ModalidadeFreteToStr(TdocModalidadeFrete value) { return EnumToCodeStr(value, kModalidadeFrete); }

TdocModalidadeFrete StrToModalidadeFrete(bool& ok, std::string_view text) {
  return CodeStrToEnum(ok, text, kModalidadeFrete);
}

std::string TipoViaTranspToStr(TdocTipoViaTransp value) { return EnumToCodeStr(value, kTipoViaTransp); }

TdocTipoViaTransp StrToTipoViaTransp(bool& ok, std::string_view text) {
  return CodeStrToEnum(ok, text, kTipoViaTransp);
}

std::string TipoIntermedioToStr(TdocTipoIntermedio value) { return EnumToCodeStr(value, kTipoIntermedio); }

TdocTipoIntermedio StrToTipoIntermedio(bool& ok, std::string_view text) {
  return CodeStrToEnum(ok, text, kTipoIntermedio);
}

std::string TipoOperacaoToStr(TdocTipoOperacao value) { return EnumToCodeStr(value, kTipoOperacao); }

TdocTipoOperacao StrToTipoOperacao(bool& ok, std::string_view text) {
  return CodeStrToEnum(ok, text, kTipoOperacao);
}

std::string CondicaoVeiculoToStr(TdocCondicaoVeiculo value) { return EnumToCodeStr(value, kCondicaoVeiculo); }

TdocCondicaoVeiculo StrToCondicaoVeiculo(bool& ok, std::string_view text) {
  return CodeStrToEnum(ok, text, kCondicaoVeiculo);
}

std::string TipoArmaToStr(TdocTipoArma value) { return EnumToCodeStr(value, kTipoArma); }

TdocTipoArma StrToTipoArma(bool& ok, std::string_view text) {
  return CodeStrToEnum(ok, text, kTipoArma);
}

std::string IndEscalaToStr(TdocIndEscala value) { return EnumToCodeStr(value, kIndEscala); }

TdocIndEscala StrToIndEscala(bool& ok, std::string_view text) {
  return CodeStrToEnum(ok, text, kIndEscala);
}

std::string indImportToStr(TindImport value) { return EnumToCodeStr(value, kindImport); }

TindImport StrToindImport(bool& ok, std::string_view text) {
  return CodeStrToEnum(ok, text, kindImport);
}

std::string tpGuiaToStr(TtpGuia value) { return EnumToCodeStr(value, ktpGuia); }

// No ok argument: an unknown guide code raises, so callers reading outside data have to expect an
// exception.
TtpGuia StrTotpGuia(std::string_view text) {
  return CodeStrToEnumStrict(text, ktpGuia, "Valor string inválido para TtpGuia: %s");
}

std::string ModalidadeFreteToDescricao(TdocModalidadeFrete value, TdocVersaoDF versao) {
  // Only ve400 selects the newer labels; every other version value gets the older ones. A later
  // layout added to the enum needs its own test here.
  if (versao == TdocVersaoDF::ve400) return EnumToCodeStr(value, kDescricoesFrete400);
  return EnumToCodeStr(value, kDescricoesFrete);
}

std::string VeiculoTipoOperacaoToDescricao(TdocTipoOperacao value) {
  return EnumToCodeStr(value, kDescricoesTipoOperacao);
}

std::string VeiculoCondicaoToDescricao(TdocCondicaoVeiculo value) {
  return EnumToCodeStr(value, kDescricoesCondicaoVeiculo);
}

std::string TipoArmaToDescricao(TdocTipoArma value) {
  return EnumToCodeStr(value, kDescricoesTipoArma);
}

// The temporary from to_string lives until the call ends, and DescricaoOu copies it into its own
// string, so passing it as a view leaves nothing dangling.
std::string VeiculoRestricaoToDescricao(int tpRest) {
  return DescricaoOu(kRestricoes, tpRest, std::to_string(tpRest), "NÃO DEFINIDO");
}

// The text is used twice: as a number for the search and unchanged for the fallback. "4" and "04"
// both give "04-BRANCA", while "99" gives "99NÃO DEFINIDA" and "X" gives "XNÃO DEFINIDA".
std::string VeiculoCorDENATRANToDescricao(std::string_view cCor) {
  return DescricaoOu(kCores, CodigoNumerico(cCor), cCor, "NÃO DEFINIDA");
}

// Exact, case-sensitive match: "r" is not defined. Unlike the table lookups, the fallback here
// does not repeat the received text.
std::string VeiculoVINToDescricao(std::string_view VIN) {
  if (VIN == "R") return "R-REMARCADO";
  if (VIN == "N") return "N-NORMAL";
  return "NÃO DEFINIDA";
}

std::string VeiculoEspecieToDescricao(int espVeic) {
  return DescricaoOu(kEspecies, espVeic, std::to_string(espVeic), "NÃO DEFINIDA");
}

// Types 1 to 26 have labels; 27 would give "27NÃO DEFINIDO".
std::string VeiculoTipoToDescricao(int tpVeic) {
  return DescricaoOu(kTiposVeiculo, tpVeic, std::to_string(tpVeic), "NÃO DEFINIDO");
}

// Fuel arrives as text, like the colour, so "2" and "02" both find "02-GASOLINA", and text that is
// not a number is kept in front of the fallback.
std::string VeiculoCombustivelToDescricao(std::string_view tpComb) {
  return DescricaoOu(kCombustiveis, CodigoNumerico(tpComb), tpComb, "NÃO DEFINIDO");
}

}  // namespace fiscal
