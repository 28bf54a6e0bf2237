// TField: one column of a dataset as the program reads and writes it. Its
// value lives in the dataset's record buffer in the native form of its
// type; the typed accessors convert. Text fields hold single-byte text of
// the system code page and hand UTF-8 to the program.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/dataset/component.h"
#include "platform/dataset/field_types.h"
#include "platform/dataset/variant.h"

namespace platform {

class TDataSet;
class TStream;

class TField : public TComponent {
 public:
  using TFieldNotifyEvent = std::function<void(TField& Sender)>;

  TField(TComponent* AOwner, TFieldType DataType);
  ~TField() override;

  const std::string& FieldName() const noexcept { return FFieldName; }
  void SetFieldName(const std::string& Value);
  int FieldNo() const noexcept { return FFieldNo; }
  TFieldType DataType() const noexcept { return FDataType; }
  // Bytes of the native value in a record buffer (0 for BLOB fields).
  virtual int DataSize() const;
  int Size() const noexcept { return FSize; }
  virtual void SetSize(int Value);
  bool Required() const noexcept { return FRequired; }
  void SetRequired(bool Value) noexcept { FRequired = Value; }
  bool ReadOnly() const noexcept { return FReadOnly; }
  void SetReadOnly(bool Value) noexcept { FReadOnly = Value; }
  TFieldKind FieldKind() const noexcept { return FFieldKind; }
  void SetFieldKind(TFieldKind Value);
  bool Calculated() const noexcept { return FFieldKind == TFieldKind::fkCalculated; }
  bool Lookup() const noexcept { return FFieldKind == TFieldKind::fkLookup; }
  const std::string& DisplayLabel() const noexcept { return FDisplayLabel.empty() ? FFieldName : FDisplayLabel; }
  void SetDisplayLabel(const std::string& Value) { FDisplayLabel = Value; }
  const std::string& DisplayName() const noexcept { return DisplayLabel(); }
  const std::string& Origin() const noexcept { return FOrigin; }
  void SetOrigin(const std::string& Value) { FOrigin = Value; }
  // Place of a calculated or lookup field's value in the calculated area.
  int Offset() const noexcept { return FOffset; }

  // Lookup fields: the value of LookupResultField in the record of
  // LookupDataSet whose LookupKeyFields equal this dataset's KeyFields.
  TDataSet* LookupDataSet() const noexcept { return FLookupDataSet; }
  void SetLookupDataSet(TDataSet* Value) noexcept { FLookupDataSet = Value; }
  const std::string& LookupKeyFields() const noexcept { return FLookupKeyFields; }
  void SetLookupKeyFields(const std::string& Value) { FLookupKeyFields = Value; }
  const std::string& LookupResultField() const noexcept { return FLookupResultField; }
  void SetLookupResultField(const std::string& Value) { FLookupResultField = Value; }
  const std::string& KeyFields() const noexcept { return FKeyFields; }
  void SetKeyFields(const std::string& Value) { FKeyFields = Value; }

  TDataSet* DataSet() const noexcept { return FDataSet; }
  // Adds the field to the dataset's fields (nullptr takes it out).
  void SetDataSet(TDataSet* Value);
  // Position among the dataset's fields, -1 without one.
  int Index() const;
  bool IsIndexField() const;
  virtual bool IsBlob() const { return false; }

  // The native value of the current record: False when it is null. Buffer
  // nullptr only asks whether it is null.
  bool GetData(void* Buffer) const;
  // nullptr stores null.
  void SetData(const void* Buffer);
  bool IsNull() const;
  virtual void Clear();

  virtual TVariant Value() const;
  virtual void SetValue(const TVariant& Value);
  virtual std::string AsString() const;
  virtual void SetAsString(const std::string& Value);
  virtual std::int32_t AsInteger() const;
  virtual void SetAsInteger(std::int32_t Value);
  virtual std::int64_t AsLargeInt() const;
  virtual void SetAsLargeInt(std::int64_t Value);
  virtual double AsFloat() const;
  virtual void SetAsFloat(double Value);
  virtual Currency AsCurrency() const;
  virtual void SetAsCurrency(Currency Value);
  virtual bool AsBoolean() const;
  virtual void SetAsBoolean(bool Value);
  virtual TDateTime AsDateTime() const;
  virtual void SetAsDateTime(TDateTime Value);

  // The value as the record was before the edit, and as it is now.
  TVariant OldValue() const;
  TVariant NewValue() const;

  // A BLOB field written to during the current edit.
  bool Modified() const noexcept { return FModified; }
  void SetModified(bool Value) noexcept { FModified = Value; }

  TFieldNotifyEvent OnChange;
  TFieldNotifyEvent OnValidate;

  // Runs OnValidate with Buffer as the field's value while it runs.
  void Validate(const void* Buffer);
  // The dataset tells the field its value changed.
  virtual void Change();
  // Forgets what an edit left in the field (a written BLOB's mark).
  virtual void FreeBuffers();

