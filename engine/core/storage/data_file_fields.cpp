// The field definitions of a data file: stored after the header as one run
// (enciphered as one run when the table is encrypted), held in memory plain.
#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <vector>

#include "engine/core/storage/data_file.h"
#include "engine/core/base/engine_error.h"
#include "engine/core/base/error_codes.h"
#include "engine/core/runtime/file_section.h"
#include "engine/core/storage/record_header.h"

namespace rovida {

namespace {

// Names are mostly written alike where they match (a statement's columns
// looked up on each prepare): equal bytes need no case look-up.
bool SameName(std::string_view A, std::string_view B) {
  return A.size() == B.size() &&
         std::equal(A.begin(), A.end(), B.begin(), [](char a, char b) {
           return a == b || std::toupper(static_cast<unsigned char>(a)) ==
                                std::toupper(static_cast<unsigned char>(b));
         });
}

}  // namespace

void TDataFile::SetFieldDefinitions(std::span<const TFieldDefinition> Definitions) {
  if (Definitions.size() > static_cast<std::size_t>(kMaxFieldCount))
    RaiseTableError(ROVIDA_HEADERCORRUPT);
  ClearFieldDefinitions();
  FFieldDefinitions.reserve(Definitions.size());
  FHeader.FieldCount = static_cast<std::uint16_t>(Definitions.size());
  FHeader.BlobFieldCount = 0;
  MarkHeaderDirty();
  std::int64_t length = kRecordHeaderSize;
  for (const TFieldDefinition& definition : Definitions) {
    FFieldDefinitions.push_back(std::make_unique<TFieldDefinition>(definition));
    if (definition.DataType == kDataTypeBlob) {
      if (FHeader.BlobFieldCount >= kMaxBlobFieldCount) RaiseTableError(ROVIDA_BLOBLIMIT);
      ++FHeader.BlobFieldCount;
    }
    if (!definition.ExpressionField) length += definition.DataSize + 1;
  }
  length = RoundUpRecordLength(length);
  if (length > kMaxRecordLength) RaiseTableError(ROVIDA_RECTOOBIG);
  FHeader.RecordLength = static_cast<std::uint16_t>(length);
  FFieldsAreDirty = true;
}

void TDataFile::ReadFieldDefinitions() {
  const std::int32_t count = FHeader.FieldCount;
  const std::int32_t size = count * kDefinitionBytes;
  std::vector<std::uint8_t> run(static_cast<std::size_t>(size));
  if (size > 0) {
    TFileSectionLock section(*this);
    Seek(kDataHeaderSize, 0);
    Read(run.data(), size, false);
  }
  if (FHeader.Encrypted && size > 0) FTable.Decrypt(run.data(), size);
  ClearFieldDefinitions();
  for (std::int32_t i = 0; i < count; ++i)
    FFieldDefinitions.push_back(std::make_unique<TFieldDefinition>(ReadFieldDefinition(
        std::span<const std::uint8_t, kFieldDefinitionSize>(
            run.data() + static_cast<std::size_t>(i) * kFieldDefinitionSize,
            kFieldDefinitionSize))));
  FFieldsAreDirty = false;
}

bool TDataFile::WriteFieldDefinitions() {
  if (!FFieldsAreDirty) return false;
  const std::int32_t size = static_cast<std::int32_t>(FFieldDefinitions.size()) * kDefinitionBytes;
  // Each definition writes every byte of its slot: the run is not cleared
  // first (a table made for each look-up writes its definitions each time).
  // A few definitions are written on the stack: a run of a kilobyte or more
  // taken from the heap and given back cost more than filling it.
  constexpr std::size_t kStackDefinitions = 8;
  std::array<std::uint8_t, kStackDefinitions * kFieldDefinitionSize> near;
  std::unique_ptr<std::uint8_t[]> far;
  std::uint8_t* run = near.data();
  if (FFieldDefinitions.size() > kStackDefinitions) {
    far = std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(size));
    run = far.get();
  }
  for (std::size_t i = 0; i < FFieldDefinitions.size(); ++i)
    WriteFieldDefinition(*FFieldDefinitions[i],
                         std::span<std::uint8_t, kFieldDefinitionSize>(run + i * kFieldDefinitionSize,
                                                                       kFieldDefinitionSize));
  if (FHeader.Encrypted && size > 0) FTable.Encrypt(run, size);
  {
    TFileSectionLock section(*this);
    Seek(kDataHeaderSize, 0);
    Write(run, size);
  }
  if (FTable.ForceBufferFlush()) Flush();
  FFieldsAreDirty = false;
  return true;
}

