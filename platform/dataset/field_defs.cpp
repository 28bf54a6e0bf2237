/*
 * Keeps a dataset's column and index definitions as named collections and turns a column
 * definition into a live field that the dataset owns. Lookups scan the collection from the front
 * and compare names through SameName, so the first match wins. TFieldDefs also caches: its updated
 * flag lets Update() ask the dataset for definitions once, until a definition changes while the
 * dataset is inactive.
 */
#include "platform/dataset/field_defs.h"

#include "platform/dataset/data_set.h"
#include "platform/dataset/database_error.h"

namespace platform {

namespace {

// Folds ASCII letters only and ignores the locale. Bytes above 127 pass unchanged, so names that
// differ in the case of an accented letter count as different.
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// Strips control characters as well as blanks. The unsigned cast matters where char is signed:
// without it, bytes above 127 would be negative and be trimmed too.
std::string Trimmed(const std::string& Text) {
  std::size_t first = 0, last = Text.size();
  while (first < last && static_cast<unsigned char>(Text[first]) <= ' ') ++first;
  while (last > first && static_cast<unsigned char>(Text[last - 1]) <= ' ') --last;
  return Text.substr(first, last - first);
}

}  // namespace

bool SameName(const std::string& A, const std::string& B) {
  if (A.size() != B.size()) return false;
  for (std::size_t i = 0; i < A.size(); ++i)
    if (Upper(A[i]) != Upper(B[i])) return false;
  return true;
}

std::vector<std::string> SplitFieldNames(const std::string& Names) {
  std::vector<std::string> result;
  std::size_t start = 0;
  // The bound includes Names.size() because a trailing separator leaves start there, where substr
  // still yields an empty string. "A; B;" gives "A", then "B", then an empty name that is dropped.
  while (start <= Names.size()) {
    const std::size_t end = Names.find(';', start);
    const std::string name = Trimmed(Names.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (!name.empty()) result.push_back(name);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return result;
}

// --- field definitions ------------------------------------------------------------------------

void TFieldDef::SetRequired(bool Value) noexcept {
  if (Value)
    FAttributes |= faRequired;
  else
    FAttributes &= static_cast<TFieldAttributes>(~faRequired);
}

void TFieldDef::Assign(const TCollectionItem& Source) {
  const auto* source = dynamic_cast<const TFieldDef*>(&Source);
  // An item of another class shares none of these members, so the base class decides what happens.
  if (source == nullptr) {
    TCollectionItem::Assign(Source);
    return;
  }
  FName = source->FName;
  FDataType = source->FDataType;
  FSize = source->FSize;
  FPrecision = source->FPrecision;
  FFieldNo = source->FFieldNo;
  FAttributes = source->FAttributes;
  FInternalCalcField = source->FInternalCalcField;
}

// The unique_ptr holds the field until AddOwnedField takes it, so an exception from a setter on
// the way frees the half-configured field.
TField& TFieldDef::CreateField(TDataSet& DataSet) {
  std::unique_ptr<TField> field = CreateFieldOfType(FDataType, &DataSet);
  if (field == nullptr) DatabaseErrorFmt(db_text::kUnknownFieldType, {FName});
  // TGuidField sets its size to 38 in its constructor; the definition's size, 0 by default, would
  // overwrite that.
  if (FDataType != TFieldType::ftGuid) field->SetSize(FSize);
  field->SetFieldName(FName);
  field->SetRequired(Required());
  field->SetReadOnly((FAttributes & faReadonly) != 0);
  if (FInternalCalcField) field->SetFieldKind(TFieldKind::fkInternalCalc);
  if (auto* text = dynamic_cast<TStringField*>(field.get()))
    text->SetFixedChar((FAttributes & faFixed) != 0 || FDataType == TFieldType::ftFixedChar);
  return DataSet.AddOwnedField(std::move(field));
}

TFieldDef& TFieldDefs::Add(const std::string& Name, TFieldType DataType, int Size, bool Required) {
  if (Name.empty()) DatabaseError(std::string(db_text::kFieldNameMissing));
  // Runs before AddFieldDef, so a refused name leaves no blank definition behind.
  if (IndexOf(Name) >= 0) DatabaseErrorFmt(db_text::kDuplicateFieldName, {Name});
  TFieldDef& def = AddFieldDef();
  def.SetName(Name);
  def.SetDataType(DataType);
  def.SetSize(Size);
  def.SetRequired(Required);
  // Count() already includes the new definition, so numbering starts at 1; the fourth one added
  // gets 4.
  def.SetFieldNo(Count());
  return def;
}

int TFieldDefs::IndexOf(const std::string& Name) const {
  for (int i = 0; i < Count(); ++i)
    if (SameName(Items(i).Name(), Name)) return i;
  return -1;
}

TFieldDef* TFieldDefs::FindDef(const std::string& Name) const {
  const int i = IndexOf(Name);
  return i < 0 ? nullptr : &Items(i);
}

TFieldDef& TFieldDefs::Find(const std::string& Name) const {
  TFieldDef* def = FindDef(Name);
  if (def == nullptr) DatabaseErrorFmt(db_text::kFieldNotFound, {Name});
  return *def;
}

void TFieldDefs::Update() {
  if (FUpdated || FDataSet == nullptr) return;
  FDataSet->InitFieldDefs();
  // Set only after the read: changes made during it can clear the flag through the other overload,
  // and a read that throws leaves it false for a later retry.
  FUpdated = true;
}

// While the dataset is active the flag stays as it is, so edits then do not cause another read.
void TFieldDefs::Update(TCollectionItem* /*Item*/) {
  if (FDataSet != nullptr && !FDataSet->Active()) FUpdated = false;
}

// --- index definitions ------------------------------------------------------------------------

void TIndexDef::Assign(const TCollectionItem& Source) {
  const auto* source = dynamic_cast<const TIndexDef*>(&Source);
  if (source == nullptr) {
    TCollectionItem::Assign(Source);
    return;
  }
  FName = source->FName;
  FFields = source->FFields;
  FDescFields = source->FDescFields;
  FOptions = source->FOptions;
}

TIndexDef& TIndexDefs::Add(const std::string& Name, const std::string& Fields, TIndexOptions Options) {
  if (FindDef(Name) != nullptr) DatabaseErrorFmt(db_text::kDuplicateIndexName, {Name});
  TIndexDef& def = TOwnedCollection<TIndexDef>::Add();
  def.SetName(Name);
  def.SetFields(Fields);
  def.SetOptions(Options);
  return def;
}

TIndexDef* TIndexDefs::FindDef(const std::string& Name) const {
  for (int i = 0; i < Count(); ++i)
    if (SameName(Items(i).Name(), Name)) return &Items(i);
  return nullptr;
}

TIndexDef& TIndexDefs::Find(const std::string& Name) const {
  TIndexDef* def = FindDef(Name);
  if (def == nullptr) DatabaseErrorFmt(db_text::kIndexNotFound, {Name});
  return *def;
}

TIndexDef* TIndexDefs::GetIndexForFields(const std::string& Fields, bool CaseInsensitive) const {
  // Two full passes let an exact match late in the collection win over a longer index listed
  // earlier.
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < Count(); ++i) {
      TIndexDef& def = Items(i);
      if ((def.Options() & (ixDescending | ixExpression)) != 0) continue;
      // A false CaseInsensitive does not filter: indexes with and without the option then both
      // qualify.
      if (CaseInsensitive && (def.Options() & ixCaseInsensitive) == 0) continue;
      const std::string& list = def.Fields();
      // The separator test keeps a match on whole names: "ID" accepts "ID;NAME" but not
      // "IDX;NAME", whose character at position 2 is "X".
      if (pass == 0) {
        if (SameName(list, Fields)) return &def;
      } else if (list.size() > Fields.size() && SameName(list.substr(0, Fields.size()), Fields) &&
                 list[Fields.size()] == ';') {
        return &def;
      }
    }
  }
  return nullptr;
}

}  // namespace platform
