// A stand-in table for the index file: the data and BLOB files' stand-in
// with a page size and field definitions, and a fresh in-memory index file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/storage/index_file.h"
#include "engine/core/storage/index_file_owner.h"
#include "table_files_fixture.h"

namespace rovida::testing_support {

class TStubIndexTable : public TStubTableFiles, public TIndexFileOwner {
 public:
  std::int32_t IndexPageSize() const override { return PageSize; }
  bool Encrypted() const override { return TStubTableFiles::Encrypted(); }
  void Encrypt(void* Buffer, std::int32_t BufferSize) const override {
    TStubTableFiles::Encrypt(Buffer, BufferSize);
  }
  void Decrypt(void* Buffer, std::int32_t BufferSize) const override {
    TStubTableFiles::Decrypt(Buffer, BufferSize);
  }
  const TFieldDefinition* FindFieldDefinition(std::uint16_t FieldNumber) const override {
    for (const auto& f : Fields)
      if (static_cast<std::uint16_t>(f.FieldNum) == FieldNumber) return &f;
    return nullptr;
  }
  void DoLog(TDataCursor* DataCursor, const std::string& Line) override {
    TStubTableFiles::DoLog(DataCursor, Line);
  }

  void AddField(std::int16_t Number, const std::string& Name, std::uint8_t DataType,
                std::uint16_t DataSize, std::uint8_t SubType = 0) {
    TFieldDefinition f;
    f.FieldNum = Number;
    f.FieldName = Name;
    f.DataType = DataType;
    f.SubType = SubType;
    f.DataSize = DataSize;
    Fields.push_back(f);
  }

  std::int32_t PageSize = 1024;
  std::vector<TFieldDefinition> Fields;
};

// Fields 1 "Code" INTEGER, 2 "Name" VARCHAR(20), 3 "Notes" MEMO, 4 "Photo"
// BLOB, 5 "Price" DECIMAL.
inline void AddShopFields(TStubIndexTable& Table) {
  Table.AddField(1, "Code", kDataTypeInteger, 4);
  Table.AddField(2, "Name", kDataTypeString, 21);
  Table.AddField(3, "Notes", kDataTypeBlob, 8, kSubTypeMemo);
  Table.AddField(4, "Photo", kDataTypeBlob, 8, kSubTypeGraphic);
  Table.AddField(5, "Price", kDataTypeBCD, 34);
}

// An index on the listed fields; KeySize as the key size rule gives it.
inline TIndexDefinition MakeIndex(const std::string& Name, std::vector<std::uint16_t> Fields,
                                  std::uint16_t KeySize, bool Unique = false,
                                  std::uint8_t Compression = icNone) {
  TIndexDefinition d;
  d.IndexName = Name;
  d.KeyUnique = Unique;
  d.KeyCompressionType = Compression;
  d.KeySize = KeySize;
  d.KeyFieldCount = static_cast<std::uint8_t>(Fields.size());
  for (std::size_t i = 0; i < Fields.size(); ++i) d.KeyFields[i] = Fields[i];
  return d;
}

inline TIndexDefinition TextIndexDefinition() {
  TIndexDefinition d;
  d.IndexName = kTextIndexName;
  d.KeySize = kTextIndexKeySize;
  d.KeyCompressionType = icFull;
  d.NoKeyStatistics = true;
  return d;
}

// A new in-memory index file with the auto primary index and the text
// index slot, written and open.
inline std::unique_ptr<TIndexFile> NewIndexFile(TStubIndexTable& Table, const std::string& Name) {
  auto file = std::make_unique<TIndexFile>(Table, Table);
  file->SetInMemory(true);
  file->SetFileName(Name);
  file->CreateFile();
  file->SetIndexDefinition(0, AutoPrimaryIndexDefinition());
  file->SetIndexDefinition(kTextIndexPos, TextIndexDefinition());
  file->WriteHeader(true);
  file->WriteIndexDefinitions(true);
  file->InitializeBuffers();
  return file;
}

}  // namespace rovida::testing_support
