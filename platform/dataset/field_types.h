// The framework's enumerations: field types and kinds, dataset states, the
// record-buffer protocol's modes and results, option sets and data events.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

// Supplies the byte-sized enumerations that the dataset, field and definition classes share, in
// two styles. Scoped enums hold one choice at a time, while unscoped ones give each option its own
// bit and pair with an integer alias that holds the combined set. Apart from TDataAction, the
// scoped enums number their members by position, so inserting one in the middle renumbers those
// after it. Being listed in TFieldType does not mean a field class exists: CreateFieldOfType
// returns nullptr for types without one.
enum class TFieldType : std::uint8_t {
  ftUnknown, ftString, ftSmallint, ftInteger, ftWord, ftBoolean, ftFloat, ftCurrency, ftBCD,
  ftDate, ftTime, ftDateTime, ftBytes, ftVarBytes, ftAutoInc, ftBlob, ftMemo, ftGraphic,
  ftFmtMemo, ftParadoxOle, ftDBaseOle, ftTypedBinary, ftCursor, ftFixedChar, ftWideString,
  ftLargeint, ftADT, ftArray, ftReference, ftDataSet, ftOraBlob, ftOraClob, ftVariant,
  ftInterface, ftIDispatch, ftGuid, ftTimeStamp, ftFMTBcd,
};

// The type's name as messages show it ("String", "Integer", ...).
std::string_view FieldTypeName(TFieldType Type);
// ftBlob to ftTypedBinary, ftOraBlob and ftOraClob.
bool IsBlobType(TFieldType Type);

// TField starts as fkData, and TFieldDef::CreateField switches to fkInternalCalc when the
// definition asks for it. TField::Calculated() is true for fkCalculated alone, not for
// fkInternalCalc.
enum class TFieldKind : std::uint8_t { fkData, fkCalculated, fkLookup, fkInternalCalc };

// Read-only plus required is 2 + 4 = 6; SetRequired(false) clears bit 4 and leaves 2.
enum TFieldAttribute : std::uint8_t { faHiddenCol = 1, faReadonly = 2, faRequired = 4, faLink = 8, faUnNamed = 16, faFixed = 32 };
using TFieldAttributes = std::uint8_t;

// GetIndexForFields masks with ixDescending | ixExpression, which is 20. A primary descending
// index has options 5, and 5 & 20 is 4, so it is passed over.
enum TIndexOption : std::uint8_t {
  ixPrimary = 1, ixUnique = 2, ixDescending = 4, ixCaseInsensitive = 8, ixExpression = 16, ixNonMaintained = 32,
};
using TIndexOptions = std::uint8_t;

enum class TDataSetState : std::uint8_t {
  dsInactive, dsBrowse, dsEdit, dsInsert, dsSetKey, dsCalcFields, dsFilter, dsNewValue,
  dsOldValue, dsCurValue, dsBlockRead, dsInternalCalc, dsOpening,
};

enum class TGetMode : std::uint8_t { gmCurrent, gmNext, gmPrior };
enum class TGetResult : std::uint8_t { grOK, grBOF, grEOF, grError };
enum class TBookmarkFlag : std::uint8_t { bfCurrent, bfBOF, bfEOF, bfInserted };

enum TLocateOption : std::uint8_t { loCaseInsensitive = 1, loPartialKey = 2 };
using TLocateOptions = std::uint8_t;
enum TFilterOption : std::uint8_t { foCaseInsensitive = 1, foNoPartialCompare = 2 };
using TFilterOptions = std::uint8_t;

enum class TBlobStreamMode : std::uint8_t { bmRead, bmWrite, bmReadWrite };

enum class TUpdateKind : std::uint8_t { ukModify, ukInsert, ukDelete };
enum class TUpdateAction : std::uint8_t { uaFail, uaAbort, uaSkip, uaRetry, uaApplied };
enum class TDataAction : std::uint8_t { daFail = 0, daAbort = 1, daRetry = 2 };

enum class TParamType : std::uint8_t { ptUnknown, ptInput, ptOutput, ptInputOutput, ptResult };

enum class TDataEvent : std::uint8_t {
  deFieldChange, deRecordChange, deDataSetChange, deDataSetScroll, deLayoutChange, deUpdateRecord,
  deUpdateState, deCheckBrowseMode, dePropertyChange, deFieldListChange, deFocusControl,
  deParentScroll, deConnectChange, deReconcileError, deDisabledStateChange,
};

}  // namespace platform
