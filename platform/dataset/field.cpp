#include "platform/dataset/field.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "platform/code_page.h"
#include "platform/dataset/data_set.h"
#include "platform/dataset/database_error.h"
#include "platform/dataset/native_values.h"
#include "platform/dataset/stream.h"

namespace platform {

namespace {

template <class T>
T Load(const std::string& Buffer) {
  T value{};
  std::memcpy(&value, Buffer.data(), sizeof value);
  return value;
}

template <class T>
std::string Store(T Value) {
  std::string buffer(sizeof Value, '\0');
  std::memcpy(buffer.data(), &Value, sizeof Value);
  return buffer;
}

}  // namespace

// --- TField -------------------------------------------------------------------------

TField::TField(TComponent* AOwner, TFieldType DataType) : TComponent(AOwner), FDataType(DataType) {}

TField::~TField() {
  Destroying();
  if (FDataSet != nullptr) FDataSet->DetachField(*this);
}

void TField::SetFieldName(const std::string& Value) { FFieldName = Value; }

int TField::DataSize() const { return 0; }

void TField::SetSize(int Value) { FSize = Value; }

void TField::SetFieldKind(TFieldKind Value) { FFieldKind = Value; }

void TField::SetDataSet(TDataSet* Value) {
  if (Value == FDataSet) return;
  if (FDataSet != nullptr) FDataSet->DetachField(*this);
  FDataSet = nullptr;
  if (Value != nullptr) {
    Value->AttachField(*this);
    FDataSet = Value;
  }
}

int TField::Index() const {
  if (FDataSet == nullptr) return -1;
  for (int i = 0; i < FDataSet->FieldCount(); ++i)
    if (&FDataSet->Fields(i) == this) return i;
  return -1;
}

bool TField::IsIndexField() const { return FDataSet != nullptr && FDataSet->GetIsIndexField(*this); }

bool TField::GetData(void* Buffer) const {
  if (FInValidate) {
    if (FValidating == nullptr) return false;
    if (Buffer != nullptr) std::memcpy(Buffer, FValidating, static_cast<std::size_t>(DataSize()));
    return true;
  }
  if (FDataSet == nullptr) return false;
  return FDataSet->GetFieldData(const_cast<TField&>(*this), Buffer);
}

void TField::SetData(const void* Buffer) {
  if (FDataSet == nullptr) DatabaseErrorFmt("Field '%s' has no dataset", {DisplayName()});
  FDataSet->SetFieldData(*this, Buffer);
}

bool TField::IsNull() const { return !GetData(nullptr); }

void TField::Clear() { SetData(nullptr); }

bool TField::ReadNative(std::string& Buffer) const {
  Buffer.assign(static_cast<std::size_t>(DataSize()), '\0');
  return GetData(Buffer.data());
}

void TField::AccessError(std::string_view TypeName) const {
  throw EDatabaseError(FormatText(db_text::kFieldAccessError, {DisplayName(), TypeName}));
}

void TField::RangeError(const std::string& ValueText) const {
  throw EDatabaseError(FormatText(db_text::kFieldRangeError, {ValueText, DisplayName()}));
}

TVariant TField::Value() const { AccessError("Variant"); }
void TField::SetValue(const TVariant& /*Value*/) { AccessError("Variant"); }

std::string TField::AsString() const { return IsNull() ? std::string() : Value().AsString(); }
void TField::SetAsString(const std::string& Value) { SetValue(TVariant(Value)); }
std::int32_t TField::AsInteger() const { return IsNull() ? 0 : Value().AsInteger(); }
void TField::SetAsInteger(std::int32_t Value) { SetValue(TVariant(Value)); }
std::int64_t TField::AsLargeInt() const { return IsNull() ? 0 : Value().AsInt64(); }
void TField::SetAsLargeInt(std::int64_t Value) { SetValue(TVariant(static_cast<long long>(Value))); }
double TField::AsFloat() const { return IsNull() ? 0 : Value().AsDouble(); }
void TField::SetAsFloat(double Value) { SetValue(TVariant(Value)); }
Currency TField::AsCurrency() const { return IsNull() ? Currency() : Value().AsCurrency(); }
void TField::SetAsCurrency(Currency Value) { SetValue(TVariant(Value)); }
bool TField::AsBoolean() const { return IsNull() ? false : Value().AsBoolean(); }
void TField::SetAsBoolean(bool Value) { SetValue(TVariant(Value)); }
TDateTime TField::AsDateTime() const { return IsNull() ? 0 : Value().AsDateTime(); }
void TField::SetAsDateTime(TDateTime Value) { SetValue(TVariant::FromDate(Value)); }

TVariant TField::OldValue() const {
  if (FDataSet == nullptr) return TVariant::Null();
  return FDataSet->GetStateFieldValue(TDataSetState::dsOldValue, *this);
}

TVariant TField::NewValue() const {
  if (FDataSet == nullptr) return TVariant::Null();
  return FDataSet->GetStateFieldValue(TDataSetState::dsNewValue, *this);
}

void TField::Validate(const void* Buffer) {
  if (!OnValidate) return;
  FValidating = Buffer;
  FInValidate = true;
  try {
    OnValidate(*this);
  } catch (...) {
    FInValidate = false;
    FValidating = nullptr;
    throw;
  }
  FInValidate = false;
  FValidating = nullptr;
}

void TField::Change() {
  if (OnChange) OnChange(*this);
}

void TField::FreeBuffers() { FModified = false; }

// --- text ------------------------------------------------------------------------------

TStringField::TStringField(TComponent* AOwner, TFieldType DataType) : TField(AOwner, DataType) {
  SetSize(20);
  FFixedChar = DataType == TFieldType::ftFixedChar;
}

std::string TStringField::AsString() const {
  std::string buffer;
  if (!ReadNative(buffer)) return {};
  return AnsiToUtf8(std::string(buffer.c_str()));
}

void TStringField::SetAsString(const std::string& Value) {
  std::string text = Utf8ToAnsi(Value);
  const std::size_t room = static_cast<std::size_t>(DataSize() - 1);
  if (text.size() > room) text.resize(room);
  std::string buffer(static_cast<std::size_t>(DataSize()), '\0');
  std::memcpy(buffer.data(), text.data(), text.size());
  WriteNative(buffer);
}

TVariant TStringField::Value() const {
  if (IsNull()) return TVariant::Null();
  return TVariant(AsString());
}

void TStringField::SetValue(const TVariant& Value) {
  if (Value.IsClear()) {
    Clear();
    return;
  }
  SetAsString(Value.AsString());
}

std::int32_t TStringField::AsInteger() const { return TVariant(AsString()).AsInteger(); }
double TStringField::AsFloat() const { return TVariant(AsString()).AsDouble(); }
bool TStringField::AsBoolean() const {
  const std::string text = AsString();
  return !text.empty() && (text[0] == 'T' || text[0] == 't' || text[0] == 'Y' || text[0] == 'y');
}
TDateTime TStringField::AsDateTime() const { return TVariant(AsString()).AsDateTime(); }

// --- integers --------------------------------------------------------------------------------

TIntegerField::TIntegerField(TComponent* AOwner, TFieldType DataType) : TNumericField(AOwner, DataType) {}

int TIntegerField::DataSize() const {
  switch (DataType()) {
    case TFieldType::ftSmallint: case TFieldType::ftWord: return 2;
    case TFieldType::ftLargeint: return 8;
    default: return 4;
  }
}

bool TIntegerField::ReadInt64(std::int64_t& Value) const {
  std::string buffer;
  if (!ReadNative(buffer)) return false;
  switch (DataType()) {
    case TFieldType::ftSmallint: Value = Load<std::int16_t>(buffer); break;
    case TFieldType::ftWord: Value = Load<std::uint16_t>(buffer); break;
    case TFieldType::ftLargeint: Value = Load<std::int64_t>(buffer); break;
    default: Value = Load<std::int32_t>(buffer); break;
  }
  return true;
}

void TIntegerField::WriteInt64(std::int64_t Value) {
  switch (DataType()) {
    case TFieldType::ftSmallint:
      if (Value < -32768 || Value > 32767) RangeError(std::to_string(Value));
      WriteNative(Store(static_cast<std::int16_t>(Value)));
      break;
    case TFieldType::ftWord:
      if (Value < 0 || Value > 65535) RangeError(std::to_string(Value));
      WriteNative(Store(static_cast<std::uint16_t>(Value)));
      break;
    case TFieldType::ftLargeint:
      WriteNative(Store(Value));
      break;
    default:
      if (Value < std::numeric_limits<std::int32_t>::min() || Value > std::numeric_limits<std::int32_t>::max())
        RangeError(std::to_string(Value));
      WriteNative(Store(static_cast<std::int32_t>(Value)));
      break;
  }
}

TVariant TIntegerField::Value() const {
  std::int64_t value = 0;
  if (!ReadInt64(value)) return TVariant::Null();
  switch (DataType()) {
    case TFieldType::ftSmallint: return TVariant(static_cast<std::int16_t>(value));
    case TFieldType::ftWord: return TVariant(static_cast<std::uint16_t>(value));
    case TFieldType::ftLargeint: return TVariant(static_cast<long long>(value));
    default: return TVariant(static_cast<int>(value));
  }
}

void TIntegerField::SetValue(const TVariant& Value) {
  if (Value.IsClear()) {
    Clear();
    return;
  }
  WriteInt64(Value.AsInt64());
}

std::string TIntegerField::AsString() const {
  std::int64_t value = 0;
  return ReadInt64(value) ? std::to_string(value) : std::string();
}

void TIntegerField::SetAsString(const std::string& Value) {
  if (Value.empty()) {
    Clear();
    return;
  }
  std::int64_t value = 0;
  try {
    value = TVariant(Value).AsInt64();
  } catch (const EConvertError&) {
    throw EConvertError("'" + Value + "' is not a valid integer value");
  }
  WriteInt64(value);
}

std::int32_t TIntegerField::AsInteger() const {
  std::int64_t value = 0;
  if (!ReadInt64(value)) return 0;
  if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
    AccessError("Integer");
  return static_cast<std::int32_t>(value);
}

void TIntegerField::SetAsInteger(std::int32_t Value) { WriteInt64(Value); }

std::int64_t TIntegerField::AsLargeInt() const {
  std::int64_t value = 0;
  return ReadInt64(value) ? value : 0;
}

void TIntegerField::SetAsLargeInt(std::int64_t Value) { WriteInt64(Value); }

double TIntegerField::AsFloat() const { return static_cast<double>(AsLargeInt()); }

void TIntegerField::SetAsFloat(double Value) {
  if (!(std::fabs(Value) < 9.2e18)) RangeError(FloatToText(Value));
  WriteInt64(std::llround(Value));
}

Currency TIntegerField::AsCurrency() const { return TVariant(static_cast<long long>(AsLargeInt())).AsCurrency(); }

void TIntegerField::SetAsCurrency(Currency Value) { WriteInt64(TVariant(Value).AsInt64()); }

bool TIntegerField::AsBoolean() const { return AsLargeInt() != 0; }

// --- floats --------------------------------------------------------------------------------------

TFloatField::TFloatField(TComponent* AOwner, TFieldType DataType) : TNumericField(AOwner, DataType) {}

double TFloatField::AsFloat() const {
  std::string buffer;
  return ReadNative(buffer) ? Load<double>(buffer) : 0.0;
}

void TFloatField::SetAsFloat(double Value) {
  if (std::isnan(Value) || std::isinf(Value)) RangeError(FloatToText(Value));
  WriteNative(Store(Value));
}

TVariant TFloatField::Value() const {
  if (IsNull()) return TVariant::Null();
  return TVariant(AsFloat());
}

void TFloatField::SetValue(const TVariant& Value) {
  if (Value.IsClear()) {
    Clear();
    return;
  }
  SetAsFloat(Value.AsDouble());
}

std::string TFloatField::AsString() const { return IsNull() ? std::string() : FloatToText(AsFloat()); }

void TFloatField::SetAsString(const std::string& Value) {
  if (Value.empty()) {
    Clear();
    return;
  }
  double value = 0;
  if (!TryTextToFloat(Value, value)) throw EConvertError("'" + Value + "' is not a valid floating point value");
  SetAsFloat(value);
}

std::int32_t TFloatField::AsInteger() const { return TVariant(AsFloat()).AsInteger(); }
std::int64_t TFloatField::AsLargeInt() const { return TVariant(AsFloat()).AsInt64(); }
Currency TFloatField::AsCurrency() const { return Currency::from_double(AsFloat()); }

// --- BCD -------------------------------------------------------------------------------------------

TBCDField::TBCDField(TComponent* AOwner) : TNumericField(AOwner, TFieldType::ftBCD) { SetSize(4); }

Currency TBCDField::AsCurrency() const {
  std::string buffer;
  if (!ReadNative(buffer)) return Currency();
  return BcdToCurrency(Load<TBcd>(buffer));
}

void TBCDField::SetAsCurrency(Currency Value) { WriteNative(Store(CurrencyToBcd(Value, Size()))); }

TVariant TBCDField::Value() const {
  if (IsNull()) return TVariant::Null();
  return TVariant(AsCurrency());
}

void TBCDField::SetValue(const TVariant& Value) {
  if (Value.IsClear()) {
    Clear();
    return;
  }
  SetAsCurrency(Value.AsCurrency());
}

std::string TBCDField::AsString() const { return IsNull() ? std::string() : CurrencyToText(AsCurrency()); }

void TBCDField::SetAsString(const std::string& Value) {
  if (Value.empty()) {
    Clear();
    return;
  }
  SetAsCurrency(TVariant(Value).AsCurrency());
}

std::int32_t TBCDField::AsInteger() const { return TVariant(AsCurrency()).AsInteger(); }
void TBCDField::SetAsInteger(std::int32_t Value) { SetAsCurrency(TVariant(Value).AsCurrency()); }
std::int64_t TBCDField::AsLargeInt() const { return TVariant(AsCurrency()).AsInt64(); }
double TBCDField::AsFloat() const { return AsCurrency().to_double(); }
void TBCDField::SetAsFloat(double Value) { SetAsCurrency(Currency::from_double(Value)); }

// --- Boolean --------------------------------------------------------------------------------------------

TBooleanField::TBooleanField(TComponent* AOwner) : TField(AOwner, TFieldType::ftBoolean) {}

bool TBooleanField::AsBoolean() const {
  std::string buffer;
  return ReadNative(buffer) && Load<std::uint16_t>(buffer) != 0;
}

void TBooleanField::SetAsBoolean(bool Value) { WriteNative(Store(static_cast<std::uint16_t>(Value ? 1 : 0))); }

TVariant TBooleanField::Value() const {
  if (IsNull()) return TVariant::Null();
  return TVariant(AsBoolean());
}

void TBooleanField::SetValue(const TVariant& Value) {
  if (Value.IsClear()) {
    Clear();
    return;
  }
  SetAsBoolean(Value.AsBoolean());
}

std::string TBooleanField::AsString() const {
  if (IsNull()) return {};
  return AsBoolean() ? "True" : "False";
}

void TBooleanField::SetAsString(const std::string& Value) {
  if (Value.empty()) {
    Clear();
    return;
  }
  const char first = Value[0];
  if (first == 'T' || first == 't' || first == 'Y' || first == 'y' || first == 'S' || first == 's')
    SetAsBoolean(true);
  else if (first == 'F' || first == 'f' || first == 'N' || first == 'n')
    SetAsBoolean(false);
  else
    throw EConvertError("'" + Value + "' is not a valid boolean value for field '" + DisplayName() + "'");
}

// --- dates and times -------------------------------------------------------------------------------------

TDateTimeField::TDateTimeField(TComponent* AOwner, TFieldType DataType) : TField(AOwner, DataType) {}

int TDateTimeField::DataSize() const { return DataType() == TFieldType::ftDateTime ? 8 : 4; }

TDateTime TDateTimeField::AsDateTime() const {
  std::string buffer;
  if (!ReadNative(buffer)) return 0;
  switch (DataType()) {
    case TFieldType::ftDate: return NativeDateToDateTime(Load<std::int32_t>(buffer));
    case TFieldType::ftTime: return NativeTimeToDateTime(Load<std::int32_t>(buffer));
    default: return NativeTimeStampToDateTime(Load<double>(buffer));
  }
}

void TDateTimeField::SetAsDateTime(TDateTime Value) {
  switch (DataType()) {
    case TFieldType::ftDate: WriteNative(Store(DateTimeToNativeDate(Value))); break;
    case TFieldType::ftTime: WriteNative(Store(DateTimeToNativeTime(Value))); break;
    default: WriteNative(Store(DateTimeToNativeTimeStamp(Value))); break;
  }
}

TVariant TDateTimeField::Value() const {
  if (IsNull()) return TVariant::Null();
  return TVariant::FromDate(AsDateTime());
}

void TDateTimeField::SetValue(const TVariant& Value) {
  if (Value.IsClear()) {
    Clear();
    return;
  }
  SetAsDateTime(Value.AsDateTime());
}

std::string TDateTimeField::AsString() const {
  if (IsNull()) return {};
  switch (DataType()) {
    case TFieldType::ftDate: return DateToText(AsDateTime());
    case TFieldType::ftTime: return TimeToText(AsDateTime());
    default: return DateTimeToText(AsDateTime());
  }
}

void TDateTimeField::SetAsString(const std::string& Value) {
  if (Value.empty()) {
    Clear();
    return;
  }
  TDateTime value = 0;
  if (!TryTextToDateTime(Value, value)) throw EConvertError("'" + Value + "' is not a valid date and time");
  SetAsDateTime(value);
}

// --- bytes ------------------------------------------------------------------------------------------------------

TBytesField::TBytesField(TComponent* AOwner, TFieldType DataType) : TField(AOwner, DataType) { SetSize(16); }

TVariant TBytesField::Value() const {
  std::string buffer;
  if (!ReadNative(buffer)) return TVariant::Null();
  return TVariant::FromBytes(std::vector<std::uint8_t>(buffer.begin(), buffer.end()));
}

void TBytesField::SetValue(const TVariant& Value) {
  if (Value.IsClear()) {
    Clear();
    return;
  }
  std::vector<std::uint8_t> bytes = Value.AsBytes();
  std::string buffer(static_cast<std::size_t>(DataSize()), '\0');
  std::memcpy(buffer.data(), bytes.data(), std::min(bytes.size(), buffer.size()));
  WriteNative(buffer);
}

std::string TBytesField::AsString() const {
  std::string buffer;
  return ReadNative(buffer) ? buffer : std::string();
}

void TBytesField::SetAsString(const std::string& Value) {
  SetValue(TVariant::FromBytes(std::vector<std::uint8_t>(Value.begin(), Value.end())));
}

// --- BLOBs ------------------------------------------------------------------------------------------------------

TBlobField::TBlobField(TComponent* AOwner, TFieldType DataType) : TField(AOwner, DataType) {}

std::string TBlobField::Bytes() const {
  if (DataSet() == nullptr) return {};
  std::unique_ptr<TStream> stream = DataSet()->CreateBlobStream(const_cast<TBlobField&>(*this), TBlobStreamMode::bmRead);
  std::string bytes(static_cast<std::size_t>(std::max<std::int64_t>(stream->Size(), 0)), '\0');
  const std::int64_t read = stream->Read(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(std::max<std::int64_t>(read, 0)));
  return bytes;
}

void TBlobField::SetBytes(const std::string& Value) {
  if (DataSet() == nullptr) DatabaseErrorFmt("Field '%s' has no dataset", {DisplayName()});
  std::unique_ptr<TStream> stream = DataSet()->CreateBlobStream(*this, TBlobStreamMode::bmWrite);
  stream->WriteBuffer(Value.data(), static_cast<std::int64_t>(Value.size()));
}

TVariant TBlobField::Value() const {
  if (IsNull()) return TVariant::Null();
  const std::string bytes = Bytes();
  return TVariant::FromBytes(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

void TBlobField::SetValue(const TVariant& Value) {
  if (Value.IsClear()) {
    Clear();
    return;
  }
  const std::vector<std::uint8_t> bytes = Value.AsBytes();
  SetBytes(std::string(bytes.begin(), bytes.end()));
}

std::string TBlobField::AsString() const { return IsNull() ? std::string() : Bytes(); }

void TBlobField::SetAsString(const std::string& Value) { SetBytes(Value); }

void TBlobField::Clear() {
  if (DataSet() == nullptr) return;
  // A writing stream empties the value, which then reads as null.
  DataSet()->CreateBlobStream(*this, TBlobStreamMode::bmWrite);
}

void TBlobField::LoadFromStream(TStream& Stream) {
  const std::vector<std::uint8_t> bytes = Stream.ReadAll();
  SetBytes(std::string(bytes.begin(), bytes.end()));
}

void TBlobField::SaveToStream(TStream& Stream) const {
  const std::string bytes = Bytes();
  Stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
}

void TBlobField::LoadFromFile(const std::string& FileName) {
  TFileStream file(FileName, TFileStream::fmOpenRead);
  LoadFromStream(file);
}

void TBlobField::SaveToFile(const std::string& FileName) const {
  TFileStream file(FileName, TFileStream::fmCreate);
  SaveToStream(file);
}

void TBlobField::FreeBuffers() { SetModified(false); }

TVariant TMemoField::Value() const {
  if (IsNull()) return TVariant::Null();
  return TVariant(AsString());
}

std::string TMemoField::AsString() const { return IsNull() ? std::string() : AnsiToUtf8(Bytes()); }

void TMemoField::SetAsString(const std::string& Value) { SetBytes(Utf8ToAnsi(Value)); }

std::unique_ptr<TField> CreateFieldOfType(TFieldType DataType, TComponent* AOwner) {
  switch (DataType) {
    case TFieldType::ftString: case TFieldType::ftFixedChar:
      return std::make_unique<TStringField>(AOwner, DataType);
    case TFieldType::ftWideString: return std::make_unique<TWideStringField>(AOwner);
    case TFieldType::ftGuid: return std::make_unique<TGuidField>(AOwner);
    case TFieldType::ftSmallint: return std::make_unique<TSmallintField>(AOwner);
    case TFieldType::ftInteger: return std::make_unique<TIntegerField>(AOwner);
    case TFieldType::ftWord: return std::make_unique<TWordField>(AOwner);
    case TFieldType::ftAutoInc: return std::make_unique<TAutoIncField>(AOwner);
    case TFieldType::ftLargeint: return std::make_unique<TLargeintField>(AOwner);
    case TFieldType::ftFloat: return std::make_unique<TFloatField>(AOwner);
    case TFieldType::ftCurrency: return std::make_unique<TCurrencyField>(AOwner);
    case TFieldType::ftBCD: return std::make_unique<TBCDField>(AOwner);
    case TFieldType::ftBoolean: return std::make_unique<TBooleanField>(AOwner);
    case TFieldType::ftDate: return std::make_unique<TDateField>(AOwner);
    case TFieldType::ftTime: return std::make_unique<TTimeField>(AOwner);
    case TFieldType::ftDateTime: return std::make_unique<TDateTimeField>(AOwner);
    case TFieldType::ftBytes: return std::make_unique<TBytesField>(AOwner);
    case TFieldType::ftVarBytes: return std::make_unique<TVarBytesField>(AOwner);
    case TFieldType::ftMemo: case TFieldType::ftFmtMemo: case TFieldType::ftOraClob:
      return std::make_unique<TMemoField>(AOwner, DataType);
    case TFieldType::ftGraphic: return std::make_unique<TGraphicField>(AOwner);
    case TFieldType::ftBlob: case TFieldType::ftParadoxOle: case TFieldType::ftDBaseOle:
    case TFieldType::ftTypedBinary: case TFieldType::ftOraBlob:
      return std::make_unique<TBlobField>(AOwner, DataType);
    default:
      return nullptr;
  }
}

std::string_view FieldTypeName(TFieldType Type) {
  static constexpr std::string_view kNames[] = {
      "Unknown", "String", "Smallint", "Integer", "Word", "Boolean", "Float", "Currency", "BCD",
      "Date", "Time", "DateTime", "Bytes", "VarBytes", "AutoInc", "Blob", "Memo", "Graphic",
      "FmtMemo", "ParadoxOle", "DBaseOle", "TypedBinary", "Cursor", "FixedChar", "WideString",
      "Largeint", "ADT", "Array", "Reference", "DataSet", "OraBlob", "OraClob", "Variant",
      "Interface", "IDispatch", "Guid", "TimeStamp", "FMTBcd"};
  return kNames[static_cast<std::size_t>(Type)];
}

bool IsBlobType(TFieldType Type) {
  return (Type >= TFieldType::ftBlob && Type <= TFieldType::ftTypedBinary) || Type == TFieldType::ftOraBlob ||
         Type == TFieldType::ftOraClob;
}

}  // namespace platform
