// The statement's first words and the dispatch to the statement grammars;
// the token helpers every grammar uses.
#include <stdexcept>
#include <utility>

#include "engine/core/text/numeric_helpers.h"
#include "engine/sql/exp_tree_depth.h"
#include "engine/sql/expression_parser.h"
#include "engine/sql/expression_verifier.h"
#include "engine/sql/name_match.h"
#include "engine/sql/statement/statement_grammar.h"

namespace rovida {

namespace {

// Turns a query's text into filled query fields, starting from the first words. ParseQuery creates
// a grammar object on the query's own parser and verifier, and ParseStatement determines the query
// type, sets the error context and dispatches to the matching clause parser. All grammars advance
// the same FParser: IsWord only looks, SkipWord consumes on a match, and RequireWord reports an
// error otherwise. Expressions go through ParseCondition or ParsePrimary, which keep overly deep
// trees from reaching the recursive walks that come later.
constexpr const char* kFirstWords =
    "SELECT, INSERT, UPDATE, DELETE, CREATE, ALTER, DROP, RENAME, EMPTY, OPTIMIZE, EXPORT, IMPORT, "
    "VERIFY, REPAIR, UPGRADE, START, ROLLBACK, or COMMIT";

// Deepest expression tree a statement may hold: the tree walks that follow
// recurse once per level.
constexpr std::int32_t kMaxExpressionDepth = 1024;

}  // namespace

// An open query is left untouched, including its parent. The parent has to be set before parsing
// starts, because ParseSelect uses it to refuse INTO and to decide whether it must check for the
// end of the statement.
void TDataQuery::ParseQuery(TDataQuery* CallingQuery) {
  if (FIsOpen) return;
  FParentQuery = CallingQuery;
  TStatementGrammar(*this).ParseStatement();
}

TStatementGrammar::TStatementGrammar(TDataQuery& Query)
    : FQuery(Query), FParser(Query.Parser()), FVerifier(Query.Verifier()) {}

void TStatementGrammar::ParseStatement() {
  TDataQuery& q = FQuery;
  if (FParser.CheckToken('(')) {
    FParser.NextToken();
    // The marks are set after the '(' is consumed, so the recorded text begins at SELECT. The
    // matching ')' is consumed by ParseSelect, which relies on FUsingParentheses.
    FParser.MarkStatement();
    FParser.MarkExpression();
    q.FUsingParentheses = true;
    if (!IsWord("SELECT")) Expected("SELECT");
    q.FQueryType = query_kind::kSelect;
  } else {
    FParser.MarkStatement();
    FParser.MarkExpression();
    // The word after the first one, required to be TABLE.
    auto table_word = [this](std::uint8_t Kind) {
      // Moves from the first word to TABLE but leaves TABLE as the current token, because the
      // shared NextToken after the branches steps past it.
      FParser.NextToken();
      if (!IsWord("TABLE")) Expected("TABLE");
      return Kind;
    };
    if (IsWord("SELECT")) {
      q.FQueryType = query_kind::kSelect;
    } else if (IsWord("INSERT")) {
      q.FQueryType = query_kind::kInsert;
    } else if (IsWord("UPDATE")) {
      q.FQueryType = query_kind::kUpdate;
    } else if (IsWord("DELETE")) {
      q.FQueryType = query_kind::kDelete;
    } else if (IsWord("CREATE")) {
      FParser.NextToken();
      if (IsWord("TABLE")) {
        q.FQueryType = query_kind::kCreateTable;
      } else if (IsWord("INDEX")) {
        q.FQueryType = query_kind::kCreateIndex;
      } else if (IsWord("UNIQUE")) {
        q.FQueryType = query_kind::kCreateIndex;
        // The flag has to be set here, since UNIQUE is consumed before ParseCreateIndex starts and
        // could not be seen there; NOCASE is handled the same way.
        q.FUniqueIndex = true;
      } else if (IsWord("NOCASE")) {
        q.FQueryType = query_kind::kCreateIndex;
        q.FNoCaseIndex = true;
      } else {
        Expected("TABLE, INDEX, UNIQUE, or NOCASE");
      }
    } else if (IsWord("ALTER")) {
      q.FQueryType = table_word(query_kind::kAlterTable);
    } else if (IsWord("EMPTY")) {
      q.FQueryType = table_word(query_kind::kEmptyTable);
    } else if (IsWord("OPTIMIZE")) {
      q.FQueryType = table_word(query_kind::kOptimizeTable);
    } else if (IsWord("EXPORT")) {
      q.FQueryType = table_word(query_kind::kExportTable);
    } else if (IsWord("IMPORT")) {
      q.FQueryType = table_word(query_kind::kImportTable);
    } else if (IsWord("VERIFY")) {
      q.FQueryType = table_word(query_kind::kVerifyTable);
    } else if (IsWord("REPAIR")) {
      q.FQueryType = table_word(query_kind::kRepairTable);
    } else if (IsWord("UPGRADE")) {
      q.FQueryType = table_word(query_kind::kUpgradeTable);
    } else if (IsWord("RENAME")) {
      q.FQueryType = table_word(query_kind::kRenameTable);
    } else if (IsWord("DROP")) {
      FParser.NextToken();
      if (IsWord("TABLE")) {
        q.FQueryType = query_kind::kDropTable;
      } else if (IsWord("INDEX")) {
        q.FQueryType = query_kind::kDropIndex;
      } else {
        Expected("TABLE or INDEX");
      }
    } else if (IsWord("START")) {
      FParser.NextToken();
      if (!IsWord("TRANSACTION")) Expected("TRANSACTION");
      q.FQueryType = query_kind::kStartTransaction;
    } else if (IsWord("ROLLBACK")) {
      q.FQueryType = query_kind::kRollback;
    } else if (IsWord("COMMIT")) {
      q.FQueryType = query_kind::kCommit;
    } else {
      Expected(kFirstWords);
    }
  }
  // Every branch leaves its last recognised keyword as the current token, so this single step
  // brings each grammar to the first token after it: the table name or IF in ALTER TABLE, the
  // select list in SELECT.
  FParser.NextToken();
  SetErrorContext();

  switch (q.FQueryType) {
    case query_kind::kSelect: ParseSelect(); break;
    case query_kind::kInsert: ParseInsert(); break;
    case query_kind::kUpdate: ParseUpdate(); break;
    case query_kind::kDelete: ParseDelete(); break;
    case query_kind::kCreateTable: ParseCreateTable(); break;
    case query_kind::kAlterTable: ParseAlterTable(); break;
    case query_kind::kEmptyTable:
    case query_kind::kDropTable: ParseEmptyOrDropTable(); break;
    case query_kind::kRenameTable: ParseRenameTable(); break;
    case query_kind::kCreateIndex: ParseCreateIndex(); break;
    case query_kind::kDropIndex: ParseDropIndex(); break;
    case query_kind::kOptimizeTable: ParseOptimizeTable(); break;
    case query_kind::kExportTable: ParseTransferTable(true); break;
    case query_kind::kImportTable: ParseTransferTable(false); break;
    // Both kinds take the same syntax, and FQueryType remains the only thing that tells them apart
    // afterwards.
    case query_kind::kVerifyTable:
    case query_kind::kUpgradeTable: ParsePlainTableStatement(false); break;
    case query_kind::kRepairTable: ParsePlainTableStatement(true); break;
    case query_kind::kStartTransaction: ParseStartTransaction(); break;
    case query_kind::kRollback: ParseRollback(); break;
    case query_kind::kCommit: ParseCommit(); break;
    default: break;
  }
  // Taken again after the grammar has run, so that the text can cover the clauses read since the
  // error context was set.
  q.FStatementText = FParser.StatementAsString();
}

// Builds the phrase that error messages end with: the text "alter table" becomes "ALTER TABLE SQL
// statement". Line breaks are dropped without a space in their place, and only a to z are raised
// to upper case, so other bytes pass unchanged. The extra 14 in the reservation is the length of
// the suffix.
void TStatementGrammar::SetErrorContext() {
  std::string text = FParser.StatementAsString();
  std::string context;
  context.reserve(text.size() + 14);
  for (const char c : text) {
    if (c == '\r' || c == '\n') continue;
    context += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  context += " SQL statement";
  FParser.SetErrorContext(context);
  // The string is moved here, so the parser has to receive its copy first.
  FVerifier.SetErrorContext(std::move(context));
}

// --- tokens -------------------------------------------------------------------------------

bool TStatementGrammar::IsWord(const char* Word) const { return FParser.CheckTokenSymbol(Word); }

// A token that is not a symbol, such as a number, matches none of the words.
bool TStatementGrammar::IsAnyWord(TWords Words) const {
  // The token is looked at once for all the words.
  const auto symbol = FParser.SymbolText();
  if (!symbol) return false;
  for (const char* word : Words)
    if (SameName(*symbol, word)) return true;
  return false;
}

// On a mismatch the token stays where it is, which lets callers chain alternatives, as
// ParseOrderBy does with ASC and ASCENDING.
bool TStatementGrammar::SkipWord(const char* Word) {
  if (!IsWord(Word)) return false;
  FParser.NextToken();
  return true;
}

void TStatementGrammar::RequireWord(const char* Word) {
  if (!SkipWord(Word)) Expected(Word);
}

void TStatementGrammar::Expected(const char* Text) const { FParser.ExpectedExpressionError(Text, false); }

// An integer token may still fail to convert, and the exception then becomes the same error as a
// token of the wrong kind. The token is consumed last because the conversion reads its literal.
std::int32_t TStatementGrammar::ReadInteger() {
  if (!FParser.CheckToken(kTokenInteger)) Expected("Integer");
  std::int32_t value = 0;
  try {
    value = AnsiStrToInt(FParser.TokenLiteralString());
  } catch (const std::invalid_argument&) {
    Expected("Integer");
  }
  FParser.NextToken();
  return value;
}

// The depth is checked once the tree is complete and before it is handed out. A tree with a node
// below level 1024 is reported at the line and column of that node.
TExpTokenPtr TStatementGrammar::ParseCondition(TParseOptions Options) {
  TExpTokenPtr tree = FParser.ParseExpression1(Options);
  if (const TExpToken* deep = FindNodeDeeperThan(tree.get(), kMaxExpressionDepth))
    FQuery.ParseError(deep->FLine, deep->FColumn,
                      "Invalid expression " + deep->FTokenLiteral + " found in " + FParser.ErrorContext());
  return tree;
}

// Serves the places that take a single operand instead of a whole condition, such as result names,
// GROUP BY and ORDER BY items and separators, under the same depth limit.
TExpTokenPtr TStatementGrammar::ParsePrimary(TParseOptions Options) {
  TExpTokenPtr tree = FParser.ParseExpression8(Options);
  if (const TExpToken* deep = FindNodeDeeperThan(tree.get(), kMaxExpressionDepth))
    FQuery.ParseError(deep->FLine, deep->FColumn,
                      "Invalid expression " + deep->FTokenLiteral + " found in " + FParser.ErrorContext());
  return tree;
}

// A semicolon is consumed and settles the matter without a look at what follows it. Without one
// the parser must stand at the end token, which is not consumed.
void TStatementGrammar::CheckEndOfStatement() {
  if (FParser.SkipToken(';')) return;
  if (!FParser.CheckToken(kTokenEnd)) Expected("end of statement");
}

}  // namespace rovida