  // The dataset numbers and places its fields when it binds them.
  void Bind(int FieldNo, int Offset) noexcept {
    FFieldNo = FieldNo;
    FOffset = Offset;
  }

 protected:
  [[noreturn]] void AccessError(std::string_view TypeName) const;
  [[noreturn]] void RangeError(const std::string& ValueText) const;
  // Reads into a buffer of DataSize bytes; False for null.
  bool ReadNative(std::string& Buffer) const;
  void WriteNative(const std::string& Buffer) { SetData(Buffer.data()); }

 private:
  std::string FFieldName;
  int FFieldNo = 0;
  TFieldType FDataType;
  int FSize = 0;
  bool FRequired = false;
  bool FReadOnly = false;
  TFieldKind FFieldKind = TFieldKind::fkData;
  std::string FDisplayLabel;
  std::string FOrigin;
  int FOffset = 0;
  TDataSet* FLookupDataSet = nullptr;
  std::string FLookupKeyFields;
  std::string FLookupResultField;
  std::string FKeyFields;
  TDataSet* FDataSet = nullptr;
  bool FModified = false;
  const void* FValidating = nullptr;
  bool FInValidate = false;
};

// Text of Size characters: fixed-width when FixedChar.
class TStringField : public TField {
 public:
  explicit TStringField(TComponent* AOwner, TFieldType DataType = TFieldType::ftString);
  int DataSize() const override { return Size() + 1; }
  bool FixedChar() const noexcept { return FFixedChar; }
  void SetFixedChar(bool Value) noexcept { FFixedChar = Value; }
  TVariant Value() const override;
  void SetValue(const TVariant& Value) override;
  std::string AsString() const override;
  void SetAsString(const std::string& Value) override;
  std::int32_t AsInteger() const override;
  double AsFloat() const override;
  bool AsBoolean() const override;
  TDateTime AsDateTime() const override;

 private:
  bool FFixedChar = false;
};

// Single-byte text kept in a field twice the width, as the engine stores it.
class TWideStringField : public TStringField {
 public:
  explicit TWideStringField(TComponent* AOwner) : TStringField(AOwner, TFieldType::ftWideString) {}
  int DataSize() const override { return 2 * Size() + 1; }
};

class TGuidField : public TStringField {
 public:
  explicit TGuidField(TComponent* AOwner) : TStringField(AOwner, TFieldType::ftGuid) { SetSize(38); }
};

class TNumericField : public TField {
 public:
  using TField::TField;
};

// SmallInt, Word, Integer, AutoInc and LargeInt fields.
class TIntegerField : public TNumericField {
 public:
  explicit TIntegerField(TComponent* AOwner, TFieldType DataType = TFieldType::ftInteger);
  int DataSize() const override;
  TVariant Value() const override;
  void SetValue(const TVariant& Value) override;
  std::string AsString() const override;
  void SetAsString(const std::string& Value) override;
  std::int32_t AsInteger() const override;
  void SetAsInteger(std::int32_t Value) override;
  std::int64_t AsLargeInt() const override;
  void SetAsLargeInt(std::int64_t Value) override;
  double AsFloat() const override;
  void SetAsFloat(double Value) override;
  Currency AsCurrency() const override;
  void SetAsCurrency(Currency Value) override;
  bool AsBoolean() const override;

