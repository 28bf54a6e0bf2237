#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/document_validator.h"
#include "platform/state_registration_validator.h"
#include "platform/text_utils.h"

namespace platform {
namespace {

bool Valida(const std::string& ie, const std::string& uf) {
  return ErroDocumento(TBalcValTipoDocto::docInscEstadual, ie, uf).empty();
}

// Registrations of each state as the state writes them: published examples
// (01.004.823/001-12 AC, 062.307.904/0081 MG, 0321418-40 and
// 18.1.001.0000004-9 PE, 101.62521-3 and 0000000062521-3 RO,
// 29.01.022783-6 TO, 24006628-1 RR, P-01100424.3/002 SP...) and numbers
// built by the state's rule, among them the odd corners: AP's three number
// ranges, GO's remainder 1 inside and outside 10103105..10119997 and
// 11094402 with either digit, BA's module 11 series, MT without its leading
// zeros, the old and new forms of PE, RO and TO. Beside them the same
// numbers with one digit changed.
struct Estado {
  std::string uf;
  std::vector<std::string> validas;
  std::vector<std::string> alteradas;
};

const std::vector<Estado> kEstados = {
    {"AC", {"01.004.823/001-12", "01.132.437/001-11", "01.585.087/590-97"},
           {"01.004.824/001-12", "01.132.438/001-11", "01.585.087/591-97"}},
    {"AL", {"240000048", "240151089", "243127065", "248008536"},
           {"240001048", "240151099", "243128065", "248008546"}},
    {"AP", {"030123459", "030000020", "030170071", "030184993", "030190290"},
           {"030133459", "030010020", "030171071", "130184993", "030191290"}},
    {"AM", {"04.145.871-0", "04.513.646-7", "07.170.272-5"},
           {"04.145.881-0", "04.513.647-7", "07.180.272-5"}},
    {"BA", {"123456-63", "612345-57", "1000003-06", "603907-53", "7739589-61"},
           {"124456-63", "712345-57", "1000103-06", "604907-53", "7739689-61"}},
    {"CE", {"06000001-5", "06953829-8", "06552930-8"},
           {"06010001-5", "06954829-8", "06553930-8"}},
    {"DF", {"07.300001.001-09", "07.563761.562-10", "07.541832.947-03"},
           {"07.400001.001-09", "07.563761.563-10", "07.551832.947-03"}},
    {"ES", {"999.999.99-0", "083.856.31-5", "086.532.39-1", "087.070.07-3"},
           {"990.999.99-0", "093.856.31-5", "086.632.39-1", "087.070.17-3"}},
    {"GO",
     {"10.987.654-7", "11.118.351-0", "15.492.381-8", "20.120.035-0", "10.103.105-1",
      "10.120.003-0", "11.094.402-0", "11.094.402-1"},
     {"10.987.664-7", "21.118.351-0", "15.592.381-8", "20.120.036-0", "10.103.106-1",
      "10.120.103-0", "11.094.412-0", "11.094.403-1"}},
    {"MA", {"12000038-5", "12095008-1", "12802113-6"},
           {"12010038-5", "12095018-1", "12802114-6"}},
    {"MT", {"0013000001-9", "130000019", "137433417", "0063057842-7"},
           {"0013000002-9", "130000029", "138433417", "0163057842-7"}},
    {"MS", {"28.312.345-1", "28.244.430-0", "28.722.036-2", "50.319.099-3"},
           {"28.312.346-1", "29.244.430-0", "29.722.036-2", "50.419.099-3"}},
    {"MG", {"062.307.904/0081", "142.468.757/9000", "931.905.990/8953"},
           {"062.317.904/0081", "142.468.757/0000", "931.905.900/8953"}},
    {"PA", {"15-999999-5", "15-441397-6", "15-018905-2"},
           {"15-909999-5", "15-441307-6", "15-028905-2"}},
    {"PB", {"06000001-5", "16632118-4", "16261289-3"},
           {"06000002-5", "26632118-4", "16261299-3"}},
    {"PR", {"123.45678-50", "862.24279-32", "257.28615-06"},
           {"123.45778-50", "862.24379-32", "257.28715-06"}},
    {"PE", {"0321418-40", "6132737-96", "18.1.001.0000004-9", "18.1.834.7353403-3"},
           {"1321418-40", "6232737-96", "18.1.011.0000004-9", "18.1.834.7353413-3"}},
    {"PI", {"012345679", "197310451", "196168317"},
           {"022345679", "197310461", "196168417"}},
    {"RJ", {"99.999.99-3", "34.295.72-7", "77.451.40-4"},
           {"99.999.90-3", "34.296.72-7", "77.452.40-4"}},
    {"RN", {"20.040.040-1", "20.0.040.040-0", "20.304.075-9", "20.1.010.337-8"},
           {"20.140.040-1", "20.0.040.050-0", "20.304.085-9", "20.1.010.338-8"}},
    {"RS", {"224/3658792", "633/8753078", "406/4533762"},
           {"234/3658792", "633/9753078", "406/4534762"}},
    {"RO", {"101.62521-3", "289.02392-2", "0000000062521-3", "1932121740579-2"},
           {"101.62531-3", "289.12392-2", "0100000062521-3", "1932121740679-2"}},
    {"RR", {"24006628-1", "24001755-6", "24003429-0", "24001360-3"},
           {"24007628-1", "34001755-6", "24003439-0", "24001460-3"}},
    {"SC", {"251.040.852", "250.706.369", "253.046.076"},
           {"252.040.852", "250.806.369", "263.046.076"}},
    {"SP", {"110.042.490.114", "721.973.440.894", "328.369.303.483", "P-01100424.3/002"},
           {"210.042.490.114", "721.973.440.804", "328.369.304.483", "P-01100424.4/002"}},
    {"SE", {"27123456-3", "27580745-2", "27857263-4"},
           {"27133456-3", "27680745-2", "27857363-4"}},
    {"TO", {"29.01.022783-6", "29.022.783-6", "29.01.945807-5", "29.945.807-5", "29.99.036426-4"},
           {"39.01.022783-6", "39.022.783-6", "29.01.955807-5", "29.946.807-5", "29.99.036427-4"}},
};

TEST(StateRegistration, EveryStateAcceptsItsRegistrationsAndRefusesOneDigitChanged) {
  std::set<std::string> estados;
  for (const auto& e : kEstados) {
    estados.insert(e.uf);
    EXPECT_GE(e.validas.size(), 3u) << e.uf;
    for (const auto& ie : e.validas) {
      EXPECT_TRUE(Valida(ie, e.uf)) << e.uf << " " << ie;
      // The state's mask gives back the registration as it was written.
      const std::string digitos = ie[0] == 'P' ? "P" + SomenteNumeros(ie) : SomenteNumeros(ie);
      EXPECT_EQ(FormatarInscricaoEstadual(digitos, e.uf), ie) << e.uf;
      // Any other check digit is refused (11094402 of GO takes 0 or 1; a
      // rural producer of SP has his before the "/").
      const std::size_t dv = ie[0] == 'P' ? ie.find('/') - 1 : ie.size() - 1;
      const bool go_0_ou_1 = e.uf == "GO" && digitos.rfind("11094402", 0) == 0;
      for (char c = '0'; c <= '9'; ++c) {
        if (c == ie[dv] || (go_0_ou_1 && c <= '1')) continue;
        std::string outra = ie;
        outra[dv] = c;
        EXPECT_FALSE(Valida(outra, e.uf)) << e.uf << " " << outra;
      }
    }
    for (const auto& ie : e.alteradas) EXPECT_FALSE(Valida(ie, e.uf)) << e.uf << " " << ie;
  }
  EXPECT_EQ(estados.size(), 27u);
}

TEST(StateRegistration, PrefixesTypesAndLengths) {
  struct Caso {
    const char* ie;
    const char* uf;
  };
  // Each has the check digit its state's rule gives, but a prefix, company
  // type or length the state does not issue.
  const std::vector<Caso> recusadas = {
      {"0730000100109", "AC"},  // DF's 07
      {"0100482300112", "DF"},  // AC's 01
      {"241000041", "AL"},      // company type 1
      {"040123451", "AP"},      // not 03
      {"060000015", "MA"},      {"060000015", "MS"}, {"060000015", "PA"},
      {"120000385", "GO"},      // MA's 12
      {"210400404", "RN"},      {"250066283", "RR"},
      {"29040227836", "TO"},    // company type 04
      {"30000019", "MT"},       {"000130000019", "MT"},  // 8 and 12 digits
      {"032141840", "RO"},      // neither 9-digit old form nor 14 digits
      {"0013000001-9", "SP"},   {"P-01100424.3/002", "RJ"},
      {"1100424300", "SP"},     {"P-0110042430", "SP"},
  };
  for (const auto& c : recusadas) EXPECT_FALSE(Valida(c.ie, c.uf)) << c.uf << " " << c.ie;
  EXPECT_EQ(ErroInscricaoEstadual("241000041", "al"), "Inscrição Estadual inválida para AL");
  EXPECT_EQ(ErroInscricaoEstadual("240000048", "XX"), "UF inválida: XX");
  EXPECT_EQ(ErroInscricaoEstadual("  ", "AL"), "Inscrição Estadual não informada");
}

TEST(StateRegistration, ExemptAndTheStateMask) {
  for (const char* isento : {"ISENTO", "isento", " Isento "}) {
    EXPECT_TRUE(Valida(isento, "MT")) << isento;
    EXPECT_EQ(FormatarInscricaoEstadual(isento, "MT"), Aparar(isento));
  }
  // Through the validator component, with its ignored characters.
  TBalcValidador v;
  v.TipoDocto = TBalcValTipoDocto::docInscEstadual;
  v.Complemento = "MG";
  v.Documento = "0623079040081";
  EXPECT_EQ(v.Formatar(), "062.307.904/0081");
  v.Complemento = "SP";
  v.Documento = "p-011004243/002";
  EXPECT_TRUE(v.Validar()) << v.MsgErro();
  EXPECT_EQ(v.Formatar(), "P-01100424.3/002");
  // Lengths no mask of the state fits, unknown states and other text stay
  // as they were typed.
  EXPECT_EQ(FormatarInscricaoEstadual("1234", "SP"), "1234");
  EXPECT_EQ(FormatarInscricaoEstadual("240000048", "XX"), "240000048");
  EXPECT_EQ(FormatarInscricaoEstadual("24000004 8", "AL"), "240000048");
  EXPECT_EQ(FormatarInscricaoEstadual("RG 12.345", "AL"), "RG 12.345");
  EXPECT_EQ(FormatarInscricaoEstadual("P-0110042", "SP"), "P-0110042");
}

}  // namespace
}  // namespace platform
