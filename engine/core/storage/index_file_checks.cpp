// The header check of an index file at open, and the header check and
// repair of table verification, which reports each problem as a log line.
#include <functional>
#include <string>

#include "engine/core/base/error_codes.h"
#include "engine/core/storage/index_file.h"
#include "engine/core/text/os_collation.h"

namespace rovida {

namespace {

// A key field list: fields in order up to two zeros in a row (or the end).
// A zero followed by a field is a gap, which counts as a bad field when
// GapsAreErrors, else ends the list.
struct TKeyFieldWalk {
  // Sum of the lengths FieldLength gave for the accepted entries; a bad entry adds nothing here or
  // to FieldCount.
  std::int32_t KeyLength = 0;
  std::int32_t FieldCount = 0;
};

// Calls Bad(position, field number) for each bad entry; Bad answers true
// when it removed the entry, so the same position is looked at again.
TKeyFieldWalk WalkKeyFields(TKeyFields& Fields, bool GapsAreErrors,
                            const std::function<std::int32_t(std::uint16_t)>& FieldLength,
                            const std::function<bool(std::int32_t, std::uint16_t)>& Bad) {
  // With {3, 0, 5, 0, 0} and GapsAreErrors, position 1 is reported as field 0. If Bad removes it,
  // 5 moves to position 1 and is looked at next; if not, the walk steps over it. FieldCount ends
  // as 2 both ways. Without GapsAreErrors the walk stops at the gap with a count of 1. Bad must
  // not answer true without removing the entry, or the loop would not end.
  TKeyFieldWalk walk;
  std::int32_t i = 0;
  while (i < kMaxKeyFields) {
    const std::uint16_t number = Fields[i];
    std::int32_t length = 0;
    if (number == 0) {
      // The test for the last position comes before the look at Fields[i + 1], which would
      // otherwise read past the list.
      if (!GapsAreErrors || i + 1 == kMaxKeyFields || Fields[i + 1] == 0) break;
    } else {
      length = FieldLength(number);
    }
    if (length > 0) {
      walk.KeyLength += length;
      ++walk.FieldCount;
      ++i;
    } else if (!Bad(i, number)) {
      ++i;
    }
  }
  return walk;
}

// Closes the gap by moving later entries down one place: removing position 1 of {3, 99, 5, 0}
// leaves {3, 5, 0, 0}. The zero put in at the end makes the list shorter with each removal, which
// lets WalkKeyFields finish.
void RemoveKeyField(TIndexDefinition& Definition, std::int32_t Position) {
  // The descending flags stay where they are.
  for (std::int32_t j = Position; j + 1 < kMaxKeyFields; ++j)
    Definition.KeyFields[j] = Definition.KeyFields[j + 1];
  Definition.KeyFields[kMaxKeyFields - 1] = 0;
}

bool SameTrimmedName(const std::string& A, const std::string& B) {
  return CompareShortText(TrimIndexName(A), TrimIndexName(B)) == 0;
}

}  // namespace

// Stops at the first problem by raising ROVIDA_HEADERCORRUPT and changes nothing, while
// RepairHeader goes on and logs each one.
void TIndexFile::CheckHeader() {
  const auto corrupt = [this]() { RaiseIndexError(ROVIDA_HEADERCORRUPT); };
  if (!PageNumberValid(FHeader.NextFreePage)) corrupt();
  const std::int32_t last = FHeader.IndexCount;
  // Must come before the loop, which uses the count as a slot number.
  if (last > kMaxSecondaryIndexes) corrupt();
  // A key may take at most a third of BufferSize(): with 3000 bytes the limit is 1000, or
  // kMaxKeyLength if that is less.
  const std::int32_t longest = std::min(kMaxKeyLength, BufferSize() / 3);
  const auto field_length = [this](std::uint16_t Number) { return KeyFieldLength(Number); };
  const auto any_bad = [&corrupt](std::int32_t, std::uint16_t) -> bool { corrupt(); return false; };

  for (std::int32_t s = 0; s <= last; ++s) {
    // A copy, because WalkKeyFields takes a list it may change.
    TIndexDefinition d = FIndexDefinitions[s];
    if (s > 0) {
      if (d.IndexName.empty() || !IsValidIndexNameStart(d.IndexName[0])) corrupt();
      if (static_cast<std::int32_t>(d.IndexName.size()) > kMaxIndexNameLength) corrupt();
      // Starts at 1 because the primary index in slot 0 has no name to compare.
      for (std::int32_t j = 1; j <= last; ++j)
        if (j != s && SameTrimmedName(FIndexDefinitions[j].IndexName, d.IndexName)) corrupt();
    } else if (!d.IndexName.empty() || !d.KeyUnique || d.KeyFields[0] == 0) {
      corrupt();
    }
    if (d.KeyFieldCount < 1 || d.KeyFieldCount > kMaxKeyFields) corrupt();
    const TKeyFieldWalk walk = WalkKeyFields(d.KeyFields, true, field_length, any_bad);
    if (walk.KeyLength < 1 || walk.KeyLength > longest) corrupt();
    if (!PageNumberValid(FHeader.RootPages[s]) || !PageNumberValid(FHeader.DataRootPages[s])) corrupt();
  }

  TIndexDefinition text = FIndexDefinitions[kTextIndexPos];
  if (text.KeyFieldCount > kMaxKeyFields) corrupt();
  if (CompareShortText(text.IndexName, kTextIndexName) != 0 || text.KeySize != kTextIndexKeySize ||
      text.KeyCompressionType != icFull || !text.NoKeyStatistics)
    corrupt();
  // A text field has no key length of its own, so 1 just means accepted and the walk's sums are
  // not used. A gap ends this list instead of raising an error.
  WalkKeyFields(text.KeyFields, false,
                [this](std::uint16_t Number) { return IsTextKeyField(Number) ? 1 : 0; }, any_bad);
  if (!PageNumberValid(FHeader.RootPages[kTextIndexPos]) ||
      !PageNumberValid(FHeader.DataRootPages[kTextIndexPos]))
    corrupt();
}

// Returns true when nothing was reported; a repair that fixed something still returns false. The
// checks work on a copy of the definitions, which replaces the live ones near the end and only in
// repair mode.
bool TIndexFile::RepairHeader(TDataCursor* DataCursor, bool VerifyOnly) {
  const bool repair = !VerifyOnly;
  bool clean = true;
  const auto report = [&](const std::string& Line, const char* Suffix) {
    clean = false;
    FIndexOwner.DoLog(DataCursor, repair ? Line + Suffix : Line);
  };
  const char* kFixed = ", error fixed";

  if (!PageNumberValid(FHeader.NextFreePage)) report("Invalid free index page pointer", kFixed);

  // The clamp keeps the slot loops inside the secondary range even when the stored count is too
  // high.
  const std::int32_t last = std::min<std::int32_t>(FHeader.IndexCount, kMaxSecondaryIndexes);
  const std::int32_t longest = std::min(kMaxKeyLength, BufferSize() / 3);

  // Key fields, their count, root and data root page of one slot.
  const auto check_fields_and_pages = [&](std::int32_t s, TIndexDefinition& d,
                                          const std::function<std::int32_t(std::uint16_t)>& FieldLength,
                                          bool CheckKeySize) {
    // In verify mode the callback answers false, so the bad entry stays and is stepped over. The
    // sums cover the good fields alone in both modes, and the size and count checks below see the
    // same numbers.
    const TKeyFieldWalk walk = WalkKeyFields(
        d.KeyFields, true, FieldLength, [&](std::int32_t Position, std::uint16_t Number) {
          report("Invalid field number " + std::to_string(Number) + " in index " + d.IndexName,
                 ", error fixed and field removed from index");
          // d refers to the slot whose KeyFields are being walked, so the removal is seen by the
          // walk at once.
          if (repair) RemoveKeyField(d, Position);
          return repair;
        });
    if (CheckKeySize) {
      if (walk.KeyLength < 1 || walk.KeyLength > longest) {
        report("Invalid key size of " + std::to_string(walk.KeyLength) + " for index " + d.IndexName,
               ", error fixed and index removed");
        // Only marks the index. Deleting here would shift the slots the outer loop is still going
        // through.
        if (repair) d.RemoveIndex = true;
      } else {
        // A key that is not unique carries a record ID suffix. One field of DataSize 4 gives a
        // length of 5, so KeySize must be 5 when unique and 5 + kRecordIDSuffixSize otherwise.
        const std::int32_t expected = walk.KeyLength + (d.KeyUnique ? 0 : kRecordIDSuffixSize);
        if (d.KeySize != expected) {
          report("Invalid key size of " + std::to_string(d.KeySize) + " for index " + d.IndexName, kFixed);
          if (repair) d.KeySize = static_cast<std::uint16_t>(expected);
        }
      }
    }
    if (d.KeyFieldCount != walk.FieldCount) {
      report("Invalid key field count of " + std::to_string(d.KeyFieldCount) + " for index " + d.IndexName,
             kFixed);
      if (repair) d.KeyFieldCount = static_cast<std::uint8_t>(walk.FieldCount);
    }
    if (!PageNumberValid(FHeader.RootPages[s]))
      report("Invalid root page pointer for index " + d.IndexName, kFixed);
    if (!PageNumberValid(FHeader.DataRootPages[s]))
      report("Invalid data root page pointer for index " + d.IndexName, kFixed);
  };

  // In verify mode the checks run on a copy, so nothing changes.
  TIndexDefinitionSlots work = FIndexDefinitions;
  const auto key_field_length = [this](std::uint16_t Number) { return KeyFieldLength(Number); };

  for (std::int32_t s = 0; s <= last; ++s) {
    TIndexDefinition& d = work[s];
    // Clears any mark already in the slot, so that the deletes at the end follow from this run's
    // checks.
    d.RemoveIndex = false;
    if (s > 0) {
      const std::string trimmed = TrimIndexName(d.IndexName);
      if (trimmed.empty() || !IsValidIndexNameStart(trimmed[0])) {
        report("Invalid index name for index " + d.IndexName, kFixed);
        if (repair) d.IndexName = ("_" + d.IndexName).substr(0, kMaxIndexNameLength);
      }
      // Looks at the name again after the step above, which may have put a character in front of
      // it.
      if (static_cast<std::int32_t>(TrimIndexName(d.IndexName).size()) > kMaxIndexNameLength) {
        report("Invalid index name (too long) for index " + d.IndexName, kFixed);
        if (repair) d.IndexName = d.IndexName.substr(0, kMaxIndexNameLength);
      }
      // Compares with the names in work, including those already changed. If slots 1 and 2 are
      // both "A", repair turns slot 1 into "_A" and slot 2 then has no match: one line is logged.
      // Verify renames nothing and logs a line for each slot.
      for (std::int32_t j = 1; j <= last; ++j) {
        if (j == s || !SameTrimmedName(work[j].IndexName, d.IndexName)) continue;
        report("Duplicate index name for index " + d.IndexName, kFixed);
        if (repair) d.IndexName = ("_" + d.IndexName).substr(0, kMaxIndexNameLength);
        break;
      }
    } else if (!d.IndexName.empty() || !d.KeyUnique || d.KeyFields[0] == 0) {
      report("Invalid primary index definition", kFixed);
      if (repair) {
        d.IndexName.clear();
        d.KeyUnique = true;
        if (d.KeyFields[0] == 0) d = AutoPrimaryIndexDefinition();
      }
    }
    // Comes after the primary index is put right, because the expected key size depends on
    // KeyUnique and the walk on KeyFields.
    check_fields_and_pages(s, d, key_field_length, true);
  }

  TIndexDefinition& text = work[kTextIndexPos];
  if (CompareShortText(text.IndexName, kTextIndexName) != 0 || text.KeySize != kTextIndexKeySize ||
      text.KeyCompressionType != icFull || !text.NoKeyStatistics) {
    report("Invalid index definition for index " + text.IndexName, kFixed);
    if (repair) {
      text.IndexName = kTextIndexName;
      text.KeySize = kTextIndexKeySize;
      text.KeyCompressionType = icFull;
      text.NoKeyStatistics = true;
    }
  }
  // The key size is not checked against the fields here, since the text index has the fixed
  // kTextIndexKeySize.
  check_fields_and_pages(kTextIndexPos, text,
                         [this](std::uint16_t Number) { return IsTextKeyField(Number) ? 1 : 0; }, false);

  if (repair) {
    FIndexDefinitions = work;
    // Goes from the top down because DeleteIndex moves the higher slots down by one. With slots 2
    // and 3 marked, going up would delete 2, move 3 into its place and pass it by.
    for (std::int32_t s = last; s >= 0; --s)
      if (FIndexDefinitions[s].RemoveIndex) DeleteIndex(s, true);
    FHeader.VersionNum = kIndexVersionNum;
    FHeader.IsDirty = true;
    FIndexesAreDirty = true;
  }
  return clean;
}

}  // namespace rovida
