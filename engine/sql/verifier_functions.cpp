// The verifier's rules for function calls: argument checks and result
// types of aggregates, text, number, date, conditional, full-text and
// custom functions.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/runtime/data_engine.h"
#include "engine/core/storage/field_definition.h"
#include "engine/core/text/text_value_buffer.h"
#include "engine/core/expr/exp_value_access.h"
#include "engine/sql/expression_verifier.h"
#include "engine/core/storage/stored_value.h"
#include "engine/core/storage/value_conversion.h"
#include "engine/sql/text_result_limit.h"

namespace rovida {

namespace ts = type_sets;

namespace {

void SetResult(TExpToken& Node, std::uint8_t DataType, std::int32_t DataSize, std::uint8_t SubType = 0) {
  Node.FDataType = DataType;
  Node.FSubType = SubType;
  Node.SetDataSize(DataSize);
  Node.FDataDecimals = 0;
}

// The argument's type, subtype and size (a BLOB as a memo), no decimals.
void ResultLike(TExpToken& Node, const TExpToken& Argument) {
  const bool blob = Argument.FDataType == kDataTypeBlob;
  SetResult(Node, Argument.FDataType, Argument.DataSize(), blob ? kSubTypeMemo : Argument.FSubType);
}

// The size a REPLACE result can reach: every occurrence of the search text
// in the subject replaced by the longest replacement (a search text that is
// not a constant may be a single character).
std::int32_t ReplacedTextSize(const TExpToken& Search, const TExpToken& Replacement,
                              const TExpToken& Subject) {
  const std::int64_t subject = std::max(Subject.DataSize() - 1, 0);
  const std::int64_t replacement = std::max(Replacement.DataSize() - 1, 0);
  std::int64_t search = 1;
  if (Search.FTokenType == etCONST) {
    search = Search.FIsNull ? 0 : static_cast<std::int64_t>(NodeText(Search).size());
    if (search == 0) return LimitedTextSize(subject + 1);
  }
  if (replacement <= search) return LimitedTextSize(subject + 1);
  return LimitedTextSize(subject + (subject / search) * (replacement - search) + 1);
}

// SUM, RUNSUM and AVG.
void SumResult(TExpToken& Node, const TExpToken& Argument) {
  switch (Argument.FDataType) {
    case 0: SetResult(Node, kDataTypeFloat, 8); break;
    case kDataTypeSmallInt:
    case kDataTypeWord: SetResult(Node, kDataTypeInteger, 4); break;
    case kDataTypeInteger: SetResult(Node, kDataTypeLargeInt, 8); break;
    default:
      SetResult(Node, Argument.FDataType, Argument.DataSize(), Argument.FSubType);
      Node.FDataDecimals = Argument.FDataDecimals;
      break;
  }
}

bool IsConvertibleText(const TExpToken& Node) {
  return Node.FTokenType == etCONST && Node.FDataType == kDataTypeString && !Node.FIsNull;
}

// An EXTRACT operand written as text: a date, else a time, else a
// timestamp; false when it is none of them.
bool ConvertDateTimeText(TExpToken& Node) {
  const std::string_view text = NodeText(Node);
  for (std::uint8_t type : {kDataTypeDate, kDataTypeTime, kDataTypeTimeStamp}) {
    std::vector<std::uint8_t> buffer(kMaxStoredValueSize, 0);
    std::copy_n(text.begin(), std::min(text.size(), buffer.size() - 1), buffer.begin());
    if (!TextToDateTimeValue(buffer, type)) continue;
    Node.FDataType = type;
    Node.FSubType = 0;
    Node.SetDataSize(type == kDataTypeTimeStamp ? 8 : 4);
    std::copy_n(buffer.begin(), Node.DataSize(), NodeValueForWrite(Node, Node.DataSize()));
    return true;
  }
  return false;
}

}  // namespace

void TExpressionVerifier::VerifyFunction(TExpToken& Node) {
  const TExpOperator op = Node.FTokenOperator;
  if (op == eoCASE) {
    VerifyChild(Node.GetArgument(0), Node);
    VerifyChild(Node.GetArgument(1), Node);
    const TExpToken& results = *Node.GetArgument(1);
    ResultLike(Node, results);
    Node.FDataDecimals = results.FDataDecimals;
    return;
  }
  if (op == eoCUSTOMFUNC) {
    VerifyCustomFunction(Node);
    return;
  }
  if (op == eoNULLIF && Node.ArgumentCount() > 2) {
    // Verified before: the comparison node is in place already.
    for (std::int32_t i = 0; i < 2; ++i) VerifyChild(Node.GetArgument(i), Node);
  } else {
    for (std::int32_t i = 0; i < Node.ArgumentCount(); ++i)
      if (TExpToken* argument = Node.GetArgument(i)) VerifyToken(*argument, &Node);
  }
  const bool allow = FAllowUnknownTypes;
  switch (op) {
    case eoSUM:
    case eoRUNSUM:
    case eoAVG:
    case eoCOUNT:
    case eoMIN:
    case eoMAX:
    case eoSTDDEV:
    case eoLIST: VerifyAggregate(Node); return;
    case eoEXTRACTYEAR:
    case eoEXTRACTMONTH:
    case eoEXTRACTWEEK:
    case eoEXTRACTDAY:
    case eoEXTRACTDAYOFWEEK:
    case eoEXTRACTDAYOFYEAR:
    case eoEXTRACTHOUR:
    case eoEXTRACTMINUTE:
    case eoEXTRACTSECOND:
    case eoEXTRACTMSECOND: VerifyExtract(Node); return;
    case eoCAST: {
      TExpToken& source = RequiredArgument(Node, 0);
      if (!(source.FTokenType == etCONST && source.FIsNull)) CheckCastTypes(source, Node, allow);
      VerifyDataTypeToken(Node);
      TransformBoolean(Node);
      return;
    }
    case eoIF:
      CheckBooleanTypes(RequiredArgument(Node, 0), allow);
      VerifyCommonArgumentTypes("IF", 1, Node, std::min(Node.ArgumentCount(), 3));
      return;
    case eoIFNULL: VerifyCommonArgumentTypes("IFNULL", 1, Node, std::min(Node.ArgumentCount(), 3)); return;
    case eoCOALESCE: VerifyCommonArgumentTypes("COALESCE", 0, Node, Node.ArgumentCount()); return;
    case eoNULLIF: {
      VerifyCommonArgumentTypes("NULLIF", 0, Node, 2);
      if (Node.ArgumentCount() == 2) {
        auto equal = std::make_unique<TExpToken>();
        equal->FDataType = kDataTypeBoolean;
        equal->SetDataSize(2);
        equal->FUpperExpToken = &Node;
        Node.AddArgument(std::move(equal));
      }
      return;
    }
    case eoCASEOPTION:
      for (std::int32_t i = 0; i < Node.ArgumentCount(); ++i) CheckBooleanTypes(RequiredArgument(Node, i), allow);
      return;
    case eoCASERESULT: VerifyCommonArgumentTypes("CASE..THEN", 0, Node, Node.ArgumentCount()); return;
    case eoTEXTSEARCH:
    case eoTEXTOCCURS: {
      CheckStringTypes(RequiredArgument(Node, 0), allow);
      TExpToken& column = RequiredArgument(Node, 1);
      CheckStringTypes(column, allow);
      CheckFieldTokenType(column);
      if (op == eoTEXTOCCURS) {
        SetResult(Node, kDataTypeInteger, 4);
      } else {
        SetResult(Node, kDataTypeBoolean, 2);
        TransformBoolean(Node);
      }
      return;
    }
    case eoLASTAUTOINC:
    case eoIDENTCURRENT: {
      TExpToken& table = RequiredArgument(Node, 0);
      CheckStringTypes(table, allow);
      CheckConstantTokenType(table);
      if (Node.FDataSource == nullptr && FTableCallback != nullptr) FTableCallback(FFieldClientData, &Node);
      SetResult(Node, kDataTypeInteger, 4);
      return;
    }
    case eoCURDATE:
    case eoCURTIME:
    case eoCURTIMESTAMP:
    case eoCURGUID: return;
    default: break;
  }
  VerifyTextFunction(Node);
  VerifyNumberFunction(Node);
}

void TExpressionVerifier::VerifyAggregate(TExpToken& Node) {
  const bool allow = FAllowUnknownTypes;
  const TExpOperator op = Node.FTokenOperator;
  if (op == eoCOUNT) {
    SetResult(Node, kDataTypeInteger, 4);
    return;
  }
  TExpToken& argument = RequiredArgument(Node, 0);
  switch (op) {
    case eoSUM:
    case eoRUNSUM:
      CheckNumericTypes(argument, allow);
      SumResult(Node, argument);
      break;
    case eoAVG:
      CheckNumericDateTimeTypes(argument, allow);
      SumResult(Node, argument);
      break;
    case eoMIN:
    case eoMAX:
      CheckStringNumericDateTimeTypes(argument, allow);
      if (argument.FDataType == 0) {
        SetResult(Node, kDataTypeFloat, 8);
      } else {
        SetResult(Node, argument.FDataType, argument.DataSize(),
                  argument.FSubType == kSubTypeAutoInc ? 0 : argument.FSubType);
        Node.FDataDecimals = argument.FDataDecimals;
      }
      break;
    case eoSTDDEV:
      CheckNumericTypes(argument, allow);
      SetResult(Node, kDataTypeFloat, 8);
      break;
    default:  // LIST
      CheckStringTypes(argument, allow);
      if (const TExpToken* separator = Node.GetArgument(1)) CheckStringTypes(*separator, allow);
      Node.FDataType = kDataTypeBlob;
      Node.FSubType = kSubTypeMemo;
      Node.FDataDecimals = 0;
      break;
  }
}

void TExpressionVerifier::VerifyTextFunction(TExpToken& Node) {
  const bool allow = FAllowUnknownTypes;
  switch (Node.FTokenOperator) {
    case eoUPPER:
    case eoLOWER:
      CheckStringTypes(RequiredArgument(Node, 0), allow);
      ResultLike(Node, RequiredArgument(Node, 0));
      return;
    case eoSUBSTRING:
      CheckStringTypes(RequiredArgument(Node, 0), allow);
      CheckIntegerTypes(RequiredArgument(Node, 1), allow);
      if (const TExpToken* length = Node.GetArgument(2)) CheckIntegerTypes(*length, allow);
      ResultLike(Node, RequiredArgument(Node, 0));
      return;
    case eoREPLACE: {
      for (std::int32_t i = 0; i < 3; ++i) CheckStringTypes(RequiredArgument(Node, i), allow);
      const TExpToken& subject = RequiredArgument(Node, 2);
      ResultLike(Node, subject);
      if (Node.FDataType == kDataTypeString)
        Node.SetDataSize(
            ReplacedTextSize(RequiredArgument(Node, 0), RequiredArgument(Node, 1), subject));
      return;
    }
    case eoPOS:
    case eoOCCURS:
      CheckStringTypes(RequiredArgument(Node, 0), allow);
      CheckStringTypes(RequiredArgument(Node, 1), allow);
      SetResult(Node, kDataTypeInteger, 4);
      return;
    case eoTRIMLEADING:
    case eoTRIMTRAILING:
    case eoTRIMBOTH:
      CheckStringTypes(RequiredArgument(Node, 0), allow);
      CheckStringTypes(RequiredArgument(Node, 1), allow);
      ResultLike(Node, RequiredArgument(Node, 1));
      return;
    case eoLENGTH:
      CheckStringTypes(RequiredArgument(Node, 0), allow);
      SetResult(Node, kDataTypeInteger, 4);
      return;
    case eoLEFT:
    case eoRIGHT:
      CheckStringTypes(RequiredArgument(Node, 0), allow);
      CheckIntegerTypes(RequiredArgument(Node, 1), allow);
      ResultLike(Node, RequiredArgument(Node, 0));
      return;
    case eoREPEAT: {
      const TExpToken& text = RequiredArgument(Node, 0);
      const TExpToken& count = RequiredArgument(Node, 1);
      CheckStringTypes(text, allow);
      CheckIntegerTypes(count, allow);
      ResultLike(Node, text);
      if (count.FTokenType == etCONST) {
        const std::int64_t n = std::max(GetIntegerValue(count.FDataType, NodeValue(count)), 0);
        const std::int64_t size = std::max<std::int64_t>(text.DataSize() - 1, 0) * n + 1;
        Node.SetDataSize(LimitedTextSize(size));
      }
      return;
    }
    case eoCONCAT: {
      const TExpToken& a = RequiredArgument(Node, 0);
      const TExpToken& b = RequiredArgument(Node, 1);
      CheckStringTypes(a, allow);
      CheckStringTypes(b, allow);
      SetResult(Node, BinaryResultDataType(eoADD, a.FDataType, b.FDataType),
                LimitedTextSize(std::int64_t{a.DataSize()} + b.DataSize() - 1),
                BinaryResultSubType(eoADD, a.FDataType, a.FSubType, b.FDataType, b.FSubType));
      return;
    }
    default: return;
  }
}

void TExpressionVerifier::VerifyNumberFunction(TExpToken& Node) {
  const bool allow = FAllowUnknownTypes;
  const TExpOperator op = Node.FTokenOperator;
  switch (op) {
    case eoMSECSYEARS:
    case eoMSECSDAYS:
    case eoMSECSHOURS:
    case eoMSECSMINS:
    case eoMSECSSECS:
    case eoMSECSMSECS:
    case eoSIGN:
      CheckNumericTypes(RequiredArgument(Node, 0), allow);
      SetResult(Node, kDataTypeInteger, 4);
      return;
    case eoABS:
    case eoROUND:
    case eoTRUNCATE: {
      const TExpToken& value = RequiredArgument(Node, 0);
      CheckNumericTypes(value, allow);
      if (op != eoABS) {
        if (const TExpToken* places = Node.GetArgument(1)) CheckIntegerTypes(*places, allow);
      }
      SetResult(Node, value.FDataType, value.DataSize(), value.FSubType);
      Node.FDataDecimals = value.FDataDecimals;
      return;
    }
    case eoMOD: {
      const TExpToken& a = RequiredArgument(Node, 0);
      const TExpToken& b = RequiredArgument(Node, 1);
      CheckIntegerTypes(a, allow);
      CheckIntegerTypes(b, allow);
      const std::uint8_t type = BinaryResultDataType(eoMOD, a.FDataType, b.FDataType);
      const std::int32_t size = type == kDataTypeLargeInt ? 8 : (type == kDataTypeInteger ? 4 : 2);
      SetResult(Node, type, size);
      return;
    }
    case eoACOS:
    case eoASIN:
    case eoATAN:
    case eoCOS:
    case eoCOT:
    case eoDEGREES:
    case eoEXP:
    case eoLOG:
    case eoLOG10:
    case eoRADIANS:
    case eoSIN:
    case eoSQRT:
    case eoTAN:
      CheckNumericTypes(RequiredArgument(Node, 0), allow);
      SetResult(Node, kDataTypeFloat, 8);
      return;
    case eoATAN2:
    case eoPOWER:
      CheckNumericTypes(RequiredArgument(Node, 0), allow);
      CheckNumericTypes(RequiredArgument(Node, 1), allow);
      SetResult(Node, kDataTypeFloat, 8);
      return;
    case eoCEILING:
    case eoFLOOR:
      CheckNumericTypes(RequiredArgument(Node, 0), allow);
      SetResult(Node, kDataTypeLargeInt, 8);
      return;
    case eoPI: SetResult(Node, kDataTypeFloat, 8); return;
    case eoRAND:
      if (const TExpToken* range = Node.GetArgument(0)) CheckIntegerTypes(*range, allow);
      SetResult(Node, kDataTypeFloat, 8);
      return;
    default: return;
  }
}

void TExpressionVerifier::VerifyExtract(TExpToken& Node) {
  TExpToken& operand = RequiredArgument(Node, 0);
  if (operand.FDataType == kDataTypeString) {
    if (!IsConvertibleText(operand) || !ConvertDateTimeText(operand)) ExpectedTypesError(operand, ts::kDateTime);
  }
  CheckDateTimeTypes(operand, FAllowUnknownTypes);
  SetResult(Node, kDataTypeInteger, 4);
}

void TExpressionVerifier::VerifyCustomFunction(TExpToken& Node) {
  for (std::int32_t i = 0; i < Node.ArgumentCount(); ++i)
    if (TExpToken* argument = Node.GetArgument(i)) VerifyToken(*argument, &Node);
  const TFunctionDefinition* definition = GetDataEngine().GetFunctionDefinitionByName(Node.FTokenLiteral);
  if (definition != nullptr) {
    const std::int32_t count = std::min<std::int32_t>(definition->ParamCount, Node.ArgumentCount());
    for (std::int32_t i = 0; i < count; ++i) {
      const std::size_t at = static_cast<std::size_t>(i) * kFieldDefinitionSize;
      if (at + kFieldDefinitionSize > definition->ParamDefinitions.size()) break;
      const TExpToken* argument = Node.GetArgument(i);
      if (argument == nullptr) continue;
      const TFieldDefinition parameter = ReadFieldDefinition(
          TFieldDefinitionBytes(definition->ParamDefinitions.data() + at, kFieldDefinitionSize));
      TExpToken work;
      work.FDataType = parameter.DataType;
      work.FSubType = parameter.SubType;
      work.FLine = argument->FLine;
      work.FColumn = argument->FColumn;
      CheckArgumentTypes(work, *argument, FAllowUnknownTypes);
    }
  }
  TransformBoolean(Node);
}

}  // namespace rovida
