// The table's own field and index definitions: the framework's attributes
// plus what the engine stores (default, minimum and maximum values,
// description, character case, compression; index compression and key
// statistics). CreateTable and AlterTable write them to the engine; an
// open table reads them back.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/storage/field_definition.h"
#include "engine/core/storage/index_definition.h"
#include "platform/dataset/collection.h"
#include "platform/dataset/field.h"
#include "platform/dataset/field_defs.h"
#include "platform/dataset/field_types.h"

namespace rovida {

class TROVIDATable;

class TROVIDAFieldDef : public platform::TCollectionItem {
 public:
  const char* ClassName() const override { return "TROVIDAFieldDef"; }
  std::uint32_t FieldNo() const noexcept { return FFieldNo; }
  void SetFieldNo(std::uint32_t Value) noexcept { FFieldNo = Value; }
  const std::string& Name() const noexcept { return FName; }
  void SetName(const std::string& Value);
  platform::TFieldType DataType() const noexcept { return FDataType; }
  // Also resets Size to the type's default size.
  void SetDataType(platform::TFieldType Value);
  std::uint32_t Size() const noexcept { return FSize; }
  // "Invalid field size" for a size the type cannot have.
  void SetSize(std::uint32_t Value);
  platform::TFieldAttributes Attributes() const noexcept { return FAttributes; }
  void SetAttributes(platform::TFieldAttributes Value);
  bool Required() const noexcept { return (FAttributes & platform::faRequired) != 0; }
  void SetRequired(bool Value);
  const std::string& DefaultValue() const noexcept { return FDefaultValue; }
  void SetDefaultValue(const std::string& Value) { FDefaultValue = Value; }
  const std::string& MinValue() const noexcept { return FMinValue; }
  void SetMinValue(const std::string& Value) { FMinValue = Value; }
  const std::string& MaxValue() const noexcept { return FMaxValue; }
  void SetMaxValue(const std::string& Value) { FMaxValue = Value; }
  const std::string& Description() const noexcept { return FDescription; }
  void SetDescription(const std::string& Value) { FDescription = Value; }
  TFieldCharCase CharCase() const noexcept { return FCharCase; }
  void SetCharCase(TFieldCharCase Value) noexcept { FCharCase = Value; }
  std::uint8_t Compression() const noexcept { return FCompression; }
  void SetCompression(std::uint8_t Value) noexcept { FCompression = Value; }
  std::string DisplayName() const override { return FName; }

  void Assign(const platform::TCollectionItem& Source) override;
  void AssignTo(platform::TFieldDef& Dest) const;
  // A field of the definition's class for the table; the definition's name
  // when FieldName is empty.
  platform::TField& CreateField(platform::TDataSet& DataSet, const std::string& FieldName = {});

  // The engine's field definition, and the definition from one.
  TFieldDefinition ToEngine() const;
  void FromEngine(const TFieldDefinition& Definition);

  // Size rules of the framework's field types.
  static std::uint32_t DefaultSize(platform::TFieldType Type);
  static void CheckSize(platform::TFieldType Type, std::uint32_t Size);

