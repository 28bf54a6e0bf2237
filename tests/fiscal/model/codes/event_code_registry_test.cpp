/*
 * Checks a registry that maps a document kind, whatever its letter case, to the function that
 * reads its event codes. The registrations are shared by the whole test program, so a kind added
 * in one test stays for the next. NFe is there without any call from here, and CTe must stay
 * unregistered for the last test to hold.
 */
#include <gtest/gtest.h>

#include "fiscal/model/codes/event_code_registry.h"

namespace fiscal {
namespace {

TBalcTipoEvento SempreCCe(bool& ok, std::string_view) {
  ok = true;
  return TBalcTipoEvento::teCCe;
}

TBalcTipoEvento SempreEncerramento(bool& ok, std::string_view) {
  ok = true;
  return TBalcTipoEvento::teEncerramento;
}

TEST(EventCodeRegistry, NFeParserIsRegisteredAtStartUp) {
  struct Row {
    const char* kind;
    const char* code;
    TBalcTipoEvento value;
    bool ok;
  };
  const Row rows[] = {
      {"NFe", "110112", TBalcTipoEvento::teCancSubst, true},
      {"nfe", "110111", TBalcTipoEvento::teCancelamento, true},
      {"NFE", "210210", TBalcTipoEvento::teManifDestCiencia, true},
      {"NFe", "110113", TBalcTipoEvento::teNaoMapeado, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.kind) + " " + row.code);
    // Starting from the opposite value proves that the call writes the flag.
    bool ok = !row.ok;
    EXPECT_EQ(StrToTpEventoDFe(ok, row.code, row.kind), row.value);
    EXPECT_EQ(ok, row.ok);
  }
}

TEST(EventCodeRegistry, FirstRegistrationOfAKindStays) {
  // Had this call replaced the parser, 110111 would come back as teCCe.
  RegistrarStrToTpEventoDFe(SempreCCe, "nfe");
  bool ok = false;
  EXPECT_EQ(StrToTpEventoDFe(ok, "110111", "NFe"), TBalcTipoEvento::teCancelamento);
  EXPECT_TRUE(ok);
}

TEST(EventCodeRegistry, NewKindIsFoundInAnyCase) {
  RegistrarStrToTpEventoDFe(SempreEncerramento, "MDFe");
  bool ok = false;
  EXPECT_EQ(StrToTpEventoDFe(ok, "qualquer", "mdfe"), TBalcTipoEvento::teEncerramento);
  EXPECT_TRUE(ok);
}

TEST(EventCodeRegistry, UnregisteredKindLeavesTheFlagAlone) {
  for (const bool before : {true, false}) {
    bool ok = before;
    EXPECT_EQ(StrToTpEventoDFe(ok, "110111", "CTe"), TBalcTipoEvento::teNaoMapeado);
    EXPECT_EQ(ok, before);
  }
}

}  // namespace
}  // namespace fiscal
