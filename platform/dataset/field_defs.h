// The framework's field and index definitions: what a dataset says about
// its columns and indexes before any field object exists.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/dataset/collection.h"
#include "platform/dataset/field_types.h"

namespace platform {

class TDataSet;
class TField;

class TFieldDef : public TCollectionItem {
 public:
  const char* ClassName() const override { return "TFieldDef"; }
  const std::string& Name() const noexcept { return FName; }
  void SetName(const std::string& Value) { FName = Value; }
  TFieldType DataType() const noexcept { return FDataType; }
  void SetDataType(TFieldType Value) noexcept { FDataType = Value; }
  int Size() const noexcept { return FSize; }
  void SetSize(int Value) noexcept { FSize = Value; }
  int Precision() const noexcept { return FPrecision; }
  void SetPrecision(int Value) noexcept { FPrecision = Value; }
  int FieldNo() const noexcept { return FFieldNo; }
  void SetFieldNo(int Value) noexcept { FFieldNo = Value; }
  TFieldAttributes Attributes() const noexcept { return FAttributes; }
  void SetAttributes(TFieldAttributes Value) noexcept { FAttributes = Value; }
  bool Required() const noexcept { return (FAttributes & faRequired) != 0; }
  void SetRequired(bool Value) noexcept;
  bool InternalCalcField() const noexcept { return FInternalCalcField; }
  void SetInternalCalcField(bool Value) noexcept { FInternalCalcField = Value; }
  std::string DisplayName() const override { return FName; }
  void Assign(const TCollectionItem& Source) override;

  // A field object for this definition, owned by the dataset (which binds
  // it); "Field '%s' is of an unknown type" for a type no field serves.
  TField& CreateField(TDataSet& DataSet);

 private:
  std::string FName;
  TFieldType FDataType = TFieldType::ftUnknown;
  int FSize = 0;
  int FPrecision = 0;
  int FFieldNo = 0;
  TFieldAttributes FAttributes = 0;
  bool FInternalCalcField = false;
};

class TFieldDefs : public TOwnedCollection<TFieldDef> {
 public:
  explicit TFieldDefs(TDataSet* DataSet) : FDataSet(DataSet) {}
  TDataSet* DataSet() const noexcept { return FDataSet; }
  TFieldDef& AddFieldDef() { return TOwnedCollection<TFieldDef>::Add(); }
  TFieldDef& Add(const std::string& Name, TFieldType DataType, int Size = 0, bool Required = false);
  // -1 when absent; names compare without regard to case.
  int IndexOf(const std::string& Name) const;
  TFieldDef* FindDef(const std::string& Name) const;
  // "Field '%s' not found" when absent.
  TFieldDef& Find(const std::string& Name) const;
  bool Updated() const noexcept { return FUpdated; }
  void SetUpdated(bool Value) noexcept { FUpdated = Value; }
  // Has the dataset read its definitions when they are not up to date.
  void Update();

 protected:
  void Update(TCollectionItem* Item) override;

 private:
  TDataSet* FDataSet;
  bool FUpdated = false;
};

class TIndexDef : public TCollectionItem {
 public:
  const char* ClassName() const override { return "TIndexDef"; }
  const std::string& Name() const noexcept { return FName; }
  void SetName(const std::string& Value) { FName = Value; }
  // The key field names separated by ";".
  const std::string& Fields() const noexcept { return FFields; }
  void SetFields(const std::string& Value) { FFields = Value; }
  const std::string& DescFields() const noexcept { return FDescFields; }
  void SetDescFields(const std::string& Value) { FDescFields = Value; }
  TIndexOptions Options() const noexcept { return FOptions; }
  void SetOptions(TIndexOptions Value) noexcept { FOptions = Value; }
  std::string DisplayName() const override { return FName; }
  void Assign(const TCollectionItem& Source) override;

 private:
  std::string FName;
  std::string FFields;
  std::string FDescFields;
  TIndexOptions FOptions = 0;
};

class TIndexDefs : public TOwnedCollection<TIndexDef> {
 public:
  using TOwnedCollection<TIndexDef>::Add;
  explicit TIndexDefs(TDataSet* DataSet) : FDataSet(DataSet) {}
  TIndexDef& Add(const std::string& Name, const std::string& Fields, TIndexOptions Options);
  TIndexDef* FindDef(const std::string& Name) const;
  TIndexDef& Find(const std::string& Name) const;
  // The first definition on exactly these fields, else the first whose
  // fields begin with them; descending and expression indexes do not count.
  TIndexDef* GetIndexForFields(const std::string& Fields, bool CaseInsensitive) const;
  bool Updated() const noexcept { return FUpdated; }
  void SetUpdated(bool Value) noexcept { FUpdated = Value; }

 private:
  TDataSet* FDataSet;
  bool FUpdated = false;
};

// The names of a ";"-separated list, blanks trimmed, empty names left out.
std::vector<std::string> SplitFieldNames(const std::string& Names);
// Comparison of names without regard to case.
bool SameName(const std::string& A, const std::string& B);

}  // namespace platform
