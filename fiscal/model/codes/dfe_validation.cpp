/*
 * Decides whether a code or number is acceptable by looking it up in fixed lists, checking its
 * shape and recomputing its check digit. The state, country and service tables live here, while
 * the tax number, GTIN and municipality digit rules come from the platform library. Most routines
 * follow one order: size and digits first, then ranges, then arithmetic, because the digit helpers
 * presume clean input. Nothing is kept between calls, but the export registration and drawback
 * checks read the clock, so their answers change with the year.
 */
#include "fiscal/model/codes/dfe_validation.h"

#include <array>
#include <string>

#include "platform/date_time.h"
#include "platform/document_validator.h"
#include "platform/ibge_states.h"
#include "platform/text_utils.h"

namespace fiscal {

namespace {

// The 27 states plus 90 and 91.
constexpr std::string_view kCodigosUF =
    ".12.27.16.13.29.23.53.32.52.21.51.50.31.15.25.41.26.22.33.24.43.11.14.42.35.28.17.90.91.";
constexpr std::string_view kSiglasUF =
    ".AC.AL.AP.AM.BA.CE.DF.ES.GO.MA.MT.MS.MG.PA.PB.PR.PE.PI.RJ.RN.RS.RO.RR.SC.SP.SE.TO.EX.";
// Municipalities whose codes break the check digit rule.
constexpr std::string_view kMunicipiosExcecao = platform::kMunicipiosForaDaRegraDoDigito;

// The order is free, since the list is scanned from end to end. The declared size must match the
// entries: a shortfall would be filled with zeros, and code 0 would then count as a listed
// country.
constexpr std::array<int, 254> kPaises{
    9946, 132,  7560, 175,  230,  370,  400,  418,  434,  477,  531,  590,  639,  647,  655,
    698,  728,  736,  779,  809,  9950, 817,  833,  850,  876,  884,  2291, 906,  973,  990,
    981,  1015, 1058, 1082, 1112, 310,  1155, 1198, 1279, 1457, 1414, 1490, 1511, 1546, 1376,
    1538, 7889, 1589, 1600, 1635, 5118, 7412, 1651, 1694, 1732, 1775, 8885, 1830, 1872, 1902,
    1937, 1961, 1988, 1953, 1996, 2003, 2321, 7838, 2356, 2402, 6874, 2445, 2399, 2437, 2470,
    2461, 2453, 2496, 2518, 7544, 2534, 2550, 2593, 8702, 2674, 2712, 1619, 2755, 2810, 2852,
    2895, 2917, 2933, 2976, 3018, 3050, 3093, 3131, 3174, 1504, 3379, 3255, 3298, 3344, 3310,
    3417, 3450, 3514, 3557, 3573, 3611, 3654, 3727, 3697, 3751, 3794, 3832, 3867, 3913, 3999,
    1508, 3964, 4030, 4111, 4200, 4235, 4260, 4278, 4316, 4340, 4383, 4405, 4421, 4456, 4472,
    4499, 4502, 4525, 4553, 4588, 4618, 4642, 4677, 3595, 4723, 4740, 4766, 4774, 4855, 4880,
    4885, 4936, 930,  4995, 4901, 5053, 4944, 4952, 4979, 4985, 5010, 5070, 5088, 5177, 5215,
    5258, 5282, 5312, 5355, 5380, 5428, 5487, 5568, 9970, 5665, 5738, 5754, 5780, 5800, 5452,
    5762, 5860, 5894, 5932, 5991, 6033, 6114, 6076, 9903, 6238, 6254, 6289, 6408, 6475, 6602,
    6700, 6750, 6769, 6858, 6781, 6777, 6904, 6912, 6971, 7102, 7153, 6955, 6980, 6998, 699,
    7005, 7200, 7056, 7285, 7358, 7370, 7315, 7447, 7480, 7501, 7595, 7600, 7641, 7676, 7706,
    7722, 7765, 7803, 7919, 7820, 7951, 8001, 8109, 8052, 8150, 8206, 8230, 8249, 8273, 8281,
    8311, 8338, 8451, 8478, 5517, 8486, 8508, 8583, 8630, 8664, 8737, 8907, 6653, 8958};

// Service-list items: {item, first sub-item, last sub-item}.
struct FaixaServico {
  int item, primeiro, ultimo;
};
// Items 7 and 17 have two rows because their sub-items have gaps: 1708 matches the second row of
// item 17, while 1707 matches neither.
constexpr FaixaServico kServicos[] = {
    {1, 1, 8},   {2, 1, 1},   {3, 2, 5},   {4, 1, 23},  {5, 1, 9},   {6, 1, 5},  {7, 1, 13},
    {7, 16, 22}, {8, 1, 2},   {9, 1, 3},   {10, 1, 10}, {11, 1, 4},  {12, 1, 17}, {13, 2, 5},
    {14, 1, 13}, {15, 1, 18}, {16, 1, 1},  {17, 1, 6},  {17, 8, 24}, {18, 1, 1}, {19, 1, 1},
    {20, 1, 3},  {21, 1, 1},  {22, 1, 1},  {23, 1, 1},  {24, 1, 1},  {25, 1, 4}, {26, 1, 1},
    {27, 1, 1},  {28, 1, 1},  {29, 1, 1},  {30, 1, 1},  {31, 1, 1},  {32, 1, 1}, {33, 1, 1},
    {34, 1, 1},  {35, 1, 1},  {36, 1, 1},  {37, 1, 1},  {38, 1, 1},  {39, 1, 1}, {40, 1, 1}};

bool Contem(std::string_view lista, const std::string& parte) {
  return lista.find(parte) != std::string_view::npos;
}

int AnoAtualDoisDigitos() { return platform::DecodeDateTime(platform::Now()).year % 100; }

// Holds only for '0' to '9', so callers make sure of that before they index the text.
int Digito(char c) { return c - '0'; }

// 11 - (s mod 11), with 0 for remainders 0 and 1.
int Modulo11(int soma) {
  const int r = soma % 11;
  // Remainders 0 and 1 would give 11 and 10, which do not fit in one digit. A sum of 52 leaves 8
  // and gives 3.
  return r < 2 ? 0 : 11 - r;
}

// Module-11 digit of the digits with weights 1, 2, 3... from the right.
int DigitoPesosCrescentes(std::string_view digitos) {
  int soma = 0;
  int peso = 1;
  // The weight keeps growing without wrapping, so a 19-digit input reaches weight 19.
  for (auto it = digitos.rbegin(); it != digitos.rend(); ++it) soma += Digito(*it) * peso++;
  return Modulo11(soma);
}

// Module-11 digit with weights 2 to 9 repeating from the right.
int DigitoPesos2a9(std::string_view digitos) {
  int soma = 0;
  int peso = 2;
  for (auto it = digitos.rbegin(); it != digitos.rend(); ++it) {
    soma += Digito(*it) * peso;
    // After 9 the weight returns to 2, so the ninth digit from the right weighs 2 again.
    peso = peso == 9 ? 2 : peso + 1;
  }
  return Modulo11(soma);
}

bool Documento(platform::TBalcValTipoDocto tipo, std::string_view doc, std::string_view extra = {}) {
  // The platform routine answers with an error text, and an empty one means the document passed.
  return platform::ErroDocumento(tipo, std::string(doc), std::string(extra)).empty();
}

}  // namespace

bool ValidarCodigoUF(int codigo) {
  // The dots on both sides force a whole-code match: 1 becomes ".1.", which is not found inside
  // ".12.".
  return Contem(kCodigosUF, "." + std::to_string(codigo) + ".");
}

bool ValidarUF(std::string_view sigla) {
  return Contem(kSiglasUF, "." + std::string(sigla) + ".");
}

bool ValidarAAMM(std::string_view texto) {
  if (texto.size() != 4 || !platform::SoDigitos(texto)) return false;
  const int mes = Digito(texto[2]) * 10 + Digito(texto[3]);
  return mes >= 1 && mes <= 12;
}

bool ValidarMunicipio(int codigo) {
  // Must come before the other checks, as 99 is not in the state list and the code would be
  // refused there.
  if (codigo == 9999999) return true;
  if (codigo < 0) return false;
  const std::string texto = std::to_string(codigo);
  // Once the first six digits belong to an exception, only the exact listed code passes. The check
  // digit rule is not tried for it.
  if (Contem(kMunicipiosExcecao, "|" + texto.substr(0, 6)))
    return Contem(kMunicipiosExcecao, "|" + texto + "|");
  if (texto.size() != 7) return false;
  if (!ValidarCodigoUF(std::stoi(texto.substr(0, 2)))) return false;
  if (texto.substr(2, 4) == "0000") return false;
  return platform::DigitoMunicipioIBGE(texto.substr(0, 6)) == Digito(texto[6]);
}

int ValidarCodigoPais(int codigo) {
  // The field holds four digits; anything wider is no country code.
  if (codigo < 0 || codigo > 9999) return -1;
  // Left-pads to four digits so that each weight meets its own position: 132 becomes "0132".
  const std::string texto = "0000" + std::to_string(codigo);
  const std::string ultimos = texto.substr(texto.size() - 4);
  if (!platform::SoDigitos(ultimos)) return -1;
  const int valor = std::stoi(ultimos);
  for (int pais : kPaises)
    if (pais == valor) return 1;
  const int r = (4 * Digito(ultimos[0]) + 3 * Digito(ultimos[1]) + 2 * Digito(ultimos[2])) % 11;
  const int d4 = Digito(ultimos[3]);
  // For 19, padded to "0019", the weighted sum is 2 and the expected digit is 9, so the result is
  // 0; 18 gives -1. With remainder 0 or 1 the subtraction exceeds 9, so the last digit has to be
  // 0.
  if (d4 == 11 - r || (r < 2 && d4 == 0)) return 0;
  return -1;
}

bool ValidarListaServicos(int codigo) {
  const int item = codigo / 100;
  const int sub = codigo % 100;
  if (codigo <= 0) return false;
  for (const auto& f : kServicos)
    if (f.item == item && sub >= f.primeiro && sub <= f.ultimo) return true;
  return false;
}

bool ValidarNumeroRE(std::string_view texto) {
  // An empty text and twelve zeros pass without the year and sequence checks.
  if (texto.empty() || texto == "000000000000") return true;
  if (texto.size() != 12 || !platform::SoDigitos(texto)) return false;
  const int ano = Digito(texto[0]) * 10 + Digito(texto[1]);
  const int atual = AnoAtualDoisDigitos();
  if (ano < atual - 1 || ano > atual + 1) return false;
  // Only "000" fails here, since three digits cannot exceed 999. The seven digits between year and
  // sequence are not checked further.
  const int sequencia = std::stoi(std::string(texto.substr(9, 3)));
  return sequencia >= 1 && sequencia <= 999;
}

bool ValidarDrawback(std::string_view texto) {
  std::string d = platform::SomenteNumeros(texto);
  // The 11-digit form loses its first two digits, leaving a two-digit year in front: "20240000013"
  // becomes "240000013". Its first eight digits sum to 52, which gives the final 3.
  if (d.size() == 11) d.erase(0, 2);
  if (d.size() != 9) return false;
  const int ano = Digito(d[0]) * 10 + Digito(d[1]);
  const int atual = AnoAtualDoisDigitos();
  if (ano < atual - 2 || ano > atual + 2) return false;
  return DigitoPesos2a9(std::string_view(d).substr(0, 8)) == Digito(d[8]);
}

bool ValidarRECOPI(std::string_view texto) {
  const std::string d = platform::SomenteNumeros(texto);
  if (d.size() != 20) return false;
  // The second check digit also covers the first, so both prefixes are computed over the text as
  // given.
  return DigitoPesosCrescentes(std::string_view(d).substr(0, 18)) == Digito(d[18]) &&
         DigitoPesosCrescentes(std::string_view(d).substr(0, 19)) == Digito(d[19]);
}

bool ValidarNVE(std::string_view texto) {
  if (texto.size() != 6) return false;
  // Plain ASCII ranges keep the result independent of the locale and refuse accented letters.
  auto letra = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  return letra(texto[0]) && letra(texto[1]) && platform::SoDigitos(texto.substr(2));
}

bool ValidarISUF(std::string_view texto) {
  const std::string d = platform::SomenteNumeros(texto);
  if (d.size() < 9) return false;
  int soma = 0;
  for (int i = 0; i < 9; ++i) soma += Digito(d[static_cast<std::size_t>(i)]) * (9 - i);
  int dv = 11 - soma % 11;
  if (dv > 9) dv = 0;
  return dv == Digito(d[8]);
}

bool ValidarModeloNFRef(int modelo, TdocVersaoDF versao) {
  // Relies on the layout versions being declared in ascending order.
  if (versao >= TdocVersaoDF::ve400) return modelo == 1 || modelo == 2;
  return modelo == 1;
}

bool ValidarCNPJ(std::string_view cnpj) {
  return Documento(platform::TBalcValTipoDocto::docCNPJ, cnpj);
}

bool ValidarCPF(std::string_view cpf) {
  return Documento(platform::TBalcValTipoDocto::docCPF, cpf);
}

bool ValidarCNPJouCPF(std::string_view documento) {
  // Counts digits rather than characters, so a punctuated CPF of 14 characters still goes to the
  // CPF check. Empty input goes there too.
  return platform::SomenteNumeros(documento).size() > 11 ? ValidarCNPJ(documento)
                                                         : ValidarCPF(documento);
}

bool ValidarIE(std::string_view ie, std::string_view uf) {
  // The state goes along as the extra argument of the platform check.
  return Documento(platform::TBalcValTipoDocto::docInscEstadual, ie, uf);
}

bool ValidarGTIN(std::string_view gtin) {
  return Documento(platform::TBalcValTipoDocto::docGTIN, gtin);
}

// Separate from ValidarGTIN: neither calls the other, so a caller that wants both checks calls
// both.
bool ValidarPrefixoGTIN(std::string_view gtin) {
  return Documento(platform::TBalcValTipoDocto::docPrefixoGTIN, gtin);
}

}  // namespace fiscal
