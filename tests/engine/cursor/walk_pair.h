// Two walks over one table of codes (Code, field 1, the primary key; Name,
// field 2) compared step by step, one taking a fast path and one the
// general steps, while a third cursor changes the records just ahead of
// them.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/runtime/data_engine.h"
#include "engine/core/tables/data_directory.h"
#include "engine/cursor/data_cursor.h"

namespace rovida::testing_support {

// The engine's data cache size, given back when the scope ends.
class TDataCacheScope {
 public:
  TDataCacheScope() : FBytes(GetDataEngine().MaxDataBufferSize()) {}
  ~TDataCacheScope() { GetDataEngine().SetMaxDataBufferSize(FBytes); }
  TDataCacheScope(const TDataCacheScope&) = delete;
  TDataCacheScope& operator=(const TDataCacheScope&) = delete;
  // The size at the start, then a small one that the table outgrows.
  std::vector<std::int32_t> Sizes() const { return {FBytes, 8 << 20}; }

 private:
  std::int32_t FBytes;
};

// A cursor of its own on the codes table, in the order of IndexPos.
inline TDataCursor& OpenCodes(TDataDirectory& Directory, std::uint8_t IndexPos) {
  TDataCursor& cursor = TDataCursor::Create(Directory);
  cursor.SetTableName("codes");
  cursor.OpenCursor();
  cursor.SetIndexPos(IndexPos);
  return cursor;
}

inline std::vector<std::uint8_t> CodeRecord(TDataCursor& C, std::int32_t Code) {
  std::vector<std::uint8_t> record(C.RecordSize());
  C.InitRecord(record.data());
  C.PutField(1, record.data(), &Code);
  return record;
}

inline std::int32_t CodeIn(TDataCursor& C, const std::vector<std::uint8_t>& Record) {
  std::int32_t code = 0;
  bool blank = false;
  C.GetField(1, Record.data(), &code, blank);
  return code;
}

inline std::string NameIn(TDataCursor& C, const std::vector<std::uint8_t>& Record) {
  std::array<char, 21> name{};
  bool blank = false;
  C.GetField(2, Record.data(), name.data(), blank);
  return std::string(name.data());
}

// What Other does to the record of a code ahead of the walks.
enum class TAheadChange { Delete, Rename, MoveTo, Replace };

// Deletes, renames, gives the code NewCode or deletes and adds again as a
// record of its own the record of Code, when Other finds it.
inline void ChangeAhead(TDataCursor& Other, TAheadChange What, std::int32_t Code, std::int32_t NewCode = 0) {
  std::vector<std::uint8_t> key = CodeRecord(Other, Code);
  std::vector<std::uint8_t> found(Other.RecordSize());
  if (!Other.Find(false, key.data(), 1, false, 0, found.data())) return;
  if (What == TAheadChange::Delete || What == TAheadChange::Replace) {
    Other.DeleteRecord(found.data());
    if (What == TAheadChange::Replace) Other.AppendRecord(key.data());
    return;
  }
  bool held = false;
  ASSERT_EQ(Other.GetCurrentRecordForChange(found.data(), held), 0);
  if (What == TAheadChange::Rename) {
    const std::string name = "renamed-" + std::to_string(Code);
    Other.PutField(2, found.data(), name.c_str());
  } else {
    Other.PutField(1, found.data(), &NewCode);
  }
  Other.ModifyRecord(found.data());
}

// Walks Fast and General forwards from their begins together: the same
// answer, code and name at every step, and the same logical number when
// SameNumbers. After each step Ahead(Steps, Code) may change the records
// ahead, Code the one both stand on; every 199th step both step back and
// forth again. Steps counts the steps; past the end both step back onto
// the same last record.
template <class TAhead>
void WalkTogether(TDataCursor& Fast, TDataCursor& General, bool SameNumbers, std::int32_t& Steps, TAhead&& Ahead) {
  std::vector<std::uint8_t> a(Fast.RecordSize());
  std::vector<std::uint8_t> b(General.RecordSize());
  Fast.SetToBegin();
  General.SetToBegin();
  Steps = 0;
  for (;;) {
    const std::uint16_t code = Fast.GetNextRecord(a.data());
    ASSERT_EQ(code, General.GetNextRecord(b.data())) << Steps;
    if (code != 0) break;
    ++Steps;
    ASSERT_EQ(CodeIn(Fast, a), CodeIn(General, b)) << Steps;
    ASSERT_EQ(NameIn(Fast, a), NameIn(General, b)) << Steps;
    if (SameNumbers) {
      ASSERT_EQ(Fast.RecordNumber(), General.RecordNumber()) << Steps;
    }
    Ahead(Steps, CodeIn(Fast, a));
    if (Steps % 199 == 100) {
      ASSERT_EQ(Fast.GetPriorRecord(a.data()), General.GetPriorRecord(b.data()));
      ASSERT_EQ(CodeIn(Fast, a), CodeIn(General, b));
      ASSERT_EQ(Fast.GetNextRecord(a.data()), General.GetNextRecord(b.data()));
      ASSERT_EQ(CodeIn(Fast, a), CodeIn(General, b));
    }
  }
  ASSERT_EQ(Fast.GetPriorRecord(a.data()), 0);
  ASSERT_EQ(General.GetPriorRecord(b.data()), 0);
  EXPECT_EQ(CodeIn(Fast, a), CodeIn(General, b));
}

}  // namespace rovida::testing_support
