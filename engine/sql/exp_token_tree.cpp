/*
 * Walks expression trees recursively to write them out as text, copy, compare, search and relink
 * them. ExpressionToText picks a form by node type and hands extended operators and functions to
 * helpers, which come back to it through Text for their arguments. A null root counts as an empty
 * tree, so child links can be passed on without a test. Each level of nesting costs a stack frame,
 * so a tree's depth must be bounded before these walks run.
 */
#include "engine/sql/exp_token_tree.h"

#include <array>

#include "engine/core/text/sql_plan_text.h"
#include "engine/sql/name_match.h"

namespace rovida {

namespace {

// Both ArgumentText and the ExpressionToText overload that returns a string end here. A null node
// gives empty text.
std::string Text(const TExpToken* Node) {
  std::string text;
  ExpressionToText(Node, text);
  return text;
}

std::string ArgumentText(const TExpToken& Node, std::int32_t Index) { return Text(Node.GetArgument(Index)); }

// FunctionText calls this for the three TRIM operators only, so the default case stands for
// eoTRIMBOTH.
const char* TrimWord(TExpOperator Operator) {
  switch (Operator) {
    case eoTRIMLEADING: return "LEADING";
    case eoTRIMTRAILING: return "TRAILING";
    default: return "BOTH";
  }
}

// Indexed by operator minus eoEXTRACTYEAR in FunctionText, so the entries must stay in the order
// of the enum: the fifth, DAYOFWEEK, belongs to eoEXTRACTYEAR + 4.
constexpr std::array<const char*, 10> kExtractParts = {"YEAR",      "MONTH",     "WEEK", "DAY",    "DAYOFWEEK",
                                                       "DAYOFYEAR", "HOUR",      "MINUTE", "SECOND", "MSECOND"};

// Argument 0 is the tested value and goes before the operator's literal; the arguments from 1 on
// follow it, joined in a way that depends on the operator.
std::string ExtBinaryText(const TExpToken& Node) {
  const std::string& literal = Node.FTokenLiteral;
  std::string text = ArgumentText(Node, 0) + " " + literal;
  switch (Node.FTokenOperator) {
    case eoBETWEEN:
    case eoNOTBETWEEN:
      text += " " + ArgumentText(Node, 1);
      // With arguments a, 1 and 5 and the literal BETWEEN the result is "a BETWEEN 1 AND 5".
      for (std::int32_t i = 2; i < Node.ArgumentCount(); ++i) text += " AND " + ArgumentText(Node, i);
      return text;
    case eoIN:
    case eoNOTIN:
      text += " (" + ArgumentText(Node, 1);
      // With arguments x, 1, 2 and 3 and the literal IN the result is "x IN (1 , 2 , 3)".
      for (std::int32_t i = 2; i < Node.ArgumentCount(); ++i) text += " , " + ArgumentText(Node, i);
      return text + ")";
    default:
      text += " " + ArgumentText(Node, 1);
      for (std::int32_t i = 2; i < Node.ArgumentCount(); ++i) text += " " + ArgumentText(Node, i);
      return text;
  }
}

std::string FunctionText(const TExpToken& Node) {
  const std::string& literal = Node.FTokenLiteral;
  const TExpOperator op = Node.FTokenOperator;
  if (op == eoTRIMLEADING || op == eoTRIMTRAILING || op == eoTRIMBOTH)
    return literal + "(" + TrimWord(op) + " " + ArgumentText(Node, 0) + "," + ArgumentText(Node, 1) + ")";
  // The target type is not an argument: it is rebuilt from the node's own type, subtype, size and
  // decimals.
  if (op == eoCAST)
    return literal + "(" + ArgumentText(Node, 0) + "," +
           FieldTypeToSQLName(Node.FDataType, Node.FSubType, Node.DataSize(), Node.FDataDecimals) + ")";
  // The date part is held in the operator and not in an argument, so its word has to be put back
  // in front of the operand. The range test also keeps the index inside kExtractParts.
  if (op >= eoEXTRACTYEAR && op <= eoEXTRACTMSECOND)
    return literal + "(" + kExtractParts[op - eoEXTRACTYEAR] + "," + ArgumentText(Node, 0) + ")";
  std::string text = literal + "(";
  for (std::int32_t i = 0; i < Node.ArgumentCount(); ++i) {
    if (i > 0) text += ",";
    text += ArgumentText(Node, i);
  }
  return text + ")";
}

}  // namespace

void ExpressionToText(const TExpToken* Root, std::string& Text) {
  // Cleared before the null test, so that a reused string does not keep its old text when there is
  // no tree.
  Text.clear();
  if (!Root) return;
  const TExpToken& node = *Root;
  switch (node.FTokenType) {
    case etUNARY:
      if (node.FTokenOperator == eoMINUS || node.FTokenOperator == eoPLUS)
        Text = node.FTokenLiteral;
      else
        Text = node.FTokenLiteral + " " + rovida::ExpressionToText(node.LeftExpToken());
      return;
    case etBINARY:
    case etCOMPARE:
      Text = rovida::ExpressionToText(node.LeftExpToken()) + " " + node.FTokenLiteral + " " +
             rovida::ExpressionToText(node.RightExpToken());
      return;
    case etEXTBINARY:
      Text = ExtBinaryText(node);
      return;
    case etFUNC:
      Text = FunctionText(node);
      return;
    // Every other node type is written as its literal alone, and its children are not visited.
    default:
      Text = node.FTokenLiteral;
      return;
  }
}

std::string ExpressionToText(const TExpToken* Root) { return Text(Root); }

TExpTokenPtr CopyExpTokens(const TExpToken* Node) {
  if (!Node) return nullptr;
  auto copy = std::make_unique<TExpToken>();
  copy->Copy(*Node);
  copy->SetLeftExpToken(CopyExpTokens(Node->LeftExpToken()));
  copy->SetRightExpToken(CopyExpTokens(Node->RightExpToken()));
  // The argument list is sized before it is filled. A null argument is copied as null at the same
  // index, because positions carry meaning: LIKE, for one, looks for its escape at index 2.
  copy->SetArgumentCount(Node->ArgumentCount());
  for (std::int32_t i = 0; i < Node->ArgumentCount(); ++i) copy->SetArgument(i, CopyExpTokens(Node->GetArgument(i)));
  return copy;
}

bool ExpTokensEqual(const TExpToken* A, const TExpToken* B) {
  // With at least one side null, the pointers are equal only when both are.
  if (!A || !B) return A == B;
  if (!ExpTokensEqual(A->LeftExpToken(), B->LeftExpToken())) return false;
  if (!ExpTokensEqual(A->RightExpToken(), B->RightExpToken())) return false;
  // The counts must match before the loop, which reads both lists with A's count.
  if (A->ArgumentCount() != B->ArgumentCount()) return false;
  for (std::int32_t i = 0; i < A->ArgumentCount(); ++i)
    if (!ExpTokensEqual(A->GetArgument(i), B->GetArgument(i))) return false;
  // The node's own contents are compared last, once all its children have matched.
  return A->Compare(*B);
}

void FreeExpTokens(TExpTokenPtr& Node) noexcept { Node.reset(); }

// Tests the name for plainness here; a caller that already knows the answer uses the other
// overload and saves the scan.
TExpOperator AggregateNameToOperator(std::string_view Name) { return AggregateNameToOperator(Name, IsPlainName(Name)); }

TExpOperator AggregateNameToOperator(std::string_view Name, bool Plain) {
  struct TAggregate {
    std::string_view Name;  // plain ASCII
    TExpOperator Operator;
  };
  static constexpr std::array<TAggregate, 8> kAggregates = {{{"SUM", eoSUM},
                                                             {"RUNSUM", eoRUNSUM},
                                                             {"AVG", eoAVG},
                                                             {"STDDEV", eoSTDDEV},
                                                             {"MIN", eoMIN},
                                                             {"MAX", eoMAX},
                                                             {"COUNT", eoCOUNT},
                                                             {"LIST", eoLIST}}};
  // Every identifier a statement holds is asked: plain text is told apart
  // once, not once for each name.
  for (const TAggregate& aggregate : kAggregates)
    if (Plain ? SamePlainName(Name, aggregate.Name) : SameName(Name, aggregate.Name)) return aggregate.Operator;
  // Not an error: an ordinary identifier ends here after failing to match all eight names.
  return eoNOTDEFINED;
}

// Overwrites the link of every node reached through left, right and arguments, whatever it held
// before.
void RelinkParents(TExpToken* Node, TExpToken* Parent) noexcept {
  if (Node == nullptr) return;
  Node->FUpperExpToken = Parent;
  RelinkParents(Node->LeftExpToken(), Node);
  RelinkParents(Node->RightExpToken(), Node);
  for (std::int32_t i = 0; i < Node->ArgumentCount(); ++i) RelinkParents(Node->GetArgument(i), Node);
}

TExpToken* FindFirstFieldToken(TExpToken* Node) {
  if (!Node) return nullptr;
  // The node itself is tested before its children, so a column node is returned without looking
  // below it.
  if (Node->FTokenType == etFIELD) return Node;
  if (TExpToken* found = FindFirstFieldToken(Node->LeftExpToken())) return found;
  if (TExpToken* found = FindFirstFieldToken(Node->RightExpToken())) return found;
  for (std::int32_t i = 0; i < Node->ArgumentCount(); ++i)
    if (TExpToken* found = FindFirstFieldToken(Node->GetArgument(i))) return found;
  return nullptr;
}

TExpToken* FindLastPositionedToken(TExpToken* Node) {
  if (!Node) return nullptr;
  switch (Node->FTokenType) {
    case etUNARY:
      return Node->LeftExpToken() ? FindLastPositionedToken(Node->LeftExpToken()) : Node;
    case etBINARY:
    case etCOMPARE: {
      TExpToken* left = Node->LeftExpToken();
      TExpToken* right = Node->RightExpToken();
      // With one operand missing there is nothing to compare, so the walk follows the other; with
      // both missing the node itself is the answer.
      if (!left || !right) return right ? FindLastPositionedToken(right) : left ? FindLastPositionedToken(left) : Node;
      const bool left_later =
          left->FLine > right->FLine || (left->FLine == right->FLine && left->FColumn > right->FColumn);
      return FindLastPositionedToken(left_later ? left : right);
    }
    default:
      return Node;
  }
}

}  // namespace rovida