 private:
  std::uint32_t FFieldNo = 0;
  std::string FName;
  std::uint32_t FSize = 0;
  platform::TFieldType FDataType = platform::TFieldType::ftUnknown;
  platform::TFieldAttributes FAttributes = 0;
  std::string FDefaultValue, FMinValue, FMaxValue, FDescription;
  TFieldCharCase FCharCase = TFieldCharCase::fcNoChange;
  std::uint8_t FCompression = 0;
};

class TROVIDAFieldDefs : public platform::TOwnedCollection<TROVIDAFieldDef> {
 public:
  explicit TROVIDAFieldDefs(TROVIDATable* Table) : FTable(Table) {}
  TROVIDATable* Table() const noexcept { return FTable; }
  TROVIDAFieldDef& AddFieldDef() { return TOwnedCollection<TROVIDAFieldDef>::Add(); }
  TROVIDAFieldDef& InsertFieldDef(int InsertPos) { return TOwnedCollection<TROVIDAFieldDef>::Insert(InsertPos); }
  // "Field name missing" for an empty name; a failed step leaves the list
  // as it was.
  TROVIDAFieldDef& Add(const std::string& Name, platform::TFieldType DataType, std::uint32_t Size = 0,
                       bool Required = false, const std::string& DefaultValue = {}, const std::string& MinValue = {},
                       const std::string& MaxValue = {}, const std::string& Description = {},
                       TFieldCharCase CharCase = TFieldCharCase::fcNoChange, std::uint8_t Compression = 0);
  TROVIDAFieldDef& Add(std::uint32_t FieldNo, const std::string& Name, platform::TFieldType DataType,
                       std::uint32_t Size = 0, bool Required = false, const std::string& DefaultValue = {},
                       const std::string& MinValue = {}, const std::string& MaxValue = {},
                       const std::string& Description = {}, TFieldCharCase CharCase = TFieldCharCase::fcNoChange,
                       std::uint8_t Compression = 0);
  TROVIDAFieldDef& Insert(int InsertPos, std::uint32_t FieldNo, const std::string& Name,
                          platform::TFieldType DataType, std::uint32_t Size = 0, bool Required = false);
  TROVIDAFieldDef* FindDef(const std::string& Name) const;
  // "Field '%s' not found" when absent.
  TROVIDAFieldDef& Find(const std::string& Name) const;
  // Has the table read its structure again when the definitions are not
  // up to date.
  void Update();

 protected:
  void Update(platform::TCollectionItem* Item) override;

 private:
  TROVIDATable* FTable;
};


class TROVIDAIndexDef : public platform::TCollectionItem {
 public:
  const char* ClassName() const override { return "TROVIDAIndexDef"; }
  const std::string& Name() const noexcept { return FName; }
  void SetName(const std::string& Value) { FName = Value; }
  // The key field names separated by ";" (empty for an expression index).
  std::string Fields() const;
  const std::string& FieldExpression() const noexcept { return FFieldExpression; }
  void SetFields(const std::string& Value);
  const std::string& DescFields() const noexcept { return FDescFields; }
  void SetDescFields(const std::string& Value);
  platform::TIndexOptions Options() const noexcept { return FOptions; }
  void SetOptions(platform::TIndexOptions Value);
  TIndexCompression Compression() const noexcept { return FCompression; }
  void SetCompression(TIndexCompression Value) noexcept { FCompression = Value; }
  bool NoKeyStatistics() const noexcept { return FNoKeyStatistics; }
  void SetNoKeyStatistics(bool Value) noexcept { FNoKeyStatistics = Value; }
  std::string DisplayName() const override;
  void Assign(const platform::TCollectionItem& Source) override;
  void AssignTo(platform::TIndexDef& Dest) const;

 private:
  std::string FName;
  std::string FFieldExpression;
  std::string FDescFields;
  platform::TIndexOptions FOptions = 0;
  TIndexCompression FCompression = TIndexCompression::icNone;
  bool FNoKeyStatistics = false;
};

class TROVIDAIndexDefs : public platform::TOwnedCollection<TROVIDAIndexDef> {
 public:
  explicit TROVIDAIndexDefs(TROVIDATable* Table) : FTable(Table) {}
  TROVIDAIndexDef& AddIndexDef() { return TOwnedCollection<TROVIDAIndexDef>::Add(); }
  // "Duplicate index name '%s'" for a name already there.
  TROVIDAIndexDef& Add(const std::string& Name, const std::string& Fields, platform::TIndexOptions Options,
                       const std::string& DescFields = {}, TIndexCompression Compression = TIndexCompression::icNone,
                       bool NoKeyStatistics = false);
  TROVIDAIndexDef* FindDef(const std::string& Name) const;
  TROVIDAIndexDef& Find(const std::string& Name) const;
  TROVIDAIndexDef& FindIndexForFields(const std::string& Fields);
  // An index on exactly these fields, else one whose fields begin with
  // them; descending and expression indexes do not count.
  TROVIDAIndexDef* GetIndexForFields(const std::string& Fields, bool CaseInsensitive);
  bool Updated() const noexcept { return FUpdated; }
  void SetUpdated(bool Value) noexcept { FUpdated = Value; }
  void Update();

 protected:
  void Update(platform::TCollectionItem* Item) override;

 private:
  TROVIDATable* FTable;
  bool FUpdated = false;
};

}  // namespace rovida
