// The waiting writes of an UPDATE's rows, their digests taken together.
#include "engine/sql/exec/update_batch.h"

#include <cstring>

#include "engine/core/storage/record_header.h"
#include "engine/cursor/data_cursor.h"
#include "engine/sql/exec/query_operations.h"
#include "engine/sql/statement/data_query.h"
#include "engine/sql/statement/statement_items.h"

namespace rovida {

namespace {

// What a value may use and still read nothing a write of another row
// changes: the row's fields, constants, parameters and the functions of
// values alone.
bool ReadsOnlyItsRow(const TExpToken* Node) {
  // A missing child reads nothing, which ends the recursion.
  if (Node == nullptr) return true;
  switch (Node->FTokenOperator) {
    case eoSUM:
    case eoRUNSUM:
    case eoCOUNT:
    case eoMIN:
    case eoMAX:
    case eoAVG:
    case eoSTDDEV:
    case eoSUBIN:
    case eoNOTSUBIN:
    case eoTEXTSEARCH:
    case eoTEXTOCCURS:
    case eoLASTAUTOINC:
    case eoIDENTCURRENT:
    case eoCUSTOMFUNC:
    case eoSUBEXISTS:
    case eoNOTSUBEXISTS:
      return false;
    default:
      break;
  }
  // An operator outside the known range is refused, since nothing here tells what it reads.
  if (static_cast<int>(Node->FTokenOperator) >= kExpOperatorCount) return false;
  if (!ReadsOnlyItsRow(Node->LeftExpToken()) || !ReadsOnlyItsRow(Node->RightExpToken())) return false;
  for (std::int32_t i = 0; i < Node->ArgumentCount(); ++i)
    if (!ReadsOnlyItsRow(Node->GetArgument(i))) return false;
  return true;
}

}  // namespace

bool UpdateRowsMayWait(TDataQuery& Q, TDataCursor& Cursor) {
  // A single source table without sub-queries is the least that makes each row independent of the
  // others.
  if (!Q.FSubQueries.empty() || Q.FSourceTables.size() != 1 || !Cursor.TakesGivenDigests()) return false;
  for (const auto& value : Q.FUpdateValues)
    if (!ReadsOnlyItsRow(value->FExpressionTokens.get())) return false;
  return true;
}

// One buffer holds all sixteen images: with records of 200 bytes, row 3 starts at byte 600.
TWaitingUpdates::TWaitingUpdates(TDataCursor& Cursor)
    : FCursor(Cursor),
      FRecordSize(static_cast<std::size_t>(Cursor.RecordSize())),
      FHashedSize(static_cast<std::size_t>(Cursor.PhysicalRecordSize() - kRecordHeaderSize)),
      FImages(kRows * FRecordSize) {}

// The caller must not add to a full group, as there is no check here. Record and the cursor's
// fetch note are copied now because the walk moves on before the write.
void TWaitingUpdates::Add(std::int32_t Number, const std::uint8_t* Record) {
  std::memcpy(Image(FCount), Record, FRecordSize);
  FFetched[FCount] = FCursor.FetchedRecord();
  FNumbers[FCount++] = Number;
}

void TWaitingUpdates::TakeDigests(std::size_t Count) {
  // The header is left out of the hash. Digest i belongs to image i, the pairing WriteRow relies
  // on.
  const std::uint8_t* hashed[kRows];
  for (std::size_t i = 0; i < Count; ++i) hashed[i] = Image(i) + kRecordHeaderSize;
  MD5DigestsOfBuffers(hashed, Count, FHashedSize, FDigests);
}

bool TWaitingUpdates::WritesInPlace() const { return FCursor.TakenWritesInPlace(); }

// Needs TakeDigests first. Write has already set FCount to zero, but the rows stay in the arrays
// until the next Add overwrites them.
void TWaitingUpdates::WriteRow(std::size_t Row, bool InPlace) {
  FCursor.ModifyTakenRecord(FNumbers[Row], Image(Row), FDigests[Row], FFetched[Row], InPlace);
}

}  // namespace rovida
