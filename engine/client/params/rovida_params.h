// TROVIDAParams: the named values that go with an SQL statement, a server
// procedure or a custom function call. Several parameters of one list may
// share a name (a marker used twice): the later ones refer to the first for
// their type and for the value read and written through Value, while their
// own null state, typed getters and the value packed for the engine stay
// their own. Text values are held as the program's UTF-8 and go to the
// engine in its code page.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/text/date_time_value.h"
#include "engine/core/storage/field_definition.h"
#include "platform/dataset/collection.h"
#include "platform/dataset/component.h"
#include "platform/dataset/field.h"
#include "platform/dataset/params.h"
#include "platform/dataset/stream.h"
#include "platform/dataset/variant.h"

namespace rovida {

using platform::Currency;
using platform::TFieldType;
using platform::TVariant;

// A dataset that can write itself to a stream and read itself back
// (parameters take datasets over as BLOB values).
class TStreamableDataSet {
 public:
  virtual ~TStreamableDataSet() = default;
  virtual void SaveToStream(platform::TStream& DestStream) = 0;
  virtual void LoadFromStream(platform::TStream& SourceStream) = 0;
};

class TROVIDAParams;

class TROVIDAParam : public platform::TCollectionItem {
 public:
  const char* ClassName() const override { return "TROVIDAParam"; }

  const std::string& Name() const noexcept { return FName; }
  void SetName(const std::string& Value);
  // The type and the value of the referenced parameter.
  TFieldType DataType() const;
  void SetDataType(TFieldType Value);
  TVariant Value() const;
  void SetValue(const TVariant& Value);
  bool Bound() const noexcept { return FBound; }
  void SetBound(bool Value) noexcept { FBound = Value; }
  // The parameter's own value is null or unassigned.
  bool IsNull() const noexcept { return FNull || FData.IsClear(); }
  void Clear();

  Currency AsBCD() const { return AsCurrency(); }
  void SetAsBCD(Currency Value);
  std::string AsBlob() const { return AsString(); }
  void SetAsBlob(const std::string& Value);
  bool AsBoolean() const;
  void SetAsBoolean(bool Value);
  Currency AsCurrency() const;
  void SetAsCurrency(Currency Value);
  TDateTime AsDate() const { return AsDateTime(); }
  void SetAsDate(TDateTime Value);
  TDateTime AsDateTime() const;
  void SetAsDateTime(TDateTime Value);
  TDateTime AsTime() const { return AsDateTime(); }
  void SetAsTime(TDateTime Value);
  double AsFloat() const;
  void SetAsFloat(double Value);
  std::int32_t AsInteger() const;
  void SetAsInteger(std::int32_t Value);
  std::int32_t AsSmallInt() const { return AsInteger(); }
  void SetAsSmallInt(std::int32_t Value);
  std::int32_t AsWord() const { return AsInteger(); }
  void SetAsWord(std::int32_t Value);
  std::int64_t AsLargeInt() const;
  void SetAsLargeInt(std::int64_t Value);
  std::string AsMemo() const;
  void SetAsMemo(const std::string& Value);
  std::string AsString() const;
  void SetAsString(const std::string& Value);
  std::string Text() const { return AsString(); }
  void SetText(const std::string& Value);

  // The native value (see the packing in the engine transfer).
  std::int32_t GetDataSize() const;
  void GetData(void* Buffer) const;
  void SetData(const void* Buffer);
  void SetBlobData(const void* Buffer, std::int32_t Size);

  void LoadFromStream(platform::TStream& Stream, TFieldType BlobType);
  void LoadFromFile(const std::string& FileName, TFieldType BlobType);
  void SaveToStream(platform::TStream& Stream) const;
  void SaveToFile(const std::string& FileName) const;

  void AssignField(const platform::TField& Field);
  void AssignFieldValue(const platform::TField& Field, const TVariant& Value);
  // From another parameter (of this kind or the framework's).
  void Assign(const platform::TCollectionItem& Source) override;
  void Assign(const platform::TField& Field) { AssignField(Field); }
  void Assign(const std::vector<std::string>& Lines);
  void AssignDataSet(TStreamableDataSet& DataSet);
  void AssignTo(platform::TField& Field) const;
  void AssignTo(platform::TParam& Param) const;
  void AssignToDataSet(TStreamableDataSet& DataSet) const;
  std::string DisplayName() const override;

 private:
  friend class TROVIDAParams;
  // The parameter that holds this one's type and value.
  TROVIDAParam& Ref() const;
  std::string NativeText() const;

  mutable TROVIDAParam* FParamRef = nullptr;
  TVariant FData;
  bool FNull = true;
  std::string FName;
  TFieldType FDataType = TFieldType::ftUnknown;
  bool FBound = false;
};

class TROVIDAParams : public platform::TOwnedCollection<TROVIDAParam> {
 public:
  explicit TROVIDAParams(platform::TComponent* Owner = nullptr) : FOwner(Owner) {}
  platform::TComponent* Owner() const noexcept { return FOwner; }

  TROVIDAParam& CreateParam(TFieldType FldType, const std::string& ParamName);
  TROVIDAParam* FindParam(const std::string& Value) const;
  // "Parameter '%s' not found" when absent.
  TROVIDAParam& ParamByName(const std::string& Value) const;
  // Each item of Value with a namesake here is assigned to it.
  void AssignValues(const TROVIDAParams& Value);
  void AssignValues(const platform::TParams& Value);
  bool IsEqual(const TROVIDAParams& Value) const;
  void ForgetReferences() noexcept;

 protected:
  void Update(platform::TCollectionItem* Item) override;
  void Notify(platform::TCollectionItem& Item, platform::TCollectionNotification Action) override;

 private:
  platform::TComponent* FOwner;
};

// Bytes of a BLOB value in a packed record: its length and the address of
// its bytes.
inline constexpr std::uint16_t kPackedBlobSize = sizeof(std::int32_t) + sizeof(void*);

// A parameter list in the engine's form: one field definition per item and
// one record of (null flag, value) slots. BLOB values point into
// BlobBuffers, which must live as long as the record is used.
struct TPackedParams {
  std::vector<TFieldDefinition> Definitions;
  std::vector<std::uint8_t> Record;
  std::vector<std::vector<std::uint8_t>> BlobBuffers;
  std::uint16_t Count() const noexcept { return static_cast<std::uint16_t>(Definitions.size()); }
  std::vector<const TFieldDefinition*> DefinitionPointers() const;
};

TPackedParams PackParamList(const TROVIDAParams& List);
// Clears the list and fills it from the definitions and the record.
void UnpackParamList(TROVIDAParams& List, std::span<const TFieldDefinition* const> Definitions,
                     const std::uint8_t* RecordBuffer);

}  // namespace rovida
