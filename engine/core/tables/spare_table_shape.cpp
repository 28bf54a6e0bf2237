/*
 * Two comparisons decide whether a table can be reused: IsMadeAs sets a new making against the
 * copies taken at construction, and Unchanged sets the table against what NoteMade recorded.
 * NoteMade has to run before Unchanged, which otherwise compares with default values.
 */
#include "engine/core/tables/spare_table_shape.h"

#include <algorithm>

#include "engine/core/tables/data_table.h"

namespace rovida {

namespace {

// The slots a making reads: 0 .. IndexCount, then the full-text index's.
template <class TVisit>
void ForEachReadSlot(const TTableMaking& Making, TVisit&& Visit) {
  // The count is not checked yet, so it is capped: with kTextIndexPos at 5, a count of 9 visits
  // slots 0 to 4, then 5 once.
  const std::size_t last = std::min<std::size_t>(Making.IndexCount, kTextIndexPos - 1);
  for (std::size_t slot = 0; slot <= last; ++slot) Visit(Making.Indexes[slot]);
  Visit(Making.Indexes[kTextIndexPos]);
}

}  // namespace

TSpareTableShape::TSpareTableShape(const TTableMaking& Making)
    : FGiven{Making.Header.LocaleID,
             Making.Header.UserMajorVersion,
             Making.Header.UserMinorVersion,
             std::string(Making.Header.Description),
             Making.Header.IndexPageSize,
             Making.Header.BlobBlockSize},
      FFields(Making.Fields.begin(), Making.Fields.end()),
      FIndexCount(Making.IndexCount) {
  ForEachReadSlot(Making, [&](const TIndexDefinition& Slot) { FIndexes.push_back(Slot); });
}

bool TSpareTableShape::IsMadeAs(const TTableMaking& Making) const {
  // Equal counts make both walks the same length, which keeps the index into FIndexes below in
  // range.
  if (!(Making.Header == FGiven) || Making.IndexCount != FIndexCount || !std::ranges::equal(Making.Fields, FFields))
    return false;
  std::size_t at = 0;
  bool same = true;
  ForEachReadSlot(Making, [&](const TIndexDefinition& Slot) { same = same && Slot == FIndexes[at++]; });
  return same;
}

TSpareTableShape::THeader TSpareTableShape::HeaderOf(const TDataTable& Table) {
  return {{Table.LocaleID(), Table.UserMajorVersion(), Table.UserMinorVersion(), Table.Description(),
           Table.IndexPageSize(), Table.BlobBlockSize()},
          Table.Encrypted()};
}

void TSpareTableShape::NoteMade(const TDataTable& Table) {
  FMade = HeaderOf(Table);
  FFieldsStamp = Table.FieldDefinitionsStamp();
  FIndexStamp = Table.IndexDefinitionsStamp();
}

bool TSpareTableShape::Unchanged(const TDataTable& Table) const {
  // The stamps are compared first, so a changed definition skips building a header with its own
  // description string.
  return Table.FieldDefinitionsStamp() == FFieldsStamp && Table.IndexDefinitionsStamp() == FIndexStamp &&
         HeaderOf(Table) == FMade;
}

}  // namespace rovida
