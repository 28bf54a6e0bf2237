// TDataCursor: conditions as key ranges of the active index, the number of
// keys inside a range (from the key counts of the B-tree pages, without
// reading a record) and the records whose keys lie inside it.
#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/base/engine_error.h"
#include "engine/core/expr/exp_value_access.h"
#include "engine/core/storage/index_file.h"
#include "engine/core/storage/index_page.h"
#include "engine/core/text/key_bytes.h"
#include "engine/core/text/os_collation.h"
#include "engine/cursor/data_cursor.h"
#include "engine/cursor/btree/data_cursor_page_hold.h"
#include "engine/cursor/btree/key_field_value.h"
#include "engine/cursor/filters/block_prefetch.h"

namespace rovida {

namespace {

// Text-index keys: flag, field number, word, RecordID.
constexpr std::int32_t kTextKeyWordAt = 3;
constexpr std::int32_t kTextKeyWordLength = 61;
constexpr std::int32_t kTextKeyRecordIDAt = 64;
// The key size a word range is built with: flag, field number, word area.
constexpr std::int32_t kTextFieldKeySize = 63;
constexpr std::int32_t kMaxCount = std::numeric_limits<std::int32_t>::max();

bool IsLeafPage(const TPage* Page) { return !IsBranchPageType(Page->PageType()); }

// The last of the entries Low + 1 .. High for which Below holds, Low when
// none does; Below holds for a leading run of the entries.
template <class TBelow>
std::int32_t LastEntryBelow(std::int32_t Low, std::int32_t High, TBelow&& Below) {
  while (Low < High) {
    const std::int32_t mid = (Low + High + 1) / 2;
    if (Below(mid))
      Low = mid;
    else
      High = mid - 1;
  }
  return Low;
}

// The records a key scan meets, in the order it meets them. While each is
// the one after the last (a key the rows were added in) only the run's ends
// are kept: a list grown a record at a time cost a growth and fresh pages
// of memory on every scan of a large range.
class TMarkedRecords {
 public:
  void Add(std::int32_t Number) {
    if (Number == FNext) {
      ++FNext;
      return;
    }
    AddOutsideRun(Number);
  }
  // Sets the records' bits: a run in one go, a list sorted once.
  void Mark(TRecordsBitmap& Bitmap) {
    if (!FList.empty())
      Bitmap.SetBitsOf(FList);
    else if (FNext != kNoRun)
      Bitmap.SetBitRange(FFirst, static_cast<std::int32_t>(FNext - 1));
  }
  void Clear() noexcept {
    FList.clear();
    FNext = kNoRun;
  }

 private:
  // Equal to no record number: before the first record, and once the run
  // ended.
  static constexpr std::int64_t kNoRun = std::numeric_limits<std::int64_t>::min();

  void AddOutsideRun(std::int32_t Number) {
    if (FList.empty()) {
      if (FNext == kNoRun) {
        FFirst = Number;
        FNext = static_cast<std::int64_t>(Number) + 1;
        return;
      }
      // The run ends: its records go first, in the order they came.
      for (std::int64_t n = FFirst; n < FNext; ++n) FList.push_back(static_cast<std::int32_t>(n));
      FNext = kNoRun;
    }
    FList.push_back(Number);
  }

