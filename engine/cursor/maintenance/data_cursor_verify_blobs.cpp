// TDataCursor: the BLOB fields of a slot and the block chain of each value
// as verification and repair see them. Every walk is bounded: a block met
// twice ends it, so a chain that loops cannot hold the run.
#include <algorithm>
#include <string>
#include <unordered_set>

#include "engine/core/storage/blob_block.h"
#include "engine/core/base/engine_error.h"
#include "engine/core/base/little_endian.h"
#include "engine/cursor/data_cursor.h"
#include "engine/cursor/records/data_cursor_block_hold.h"
#include "engine/cursor/maintenance/data_cursor_repair_run.h"

namespace rovida {

void TDataCursor::RepairBlobFields(TRepairRun& Run, std::uint8_t* RecordBuffer,
                                   std::int32_t RecordNumber, bool& Changed) {
  TDataTable& table = OpenTable();
  if (!table.HasBlobFields()) return;
  const std::int32_t id = GetRecordID(RecordBuffer);
  for (std::int32_t pos = 1; pos <= table.FieldCount(); ++pos) {
    const TFieldDefinition* field = table.GetFieldDefinitionByPos(pos);
    if (field == nullptr || field->DataType != kDataTypeBlob) continue;
    std::uint8_t* slot = RecordBuffer + field->Offset;
    std::int32_t first = GetLittleEndian<std::int32_t>(slot + 1);
    if (first == 0) continue;
    const std::int32_t stored = first;
    if (first < 0 || first > PhysicalBlocksUsed()) {
      if (Run.VerifyOnly) {
        RepairLog("Invalid BLOB offset into BLOB file" + RepairRecordText(RecordNumber, id));
      } else {
        RepairLog("Invalid BLOB offset into BLOB file for physical record # " +
                  std::to_string(RecordNumber) + "(logical record ID of " + std::to_string(id) +
                  "), " + "error fixed");
        first = 0;
      }
      Run.Valid = false;
    } else {
      const auto signature = GetLittleEndian<std::int32_t>(slot + kBlobSignatureOffset);
      if (!VerifyBlobChain(Run.VerifyOnly, first, Run.FixBlobSignatures, id, RecordNumber, signature))
        Run.Valid = false;
    }
    if (Run.VerifyOnly || first == stored) continue;
    PutLittleEndian<std::int32_t>(slot + 1, first);
    // A dropped value leaves the field blank.
    if (first == 0) slot[0] = 0;
    Changed = true;
  }
}

bool TDataCursor::VerifyBlobChain(bool VerifyOnly, std::int32_t& FirstBlock, bool FixBlobSignatures,
                                  std::int32_t RecordID, std::int32_t RecordNumber,
                                  std::int32_t Signature) {
  if (FirstBlock == 0) return true;
  const bool repair = !VerifyOnly;
  const std::string where = RepairRecordText(RecordNumber, RecordID);
  const std::string fixed = repair ? ", error fixed" : "";
  const auto fetch = [this](std::int32_t Number, std::int32_t ReadAhead) {
    TBlock* block = nullptr;
    // An exclusive table never asks for a fetch again; one more try is cheap.
    if ((!GetBlockForCursor(Number, true, block, ReadAhead) &&
         !GetBlockForCursor(Number, true, block, ReadAhead)) ||
        block == nullptr)
      RaiseCursorError(ROVIDA_MEMOCORRUPT);
    return block;
  };

  TBlockHold first(*this);
  first.Reset(fetch(FirstBlock, 1));
  if (first->Signature() != Signature) {
    if (!FixBlobSignatures) {
      RepairLog("Invalid BLOB offset in BLOB file" + where + fixed);
      if (repair) FirstBlock = 0;
      return false;
    }
    if (repair) first->SetSignature(Signature);
  }
  const std::int32_t total = first->TotalLength();
  const std::int32_t area = BlobBlockBufferSize();
  std::int32_t done = 0;
  if (repair) first->SetPrevNumber(0);

  bool sound = true;
  bool size_logged = false;
  std::unordered_set<std::int32_t> visited{FirstBlock};
  TBlockHold later(*this);
  TBlock* current = first.Get();
  // Ends the walk at the current block, cutting the chain there.
  const auto cut = [&](const char* Line) {
    RepairLog(Line + where + fixed);
    if (repair) current->SetNextNumber(0);
    sound = false;
  };
  if (total > 0) {
    while (current->NextNumber() != 0) {
      if (done < total &&
          current->Length() != static_cast<std::uint16_t>(std::min(area, total - done))) {
        cut("Invalid block size in BLOB file");
        size_logged = true;
        break;
      }
      const std::int32_t next = current->NextNumber();
      if (next < 1 || next > PhysicalBlocksUsed()) {
        cut("Invalid intra-block pointer in BLOB file");
        break;
      }
      if (!visited.insert(next).second) {
        cut("Recursive intra-block pointer in BLOB file");
        break;
      }
      TBlock* fetched = fetch(next, CalcBlobBlockCount(total, done));
      if (done < total) done += current->Length();
      if (repair) fetched->SetPrevNumber(current->Number());
      later.Reset(fetched);
      current = fetched;
    }
  }
  if (done < total) {
    // No block holds more than its data area; the rest never was there.
    if (current->Length() > area) {
      if (!size_logged) RepairLog("Invalid block size in BLOB file" + where + fixed);
      if (repair) current->SetLength(static_cast<std::uint16_t>(area));
      sound = false;
      done += area;
    } else {
      done += current->Length();
    }
  }
  if (done != total) {
    RepairLog("BLOB size mismatch in BLOB file" + where + fixed);
    if (repair) first->SetTotalLength(done);
    sound = false;
  }
  return sound;
}

}  // namespace rovida
