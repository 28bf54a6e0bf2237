// Whole-tree operations on expression trees: text, deep copy, equality,
// release, searches, and the aggregate function names.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/expr/exp_token.h"

namespace rovida {

// The tree written back as one line of text from the nodes' literals;
// empty for no tree.
void ExpressionToText(const TExpToken* Root, std::string& Text);
std::string ExpressionToText(const TExpToken* Root);

// A deep copy; nothing for nothing. Each copy keeps its source's parent
// link (UpperExpToken) and takes no positions.
TExpTokenPtr CopyExpTokens(const TExpToken* Node);

// Same shape and every pair of nodes equal under TExpToken::Compare; two
// missing trees are equal.
bool ExpTokensEqual(const TExpToken* A, const TExpToken* B);

// Releases the tree and clears the variable.
void FreeExpTokens(TExpTokenPtr& Node) noexcept;

// SUM, RUNSUM, AVG, STDDEV, MIN, MAX, COUNT or LIST in any case; else
// eoNOTDEFINED.
TExpOperator AggregateNameToOperator(std::string_view Name);
// The same, Plain telling whether Name is plain (IsPlainName).
TExpOperator AggregateNameToOperator(std::string_view Name, bool Plain);

// A comparison (=, <>, >, <, >=, <=), parsed or prepared.
inline bool IsComparisonNode(const TExpToken& Node) noexcept {
  return (Node.FTokenType == etBINARY || Node.FTokenType == etCOMPARE) && Node.FTokenOperator >= eoEQ &&
         Node.FTokenOperator <= eoLE;
}
inline bool IsAndOrNode(const TExpToken& Node) noexcept {
  return Node.FTokenType == etBINARY && (Node.FTokenOperator == eoAND || Node.FTokenOperator == eoOR);
}

// Restores the parent links (FUpperExpToken) of a tree whose subtrees
// were moved; the root gets Parent.
void RelinkParents(TExpToken* Node, TExpToken* Parent) noexcept;

// The first column node, depth first (left, right, then arguments).
TExpToken* FindFirstFieldToken(TExpToken* Node);
// Through unary operands and to the later-written side of binary and
// compare nodes; any other node is its own answer.
TExpToken* FindLastPositionedToken(TExpToken* Node);

}  // namespace rovida
