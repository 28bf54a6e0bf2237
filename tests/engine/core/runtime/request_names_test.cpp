// Names of the wire protocol's request codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>

#include "engine/core/runtime/data_engine.h"

namespace rovida {
namespace {

// Every name is a "REQUEST_" constant of its own; the protocol has 153 of
// them, from 0 to 1360.
TEST(RequestNames, EachKnownCodeHasItsOwnRequestName) {
  TDataEngine engine;
  std::set<std::string> names;
  // The bounds start at opposite ends, so the first named code sets both.
  std::uint16_t lowest = 65535;
  std::uint16_t highest = 0;
  // The counter is wider than a code because a 16-bit one would wrap from 65535 to 0 and never end
  // the loop.
  for (std::uint32_t code = 0; code <= 65535; ++code) {
    const std::string name = engine.TranslateRequestConstant(static_cast<std::uint16_t>(code));
    if (name.empty()) continue;
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(name.rfind("REQUEST_", 0), 0u) << code;
    EXPECT_EQ(name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ_"), std::string::npos) << code;
    EXPECT_TRUE(names.insert(name).second) << name << " names two codes";
    lowest = std::min<std::uint16_t>(lowest, static_cast<std::uint16_t>(code));
    highest = std::max<std::uint16_t>(highest, static_cast<std::uint16_t>(code));
  }
  // The set holds one entry per named code only while every insert above succeeds, so this count
  // relies on the names being distinct.
  EXPECT_EQ(names.size(), 153u);
  EXPECT_EQ(lowest, 0);
  EXPECT_EQ(highest, 1360);
}

// Codes the server's request handlers and callbacks name.
TEST(RequestNames, CodesOfTheWireProtocol) {
  TDataEngine engine;
  const struct {
    std::uint16_t code;
    const char* name;
  } known[] = {
      {0, "REQUEST_CONNECTPARAMS"},    {1, "REQUEST_PING"},
      {131, "REQUEST_BACKUP"},         {133, "REQUEST_RESTORE"},
      {150, "REQUEST_OPENCURSOR"},     {250, "REQUEST_GETNEXTRECORD"},
      {260, "REQUEST_GETPRIORRECORD"}, {640, "REQUEST_OPENBLOB"},
      {780, "REQUEST_CALLBACKRESPONSE"}, {1360, "REQUEST_DELETERECORDBLOCK"},
  };
  for (const auto& row : known) EXPECT_EQ(engine.TranslateRequestConstant(row.code), row.name);
}

// Several of these sit right beside known codes: 2 after 1, 134 after 133, and 1361 just past the
// highest, 1360. A gap must give an empty name, not a neighbour's.
TEST(RequestNames, UnknownCodesAreEmpty) {
  TDataEngine engine;
  for (std::uint16_t code : {2, 9, 11, 134, 840, 1361, 1370, 65535})
    EXPECT_EQ(engine.TranslateRequestConstant(code), "") << code;
}

}  // namespace
}  // namespace rovida
