// CREATE TABLE, ALTER TABLE, EMPTY TABLE, DROP TABLE, RENAME TABLE, CREATE
// INDEX and DROP INDEX, with column definitions, index definitions and the
// table options.
#include <cstring>
#include <vector>

#include "engine/core/text/char_set.h"
#include "engine/core/expr/exp_value_access.h"
#include "engine/core/storage/field_definition.h"
#include "engine/core/text/string_helpers.h"
#include "engine/core/storage/value_conversion.h"
#include "engine/sql/expression_evaluator.h"
#include "engine/sql/expression_parser.h"
#include "engine/sql/expression_verifier.h"
#include "engine/sql/statement/statement_grammar.h"

namespace rovida {

namespace {

// Column names, index columns and option values take no permissions.
constexpr TParseOptions kNoOptions{};

}  // namespace

// --- column definitions ----------------------------------------------------------------

TCreateField& TStatementGrammar::ParseColumnDefinition(bool TypeRequired) {
  // CREATE TABLE and ALTER TABLE ADD demand a type after the name; REDEFINE and DROP pass false
  // and may give the name alone.
  TDataQuery& q = FQuery;
  q.FCreateFields.push_back(std::make_unique<TCreateField>(q));
  TCreateField& field = *q.FCreateFields.back();
  FParser.MarkExpression();
  // The name is read as a general primary expression, and CheckFieldTokenType then refuses one
  // that is no plain field. The same node receives the data type in ParseColumnType.
  field.FExpressionTokens = ParsePrimary(kNoOptions);
  field.FExpressionLiteral = CutToShortText(FParser.ExpressionAsString());
  FVerifier.CheckFieldTokenType(*field.FExpressionTokens);
  field.FFieldName = field.FExpressionTokens->FFieldName;
  ParseColumnType(field, *field.FExpressionTokens, TypeRequired);
  return field;
}

void TStatementGrammar::ParseColumnType(TCreateField& Field, TExpToken& Node, bool TypeRequired) {
  // With an optional type that is absent, the field is left untouched. REDEFINE relies on this
  // when it calls here a second time for the new name: a type found the first time is kept if none
  // follows the new name.
  if (!FParser.ParseDataTypeExpression(Node, kNoOptions, !TypeRequired)) return;
  FVerifier.VerifyDataTypeToken(Node);
  Field.FDataType = Node.FDataType;
  Field.FSubType = Node.FSubType;
  Field.FLength = 0;
  Field.FDecimals = 0;
  switch (Node.FDataType) {
    // A string's data size includes its terminating null byte, so a size of 21 gives a length of
    // 20. Byte columns have no terminator and keep the full size.
    case kDataTypeString: Field.FLength = static_cast<std::uint16_t>(Node.DataSize() - 1); break;
    case kDataTypeBCD: Field.FDecimals = Node.FDataDecimals; break;
    case kDataTypeBytes:
    case kDataTypeVarBytes: Field.FLength = static_cast<std::uint16_t>(Node.DataSize()); break;
    default: break;
  }
}

// The value is kept as text and not evaluated: CURRENT_DATE stays that word. On return the parser
// stands on the token after the value.
std::string TStatementGrammar::ReadValueText(const char* ExpectedText) {
  std::string text;
  if (IsAnyWord({"CURRENT_DATE", "CURRENT_TIME", "CURRENT_TIMESTAMP", "CURRENT_GUID", "TRUE", "FALSE"})) {
    text = FParser.TokenLiteralString();
  } else if (FParser.TokenIsString()) {
    text = FParser.TokenAsString();
  } else if (FParser.CheckToken(kTokenInteger) || FParser.CheckToken(kTokenReal)) {
    text = FParser.TokenLiteralString();
  } else if (FParser.CheckToken('-') || FParser.CheckToken('+')) {
    // A sign is a token of its own, so -5 arrives as "-" and "5" and is joined to "-5" here.
    text = FParser.TokenLiteralString();
    FParser.NextToken();
    if (FParser.CheckToken(kTokenEnd)) Expected(ExpectedText);
    text += FParser.TokenLiteralString();
  } else {
    Expected(ExpectedText);
  }
  FParser.NextToken();
  return CutToShortText(text);
}

// Each option is optional but is looked for once, in this order. In MIN 1 DEFAULT 2 the word
// DEFAULT is no longer recognised after MIN and is left for the caller. The Set flags tell a
// stated option from one not mentioned, even where the value equals the default, as with NULLABLE
// or NOCHANGE.
void TStatementGrammar::ParseColumnOptions(TCreateField& Field) {
  if (SkipWord("DESCRIPTION")) {
    if (FParser.CheckToken(kTokenEnd)) Expected("description");
    Field.FDescription =
        CutToShortText(FParser.TokenIsString() ? FParser.TokenAsString() : FParser.TokenLiteralString());
    Field.FDescriptionSet = true;
    FParser.NextToken();
  }
  if (SkipWord("NOT")) {
    RequireWord("NULL");
    Field.FRequired = true;
    Field.FRequiredSet = true;
  } else if (SkipWord("NULLABLE")) {
    Field.FRequired = false;
    Field.FRequiredSet = true;
  }
  const bool primary = IsWord("PRIMARY");
  if (primary || IsWord("UNIQUE")) {
    // AddIndex records the parser's current position, so it must run before NextToken for the
    // index to point at PRIMARY or UNIQUE.
    TCreateIndex& index = AddIndex();
    FParser.NextToken();
    if (primary) {
      RequireWord("KEY");
    } else {
      // A UNIQUE column's index takes the column's name; a primary key gets no name here.
      index.FUnique = true;
      index.FIndexName = Field.FFieldName;
    }
    index.FFieldsList.push_back(std::make_unique<TCreateIndexField>(FQuery));
    TCreateIndexField& column = *index.FFieldsList.back();
    column.FFieldName = Field.FFieldName;
    column.FExpressionLiteral = Field.FExpressionLiteral;
    // The column and its index each own their tree, so the node is copied and not shared. Line and
    // column are set separately, so that a message about the index column can point at the column
    // definition.
    column.FExpressionTokens = std::make_unique<TExpToken>();
    column.FExpressionTokens->Copy(*Field.FExpressionTokens);
    column.FExpressionTokens->FLine = Field.FExpressionTokens->FLine;
    column.FExpressionTokens->FColumn = Field.FExpressionTokens->FColumn;
  }
  if (SkipWord("DEFAULT")) {
    Field.FDefaultValue = ReadValueText("default expression");
    Field.FDefaultValueSet = true;
  }
  if (SkipWord("MIN") || SkipWord("MINIMUM")) {
    Field.FMinimumValue = ReadValueText("minimum expression");
    Field.FMinimumValueSet = true;
  }
  if (SkipWord("MAX") || SkipWord("MAXIMUM")) {
    Field.FMaximumValue = ReadValueText("maximum expression");
    Field.FMaximumValueSet = true;
  }
  if (SkipWord("CHARCASE")) {
    if (SkipWord("UPPER")) {
      Field.FCharCase = 2;
    } else if (SkipWord("LOWER")) {
      Field.FCharCase = 1;
    } else if (SkipWord("NOCHANGE")) {
      Field.FCharCase = 0;
    } else {
      Expected("UPPER, LOWER, or NOCHANGE");
    }
    Field.FCharCaseSet = true;
  }
  if (SkipWord("COMPRESS")) {
    Field.FCompression = static_cast<std::uint8_t>(ReadInteger());
    Field.FCompressionSet = true;
  }
}

// --- index definitions -----------------------------------------------------------------

TCreateIndex& TStatementGrammar::AddIndex() {
  TDataQuery& q = FQuery;
  q.FCreateIndexes.push_back(std::make_unique<TCreateIndex>(q));
  // The reference stays valid while more indexes are added, because the list holds pointers and a
  // growing vector moves only those.
  TCreateIndex& index = *q.FCreateIndexes.back();
  index.FLine = FParser.CurLine();
  index.FColumn = FParser.CurColumn();
  return index;
}

// The opening parenthesis must be consumed already, while the closing one is taken here. The split
// from ParseIndexColumns lets ParseTextIndex look for an empty list first.
void TStatementGrammar::ParseIndexColumnList(TCreateIndex& Index) {
  do {
    Index.FFieldsList.push_back(std::make_unique<TCreateIndexField>(FQuery));
    TCreateIndexField& column = *Index.FFieldsList.back();
    FParser.MarkExpression();
    column.FExpressionTokens = ParsePrimary(kNoOptions);
    if (SkipWord("ASC") || SkipWord("ASCENDING")) {
      column.FDescending = false;
    } else if (SkipWord("DESC") || SkipWord("DESCENDING")) {
      column.FDescending = true;
    }
    // The text is taken after the direction word, so for Name DESC it covers both words, whereas
    // FFieldName below holds the name alone.
    column.FExpressionLiteral = CutToShortText(FParser.ExpressionAsString());
    FVerifier.CheckFieldTokenType(*column.FExpressionTokens);
    column.FFieldName = column.FExpressionTokens->FFieldName;
  } while (FParser.SkipToken(','));
  if (!FParser.SkipToken(')')) FParser.ExpectedTokenError(')');
}

void TStatementGrammar::ParseIndexColumns(TCreateIndex& Index) {
  if (!FParser.SkipToken('(')) FParser.ExpectedTokenError('(');
  ParseIndexColumnList(Index);
}

// Without COMPRESS the level keeps the value the index was made with; COMPRESS NONE sets 0
// explicitly. The levels do not follow the order of the tests: DUPBYTE is 1, TRAILBYTE 2 and FULL
// 3.
void TStatementGrammar::ParseIndexAttributes(TCreateIndex& Index) {
  if (SkipWord("COMPRESS")) {
    if (SkipWord("FULL")) {
      Index.FCompressionLevel = 3;
    } else if (SkipWord("DUPBYTE")) {
      Index.FCompressionLevel = 1;
    } else if (SkipWord("TRAILBYTE")) {
      Index.FCompressionLevel = 2;
    } else if (SkipWord("NONE")) {
      Index.FCompressionLevel = 0;
    } else {
      Expected("FULL, DUPBYTE, TRAILBYTE, or NONE");
    }
  }
  if (SkipWord("NOKEYSTATS")) Index.FNoKeyStats = true;
}

void TStatementGrammar::ParsePrimaryKeyClause(TCreateIndex& Index) {
  if (SkipWord("CONSTRAINT")) FParser.NextToken();  // the name is not kept
  // These words are accepted only in front of PRIMARY KEY, UNIQUE before NOCASE. ParseCreateTable
  // and ParseAlterAction therefore test for them as possible starts of this clause.
  if (SkipWord("UNIQUE")) Index.FUnique = true;
  if (SkipWord("NOCASE")) Index.FCaseInsensitive = true;
  RequireWord("PRIMARY");
  RequireWord("KEY");
  ParseIndexColumns(Index);
  ParseIndexAttributes(Index);
}

// --- table options ------------------------------------------------------------------------

std::string TStatementGrammar::ReadConstantText() {
  TExpTokenPtr value = FParser.ParseExpression5(kNoOptions);
  // A constant has no row to read from, so any field callback left from earlier work is removed
  // before the expression is verified.
  FVerifier.SetFieldCallback(nullptr, nullptr);
  FVerifier.VerifyExpression(*value, false, false);
  EvaluateExpression(*value, nullptr, nullptr, nullptr, FQuery.FLocaleID);
  // A null value and a failed conversion below both give an empty text, so the callers cannot tell
  // them apart.
  if (value->FIsNull) return {};
  if (value->FDataType == kDataTypeString || value->FDataType == kDataTypeBlob)
    return CutToShortText(NodeText(*value));
  // The conversion works in place: the buffer must hold the raw value on entry and up to
  // kMaxShortText characters with their null byte afterwards, hence the larger of the two sizes.
  std::vector<std::uint8_t> buffer(std::max<std::size_t>(kMaxShortText + 1, value->DataSize()), 0);
  std::memcpy(buffer.data(), NodeValue(*value), static_cast<std::size_t>(std::max(value->DataSize(), 0)));
  if (!ConvertFieldValue(value->FDataType, static_cast<std::uint16_t>(value->DataSize()), value->FDataDecimals,
                         kDataTypeString, kMaxShortText + 1, 0, buffer))
    return {};
  return CutToShortText(reinterpret_cast<const char*>(buffer.data()));
}

void TStatementGrammar::ParseTextIndex() {
  TDataQuery& q = FQuery;
  q.FCreateTextIndex = std::make_unique<TCreateIndex>(q);
  q.FCreateTextIndex->FLine = FParser.CurLine();
  q.FCreateTextIndex->FColumn = FParser.CurColumn();
  RequireWord("INDEX");
  if (!FParser.SkipToken('(')) FParser.ExpectedTokenError('(');
  // TEXT INDEX () is valid and leaves an index entry without columns. That differs from leaving
  // TEXT out, where FCreateTextIndex is not made at all.
  if (!FParser.SkipToken(')')) ParseIndexColumnList(*q.FCreateTextIndex);
  if (SkipWord("STOP")) {
    RequireWord("WORDS");
    // The list is emptied first so that it holds only the words of this clause. A text such as 'a
    // an the' is split at the blanks into three words.
    q.FStopWords.clear();
    SplitToStrings(ReadConstantText(), " ", q.FStopWords);
    q.FStopWordsSet = true;
  }
  if (SkipWord("SPACE")) {
    RequireWord("CHARS");
    q.FSpaceChars = StrToCharSet(ReadConstantText());
    q.FSpaceCharsSet = true;
  }
  if (SkipWord("INCLUDE")) {
    RequireWord("CHARS");
    q.FIncludeChars = StrToCharSet(ReadConstantText());
    q.FIncludeCharsSet = true;
  }
}

// The options are optional but must come in this order; a word out of turn is left for the caller,
// which then finds something other than its closing token. CREATE TABLE calls this inside its
// parentheses, ALTER TABLE after its last action.
void TStatementGrammar::ParseTableOptions(bool AllowNoBackup) {
  TDataQuery& q = FQuery;
  // TEXT INDEX goes first and takes its own INDEX word, so the INDEX tested further down can only
  // begin INDEX PAGE SIZE.
  if (SkipWord("TEXT")) ParseTextIndex();
  if (SkipWord("DESCRIPTION")) {
    if (FParser.CheckToken(kTokenEnd)) Expected("description");
    q.FDescription = CutToShortText(FParser.TokenIsString() ? FParser.TokenAsString() : FParser.TokenLiteralString());
    q.FDescriptionSet = true;
    FParser.NextToken();
  }
  if (SkipWord("INDEX")) {
    RequireWord("PAGE");
    RequireWord("SIZE");
    q.FIndexPageSize = ReadInteger();
    q.FIndexPageSizeSet = true;
  }
  if (SkipWord("BLOB")) {
    RequireWord("BLOCK");
    RequireWord("SIZE");
    q.FBlobBlockSize = ReadInteger();
    q.FBlobBlockSizeSet = true;
  }
  ParseLocale();
  ParseEncryption();
  // Two rounds allow USER MAJOR VERSION and USER MINOR VERSION in either order, or just one of
  // them. If the same one is given twice, the later number stays.
  for (int i = 0; i < 2 && SkipWord("USER"); ++i) {
    if (SkipWord("MAJOR")) {
      RequireWord("VERSION");
      q.FUserMajorVersion = static_cast<std::uint16_t>(ReadInteger());
      q.FUserMajorVersionSet = true;
    } else if (SkipWord("MINOR")) {
      RequireWord("VERSION");
      q.FUserMinorVersion = static_cast<std::uint16_t>(ReadInteger());
      q.FUserMinorVersionSet = true;
    } else {
      Expected("MAJOR or MINOR");
    }
  }
  if (SkipWord("LAST")) {
    RequireWord("AUTOINC");
    // This option has no Set flag of its own; it marks the structure as altered instead.
    q.FLastAutoInc = ReadInteger();
    q.FStructureAltered = true;
  }
  // Only ALTER TABLE passes true. In CREATE TABLE the word is not consumed, and the check for the
  // closing parenthesis reports it.
  if (AllowNoBackup && SkipWord("NOBACKUP")) q.FNoBackups = true;
}

// --- the statements -------------------------------------------------------------------------

void TStatementGrammar::ParseCreateTable() {
  TDataQuery& q = FQuery;
  q.FOnlyIfNotExists = ParseIfNotExists();
  q.FResultTableName = ReadTableName();
  if (!FParser.SkipToken('(')) FParser.ExpectedTokenError('(');
  // A comma may separate the last column from the key clause or the options. In A INTEGER, PRIMARY
  // KEY (A) the comma is skipped, then PRIMARY ends the loop. These words therefore cannot begin a
  // column definition here.
  while (!FParser.CheckToken(')') && !IsAnyWord({"CONSTRAINT", "PRIMARY", "UNIQUE", "NOCASE", "TEXT", "DESCRIPTION",
                                                  "BLOB", "LOCALE", "ENCRYPTED", "USER"})) {
    TCreateField& field = ParseColumnDefinition(true);
    if (!FParser.CheckToken(',')) ParseColumnOptions(field);
    // Without a comma the column list is over, yet a key clause or table options may still follow
    // directly.
    if (!FParser.SkipToken(',')) break;
  }
  if (IsAnyWord({"CONSTRAINT", "PRIMARY", "UNIQUE", "NOCASE"})) ParsePrimaryKeyClause(AddIndex());
  ParseTableOptions(false);
  if (!FParser.SkipToken(')')) FParser.ExpectedTokenError(')');
  CheckEndOfStatement();
}

void TStatementGrammar::ParseAlterAction() {
  // The caller has checked that the current word is ADD, REDEFINE or DROP. Both tests must come
  // before NextToken, and when neither holds the action is DROP.
  const bool add = IsWord("ADD");
  const bool redefine = IsWord("REDEFINE");
  FParser.NextToken();
  if (add || redefine) {
    if (IsAnyWord({"CONSTRAINT", "PRIMARY", "UNIQUE", "NOCASE"})) {
      TCreateIndex& index = AddIndex();
      ParsePrimaryKeyClause(index);
      index.FAddIndex = add;
      index.FRedefineIndex = redefine;
      return;
    }
    // The word COLUMN may be left out, so the result is ignored.
    SkipWord("COLUMN");
    const bool only_if = add ? ParseIfNotExists() : ParseIfExists();
    TCreateField& field = ParseColumnDefinition(add);
    field.FAddField = add;
    field.FRedefineField = redefine;
    (add ? field.FOnlyIfNotExists : field.FOnlyIfExists) = only_if;
    // After REDEFINE, a word that starts no known clause is the column's new name. In REDEFINE A B
    // VARCHAR(10), B is not in the list, so it becomes FNewFieldName and the type after it goes
    // into the same entry. In REDEFINE A NOT NULL, NOT is in the list and the name stays. A new
    // column or table option must be added to this list, or it would be read as a name.
    if (redefine && !FParser.CheckToken(kTokenEnd) && !FParser.CheckToken(';') && !FParser.CheckToken(',') &&
        !IsAnyWord({"AT", "DESCRIPTION", "NOT", "NULLABLE", "DEFAULT", "MIN", "MINIMUM", "MAX", "MAXIMUM",
                    "CHARCASE", "COMPRESS", "TEXT", "STOP", "SPACE", "INCLUDE", "INDEX", "BLOB", "LOCALE",
                    "ENCRYPTED", "USER", "LAST", "NOBACKUP"})) {
      field.FNewExpressionTokens = ParsePrimary(kNoOptions);
      FVerifier.CheckFieldTokenType(*field.FNewExpressionTokens);
      field.FNewFieldName = field.FNewExpressionTokens->FFieldName;
      ParseColumnType(field, *field.FNewExpressionTokens, false);
    }
    // The comma is left in place, because ParseAlterTable skips it to go on to the next action.
    if (FParser.CheckToken(',')) return;
    if (SkipWord("AT")) field.FAtPos = static_cast<std::uint16_t>(ReadInteger());
    ParseColumnOptions(field);
    return;
  }
  // DROP
  if (IsAnyWord({"CONSTRAINT", "PRIMARY"})) {
    // Dropping the key needs no columns: the entry carries only the flag and its position. A
    // constraint name is skipped, not stored.
    TCreateIndex& index = AddIndex();
    index.FDropIndex = true;
    if (SkipWord("CONSTRAINT")) FParser.NextToken();
    RequireWord("PRIMARY");
    RequireWord("KEY");
    return;
  }
  SkipWord("COLUMN");
  const bool only_if_exists = ParseIfExists();
  TCreateField& field = ParseColumnDefinition(false);
  field.FDropField = true;
  field.FOnlyIfExists = only_if_exists;
}

void TStatementGrammar::ParseAlterTable() {
  TDataQuery& q = FQuery;
  q.FOnlyIfExists = ParseIfExists();
  q.FResultTableName = ReadTableName();
  // No action is required: ALTER TABLE T DESCRIPTION 'x' goes straight to the table options. The
  // options may also follow the last action, with or without a comma.
  while (IsAnyWord({"ADD", "REDEFINE", "DROP"})) {
    ParseAlterAction();
    if (!FParser.SkipToken(',')) break;
  }
  ParseTableOptions(true);
  CheckEndOfStatement();
}

void TStatementGrammar::ParseEmptyOrDropTable() {
  // Both statements read alike after their first words, and nothing recorded here tells them
  // apart.
  FQuery.FOnlyIfExists = ParseIfExists();
  FQuery.FResultTableName = ReadTableName();
  CheckEndOfStatement();
}

void TStatementGrammar::ParseRenameTable() {
  FQuery.FOnlyIfExists = ParseIfExists();
  FQuery.FResultTableName = ReadTableName();
  RequireWord("TO");
  FQuery.FNewResultTableName = ReadTableName();
  CheckEndOfStatement();
}

void TStatementGrammar::ParseCreateIndex() {
  TDataQuery& q = FQuery;
  TCreateIndex& index = AddIndex();
  // The query may already carry these flags from words read before this method runs; the tests
  // below add to them and never clear them.
  index.FUnique = q.FUniqueIndex;
  index.FCaseInsensitive = q.FNoCaseIndex;
  if (SkipWord("UNIQUE")) index.FUnique = true;
  if (SkipWord("NOCASE")) index.FCaseInsensitive = true;
  // INDEX is still due only when UNIQUE or NOCASE came before it. For a plain CREATE INDEX it must
  // have been consumed before this method is entered.
  if (index.FUnique || index.FCaseInsensitive) RequireWord("INDEX");
  q.FOnlyIfNotExists = ParseIfNotExists();
  if (!FParser.TokenIsSymbol()) Expected("index name");
  index.FIndexName = CutToShortText(FParser.TokenAsString());
  FParser.NextToken();
  RequireWord("ON");
  q.FResultTableName = ReadTableName();
  ParseIndexColumns(index);
  ParseIndexAttributes(index);
  CheckEndOfStatement();
}

void TStatementGrammar::ParseDropIndex() {
  TDataQuery& q = FQuery;
  q.FOnlyIfExists = ParseIfExists();
  q.FResultTableName = ReadTableName();
  // The index name is optional: T.ByName gives table T and index ByName, while T alone leaves
  // FResultIndexName as it was.
  if (FParser.SkipToken('.')) {
    if (!FParser.TokenIsSymbol()) Expected("index name");
    q.FResultIndexName = CutToShortText(FParser.TokenAsString());
    FParser.NextToken();
  }
  CheckEndOfStatement();
}

}  // namespace rovida