 private:
  bool ReadInt64(std::int64_t& Value) const;
  void WriteInt64(std::int64_t Value);
};

class TSmallintField : public TIntegerField {
 public:
  explicit TSmallintField(TComponent* AOwner) : TIntegerField(AOwner, TFieldType::ftSmallint) {}
};
class TWordField : public TIntegerField {
 public:
  explicit TWordField(TComponent* AOwner) : TIntegerField(AOwner, TFieldType::ftWord) {}
};
class TAutoIncField : public TIntegerField {
 public:
  explicit TAutoIncField(TComponent* AOwner) : TIntegerField(AOwner, TFieldType::ftAutoInc) {}
};
class TLargeintField : public TIntegerField {
 public:
  explicit TLargeintField(TComponent* AOwner) : TIntegerField(AOwner, TFieldType::ftLargeint) {}
};

// Float fields; Currency fields are floats shown as money.
class TFloatField : public TNumericField {
 public:
  explicit TFloatField(TComponent* AOwner, TFieldType DataType = TFieldType::ftFloat);
  int DataSize() const override { return 8; }
  TVariant Value() const override;
  void SetValue(const TVariant& Value) override;
  std::string AsString() const override;
  void SetAsString(const std::string& Value) override;
  std::int32_t AsInteger() const override;
  void SetAsInteger(std::int32_t Value) override { SetAsFloat(Value); }
  std::int64_t AsLargeInt() const override;
  void SetAsLargeInt(std::int64_t Value) override { SetAsFloat(static_cast<double>(Value)); }
  double AsFloat() const override;
  void SetAsFloat(double Value) override;
  Currency AsCurrency() const override;
  void SetAsCurrency(Currency Value) override { SetAsFloat(Value.to_double()); }
};

class TCurrencyField : public TFloatField {
 public:
  explicit TCurrencyField(TComponent* AOwner) : TFloatField(AOwner, TFieldType::ftCurrency) {}
};

// Decimal values of Size decimal places, kept as fixed-point currency.
class TBCDField : public TNumericField {
 public:
  explicit TBCDField(TComponent* AOwner);
  int DataSize() const override { return 34; }
  TVariant Value() const override;
  void SetValue(const TVariant& Value) override;
  std::string AsString() const override;
  void SetAsString(const std::string& Value) override;
  std::int32_t AsInteger() const override;
  void SetAsInteger(std::int32_t Value) override;
  std::int64_t AsLargeInt() const override;
  double AsFloat() const override;
  void SetAsFloat(double Value) override;
  Currency AsCurrency() const override;
  void SetAsCurrency(Currency Value) override;
};

class TBooleanField : public TField {
 public:
  explicit TBooleanField(TComponent* AOwner);
  int DataSize() const override { return 2; }
  TVariant Value() const override;
  void SetValue(const TVariant& Value) override;
  std::string AsString() const override;
  void SetAsString(const std::string& Value) override;
  bool AsBoolean() const override;
  void SetAsBoolean(bool Value) override;
  std::int32_t AsInteger() const override { return AsBoolean() ? 1 : 0; }
};

// Date, Time and DateTime fields.
class TDateTimeField : public TField {
 public:
  explicit TDateTimeField(TComponent* AOwner, TFieldType DataType = TFieldType::ftDateTime);
  int DataSize() const override;
  TVariant Value() const override;
  void SetValue(const TVariant& Value) override;
  std::string AsString() const override;
  void SetAsString(const std::string& Value) override;
  double AsFloat() const override { return AsDateTime(); }
  void SetAsFloat(double Value) override { SetAsDateTime(Value); }
  TDateTime AsDateTime() const override;
  void SetAsDateTime(TDateTime Value) override;
};

class TDateField : public TDateTimeField {
 public:
  explicit TDateField(TComponent* AOwner) : TDateTimeField(AOwner, TFieldType::ftDate) {}
};
class TTimeField : public TDateTimeField {
 public:
  explicit TTimeField(TComponent* AOwner) : TDateTimeField(AOwner, TFieldType::ftTime) {}
};

// Fixed runs of Size bytes.
class TBytesField : public TField {
 public:
  explicit TBytesField(TComponent* AOwner, TFieldType DataType = TFieldType::ftBytes);
  int DataSize() const override { return Size(); }
  TVariant Value() const override;
  void SetValue(const TVariant& Value) override;
  std::string AsString() const override;
  void SetAsString(const std::string& Value) override;
};

class TVarBytesField : public TBytesField {
 public:
  explicit TVarBytesField(TComponent* AOwner) : TBytesField(AOwner, TFieldType::ftVarBytes) {}
};

// BLOB, memo and graphic fields: the value goes through a BLOB stream of
// the dataset.
class TBlobField : public TField {
 public:
  explicit TBlobField(TComponent* AOwner, TFieldType DataType = TFieldType::ftBlob);
  int DataSize() const override { return 0; }
  bool IsBlob() const override { return true; }
  TVariant Value() const override;
  void SetValue(const TVariant& Value) override;
  std::string AsString() const override;
  void SetAsString(const std::string& Value) override;
  void Clear() override;
  // The bytes as stored.
  std::string Bytes() const;
  void SetBytes(const std::string& Value);
  void LoadFromStream(TStream& Stream);
  void SaveToStream(TStream& Stream) const;
  void LoadFromFile(const std::string& FileName);
  void SaveToFile(const std::string& FileName) const;
  void FreeBuffers() override;
};

// Text kept in a BLOB: AsString converts between UTF-8 and the code page.
class TMemoField : public TBlobField {
 public:
  explicit TMemoField(TComponent* AOwner, TFieldType DataType = TFieldType::ftMemo) : TBlobField(AOwner, DataType) {}
  TVariant Value() const override;
  std::string AsString() const override;
  void SetAsString(const std::string& Value) override;
};

class TGraphicField : public TBlobField {
 public:
  explicit TGraphicField(TComponent* AOwner) : TBlobField(AOwner, TFieldType::ftGraphic) {}
};

// A new field of the class that serves DataType, owned by AOwner; nullptr
// for a type no field class serves.
std::unique_ptr<TField> CreateFieldOfType(TFieldType DataType, TComponent* AOwner);

}  // namespace platform