TFieldDefinition* TDataFile::GetFieldDefinitionByPos(std::int32_t FieldIndex) const {
  if (FieldIndex == kRecordIDFieldPos) return FRecordIDField.get();
  if (FieldIndex == kRecordHashFieldPos) return FRecordHashField.get();
  if (FieldIndex < 1 || FieldIndex > FieldCount() ||
      FieldIndex > static_cast<std::int32_t>(FFieldDefinitions.size()))
    return nullptr;
  return FFieldDefinitions[static_cast<std::size_t>(FieldIndex - 1)].get();
}

TFieldDefinition* TDataFile::GetFieldDefinitionByNumber(std::int16_t FieldNum) const {
  if (FieldNum == kRecordIDFieldPos) return FRecordIDField.get();
  if (FieldNum == kRecordHashFieldPos) return FRecordHashField.get();
  // Fields are numbered by their place unless the table was restructured:
  // a cursor asks for its key fields at every switch of index.
  if (FieldNum >= 1 && static_cast<std::size_t>(FieldNum) <= FFieldDefinitions.size()) {
    TFieldDefinition* placed = FFieldDefinitions[static_cast<std::size_t>(FieldNum) - 1].get();
    if (placed->FieldNum == FieldNum) {
      placed->FieldPos = FieldNum;
      return placed;
    }
  }
  for (std::size_t i = 0; i < FFieldDefinitions.size(); ++i) {
    if (FFieldDefinitions[i]->FieldNum == FieldNum) {
      FFieldDefinitions[i]->FieldPos = static_cast<std::int16_t>(i + 1);
      return FFieldDefinitions[i].get();
    }
  }
  return nullptr;
}

TFieldDefinition* TDataFile::GetFieldDefinitionByName(std::string_view NameOfField) const {
  const std::int32_t number = GetFieldNumber(NameOfField);
  if (number == 0) return nullptr;
  TFieldDefinition* definition = GetFieldDefinitionByPos(number);
  if (definition && number > 0) definition->FieldPos = static_cast<std::int16_t>(number);
  return definition;
}

std::int32_t TDataFile::GetFieldNumber(std::string_view NameOfField) const {
  if (SameName(NameOfField, FRecordIDField->FieldName)) return kRecordIDFieldPos;
  if (SameName(NameOfField, FRecordHashField->FieldName)) return kRecordHashFieldPos;
  for (std::size_t i = 0; i < FFieldDefinitions.size(); ++i)
    if (SameName(NameOfField, FFieldDefinitions[i]->FieldName)) return static_cast<std::int32_t>(i + 1);
  return 0;
}

void TDataFile::UpdateFieldDefinitionByPos(std::int32_t FieldIndex, const TFieldDefinition& Buffer) {
  if (FieldIndex < 1) return;  // the hidden definitions never change
  TFieldDefinition* definition = GetFieldDefinitionByPos(FieldIndex);
  if (!definition) return;
  FFieldsStamp = NextDefinitionStamp();
  definition->FieldNum = Buffer.FieldNum;
  definition->FieldName = Buffer.FieldName.substr(0, kMaxFieldNameLength);
  definition->SubType = Buffer.SubType;
  definition->Description = Buffer.Description.substr(0, kMaxFieldDescriptionLength);
  definition->Required = Buffer.Required;
  definition->Minimum = Buffer.Minimum.substr(0, kMaxFieldValueTextLength);
  definition->Maximum = Buffer.Maximum.substr(0, kMaxFieldValueTextLength);
  definition->Default = Buffer.Default.substr(0, kMaxFieldValueTextLength);
  FFieldsAreDirty = true;
}

}  // namespace rovida
