// Changes to the index definition slots of an index file.
#include <algorithm>

#include "engine/core/base/error_codes.h"
#include "engine/core/storage/index_file.h"
#include "engine/core/text/os_collation.h"

namespace rovida {

// The pointer leads to the slot itself, so writing through it changes the definition but sets no
// dirty flag. It stands for a position, not for an index: after DeleteIndex has moved the slots,
// the same position may hold another index.
pIndexDefinition TIndexFile::GetIndexDefinition(std::int32_t IndexPos) {
  CheckSlot(IndexPos);
  return &FIndexDefinitions.Made(static_cast<std::size_t>(IndexPos));
}

// Replaces the definition and zeroes the root page, so the slot no longer leads to the tree built
// under the old definition. DataRootPages is left as it was.
void TIndexFile::SetIndexDefinition(std::int32_t IndexPos, const TIndexDefinition& Buffer) {
  CheckSlot(IndexPos);
  TIndexDefinition& d = FIndexDefinitions[IndexPos];
  d.IndexName = Buffer.IndexName.substr(0, kMaxIndexNameLength);
  d.KeySize = Buffer.KeySize;
  d.KeyDescending = Buffer.KeyDescending;
  d.KeyCaseInsensitive = Buffer.KeyCaseInsensitive;
  d.KeyUnique = Buffer.KeyUnique;
  d.KeyCompressionType = Buffer.KeyCompressionType;
  d.NoKeyStatistics = Buffer.NoKeyStatistics;
  d.KeyFieldCount = Buffer.KeyFieldCount;
  d.KeyFields = Buffer.KeyFields;
  d.KeyDescendingFields = Buffer.KeyDescendingFields;
  d.IndexChanged = false;
  d.EmptySpace.fill(0);
  FHeader.RootPages[IndexPos] = 0;
  FHeader.IsDirty = true;
  FIndexesAreDirty = true;
}

// Changes the name and the field lists but keeps KeySize, KeyFieldCount and the root pages, so the
// existing tree stays in use. The caller must pass fields that still fit those keys. The header is
// not touched, so just the definitions become dirty.
void TIndexFile::UpdateIndexDefinition(std::int32_t IndexPos, const TIndexDefinition& Buffer) {
  CheckSlot(IndexPos);
  TIndexDefinition& d = FIndexDefinitions[IndexPos];
  d.IndexName = Buffer.IndexName.substr(0, kMaxIndexNameLength);
  d.KeyFields = Buffer.KeyFields;
  d.KeyDescendingFields = Buffer.KeyDescendingFields;
  FIndexesAreDirty = true;
}

// Bytes a field takes in a key, one more than its data: DataSize 20 gives 21 and a BCD field 9.
// The result 0 means the field cannot be in a key, which is how WalkKeyFields tells a bad entry.
std::int32_t TIndexFile::KeyFieldLength(std::uint16_t FieldNumber) const {
  if (FieldNumber == kKeyFieldRecordID) return kRecordIDKeyLength;
  if (FieldNumber == kKeyFieldRecordHash) return kRecordHashKeyLength;
  const TFieldDefinition* field = FIndexOwner.FindFieldDefinition(FieldNumber);
  if (!field || field->DataType == kDataTypeBlob) return 0;
  // BCD values enter keys in the 8-byte currency form.
  return (field->DataType == kDataTypeBCD ? 8 : field->DataSize) + 1;
}

// Accepts memo blobs, which KeyFieldLength refuses for ordinary keys.
bool TIndexFile::IsTextKeyField(std::uint16_t FieldNumber) const {
  const TFieldDefinition* field = FIndexOwner.FindFieldDefinition(FieldNumber);
  return field && (field->DataType == kDataTypeString ||
                   (field->DataType == kDataTypeBlob && field->SubType == kSubTypeMemo));
}

bool TIndexFile::FindBlobKeyField(const TIndexDefinition& Definition, std::string& FieldName) const {
  for (const std::uint16_t number : Definition.KeyFields) {
    if (number == 0) break;
    // These two numbers stand for no table field, so they are not looked up.
    if (number == kKeyFieldRecordID || number == kKeyFieldRecordHash) continue;
    const TFieldDefinition* field = FIndexOwner.FindFieldDefinition(number);
    // An unknown field number is passed over here. FieldName is written only when the answer is
    // true.
    if (field && field->DataType == kDataTypeBlob) {
      FieldName = field->FieldName;
      return true;
    }
  }
  return false;
}

void TIndexFile::SetAutoPrimaryIndex() { FIndexDefinitions[0] = AutoPrimaryIndexDefinition(); }

void TIndexFile::AddPrimaryIndex(const TIndexDefinition& NewIndexDefinition) {
  static const std::string kPrimaryName = "Primary";
  // The primary index can be defined while slot 0 holds the automatic one or has a KeySize of 0; a
  // real one must be deleted first. All checks come before the first write, so a refused
  // definition leaves the slot as it was.
  if (!AutoPrimaryIndex() && FIndexDefinitions[0].KeySize != 0)
    RaiseIndexError(ROVIDA_PRIMARYKEYREDEFINE, kPrimaryName);
  if (NewIndexDefinition.KeyFieldCount > kMaxKeyFields) RaiseIndexError(ROVIDA_INDEXLIMIT, kPrimaryName);
  std::string blob_field;
  if (FindBlobKeyField(NewIndexDefinition, blob_field))
    RaiseIndexError(ROVIDA_SEARCHCOLREQD, kPrimaryName, blob_field);
  TIndexDefinition& d = FIndexDefinitions[0];
  // The primary index is stored without a name and as unique, whatever the caller passed, because
  // CheckHeader rejects anything else. "Primary" appears in error messages alone.
  d.IndexName.clear();
  d.KeyUnique = true;
  d.KeySize = NewIndexDefinition.KeySize;
  d.KeyDescending = NewIndexDefinition.KeyDescending;
  d.KeyCaseInsensitive = NewIndexDefinition.KeyCaseInsensitive;
  d.KeyCompressionType = NewIndexDefinition.KeyCompressionType;
  d.NoKeyStatistics = NewIndexDefinition.NoKeyStatistics;
  d.KeyFieldCount = NewIndexDefinition.KeyFieldCount;
  d.KeyFields = NewIndexDefinition.KeyFields;
  d.KeyDescendingFields = NewIndexDefinition.KeyDescendingFields;
  FHeader.RootPages[0] = 0;
  FHeader.DataRootPages[0] = 0;
  FHeader.IsDirty = true;
  FIndexesAreDirty = true;
}

void TIndexFile::AddSecondaryIndex(const TIndexDefinition& NewIndexDefinition) {
  const std::string& name = NewIndexDefinition.IndexName;
  if (FHeader.IndexCount >= kMaxSecondaryIndexes || NewIndexDefinition.KeyFieldCount > kMaxKeyFields)
    RaiseIndexError(ROVIDA_INDEXLIMIT, name);
  if (name.empty()) RaiseIndexError(ROVIDA_INDEXNAMEREQUIRED, name);
  if (!IsValidIndexNameStart(name[0])) RaiseIndexError(ROVIDA_INVALIDINDEXNAME, name);
  // Names are compared trimmed on both sides, as CheckHeader does when it looks for duplicates.
  const std::string trimmed = TrimIndexName(name);
  for (std::int32_t s = 1; s <= FHeader.IndexCount; ++s)
    if (CompareShortText(TrimIndexName(FIndexDefinitions[s].IndexName), trimmed) == 0)
      RaiseIndexError(ROVIDA_INDEXEXISTS, name);
  std::string blob_field;
  if (FindBlobKeyField(NewIndexDefinition, blob_field))
    RaiseIndexError(ROVIDA_SEARCHCOLREQD, name, blob_field);
  // Indexes fill the slots without holes, so the new one goes right after the last: with two
  // present it gets slot 3. The count is raised only after the checks have passed.
  const std::int32_t pos = ++FHeader.IndexCount;
  TIndexDefinition& d = FIndexDefinitions[pos];
  // Starts from defaults, so the members not copied below keep nothing from an earlier use of the
  // slot.
  d = TIndexDefinition{};
  d.IndexName = name.substr(0, kMaxIndexNameLength);
  d.KeySize = NewIndexDefinition.KeySize;
  d.KeyDescending = NewIndexDefinition.KeyDescending;
  d.KeyCaseInsensitive = NewIndexDefinition.KeyCaseInsensitive;
  d.KeyUnique = NewIndexDefinition.KeyUnique;
  d.KeyCompressionType = NewIndexDefinition.KeyCompressionType;
  d.NoKeyStatistics = NewIndexDefinition.NoKeyStatistics;
  d.KeyFieldCount = NewIndexDefinition.KeyFieldCount;
  d.KeyFields = NewIndexDefinition.KeyFields;
  d.KeyDescendingFields = NewIndexDefinition.KeyDescendingFields;
  FHeader.RootPages[pos] = 0;
  FHeader.DataRootPages[pos] = 0;
  FHeader.IsDirty = true;
  FIndexesAreDirty = true;
}

// With AdjustIndexDefinitions a secondary index disappears and later ones move down. Otherwise the
// slot keeps its definition and loses its root page, except that slot 0 goes back to the automatic
// primary index.
void TIndexFile::DeleteIndex(std::int32_t IndexPos, bool AdjustIndexDefinitions) {
  CheckSlot(IndexPos);
  if (AdjustIndexDefinitions && IndexPos >= 1 && IndexPos <= kMaxSecondaryIndexes) {
    // A slot beyond the count holds no index: nothing moves, nothing is lost.
    if (IndexPos <= FHeader.IndexCount) {
      // Definitions and both root arrays share the slot number and must move together. Deleting
      // slot 1 of 3 moves 2 to 1 and 3 to 2, and the count becomes 2.
      for (std::int32_t s = IndexPos; s < kMaxSecondaryIndexes; ++s) {
        FIndexDefinitions[s] = FIndexDefinitions[s + 1];
        FHeader.RootPages[s] = FHeader.RootPages[s + 1];
        FHeader.DataRootPages[s] = FHeader.DataRootPages[s + 1];
      }
      FIndexDefinitions[kMaxSecondaryIndexes] = TIndexDefinition{};
      FHeader.RootPages[kMaxSecondaryIndexes] = 0;
      FHeader.DataRootPages[kMaxSecondaryIndexes] = 0;
      --FHeader.IndexCount;
    }
  } else if (IndexPos != 0 || !AutoPrimaryIndex()) {
    FHeader.RootPages[IndexPos] = 0;
    if (IndexPos == 0) SetAutoPrimaryIndex();
  }
  FHeader.IsDirty = true;
  FIndexesAreDirty = true;
}

// Compares names as given, without trimming. Slot 0 is included, so an empty name matches the
// unnamed primary index.
bool TIndexFile::IndexExists(const std::string& NewName) const {
  for (std::int32_t s = 0; s <= std::min<std::int32_t>(FHeader.IndexCount, kMaxSecondaryIndexes); ++s)
    if (CompareShortText(FIndexDefinitions[s].IndexName, NewName) == 0) return true;
  return false;
}

}  // namespace rovida