  std::vector<std::int32_t> FList;  // every record, once a run ended
  std::int32_t FFirst = 0;
  std::int64_t FNext = kNoRun;  // the record that would go on the run
};

bool IsPatternWord(const std::string& Word) { return !Word.empty() && Word.back() == '*'; }

TExpOperator MirroredOperator(TExpOperator Operator) {
  switch (Operator) {
    case eoGT: return eoLT;
    case eoLT: return eoGT;
    case eoGE: return eoLE;
    case eoLE: return eoGE;
    default: return Operator;
  }
}

}  // namespace

// --- keys -------------------------------------------------------------------------

// Flag bytes beyond 0 and 1 put the two ends outside every stored key
// whatever the texts and the locale's character map.
void TDataCursor::SetLowestKey(std::uint8_t* KeyBuffer) {
  if (FIndexPos == kTextIndexPos) std::fill(KeyBuffer, KeyBuffer + kTextKeyWordAt, std::uint8_t{0});
  FillKeyLow(KeyBuffer, 0);
}

void TDataCursor::SetHighestKey(std::uint8_t* KeyBuffer) {
  if (FIndexPos == kTextIndexPos) std::fill(KeyBuffer, KeyBuffer + kTextKeyWordAt, std::uint8_t{255});
  FillKeyHigh(KeyBuffer, 0);
}

bool TDataCursor::PutConstantKey(const TExpToken* Constant, std::uint8_t* Key) {
  std::fill(Key, Key + FKeySize, std::uint8_t{0});
  if (FKeyFieldCount == 0) return false;
  const TFieldDefinition* field = FKeyFieldDefinitions[0];
  if (field == nullptr) return false;
  if (Constant == nullptr || Constant->FIsNull) return true;  // flag 0: NULL
  if (Constant->FTokenType != etCONST || Constant->FInvalidValue ||
      Constant->FDataType != field->DataType)
    return false;
  const std::int32_t size = GetFieldKeySize(*field);
  if (1 + size > FKeySize) return false;
  std::vector<std::uint8_t> value(static_cast<std::size_t>(std::max<std::int32_t>(field->DataSize, 1)),
                                  0);
  if (field->DataType == kDataTypeString) {
    // A longer text cannot equal, and does not order like, any value the
    // field can hold once it is cut to the field.
    const std::string_view text = NodeText(*Constant);
    if (static_cast<std::int32_t>(text.size()) >= field->DataSize) return false;
    std::memcpy(value.data(), text.data(), text.size());
  } else {
    if (Constant->DataSize() < field->DataSize) return false;
    std::memcpy(value.data(), NodeValue(*Constant), value.size());
  }
  try {
    PutKeyFieldValue(*field, value.data(), Key + 1, FLocaleID, FKeyCaseInsensitive);
  } catch (const std::invalid_argument&) {
    return false;
  }
  Key[0] = 1;
  return true;
}

void TDataCursor::BuildKeyRange(TExpOperator Operator, std::uint8_t DataType, bool IncludeNulls,
                                bool IsNull, TKeyRange& Range, std::int32_t PartialLength,
                                std::int32_t FieldKeySize) {
  // The bytes of the first field the range agrees on: its NULL flag only,
  // the flag and PartialLength characters, or the whole field.
  const std::int32_t agree = IsNull ? 1 : (PartialLength != 0 ? PartialLength + 1 : FieldKeySize + 1);
  const bool text = DataType == kDataTypeString;
  if (!text && IsNull && (Operator == eoGE || Operator == eoLE)) Operator = eoEQ;
  const bool descending =
      FIndexPos != kTextIndexPos && FKeyFieldCount > 0 && FKeyDescendingFields[0];
  if (descending) {
    Operator = MirroredOperator(Operator);
    if (Operator == eoBETWEEN || Operator == eoNOTBETWEEN) std::swap(Range.Begin, Range.End);
  }
  Range.BeginExclusive = false;
  Range.EndExclusive = false;
  switch (Operator) {
    case eoGT:
      FillKeyHigh(Range.Begin.data(), agree);
      Range.BeginExclusive = true;
      SetHighestKey(Range.End.data());
      break;
    case eoGE:
      FillKeyLow(Range.Begin.data(), agree);
      SetHighestKey(Range.End.data());
      break;
    case eoLT:
      std::memcpy(Range.End.data(), Range.Begin.data(), FKeySize);
      FillKeyLow(Range.End.data(), agree);
      Range.EndExclusive = true;
      SetLowestKey(Range.Begin.data());
      break;
    case eoLE:
      std::memcpy(Range.End.data(), Range.Begin.data(), FKeySize);
      FillKeyHigh(Range.End.data(), agree);
      SetLowestKey(Range.Begin.data());
      break;
    case eoBETWEEN:
    case eoNOTBETWEEN:
      FillKeyLow(Range.Begin.data(), agree);
      FillKeyHigh(Range.End.data(), agree);
      break;
    default:  // = and <>: the keys equal to the value
      std::memcpy(Range.End.data(), Range.Begin.data(), FKeySize);
      FillKeyLow(Range.Begin.data(), agree);
      FillKeyHigh(Range.End.data(), agree);
      break;
  }
  // An order comparison of a value never holds for NULL (text excepted,
  // where NULL is the empty text): the open end stops at the first (last)
  // value, NULLs coming first in an ascending field and last in a
  // descending one.
  if (!IncludeNulls && !text && !IsNull) {
    if (!descending && (Operator == eoLT || Operator == eoLE)) {
      Range.Begin[0] = 1;
      FillKeyLow(Range.Begin.data(), 1);
    } else if (descending && (Operator == eoGT || Operator == eoGE)) {
      Range.End[0] = 1;
      FillKeyHigh(Range.End.data(), 1);
    }
  }
}

// --- ranges of a condition ----------------------------------------------------------

bool TDataCursor::GetCompareRanges(TExpOperator Operator, const TExpToken* Constant,
                                   std::int32_t PartialLength, TKeyRanges& Ranges) {
  Ranges.clear();
  TKeyRange range;
  bool any = false;
  if (!BuildCompareRange(Operator, Constant, PartialLength, range, any)) return false;
  if (any) Ranges.push_back(std::move(range));
  if (Operator == eoNE) Ranges = ComplementRanges(Ranges);
  return true;
}

bool TDataCursor::BuildCompareRange(TExpOperator Operator, const TExpToken* Constant,
                                    std::int32_t PartialLength, TKeyRange& Range, bool& Any) {
  Any = false;
  if (FKeyFieldCount == 0 || FKeyFieldDefinitions[0] == nullptr) return false;
  const TFieldDefinition& field = *FKeyFieldDefinitions[0];
  const bool text = field.DataType == kDataTypeString;
  const bool is_null = Constant == nullptr || Constant->FIsNull;
  if (PartialLength < 0 || (text && PartialLength >= field.DataSize)) return false;
  // Greater or less than NULL holds for no record (for text, where NULL is
  // the empty text, only less than).
  if (is_null && (Operator == eoLT || (!text && Operator == eoGT))) return true;
  Range.Prefix.clear();
  Range.ExcludePrefix = false;
  if (!PutConstantKey(Constant, Range.Begin.data())) return false;
  const std::int32_t partial = text && !is_null ? PartialLength : 0;
  if (partial > 0 && FLocaleID != 0 && (Operator == eoEQ || Operator == eoNE)) {
    const char* chars = reinterpret_cast<const char*>(Range.Begin.data() + 1);
    Range.Prefix.assign(chars, strnlen(chars, static_cast<std::size_t>(partial)));
  }
  BuildKeyRange(Operator, field.DataType, false, is_null, Range, partial, GetFieldKeySize(field));
  Any = true;
  return true;
}

bool TDataCursor::GetListRanges(const TExpToken& Node, TKeyRanges& Ranges) {
  Ranges.clear();
  if (FKeyFieldCount == 0 || FKeyFieldDefinitions[0] == nullptr) return false;
  const TFieldDefinition& field = *FKeyFieldDefinitions[0];
  for (std::int32_t i = 1; i < Node.ArgumentCount(); ++i) {
    const TExpToken* value = Node.GetArgument(i);
    if (value == nullptr) continue;  // an empty entry matches nothing
    TKeyRange range;
    if (!PutConstantKey(value, range.Begin.data())) return false;
    BuildKeyRange(eoEQ, field.DataType, false, value->FIsNull, range, 0,
                  GetFieldKeySize(field));
    Ranges.push_back(range);
  }
  // In key order, each value once: equal values (also values that collate
  // equal) give the same range.
  std::sort(Ranges.begin(), Ranges.end(), [this](const TKeyRange& A, const TKeyRange& B) {
    return CompareKeys(A.Begin.data(), B.Begin.data(), FKeySize) < 0;
  });
  TKeyRanges distinct;
  for (const TKeyRange& range : Ranges) {
    if (!distinct.empty() &&
        CompareKeys(range.Begin.data(), distinct.back().End.data(), FKeySize) <= 0) {
      if (CompareKeys(range.End.data(), distinct.back().End.data(), FKeySize) > 0)
        distinct.back().End = range.End;
      continue;
    }
    distinct.push_back(range);
  }
  Ranges = Node.FTokenOperator == eoNOTIN ? ComplementRanges(distinct) : std::move(distinct);
  return true;
}

bool TDataCursor::GetBetweenRanges(TExpOperator Operator, const TExpToken* Low,
                                   const TExpToken* High, TKeyRanges& Ranges) {
  Ranges.clear();
  TKeyRange range;
  bool any = false;
  if (!BuildBetweenRange(Low, High, range, any)) return false;
  if (any) Ranges.push_back(std::move(range));
  if (Operator == eoNOTBETWEEN) Ranges = ComplementRanges(Ranges);
  return true;
}

bool TDataCursor::BuildBetweenRange(const TExpToken* Low, const TExpToken* High, TKeyRange& Range,
                                    bool& Any) {
  Any = false;
  if (FKeyFieldCount == 0 || FKeyFieldDefinitions[0] == nullptr) return false;
  const TFieldDefinition& field = *FKeyFieldDefinitions[0];
  const bool text = field.DataType == kDataTypeString;
  const bool low_null = Low == nullptr || Low->FIsNull;
  const bool high_null = High == nullptr || High->FIsNull;
  Range.Prefix.clear();
  Range.ExcludePrefix = false;
  if (!PutConstantKey(Low, Range.Begin.data()) || !PutConstantKey(High, Range.End.data()))
    return false;
  // One NULL bound of a number or date: no value lies between.
  if (!text && low_null != high_null) return true;
  BuildKeyRange(eoBETWEEN, field.DataType, false, low_null && high_null, Range, 0, GetFieldKeySize(field));
  Any = CompareKeys(Range.Begin.data(), Range.End.data(), FKeySize) <= 0;
  return true;
}

TDataCursor::TKeyRanges TDataCursor::GetTextSearchRanges(std::uint16_t FieldNum,
                                                         const std::string& FieldName,
                                                         const char* Text, std::int32_t Length) {
  TKeyRanges ranges;
  const TFieldDefinition* field =
      FDataTable != nullptr ? FDataTable->GetFieldDefinitionByNumber(static_cast<std::int16_t>(FieldNum))
                            : nullptr;
  if (field == nullptr || Text == nullptr || Length <= 0) return ranges;
  TLocaleStringList words;
  BuildTextWordList(FieldName, Text, Length, words, false, true);
  for (int i = 0; i < words.Count(); ++i) {
    const std::string& word = words.Strings(i);
    if (IsTextStopWord(word)) continue;
    const bool pattern = IsPatternWord(word);
    const std::string stem = pattern ? word.substr(0, word.size() - 1) : word;
    TKeyRange range;
    BuildTextKey(*field, stem, 0, range.Begin.data());
    if (pattern && stem.empty()) {
      // A lone '*': every word of the field.
      range.End = range.Begin;
      FillKeyLow(range.Begin.data(), 1);
      FillKeyHigh(range.End.data(), 1);
    } else {
      const auto prefix = pattern ? std::min<std::int32_t>(static_cast<std::int32_t>(stem.size()),
                                                           kTextKeyWordLength)
                                  : 0;
      BuildKeyRange(eoEQ, kDataTypeString, false, false, range, prefix, kTextFieldKeySize);
    }
    ranges.push_back(range);
  }
  return ranges;
}

TDataCursor::TKeyRanges TDataCursor::ComplementRanges(const TKeyRanges& Ranges) {
  TKeyRanges gaps;
  TKeyRange gap;
  SetLowestKey(gap.Begin.data());
  for (const TKeyRange& range : Ranges) {
    gap.End = range.Begin;
    gap.EndExclusive = !range.BeginExclusive;
    gaps.push_back(gap);
    if (!range.Prefix.empty()) {
      // Between its bounds, the keys without the prefix.
      TKeyRange rest = range;
      rest.ExcludePrefix = !range.ExcludePrefix;
      gaps.push_back(rest);
    }
    gap.Begin = range.End;
    gap.BeginExclusive = !range.EndExclusive;
  }
  SetHighestKey(gap.End.data());
  gap.EndExclusive = false;
  gaps.push_back(gap);
  return gaps;
}

// --- counting -------------------------------------------------------------------------

bool TDataCursor::CountKeysBelow(const std::uint8_t* Key, bool OrEqual, std::int32_t& Count) {
  Count = 0;
  TPageHold page(*this);
  bool retry = false;
  if (!GetRootPage(page.Ref(), retry)) return !retry;  // no root: an empty index
  std::int64_t below = 0;
  for (std::int32_t depth = 1;; ++depth) {
    const std::int32_t n = page->NumberOfKeys();
    if (n == 0) RaiseIndexCorrupt();
    // Entries 1 .. low lie below the bound (or on it).
    const std::int32_t low = LastEntryBelow(0, n, [&](std::int32_t Entry) {
      const int result = CompareKeys(page->GetKey(Entry), Key, FKeySize);
      return result < 0 || (OrEqual && result == 0);
    });
    if (IsLeafPage(page.get())) {
      below += low;
      break;
    }
    // Subtrees before the chosen entry lie wholly below; those after it
    // start above. The chosen one is searched further.
    const std::int32_t entry = std::max<std::int32_t>(low, 1);
    below += page->GetPageKeyCount(entry);
    if (depth >= kMaxIndexLevels) RaiseIndexCorrupt();
    TPageHold child(*this);
    if (!GetIndexPage(page->GetRecordNumber(entry), child.Ref())) return false;
    page.Reset(child.Detach());
  }
  Count = static_cast<std::int32_t>(std::clamp<std::int64_t>(below, 0, kMaxCount));
  return true;
}

bool TDataCursor::KeyInPrefixRange(const std::uint8_t* Key, const TKeyRange& Range) {
  if (Range.Prefix.empty()) return true;
  const TFieldDefinition* field = FKeyFieldCount > 0 ? FKeyFieldDefinitions[0] : nullptr;
  const auto size = static_cast<std::size_t>(field != nullptr ? GetFieldKeySize(*field) : 0);
  const std::string_view text(reinterpret_cast<const char*>(Key + 1), std::min<std::size_t>(size, FKeySize - 1));
  const bool begins = Key[0] != 0 &&
                      LocaleCompareStr(FLocaleID, text, Range.Prefix, false,
                                       static_cast<std::int32_t>(Range.Prefix.size())) == 0;
  return begins != Range.ExcludePrefix;
}

std::int32_t TDataCursor::CountKeysInRange(const TKeyRange& Range) {
  if (FNoKeyStatistics || FKeySize == 0 || Range.ExcludePrefix) return 0;
  const int order = CompareKeys(Range.Begin.data(), Range.End.data(), FKeySize);
  if (order > 0 || (order == 0 && (Range.BeginExclusive || Range.EndExclusive))) return 0;
  for (;;) {
    std::int32_t before_first = 0;
    std::int32_t through_last = 0;
    if (!CountKeysBelow(Range.Begin.data(), Range.BeginExclusive, before_first)) continue;
    if (!CountKeysBelow(Range.End.data(), !Range.EndExclusive, through_last)) continue;
    return std::max<std::int32_t>(through_last - before_first, 0);
  }
}

std::int32_t TDataCursor::CountKeysInRange(const std::uint8_t* BeginKey, const std::uint8_t* EndKey) {
  TKeyRange range;
  std::memcpy(range.Begin.data(), BeginKey, FKeySize);
  std::memcpy(range.End.data(), EndKey, FKeySize);
  return CountKeysInRange(range);
}

std::int32_t TDataCursor::CountKeysInRanges(const TKeyRanges& Ranges) {
  std::int64_t total = 0;
  for (const TKeyRange& range : Ranges) total += CountKeysInRange(range);
  return static_cast<std::int32_t>(std::min<std::int64_t>(total, kMaxCount));
}

std::int32_t TDataCursor::GetOptimizationCount(TExpOperator Operator, const TExpToken& /*FieldToken*/,
                                               const TExpToken* ConstantToken,
                                               std::int32_t PartialLength) {
  if (FNoKeyStatistics) return 0;
  TKeyRanges ranges;
  if (!GetCompareRanges(Operator, ConstantToken, PartialLength, ranges)) return 0;
  return CountKeysInRanges(ranges);
}

std::int32_t TDataCursor::GetTextSearchOptimizationCount(std::uint16_t FieldNum,
                                                         const std::string& FieldName,
                                                         const char* WordBuffer,
                                                         std::int32_t WordBufferSize) {
  if (FNoKeyStatistics) return 0;
  const TKeyRanges ranges = GetTextSearchRanges(FieldNum, FieldName, WordBuffer, WordBufferSize);
  if (ranges.empty()) return 0;
  std::int32_t smallest = kMaxCount;
  for (const TKeyRange& range : ranges) smallest = std::min(smallest, CountKeysInRange(range));
  return smallest;
}

// --- marking records --------------------------------------------------------------------

void TDataCursor::ScanKeyRange(const TKeyRange& Range, TRecordsBitmap& Bitmap) {
  Bitmap.ClearBits();
  if (FKeySize == 0) return;
  const int order = CompareKeys(Range.Begin.data(), Range.End.data(), FKeySize);
  if (order > 0 || (order == 0 && (Range.BeginExclusive || Range.EndExclusive))) return;
  // Inside the range towards the end key.
  auto within_end = [&](const std::uint8_t* Key) {
    const int result = CompareKeys(Key, Range.End.data(), FKeySize);
    return result < 0 || (result == 0 && !Range.EndExclusive);
  };
  TLeafPrefetch leaves(FDataTable != nullptr ? &FDataTable->IndexFile() : nullptr);
  // The records come in key order, scattered over the table: marked once
  // the walk ends, the set takes them in one go (a list sorted once, or
  // words stored once from the lowest to the highest, for a run).
  TMarkedRecords marked;
  for (;;) {
    TPageHold page(*this);
    bool retry = false;
    if (!GetRootPage(page.Ref(), retry)) {
      if (retry) continue;
      return;
    }
    // Down to the leaf that holds the first key of the range, or whose
    // right neighbour starts with it.
    std::int32_t k = 0;
    for (std::int32_t depth = 1;; ++depth) {
      const std::int32_t n = page->NumberOfKeys();
      if (n == 0) RaiseIndexCorrupt();
      const std::int32_t low = LastEntryBelow(0, n, [&](std::int32_t Entry) {
        const int result = CompareKeys(page->GetKey(Entry), Range.Begin.data(), FKeySize);
        return result < 0 || (Range.BeginExclusive && result == 0);
      });
      if (IsLeafPage(page.get())) {
        k = low + 1;
        break;
      }
      if (depth >= kMaxIndexLevels) RaiseIndexCorrupt();
      TPageHold child(*this);
      const std::int32_t entry = std::max<std::int32_t>(low, 1);
      if (!GetIndexPage(page->GetRecordNumber(entry), child.Ref())) {
        retry = true;
        break;
      }
      if (IsLeafPage(child.get())) {
        // The leaves after it that the range reaches, as the parent lists
        // them: asked for together, their reads overlap.
        std::array<std::int32_t, 16> following{};
        std::int32_t count = 0;
        for (std::int32_t e = entry + 1; e <= n && count < static_cast<std::int32_t>(following.size()) &&
                                         within_end(page->GetKey(e));
             ++e)
          following[static_cast<std::size_t>(count++)] = page->GetRecordNumber(e);
        leaves.Reached(following.data(), count);
      }
      page.Reset(child.Detach());
    }
    if (retry) continue;
    if (k > page->NumberOfKeys() && !GetNextLeafPage(page.Ref(), k, retry)) {
      if (retry) continue;
      return;
    }
    // Leaf by leaf: a page whose last key is inside is taken whole, and
    // its right neighbour is asked for while its keys are marked.
    for (;;) {
      const std::int32_t n = page->NumberOfKeys();
      std::int32_t last = n;
      if (!within_end(page->GetKey(n)))
        last = LastEntryBelow(k - 1, n - 1,
                              [&](std::int32_t Entry) { return within_end(page->GetKey(Entry)); });
      else
        leaves.Reached(page->RightNumber());
      if (Range.Prefix.empty()) {
        for (std::int32_t j = k; j <= last; ++j) marked.Add(page->GetRecordNumber(j));
      } else {
        for (std::int32_t j = k; j <= last; ++j)
          if (KeyInPrefixRange(page->GetKey(j), Range)) marked.Add(page->GetRecordNumber(j));
      }
      if (last < n) {
        marked.Mark(Bitmap);
        return;
      }
      if (!GetNextLeafPage(page.Ref(), k, retry)) break;
    }
    if (!retry) {
      marked.Mark(Bitmap);
      return;
    }
    marked.Clear();
  }
}

void TDataCursor::ScanKeyRange(const std::uint8_t* BeginKey, const std::uint8_t* EndKey,
                               TRecordsBitmap& Bitmap) {
  TKeyRange range;
  std::memcpy(range.Begin.data(), BeginKey, FKeySize);
  std::memcpy(range.End.data(), EndKey, FKeySize);
  ScanKeyRange(range, Bitmap);
}

void TDataCursor::ScanKeyRanges(const TKeyRanges& Ranges, TRecordsBitmap& Bitmap) {
  // One range marks the result itself: no second bitmap to clear and merge.
  if (Ranges.size() == 1) {
    ScanKeyRange(Ranges.front(), Bitmap);
    return;
  }
  Bitmap.ClearBits();
  TRecordsBitmap part;
  for (const TKeyRange& range : Ranges) {
    part.SetNumOfBits(Bitmap.NumOfBits());
    ScanKeyRange(range, part);
    Bitmap.OrBits(part);
  }
}

}  // namespace rovida
