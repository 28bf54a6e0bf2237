/*
 * Copies a server result into a local table. An empty twin is created from the remote field
 * definitions, then rows arrive in blocks and each is rebuilt field by field in one reused local
 * buffer before it is appended. BLOB values take a separate path, since they are fetched through
 * the source cursor instead of being read from the row image. If any step fails, the target cursor
 * is destroyed before the exception travels on.
 */
#include "engine/client/remotedata/remote_result_copy.h"

#include <array>
#include <cstring>
#include <vector>

#include "engine/client/remotedata/remote_cursor.h"
#include "engine/core/base/error_codes.h"
#include "engine/core/storage/index_definition.h"
#include "engine/cursor/data_cursor.h"
#include "engine/cursor/records/blob_buffer.h"

namespace rovida {

namespace {

// A field starts with a flag byte, 0 meaning null, and its value follows: at Offset 10 the flag is
// byte 10 and the value begins at byte 11.
bool IsNull(const TFieldDefinition& Field, const std::uint8_t* Record) { return Record[Field.Offset] == 0; }

void CopyRow(TRemoteCursor& Source, TDataCursor& Target, const std::uint8_t* Remote, std::uint8_t* Local) {
  Target.InitRecord(Local);
  for (const TFieldDefinition& from : Source.Info().Fields) {
    if (from.ExpressionField) continue;
    const auto number = static_cast<std::uint16_t>(from.FieldNum);
    // Fields are paired by number, not by position, and one the target lacks is skipped.
    const TFieldDefinition* to = Target.GetFieldDefinition(number);
    if (to == nullptr) continue;
    if (from.DataType == kDataTypeBlob) {
      if (IsNull(from, Remote)) {
        Target.PutField(number, Local, nullptr);
        continue;
      }
      const std::string value = Source.ReadBlob(number, Remote);
      std::int32_t size = 0;
      Target.OpenBlob(number, Local, kBlobOpenWrite, false, false, size);
      Target.TruncateBlob(number, Local, false, 0);
      // An empty but non-null BLOB is opened and truncated without a write, which keeps it apart
      // from the null case above.
      if (!value.empty()) Target.PutBlob(number, Local, false, 0, value.data(), static_cast<std::int32_t>(value.size()));
      continue;
    }
    // Values are copied as raw bytes, so a field of another size is left as InitRecord set it.
    if (from.DataSize != to->DataSize) continue;
    if (IsNull(from, Remote)) {
      Target.PutField(number, Local, nullptr);
      continue;
    }
    Target.PutField(number, Local, Remote + from.Offset + 1, true);
  }
}

}  // namespace

TDataCursor& CreateLocalTwin(const TRemoteTableInfo& Info, TDataDirectory& Directory, const std::string& Table) {
  std::vector<TFieldDefinition> fields = Info.Fields;
  std::array<TIndexDefinition, kIndexDefinitionSlots> indexes{};
  TDataCursor& target = TDataCursor::Create(Directory);
  try {
    target.SetTableName(Table);
    target.SetExclusive(true);
    target.CreateTable(Info.Header.LocaleID, 1, 0, false, "", "", 4096, 1024, 0, nullptr, TCharSet{}, TCharSet{},
                       true, static_cast<std::uint16_t>(fields.size()), fields, 0, indexes, true);
    if (!target.IsOpen()) target.OpenCursor();
  } catch (...) {
    target.Destroy();
    throw;
  }
  return target;
}

TDataCursor& CopyRemoteRows(TRemoteCursor& Source, TDataDirectory& Directory, const std::string& Table,
                            std::int32_t BlockSize) {
  TDataCursor& target = CreateLocalTwin(Source.Info(), Directory, Table);
  try {
    std::vector<std::uint8_t> local(target.RecordSize(), 0);
    TRemoteCursor::TBlock block = Source.ReadFirstBlock(BlockSize);
    while (true) {
      for (std::int32_t i = 0; i < block.Count; ++i) {
        CopyRow(Source, target, block.Record(i, Source.RecordSize()), local.data());
        target.AppendRecord(local.data());
        target.CancelAllBlobs(local.data());
      }
      // A short block marks the end: 600 rows at 256 a block come as 256, 256 and 88, and 88 stops
      // the loop. With exactly 512 rows, unless Result ends it sooner, a third block of 0 does.
      if (block.Result != 0 || block.Count < BlockSize) break;
      block = Source.ReadNextBlock(BlockSize);
    }
  } catch (...) {
    target.Destroy();
    throw;
  }
  return target;
}

}  // namespace rovida
