// TDataCursor: the bitmap of a filter tree. Conditions the optimiser marked
// as answered by an index become scans of key ranges; AND, OR and NOT
// combine bitmaps word by word; everything else is evaluated record by
// record, under AND only on the records the left side let through.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/base/engine_error.h"
#include "engine/core/expr/exp_tree_predicates.h"
#include "engine/core/expr/exp_value_access.h"
#include "engine/core/storage/stored_value.h"
#include "engine/core/storage/value_conversion.h"
#include "engine/cursor/data_cursor.h"
#include "engine/cursor/btree/data_cursor_index_hold.h"
#include "engine/cursor/filters/data_filter.h"
#include "engine/cursor/filters/filter_expression_services.h"

namespace rovida {

namespace {

bool IsComparisonOperator(TExpOperator Operator) { return Operator >= eoEQ && Operator <= eoLE; }

}  // namespace

// Follows the choice BuildFilterBitmap makes for an unrestricted root.
bool FilterTreeMarksEveryRecord(const TExpToken* Tree) noexcept {
  if (Tree == nullptr) return false;
  if (!ExpTokensReferenceFields(Tree) || Tree->FOptimizeLevel == olNone) return true;
  switch (Tree->FTokenType) {
    case etBINARY:
      return Tree->FTokenOperator != eoAND && Tree->FTokenOperator != eoOR;
    case etCOMPARE:
    case etEXTBINARY:
      return true;
    default:
      return false;
  }
}

void TDataCursor::BuildFilterBitmap(TRecordsBitmap& Bitmap, TExpToken* NextToken,
                                    TExpOperator UpperOperator) {
  if (Bitmap.NumOfBits() == 0 || NextToken == nullptr) return;
  TExpToken& node = *NextToken;
  const bool restricted = UpperOperator == eoAND;

  if (!ExpTokensReferenceFields(&node)) {
    TFilterExpressionServices* services = FilterExpressionServices();
    if (services == nullptr) {
      ErrorContext context;
      context.database = ProperDataDirectoryName();
      context.table = ProperTableName();
      context.message = "invalid filter specified";
      RaiseError(ROVIDA_INVALIDFILTER, context);
    }
    services->EvaluateExpression(node, nullptr, this, &TDataCursor::GetFilterFieldValue, FLocaleID);
    const bool truth = !node.FIsNull && NormalizeBoolean(GetWordValue(NodeValue(node))) != 0;
    if (!truth) {
      Bitmap.ClearBits();
    } else if (!restricted) {
      Bitmap.SetBits();
      ClearDeletedRecordBits(Bitmap);
    }
    return;
  }

  auto by_records = [&] { EvaluateRecordsIntoBitmap(Bitmap, &node, nullptr, 0, UpperOperator); };
  if (node.FOptimizeLevel == olNone) {
    by_records();
    return;
  }
  // An index scan answers for the whole table; under AND only the records
  // handed in may pass.
  auto keep_inside = [&](TRecordsBitmap& Result) {
    if (restricted) Result.AndBits(Bitmap);
    Bitmap.Assign(Result);
  };

  switch (node.FTokenType) {
    case etUNARY: {
      TExpToken* operand = node.LeftExpToken();
      if (operand == nullptr) return;
      TRecordsBitmap copy;
      copy.Assign(Bitmap);
      if (node.FTokenOperator == eoNOT) {
        BuildFilterBitmap(copy, operand, eoNOT);
        copy.NotBits();
        if (restricted) copy.AndBits(Bitmap);
        ClearDeletedRecordBits(copy);
        Bitmap.Assign(copy);
      } else if (node.FTokenOperator == eoMINUS || node.FTokenOperator == eoPLUS) {
        BuildFilterBitmap(copy, operand, node.FTokenOperator);
        keep_inside(copy);
      }
      return;
    }
    case etBINARY:
      if (node.FTokenOperator == eoAND) {
        TRecordsBitmap left;
        left.Assign(Bitmap);
        BuildFilterBitmap(left, node.LeftExpToken(), eoAND);
        left.AndBits(Bitmap);
        TRecordsBitmap right;
        right.Assign(left);
        BuildFilterBitmap(right, node.RightExpToken(), eoAND);
        right.AndBits(left);
        Bitmap.Assign(right);
        return;
      }
      if (node.FTokenOperator == eoOR) {
        TRecordsBitmap left;
        left.Assign(Bitmap);
        BuildFilterBitmap(left, node.LeftExpToken(), eoOR);
        TRecordsBitmap right;
        right.SetNumOfBits(Bitmap.NumOfBits());
        right.SetBits();
        BuildFilterBitmap(right, node.RightExpToken(), eoOR);
        right.OrBits(left);
        keep_inside(right);
        return;
      }
      if (IsComparisonOperator(node.FTokenOperator) && IsIndexedTextSearch(node)) {
        const TExpToken& call = *node.LeftExpToken();
        const TExpToken& field = *call.GetArgument(1);
        TRecordsBitmap result;
        result.SetNumOfBits(Bitmap.NumOfBits());
        {
          TIndexPositionHold hold(*this);
          SelectIndex(kTextIndexPos);
          BuildTextSearchBitmap(result, field.FFieldNumber, field.FFieldName,
                                std::string(NodeText(*call.GetArgument(0))));
        }
        keep_inside(result);
        return;
      }
      [[fallthrough]];
    case etCOMPARE:
    case etEXTBINARY: {
      if (node.FTokenOperator == eoLIKE || node.FTokenOperator == eoNOTLIKE) {
        by_records();
        return;
      }
      // The condition may have changed since it was judged (parameters
      // reset, an index dropped): what no index can answer is evaluated.
      TIndexedField target;
      if (!GetIndexedField(node, target)) {
        by_records();
        return;
      }
      // Unrestricted, the scan marks the bitmap itself (each scan clears
      // what it marks first): no second bitmap to fill and copy over.
      TRecordsBitmap separate;
      if (restricted) separate.SetNumOfBits(Bitmap.NumOfBits());
      TRecordsBitmap& result = restricted ? separate : Bitmap;
      bool scanned = false;
      {
        TIndexPositionHold hold(*this);
        if (ChangeToIndexForFields(target.Field->FFieldNumber, target.CaseInsensitive, false)) {
          switch (node.FTokenOperator) {
            case eoIN:
            case eoNOTIN: {
              TKeyRanges ranges;
              scanned = GetListRanges(node, ranges);
              if (scanned) ScanKeyRanges(ranges, result);
              break;
            }
            case eoBETWEEN:
            case eoNOTBETWEEN:
              scanned = BuildBetweenBitmap(result, node.FTokenOperator, *target.Field,
                                           node.GetArgument(1), node.GetArgument(2));
              break;
            default:
              scanned = BuildCompareBitmap(result, node.FTokenOperator,
                                           node.FTokenType == etCOMPARE ? node.FPartialLength : 0,
                                           node.RightExpToken(), *target.Field);
              break;
          }
        }
      }
      if (!scanned) {
        by_records();
        return;
      }
      if (restricted) keep_inside(result);
      return;
    }
    default:
      return;
  }
}

bool TDataCursor::BuildCompareBitmap(TRecordsBitmap& Bitmap, TExpOperator Operator,
                                     std::int32_t PartialLength, const TExpToken* ConstantToken,
                                     const TExpToken& /*FieldToken*/) {
  // A comparison other than <> selects one range at most: it is built in
  // a range kept for it, where a list would clear and copy its 8 KiB ends
  // each time (a kept filter is built again at every execution).
  if (Operator != eoNE) {
    if (!FCompareRange) FCompareRange = std::make_unique<TKeyRange>();
    bool any = false;
    if (!BuildCompareRange(Operator, ConstantToken, PartialLength, *FCompareRange, any)) return false;
    if (any)
      ScanKeyRange(*FCompareRange, Bitmap);
    else
      Bitmap.ClearBits();
    return true;
  }
  TKeyRanges ranges;
  if (!GetCompareRanges(Operator, ConstantToken, PartialLength, ranges)) return false;
  ScanKeyRanges(ranges, Bitmap);
  return true;
}

bool TDataCursor::BuildBetweenBitmap(TRecordsBitmap& Bitmap, TExpOperator Operator,
                                     const TExpToken& /*FieldToken*/, const TExpToken* LowToken,
                                     const TExpToken* HighToken) {
  TKeyRanges ranges;
  if (!GetBetweenRanges(Operator, LowToken, HighToken, ranges)) return false;
  ScanKeyRanges(ranges, Bitmap);
  return true;
}

void TDataCursor::BuildTextSearchBitmap(TRecordsBitmap& Bitmap, std::uint16_t FieldNum,
                                        const std::string& FieldName,
                                        const std::string& SearchText) {
  const TKeyRanges ranges = GetTextSearchRanges(FieldNum, FieldName, SearchText.data(),
                                                static_cast<std::int32_t>(SearchText.size()));
  Bitmap.ClearBits();
  // Every word must occur: the records of the first word, narrowed by each
  // further one. A search of stop words alone finds nothing.
  TRecordsBitmap word;
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    if (i == 0) {
      ScanKeyRange(ranges[i], Bitmap);
      continue;
    }
    word.SetNumOfBits(Bitmap.NumOfBits());
    ScanKeyRange(ranges[i], word);
    Bitmap.AndBits(word);
  }
}

}  // namespace rovida
