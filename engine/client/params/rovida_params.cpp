// TROVIDAParam and TROVIDAParams: values, references between same-named
// parameters, typed access, the native layout and assignments.
#include "engine/client/params/rovida_params.h"

#include <cstring>

#include "engine/client/params/component_messages.h"
#include "platform/code_page.h"
#include "platform/dataset/database_error.h"
#include "platform/dataset/field_defs.h"
#include "platform/dataset/native_values.h"

namespace rovida {

using platform::DatabaseErrorFmt;
using platform::TFieldType;

namespace {

// Types whose values are the program's text (converted to the code page
// for the engine); the BLOB family holds bytes as they are.
bool IsTextType(TFieldType Type) {
  return Type == TFieldType::ftString || Type == TFieldType::ftMemo || Type == TFieldType::ftFixedChar ||
         Type == TFieldType::ftWideString || Type == TFieldType::ftGuid;
}

// ftMemo is missing because it counts as text, while ftFmtMemo is raw bytes. Keep the two lists
// disjoint: GetDataSize tests this one first, so a type in both would lose the byte for its
// terminating zero.
bool IsBlobFamily(TFieldType Type) {
  return Type == TFieldType::ftBlob || Type == TFieldType::ftGraphic || Type == TFieldType::ftFmtMemo ||
         Type == TFieldType::ftParadoxOle || Type == TFieldType::ftDBaseOle || Type == TFieldType::ftTypedBinary;
}

// Copying with memcpy lets the value sit at an address that is not aligned for T. The width is
// sizeof T, so the casts at the call sites fix the native size.
template <class T>
void Put(void* Buffer, T Value) {
  std::memcpy(Buffer, &Value, sizeof Value);
}

template <class T>
T Get(const void* Buffer) {
  T value{};
  std::memcpy(&value, Buffer, sizeof value);
  return value;
}

}  // namespace

// --- the referenced parameter ---------------------------------------------------------------

TROVIDAParam& TROVIDAParam::Ref() const {
  // In a list a, b, a the third item refers to the first, and the first finds itself. Without a
  // name or a TROVIDAParams list a parameter is its own reference. The result is cached until
  // ForgetReferences, so code that changes names or items has to call that.
  if (FParamRef == nullptr) {
    auto* list = dynamic_cast<TROVIDAParams*>(Collection());
    TROVIDAParam* found = (list == nullptr || FName.empty()) ? nullptr : list->FindParam(FName);
    FParamRef = found != nullptr ? found : const_cast<TROVIDAParam*>(this);
  }
  return *FParamRef;
}

// A rename can change which parameter comes first for both the old and the new name, so the cached
// references of the whole list are dropped.
void TROVIDAParam::SetName(const std::string& Value) {
  FName = Value;
  if (auto* list = dynamic_cast<TROVIDAParams*>(Collection())) list->ForgetReferences();
}

TFieldType TROVIDAParam::DataType() const { return Ref().FDataType; }

// Works on the referenced parameter, so its namesakes see the change too. Outside design time the
// value is dropped even when the type stays the same.
void TROVIDAParam::SetDataType(TFieldType Value) {
  TROVIDAParam& ref = Ref();
  ref.FDataType = Value;
  auto* list = dynamic_cast<TROVIDAParams*>(Collection());
  const bool designing = list != nullptr && list->Owner() != nullptr && list->Owner()->InState(platform::csDesigning);
  if (!designing || ref.FData.IsClear()) {
    ref.FData = TVariant();
    ref.FNull = true;
    return;
  }
  // At design time a value that fits the new type is kept.
  try {
    // A conversion that succeeds leaves FNull as it was. Types without a case here, such as ftGuid
    // or ftBlob, reach the default branch and lose the value.
    switch (Value) {
      case TFieldType::ftString: case TFieldType::ftMemo: case TFieldType::ftFixedChar:
      case TFieldType::ftWideString:
        ref.FData = TVariant(ref.FData.AsString());
        break;
      case TFieldType::ftSmallint: case TFieldType::ftInteger: case TFieldType::ftWord:
      case TFieldType::ftAutoInc:
        ref.FData = TVariant(ref.FData.AsInteger());
        break;
      case TFieldType::ftLargeint: ref.FData = TVariant(static_cast<long long>(ref.FData.AsInt64())); break;
      case TFieldType::ftFloat: case TFieldType::ftCurrency: ref.FData = TVariant(ref.FData.AsDouble()); break;
      case TFieldType::ftBCD: ref.FData = TVariant(ref.FData.AsCurrency()); break;
      case TFieldType::ftBoolean: ref.FData = TVariant(ref.FData.AsBoolean()); break;
      case TFieldType::ftDate: case TFieldType::ftTime: case TFieldType::ftDateTime:
        ref.FData = TVariant::FromDate(ref.FData.AsDateTime());
        break;
      default:
        ref.FData = TVariant();
        ref.FNull = true;
        break;
    }
  } catch (const std::exception&) {
    // A value that cannot be converted becomes null under the new type, and the error does not
    // reach the caller.
    ref.FData = TVariant();
    ref.FNull = true;
  }
}

TVariant TROVIDAParam::Value() const { return Ref().FData; }

// An unassigned variant makes the parameter unbound and null; a Null variant makes it bound and
// null. The flags and data written are those of the referenced parameter, so a later namesake
// keeps its own.
void TROVIDAParam::SetValue(const TVariant& Value) {
  TROVIDAParam& ref = Ref();
  ref.FBound = !Value.IsEmpty();
  ref.FNull = Value.IsClear();
  // The type is derived only while it is unknown. Otherwise the variant is stored unconverted, so
  // text given to an ftInteger parameter remains text until a getter converts it.
  if (ref.FDataType == TFieldType::ftUnknown) ref.FDataType = platform::FieldTypeOfVariant(Value);
  ref.FData = Value;
}

// Acts on this object alone, not on the referenced one, and leaves FDataType and FBound as they
// are.
void TROVIDAParam::Clear() {
  FNull = true;
  FData = TVariant();
}

// --- typed access -------------------------------------------------------------------------------

void TROVIDAParam::SetAsBCD(Currency Value) {
  // The typed setters set FDataType before calling SetValue, which would otherwise derive a type
  // from the variant when none is known.
  FDataType = TFieldType::ftBCD;
  SetValue(TVariant(Value));
}

void TROVIDAParam::SetAsBlob(const std::string& Value) {
  FDataType = TFieldType::ftBlob;
  SetValue(TVariant(Value));
}

// The typed getters read this object's own FData, not Value(), and give a zero or empty default
// for null. A caller that must tell null from false, 0 or empty text has to ask IsNull.
bool TROVIDAParam::AsBoolean() const { return IsNull() ? false : FData.AsBoolean(); }

void TROVIDAParam::SetAsBoolean(bool Value) {
  FDataType = TFieldType::ftBoolean;
  SetValue(TVariant(Value));
}

Currency TROVIDAParam::AsCurrency() const { return IsNull() ? Currency() : FData.AsCurrency(); }

void TROVIDAParam::SetAsCurrency(Currency Value) {
  // Stores the same kind of variant as SetAsBCD; the type alone makes GetData pack it as a double
  // instead of a BCD.
  FDataType = TFieldType::ftCurrency;
  SetValue(TVariant(Value));
}

void TROVIDAParam::SetAsDate(TDateTime Value) {
  FDataType = TFieldType::ftDate;
  SetValue(TVariant::FromDate(Value));
}

TDateTime TROVIDAParam::AsDateTime() const { return IsNull() ? 0.0 : FData.AsDateTime(); }

void TROVIDAParam::SetAsDateTime(TDateTime Value) {
  FDataType = TFieldType::ftDateTime;
  SetValue(TVariant::FromDate(Value));
}

void TROVIDAParam::SetAsTime(TDateTime Value) {
  FDataType = TFieldType::ftTime;
  SetValue(TVariant::FromDate(Value));
}

double TROVIDAParam::AsFloat() const { return IsNull() ? 0.0 : FData.AsDouble(); }

void TROVIDAParam::SetAsFloat(double Value) {
  FDataType = TFieldType::ftFloat;
  SetValue(TVariant(Value));
}

std::int32_t TROVIDAParam::AsInteger() const { return IsNull() ? 0 : FData.AsInteger(); }

void TROVIDAParam::SetAsInteger(std::int32_t Value) {
  FDataType = TFieldType::ftInteger;
  SetValue(TVariant(Value));
}

// The full 32-bit value is stored; narrowing to 16 bits happens in GetData, where 70000 becomes
// 4464.
void TROVIDAParam::SetAsSmallInt(std::int32_t Value) {
  FDataType = TFieldType::ftSmallint;
  SetValue(TVariant(Value));
}

void TROVIDAParam::SetAsWord(std::int32_t Value) {
  FDataType = TFieldType::ftWord;
  SetValue(TVariant(Value));
}

std::int64_t TROVIDAParam::AsLargeInt() const { return IsNull() ? 0 : FData.AsInt64(); }

void TROVIDAParam::SetAsLargeInt(std::int64_t Value) {
  FDataType = TFieldType::ftLargeint;
  // std::int64_t is long on some platforms, so the cast gives the variant the same 64-bit type
  // everywhere.
  SetValue(TVariant(static_cast<long long>(Value)));
}

std::string TROVIDAParam::AsMemo() const { return IsNull() ? std::string() : FData.AsString(); }

void TROVIDAParam::SetAsMemo(const std::string& Value) {
  FDataType = TFieldType::ftMemo;
  SetValue(TVariant(Value));
}

std::string TROVIDAParam::AsString() const {
  if (IsNull()) return {};
  // Spelled out here so that an ftBoolean parameter reads as True or False even if the variant
  // holds a number.
  if (FDataType == TFieldType::ftBoolean) return FData.AsBoolean() ? "True" : "False";
  return FData.AsString();
}

void TROVIDAParam::SetAsString(const std::string& Value) {
  FDataType = TFieldType::ftString;
  SetValue(TVariant(Value));
}

// Unlike SetAsString this keeps a known type: on an ftFloat parameter the text stays in the
// variant and AsFloat converts it when read.
void TROVIDAParam::SetText(const std::string& Value) { SetValue(TVariant(Value)); }

// --- the native layout -------------------------------------------------------------------------------

std::string TROVIDAParam::NativeText() const {
  // The null test and the data are this parameter's own, while the type comes from the referenced
  // one. Sizes have to be taken from this result, since the conversion can change the length: a
  // two-byte UTF-8 letter may become one byte in the code page.
  if (IsNull()) return {};
  const std::string text = FData.AsString();
  return IsTextType(DataType()) ? platform::Utf8ToAnsi(text) : text;
}

// Tells a caller how large a buffer GetData needs, so the two switches must agree on each type.
// Fixed-width types keep their size when null, because GetData then writes their default value.
std::int32_t TROVIDAParam::GetDataSize() const {
  const TFieldType type = DataType();
  switch (type) {
    case TFieldType::ftSmallint: case TFieldType::ftWord: case TFieldType::ftBoolean: return 2;
    case TFieldType::ftInteger: case TFieldType::ftAutoInc: case TFieldType::ftDate: case TFieldType::ftTime:
      return 4;
    case TFieldType::ftFloat: case TFieldType::ftCurrency: case TFieldType::ftDateTime: case TFieldType::ftLargeint:
      return 8;
    case TFieldType::ftBCD: return 34;
    case TFieldType::ftBytes: case TFieldType::ftVarBytes:
      // Only a byte-array variant counts. For another kind of value the size is 0 and GetData
      // writes nothing.
      return (!IsNull() && FData.Type() == platform::TVarType::varBytes) ? static_cast<std::int32_t>(FData.AsBytes().size())
                                                                         : 0;
    case TFieldType::ftUnknown:
      // DatabaseErrorFmt is relied on not to return, as no break or return follows it.
      DatabaseErrorFmt(component_text::kUnknownFieldType, {FName});
    default:
      if (IsBlobFamily(type)) return static_cast<std::int32_t>(NativeText().size());
      // The extra byte is the terminating zero: abc takes 4 bytes as ftString but 3 as ftBlob, and
      // a null text still takes 1.
      if (IsTextType(type)) return static_cast<std::int32_t>(NativeText().size()) + 1;
      DatabaseErrorFmt(component_text::kUnsupportedFieldType, {FName});
  }
}

// Buffer must hold at least GetDataSize bytes, as no length is passed or checked. The layout
// follows the referenced type, the content this parameter's own value.
void TROVIDAParam::GetData(void* Buffer) const {
  const TFieldType type = DataType();
  switch (type) {
    case TFieldType::ftSmallint: case TFieldType::ftWord:
      // Both types write the same 16 bits: the word 40000 goes out as -25536, and SetData reads it
      // unsigned and gets 40000 back.
      Put(Buffer, static_cast<std::int16_t>(AsInteger()));
      break;
    case TFieldType::ftBoolean: Put(Buffer, static_cast<std::uint16_t>(AsBoolean() ? 1 : 0)); break;
    case TFieldType::ftInteger: case TFieldType::ftAutoInc: Put(Buffer, AsInteger()); break;
    case TFieldType::ftFloat: case TFieldType::ftCurrency: Put(Buffer, AsFloat()); break;
    case TFieldType::ftBCD: Put(Buffer, platform::CurrencyToBcd(AsCurrency(), 4)); break;
    case TFieldType::ftDate: Put(Buffer, platform::DateTimeToNativeDate(AsDateTime())); break;
    case TFieldType::ftTime: Put(Buffer, platform::DateTimeToNativeTime(AsDateTime())); break;
    case TFieldType::ftDateTime: Put(Buffer, platform::DateTimeToNativeTimeStamp(AsDateTime())); break;
    case TFieldType::ftLargeint: Put(Buffer, AsLargeInt()); break;
    case TFieldType::ftBytes: case TFieldType::ftVarBytes: {
      if (IsNull() || FData.Type() != platform::TVarType::varBytes) break;
      const std::vector<std::uint8_t> bytes = FData.AsBytes();
      if (!bytes.empty()) std::memcpy(Buffer, bytes.data(), bytes.size());
      break;
    }
    case TFieldType::ftUnknown:
      DatabaseErrorFmt(component_text::kUnknownFieldType, {FName});
    default: {
      const std::string text = NativeText();
      if (IsBlobFamily(type)) {
        if (!text.empty()) std::memcpy(Buffer, text.data(), text.size());
      } else if (IsTextType(type)) {
        std::memcpy(Buffer, text.c_str(), text.size() + 1);
      } else {
        DatabaseErrorFmt(component_text::kUnsupportedFieldType, {FName});
      }
    }
  }
}

// Reverses GetData. The type has to be set beforehand, since it decides how many bytes are read,
// and text has to end in a zero because no length is given.
void TROVIDAParam::SetData(const void* Buffer) {
  const TFieldType type = DataType();
  switch (type) {
    case TFieldType::ftSmallint: SetValue(TVariant(Get<std::int16_t>(Buffer))); break;
    case TFieldType::ftWord: SetValue(TVariant(Get<std::uint16_t>(Buffer))); break;
    case TFieldType::ftBoolean: SetValue(TVariant(Get<std::uint16_t>(Buffer) != 0)); break;
    case TFieldType::ftInteger: case TFieldType::ftAutoInc: SetValue(TVariant(Get<std::int32_t>(Buffer))); break;
    case TFieldType::ftFloat: SetValue(TVariant(Get<double>(Buffer))); break;
    case TFieldType::ftCurrency: SetAsCurrency(Currency::from_double(Get<double>(Buffer))); break;
    case TFieldType::ftBCD: {
      Currency value;
      // A BCD that cannot be converted is stored as a default Currency value, so it does not stop
      // the caller's reading.
      try {
        value = platform::BcdToCurrency(Get<platform::TBcd>(Buffer));
      } catch (const std::exception&) {
        value = Currency();
      }
      SetValue(TVariant(value));
      break;
    }
    case TFieldType::ftDate:
      SetValue(TVariant::FromDate(platform::NativeDateToDateTime(Get<std::int32_t>(Buffer))));
      break;
    case TFieldType::ftTime:
      SetValue(TVariant::FromDate(platform::NativeTimeToDateTime(Get<std::int32_t>(Buffer))));
      break;
    case TFieldType::ftDateTime:
      SetValue(TVariant::FromDate(platform::NativeTimeStampToDateTime(Get<double>(Buffer))));
      break;
    case TFieldType::ftLargeint: SetValue(TVariant(static_cast<long long>(Get<std::int64_t>(Buffer)))); break;
    case TFieldType::ftMemo:
      SetAsMemo(platform::AnsiToUtf8(static_cast<const char*>(Buffer)));
      break;
    case TFieldType::ftString: case TFieldType::ftFixedChar: case TFieldType::ftWideString: case TFieldType::ftGuid:
      SetValue(TVariant(platform::AnsiToUtf8(static_cast<const char*>(Buffer))));
      break;
    case TFieldType::ftUnknown:
      DatabaseErrorFmt(component_text::kUnknownFieldType, {FName});
    default:
      if (IsBlobFamily(type)) {
        const char* bytes = static_cast<const char*>(Buffer);
        SetBlobData(bytes, static_cast<std::int32_t>(std::strlen(bytes)));
        break;
      }
      DatabaseErrorFmt(component_text::kUnsupportedFieldType, {FName});
  }
}

// The bytes are copied, so Buffer may be released afterwards, and a zero byte inside them does not
// end the data. A negative Size counts as 0.
void TROVIDAParam::SetBlobData(const void* Buffer, std::int32_t Size) {
  SetAsBlob(std::string(static_cast<const char*>(Buffer), static_cast<std::size_t>(std::max(Size, 0))));
}

// --- streams and files -----------------------------------------------------------------------------------

void TROVIDAParam::LoadFromStream(platform::TStream& Stream, TFieldType BlobType) {
  FDataType = BlobType;
  const std::vector<std::uint8_t> bytes = Stream.ReadAll();
  const std::string text(bytes.begin(), bytes.end());
  // Text types arrive in the engine's code page and are converted; for the BLOB types the string
  // is just a container for unchanged bytes.
  SetValue(TVariant(IsTextType(BlobType) ? platform::AnsiToUtf8(text) : text));
}

void TROVIDAParam::LoadFromFile(const std::string& FileName, TFieldType BlobType) {
  platform::TFileStream file(FileName, platform::TFileStream::fmOpenRead);
  LoadFromStream(file, BlobType);
}

void TROVIDAParam::SaveToStream(platform::TStream& Stream) const {
  // Undoes the conversion made by LoadFromStream. Null yields an empty string, so no bytes are
  // written.
  const std::string text = IsTextType(FDataType) ? platform::Utf8ToAnsi(AsBlob()) : AsBlob();
  Stream.SetPosition(0);
  Stream.WriteBuffer(text.data(), static_cast<std::int64_t>(text.size()));
}

void TROVIDAParam::SaveToFile(const std::string& FileName) const {
  platform::TFileStream file(FileName, platform::TFileStream::fmCreate);
  SaveToStream(file);
}

// --- assignments ---------------------------------------------------------------------------------------------

void TROVIDAParam::AssignField(const platform::TField& Field) {
  AssignFieldValue(Field, Field.Value());
  // FName is written directly and not through SetName, so the cached references have to be dropped
  // here.
  FName = Field.FieldName();
  if (auto* list = dynamic_cast<TROVIDAParams*>(Collection())) list->ForgetReferences();
}

void TROVIDAParam::AssignFieldValue(const platform::TField& Field, const TVariant& Value) {
  TFieldType type = Field.DataType();
  if (const auto* text = dynamic_cast<const platform::TStringField*>(&Field); text != nullptr && text->FixedChar())
    type = TFieldType::ftFixedChar;
  // A memo field with a DataSize of 513 or more is passed as ftString; one of 512 stays ftMemo.
  if (Field.DataType() == TFieldType::ftMemo && Field.DataSize() > 512) type = TFieldType::ftString;
  // Set ahead of SetValue, which then keeps this type and does not derive one from the variant.
  Ref().FDataType = type;
  if (Value.IsClear())
    Clear();
  else
    SetValue(Value);
  // Comes last because SetValue may change FBound and Clear leaves it alone; a field's value
  // counts as bound even when it is null.
  FBound = true;
}

// Writes this object's own fields without going through Ref(), but reads the source through
// DataType() and Value(). A source that is a later namesake therefore hands over the type and
// value of the first one.
void TROVIDAParam::Assign(const platform::TCollectionItem& Source) {
  if (const auto* param = dynamic_cast<const TROVIDAParam*>(&Source)) {
    FDataType = param->DataType();
    if (param->IsNull()) {
      Clear();
    } else {
      FData = param->Value();
      // The source can be non-null itself while the parameter it refers to holds a null, so FNull
      // follows the copied data.
      FNull = FData.IsClear();
    }
    FBound = param->Bound();
    FName = param->Name();
  } else if (const auto* param = dynamic_cast<const platform::TParam*>(&Source)) {
    FDataType = param->DataType();
    if (param->IsNull()) {
      Clear();
    } else {
      FData = param->Value();
      FNull = FData.IsClear();
    }
    FBound = param->Bound();
    FName = param->Name();
  } else {
    platform::TCollectionItem::Assign(Source);
  }
  if (auto* list = dynamic_cast<TROVIDAParams*>(Collection())) list->ForgetReferences();
}

void TROVIDAParam::Assign(const std::vector<std::string>& Lines) {
  std::string text;
  // The last line gets a line break too: the lines a and b become "a\r\nb\r\n".
  for (const std::string& line : Lines) text += line + "\r\n";
  SetAsMemo(text);
}

void TROVIDAParam::AssignDataSet(TStreamableDataSet& DataSet) {
  platform::TMemoryStream stream;
  DataSet.SaveToStream(stream);
  // ftBlob keeps the dataset's bytes out of the code page conversion, which could alter binary
  // data.
  LoadFromStream(stream, TFieldType::ftBlob);
}

void TROVIDAParam::AssignTo(platform::TField& Field) const {
  if (IsNull())
    Field.Clear();
  else
    Field.SetValue(Value());
}

void TROVIDAParam::AssignTo(platform::TParam& Param) const {
  platform::TCollection* list = Param.Collection();
  if (list != nullptr) list->BeginUpdate();
  Param.SetDataType(DataType());
  if (IsNull())
    Param.Clear();
  else
    Param.SetValue(Value());
  Param.SetBound(Bound());
  Param.SetName(Name());
  if (list != nullptr) list->EndUpdate();
}

void TROVIDAParam::AssignToDataSet(TStreamableDataSet& DataSet) const {
  platform::TMemoryStream stream;
  // The bytes pass unchanged only when FDataType is not a text type, as after AssignDataSet.
  SaveToStream(stream);
  DataSet.LoadFromStream(stream);
}

std::string TROVIDAParam::DisplayName() const { return FName.empty() ? std::string(ClassName()) : FName; }

// --- the list ----------------------------------------------------------------------------------------------------

TROVIDAParam& TROVIDAParams::CreateParam(TFieldType FldType, const std::string& ParamName) {
  TROVIDAParam& param = Add();
  // The name has to come before the type, because SetDataType goes through Ref(), which looks the
  // name up. If the list already has a namesake, the type goes to that first parameter and,
  // outside design time, its value is cleared.
  param.SetName(ParamName);
  param.SetDataType(FldType);
  return param;
}

TROVIDAParam* TROVIDAParams::FindParam(const std::string& Value) const {
  // The lowest index wins, and Ref() relies on this to find the one parameter that namesakes
  // share.
  for (int i = 0; i < Count(); ++i)
    if (platform::SameName(Items(i).Name(), Value)) return &Items(i);
  return nullptr;
}

TROVIDAParam& TROVIDAParams::ParamByName(const std::string& Value) const {
  TROVIDAParam* param = FindParam(Value);
  if (param == nullptr) DatabaseErrorFmt(component_text::kParameterNotFound, {Value});
  return *param;
}

void TROVIDAParams::AssignValues(const TROVIDAParams& Value) {
  // Items without a match are skipped and none are added. Among several namesakes here only the
  // first is written; the later ones show its type and value through Ref() but keep their own null
  // state.
  for (int i = 0; i < Value.Count(); ++i)
    if (TROVIDAParam* param = FindParam(Value.Items(i).Name())) param->Assign(Value.Items(i));
}

void TROVIDAParams::AssignValues(const platform::TParams& Value) {
  for (int i = 0; i < Value.Count(); ++i)
    if (TROVIDAParam* param = FindParam(Value.Items(i).Name())) param->Assign(Value.Items(i));
}

// Compares position by position, so the same parameters in another order are unequal. Variant
// types must match before values are compared, so an integer 1 differs from a double 1.0, and
// names are compared exactly, not with SameName.
bool TROVIDAParams::IsEqual(const TROVIDAParams& Value) const {
  if (Count() != Value.Count()) return false;
  for (int i = 0; i < Count(); ++i) {
    const TROVIDAParam& a = Items(i);
    const TROVIDAParam& b = Value.Items(i);
    const TVariant va = a.Value();
    const TVariant vb = b.Value();
    if (va.Type() != vb.Type()) return false;
    if (!va.IsEmpty() && !(va == vb)) return false;
    if (a.Name() != b.Name() || a.DataType() != b.DataType() || a.IsNull() != b.IsNull() || a.Bound() != b.Bound())
      return false;
  }
  return true;
}

// Drops only the cached pointers; Ref() looks each one up again when it is next needed.
void TROVIDAParams::ForgetReferences() noexcept {
  for (int i = 0; i < Count(); ++i) Items(i).FParamRef = nullptr;
}

void TROVIDAParams::Update(platform::TCollectionItem* /*Item*/) { ForgetReferences(); }

// Adding or removing an item can change which namesake comes first, and a cached pointer to a
// removed item would dangle.
void TROVIDAParams::Notify(platform::TCollectionItem& /*Item*/, platform::TCollectionNotification /*Action*/) {
  ForgetReferences();
}

}  // namespace rovida
