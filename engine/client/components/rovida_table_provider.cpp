// What a data provider asks of a table: its command text, indexes, default
// order and key, and a range from the provider's parameters.
#include <algorithm>

#include "engine/client/components/rovida_table.h"
#include "platform/dataset/field_defs.h"

namespace rovida {

namespace {

// Whether every field named in a ";"-separated list is a field of the
// dataset (any list counts while the dataset has no fields).
bool HasFields(const platform::TDataSet& DataSet, const std::string& Fields) {
  if (DataSet.FieldCount() == 0) return true;
  const std::vector<std::string> names = platform::SplitFieldNames(Fields);
  return std::all_of(names.begin(), names.end(),
                     [&](const std::string& name) { return DataSet.FindField(name) != nullptr; });
}

}  // namespace

// The command text is used as a table name as it stands; an empty text leaves the current table in
// place.
void TROVIDATable::PSSetCommandText(const std::string& CommandText) {
  if (!CommandText.empty()) SetTableName(CommandText);
}

// An index is copied when it shares at least one option bit with IndexTypes, so asking for primary
// and unique together also returns an index that has just one of them. With IndexTypes 0 no filter
// applies.
void TROVIDATable::PSGetIndexDefs(platform::TIndexDefs& IndexDefs, platform::TIndexOptions IndexTypes) {
  UpdateIndexDefs();
  IndexDefs.Clear();
  for (int i = 0; i < FIndexDefs.Count(); ++i) {
    const TROVIDAIndexDef& def = FIndexDefs.Items(i);
    if (IndexTypes != 0 && (def.Options() & IndexTypes) == 0) continue;
    def.AssignTo(IndexDefs.Add());
  }
}

// The index in use is tried first, by name or else by its field list, then a primary index, then a
// unique one. The result is a copy owned by the caller, or null when no index qualifies.
std::unique_ptr<platform::TIndexDef> TROVIDATable::PSGetDefaultOrder() {
  UpdateIndexDefs();
  const TROVIDAIndexDef* chosen = nullptr;
  if (!IndexName().empty())
    chosen = FIndexDefs.FindDef(IndexName());
  else if (!IndexFieldNames().empty())
    chosen = FIndexDefs.GetIndexForFields(IndexFieldNames(), false);
  // An order on a field the dataset lacks can't be applied, so such an index is dropped and the
  // search below starts.
  if (chosen != nullptr && !HasFields(*this, chosen->Fields())) chosen = nullptr;
  // The kind is the outer loop so that a primary index wins even when a unique one stands earlier
  // in the list.
  for (platform::TIndexOptions kind : {platform::ixPrimary, platform::ixUnique}) {
    for (int i = 0; chosen == nullptr && i < FIndexDefs.Count(); ++i) {
      const TROVIDAIndexDef& def = FIndexDefs.Items(i);
      if ((def.Options() & kind) != 0 && HasFields(*this, def.Fields())) chosen = &def;
    }
  }
  if (chosen == nullptr) return nullptr;
  auto order = std::make_unique<platform::TIndexDef>();
  chosen->AssignTo(*order);
  return order;
}

// Returns the fields of the first unique index that the dataset holds in full: with fields A and
// C, an index on "A;B" is passed over. Empty when the table doesn't exist or no index fits.
std::string TROVIDATable::PSGetKeyFields() {
  if (!Exists()) return {};
  UpdateIndexDefs();
  for (int i = 0; i < FIndexDefs.Count(); ++i) {
    const TROVIDAIndexDef& def = FIndexDefs.Items(i);
    if ((def.Options() & platform::ixUnique) != 0 && HasFields(*this, def.Fields())) return def.Fields();
  }
  return {};
}

void TROVIDATable::PSSetParams(const platform::TParams& Params) {
  if (Params.Count() > 0) {
    Open();
    // Both ends of the range get the same values, so the range keeps just the records equal to the
    // parameters.
    for (bool end : {false, true}) {
      if (end)
        SetRangeEnd();
      else
        SetRangeStart();
      for (int i = 0; i < Params.Count(); ++i) {
        const platform::TParam& param = Params.Items(i);
        // An unnamed parameter goes by position: the second one, i = 1, fills the second field of
        // the current index.
        platform::TField& field = param.Name().empty() ? IndexFields(i) : FieldByName(param.Name());
        field.SetValue(param.Value());
      }
    }
    ApplyRange();
  } else if (Active()) {
    // No parameters means no restriction, so a range left from an earlier call must go.
    CancelRange();
  }
  PSReset();
}

}  // namespace rovida
