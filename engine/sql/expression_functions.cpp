// The built-in functions, aggregates, CASE, custom functions and SQL data
// type names of the expression grammar.
#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/storage/field_definition.h"
#include "engine/core/storage/field_sizes.h"
#include "engine/sql/exp_token_tree.h"
#include "engine/sql/expression_parser.h"
#include "engine/sql/name_match.h"

namespace rovida {

namespace {

// How the arguments after "(" are read.
enum class TSyntax : std::uint8_t {
  kOne,           // ( L5 )
  kCount,         // ( L5 with "*" allowed )
  kList,          // ( L5 [ , L5 ] )
  kTwo,           // ( L5 sep L5 )
  kSubstring,     // ( L5 FROM-or-, L5 [ FOR-or-, L5 ] )
  kReplace,       // ( L5 WITH-or-, L5 IN-or-, L5 )
  kCast,          // ( L1 AS-or-, data type )
  kTrim,          // ( LEADING|TRAILING|BOTH L8 FROM-or-, L5 )
  kTrimBlanks,    // ( L5 ), a blank made as argument [0]
  kExtract,       // ( part FROM-or-, L5 )
  kOptionalTo,    // ( L5 [ TO-or-, L8 ] )
  kTwoComma,      // ( L5 , L5 )
  kNone,          // nothing, or ( )
  kRand,          // nothing, ( ), ( L5 ) or ( RANGE L5 )
  kIf,            // ( L1 THEN-or-, L1 ELSE-or-, L1 ), extended predicates allowed
  kIfNull,        // ( L1 THEN-or-, L1 ELSE-or-, L1 )
  kNullIf,        // ( L1 , L1 )
  kCoalesce,      // ( L1 { , L1 } )
  kSecondPrimary, // ( L5 IN-or-, L8 )
  kPrimary,       // ( L8 )
  // CASE is handed to ParseCase before ParseFunction makes a node, so the argument switch has
  // nothing to read for it.
  kCase,
};

// One row of kFunctions. A DataType and DataSize of 0 mean the row fixes neither: Preset then
// writes type 0 and leaves the node's size alone. Separator is read for kTwo and kSecondPrimary
// rows only; for SUBSTRING, REPLACE, CAST, TRIM, EXTRACT, ROUND and TRUNCATE the keywords are
// spelled out in ParseFunction, so changing them here alone has no effect.
struct TFunctionEntry {
  std::string_view Name;  // plain ASCII, as every name here
  TExpOperator Operator;
  TSyntax Syntax;
  const char* Separator;  // the keyword that may stand for the first ","
  std::uint8_t DataType;
  std::int32_t DataSize;
};

constexpr std::uint8_t S = kDataTypeString;
constexpr std::uint8_t I = kDataTypeInteger;
constexpr std::uint8_t F = kDataTypeFloat;
constexpr std::uint8_t L = kDataTypeLargeInt;

// The element count has to follow the rows: too many rows do not compile, and a count set too high
// adds entries with an empty name. Synonyms such as LOWER and LCASE are separate rows with the
// same operator, so the tree does not tell which one was written.
constexpr std::array<TFunctionEntry, 69> kFunctions = {{
    {"SUM", eoSUM, TSyntax::kOne, nullptr, 0, 0},
    {"RUNSUM", eoRUNSUM, TSyntax::kOne, nullptr, 0, 0},
    {"AVG", eoAVG, TSyntax::kOne, nullptr, 0, 0},
    {"STDDEV", eoSTDDEV, TSyntax::kOne, nullptr, 0, 0},
    {"MIN", eoMIN, TSyntax::kOne, nullptr, 0, 0},
    {"MAX", eoMAX, TSyntax::kOne, nullptr, 0, 0},
    {"COUNT", eoCOUNT, TSyntax::kCount, nullptr, 0, 0},
    {"LIST", eoLIST, TSyntax::kList, nullptr, 0, 0},
    {"LOWER", eoLOWER, TSyntax::kOne, nullptr, S, 0},
    {"LCASE", eoLOWER, TSyntax::kOne, nullptr, S, 0},
    {"UPPER", eoUPPER, TSyntax::kOne, nullptr, S, 0},
    {"UCASE", eoUPPER, TSyntax::kOne, nullptr, S, 0},
    {"LEFT", eoLEFT, TSyntax::kTwo, "FOR", S, 0},
    {"RIGHT", eoRIGHT, TSyntax::kTwo, "FOR", S, 0},
    {"REPEAT", eoREPEAT, TSyntax::kTwo, "FOR", S, 0},
    {"CONCAT", eoCONCAT, TSyntax::kTwo, "WITH", S, 0},
    {"LENGTH", eoLENGTH, TSyntax::kOne, nullptr, I, 4},
    {"SUBSTRING", eoSUBSTRING, TSyntax::kSubstring, "FROM", S, 0},
    {"REPLACE", eoREPLACE, TSyntax::kReplace, "WITH", S, 0},
    {"POS", eoPOS, TSyntax::kTwo, "IN", I, 4},
    {"POSITION", eoPOS, TSyntax::kTwo, "IN", I, 4},
    {"OCCURS", eoOCCURS, TSyntax::kTwo, "IN", I, 4},
    {"CAST", eoCAST, TSyntax::kCast, "AS", 0, 0},
    {"TRIM", eoTRIMBOTH, TSyntax::kTrim, "FROM", S, 0},
    {"LTRIM", eoTRIMLEADING, TSyntax::kTrimBlanks, nullptr, S, 0},
    {"RTRIM", eoTRIMTRAILING, TSyntax::kTrimBlanks, nullptr, S, 0},
    {"ALLTRIM", eoTRIMBOTH, TSyntax::kTrimBlanks, nullptr, S, 0},
    {"EXTRACT", eoEXTRACTYEAR, TSyntax::kExtract, "FROM", I, 4},
    {"YEARSFROMMSECS", eoMSECSYEARS, TSyntax::kOne, nullptr, I, 4},
    {"DAYSFROMMSECS", eoMSECSDAYS, TSyntax::kOne, nullptr, I, 4},
    {"HOURSFROMMSECS", eoMSECSHOURS, TSyntax::kOne, nullptr, I, 4},
    {"MINSFROMMSECS", eoMSECSMINS, TSyntax::kOne, nullptr, I, 4},
    {"SECSFROMMSECS", eoMSECSSECS, TSyntax::kOne, nullptr, I, 4},
    {"MSECSFROMMSECS", eoMSECSMSECS, TSyntax::kOne, nullptr, I, 4},
    {"ABS", eoABS, TSyntax::kOne, nullptr, 0, 0},
    {"ROUND", eoROUND, TSyntax::kOptionalTo, "TO", 0, 0},
    {"TRUNCATE", eoTRUNCATE, TSyntax::kOptionalTo, "TO", 0, 0},
    {"TRUNC", eoTRUNCATE, TSyntax::kOptionalTo, "TO", 0, 0},
    {"MOD", eoMOD, TSyntax::kTwoComma, nullptr, 0, 0},
    {"ACOS", eoACOS, TSyntax::kOne, nullptr, F, 8},
    {"ASIN", eoASIN, TSyntax::kOne, nullptr, F, 8},
    {"ATAN", eoATAN, TSyntax::kOne, nullptr, F, 8},
    {"COS", eoCOS, TSyntax::kOne, nullptr, F, 8},
    {"COT", eoCOT, TSyntax::kOne, nullptr, F, 8},
    {"DEGREES", eoDEGREES, TSyntax::kOne, nullptr, F, 8},
    {"EXP", eoEXP, TSyntax::kOne, nullptr, F, 8},
    {"LOG", eoLOG, TSyntax::kOne, nullptr, F, 8},
    {"LOG10", eoLOG10, TSyntax::kOne, nullptr, F, 8},
    {"RADIANS", eoRADIANS, TSyntax::kOne, nullptr, F, 8},
    {"SIN", eoSIN, TSyntax::kOne, nullptr, F, 8},
    {"SQRT", eoSQRT, TSyntax::kOne, nullptr, F, 8},
    {"TAN", eoTAN, TSyntax::kOne, nullptr, F, 8},
    {"ATAN2", eoATAN2, TSyntax::kTwoComma, nullptr, F, 8},
    {"CEILING", eoCEILING, TSyntax::kOne, nullptr, L, 8},
    {"CEIL", eoCEILING, TSyntax::kOne, nullptr, L, 8},
    {"FLOOR", eoFLOOR, TSyntax::kOne, nullptr, L, 8},
    {"PI", eoPI, TSyntax::kNone, nullptr, F, 8},
    {"POWER", eoPOWER, TSyntax::kTwo, "TO", F, 8},
    {"RAND", eoRAND, TSyntax::kRand, nullptr, F, 8},
    {"SIGN", eoSIGN, TSyntax::kOne, nullptr, I, 4},
    {"IF", eoIF, TSyntax::kIf, nullptr, 0, 0},
    {"IFNULL", eoIFNULL, TSyntax::kIfNull, nullptr, 0, 0},
    {"NULLIF", eoNULLIF, TSyntax::kNullIf, nullptr, 0, 0},
    {"COALESCE", eoCOALESCE, TSyntax::kCoalesce, nullptr, 0, 0},
    {"CASE", eoCASE, TSyntax::kCase, nullptr, 0, 0},
    {"TEXTSEARCH", eoTEXTSEARCH, TSyntax::kSecondPrimary, "IN", kDataTypeBoolean, 0},
    {"TEXTOCCURS", eoTEXTOCCURS, TSyntax::kSecondPrimary, "IN", kDataTypeWord, 0},
    {"LASTAUTOINC", eoLASTAUTOINC, TSyntax::kPrimary, nullptr, I, 4},
    {"IDENT_CURRENT", eoIDENTCURRENT, TSyntax::kPrimary, nullptr, I, 4},
}};

// These rows need no syntax column, because each of the names is read alike: the bare word, or the
// word with empty parentheses.
struct TNiladicEntry {
  std::string_view Name;  // plain ASCII
  TExpOperator Operator;
  std::uint8_t DataType;
  std::int32_t DataSize;
};

// ParseFunction walks this table before it looks into kFunctions, so a name put in both would be
// read as a current value.
constexpr std::array<TNiladicEntry, 4> kCurrentValues = {{
    {"CURRENT_DATE", eoCURDATE, kDataTypeDate, 4},
    {"CURRENT_TIME", eoCURTIME, kDataTypeTime, 4},
    {"CURRENT_TIMESTAMP", eoCURTIMESTAMP, kDataTypeTimeStamp, 8},
    {"CURRENT_GUID", eoCURGUID, kDataTypeString, 39},
}};

// The look-up below matches a plain token against these names as bytes.
template <class TEntries>
constexpr bool NamesArePlain(const TEntries& Entries) {
  for (const auto& entry : Entries)
    for (const char c : entry.Name)
      if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}
// A table name with a lower-case letter, a blank or an accented letter stops the build here.
static_assert(NamesArePlain(kFunctions) && NamesArePlain(kCurrentValues));

// The literal words a plain identifier may be (ParseIdentifier reads them).
constexpr std::array<std::string_view, 3> kLiteralWords = {"TRUE", "FALSE", "NULL"};

// A bit for each built-in word, at a place its first and last letters and
// its length give: most identifiers are columns, and a name whose place has
// no bit is no word.
class TWordShapes {
 public:
  // Place / 64 picks the 64-bit word and Place % 64 the bit in it: place 130 sets bit 2 of word 2.
  constexpr void Add(std::string_view Name) { FBits[Place(Name) / 64] |= std::uint64_t{1} << (Place(Name) % 64); }
  // A clear bit is a certain no, a set bit only a maybe. LATER shares its first letter, last
  // letter and length with LOWER, so it passes here, and the full look-up has to turn it down.
  constexpr bool MayHold(std::string_view Name) const {
    return (FBits[Place(Name) / 64] >> (Place(Name) % 64) & 1) != 0;
  }

 private:
  // Name must not be empty, as its first and last characters are read without a check.
  static constexpr std::size_t Place(std::string_view Name) {
    const std::size_t first = FoldedNameChar(static_cast<unsigned char>(Name.front()));
    const std::size_t last = FoldedNameChar(static_cast<unsigned char>(Name.back()));
    // The multipliers only spread the names over the places. They can change freely, since Add and
    // MayHold both go through this one function.
    return ((first * 131 + last) * 17 + Name.size()) % kPlaces;
  }

  // This has to stay a multiple of 64: FBits holds kPlaces / 64 words, and a remainder would leave
  // the highest places outside the array.
  static constexpr std::size_t kPlaces = 4096;
  std::array<std::uint64_t, kPlaces / 64> FBits{};
};

// Filled at compile time from the three word tables. A further table of built-in words must be
// added here too, or ParseIdentifier would take its plain names for custom functions or columns
// without asking ParseFunction.
constexpr TWordShapes kWordShapes = [] {
  TWordShapes shapes;
  for (const auto& entry : kFunctions) shapes.Add(entry.Name);
  for (const auto& entry : kCurrentValues) shapes.Add(entry.Name);
  for (const std::string_view word : kLiteralWords) shapes.Add(word);
  return shapes;
}();

// Folds the letters a to z only and keeps other bytes as they are, with no locale involved. That
// is enough for plain names; others are compared through SameName.
std::string FoldedName(std::string_view Name) {
  std::string folded(Name);
  for (char& c : folded)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return folded;
}

// The function a plain token names, found by its folded text: every
// identifier of every statement is asked for (the first entry of a name
// wins, as a walk through the table would find it).
const TFunctionEntry* FindPlainFunction(std::string_view Token) {
  // The map is built on the first call, and the language makes that initialization happen once
  // even with several threads. Its values point into kFunctions, which lives as long as the
  // program.
  static const std::unordered_map<std::string, const TFunctionEntry*> kByName = [] {
    std::unordered_map<std::string, const TFunctionEntry*> names;
    for (const TFunctionEntry& entry : kFunctions) names.emplace(FoldedName(entry.Name), &entry);
    return names;
  }();
  // The token is folded the same way as the keys, so substring, SubString and SUBSTRING find the
  // same row.
  const auto found = kByName.find(FoldedName(Token));
  return found == kByName.end() ? nullptr : found->second;
}

// The order is part of the code: ParseFunction adds the index found here to eoEXTRACTYEAR. DAY has
// index 3 and becomes eoEXTRACTYEAR + 3, so these words and the enumerators must stay in step.
constexpr std::array<const char*, 10> kExtractParts = {"YEAR",      "MONTH", "WEEK",   "DAY",    "DAYOFWEEK",
                                                       "DAYOFYEAR", "HOUR",  "MINUTE", "SECOND", "MSECOND"};

// A size of 0 is skipped rather than set, so a node whose size is not fixed by the table keeps the
// one it was created with.
void Preset(TExpToken& Node, std::uint8_t DataType, std::int32_t DataSize) {
  Node.FDataType = DataType;
  if (DataSize > 0) Node.SetDataSize(DataSize);
}

}  // namespace

// An empty name gets a yes, which sends it down the full path and keeps it away from Place, which
// could not read its first character.
bool TExpressionParser::MayBeBuiltInWord(std::string_view PlainName) noexcept {
  return PlainName.empty() || kWordShapes.MayHold(PlainName);
}

// Moves past the keyword or a comma, whichever is there, so POS('a' IN x) and POS('a', x) give the
// same tree. With anything else, the error names both choices, such as "IN or ,".
void TExpressionParser::SkipSeparator(std::string_view Keyword) {
  if (CheckTokenSymbol(Keyword) || CheckToken(',')) {
    NextToken();
    return;
  }
  ExpectedExpressionError(std::string(Keyword) + " or ,", false);
}

// Once an opening parenthesis is read the closing one must follow at once: CURRENT_DATE and
// CURRENT_DATE() pass, CURRENT_DATE(1) raises an error.
void TExpressionParser::SkipOptionalEmptyParentheses() {
  if (SkipToken('(')) ErrorIfNotSkipToken(')');
}

// Returns null without moving the token when the name is no built-in function, which lets
// ParseIdentifier go on to literal words, custom functions and columns. Otherwise it reads the
// whole call and returns an etFUNC node that owns its arguments. Plain must be the answer
// IsPlainName gave for TokenText, since it chooses how names are compared.
TExpTokenPtr TExpressionParser::ParseFunction(TParseOptions ParseOptions, const std::string& TokenText,
                                              bool Plain) {
  // Every name below is a plain symbol; the token's text is looked at once
  // for all of them.
  if (FToken != kTokenSymbol) return nullptr;
  const std::string& token = TokenText;
  // A plain name is compared letter by letter; any other has to go through SameName.
  auto named = [&](std::string_view Name) { return Plain ? SamePlainName(token, Name) : SameName(token, Name); };
  for (const TNiladicEntry& entry : kCurrentValues) {
    if (!named(entry.Name)) continue;
    MarkSaveToken();
    TExpTokenPtr node = GetNewExpToken();
    node->FTokenType = etFUNC;
    node->FTokenOperator = entry.Operator;
    Preset(*node, entry.DataType, entry.DataSize);
    NextToken();
    SkipOptionalEmptyParentheses();
    return node;
  }
  // For a plain name the map's answer is final. The loop below runs only for other names, which
  // the byte look-up cannot decide.
  const TFunctionEntry* entry = Plain ? FindPlainFunction(token) : nullptr;
  for (std::size_t i = 0; !Plain && entry == nullptr && i < kFunctions.size(); ++i)
    if (SameName(token, kFunctions[i].Name)) entry = &kFunctions[i];
  if (entry == nullptr) return nullptr;
  // This has to come before the token is marked and a node made, as ParseCase does both for
  // itself.
  if (entry->Syntax == TSyntax::kCase) return ParseCase(ParseOptions);

  MarkSaveToken();
  TExpTokenPtr node = GetNewExpToken();
  node->FTokenType = etFUNC;
  node->FTokenOperator = entry->Operator;
  // For CAST this is only a start: ParseDataTypeExpression overwrites the type once the data type
  // name is read.
  Preset(*node, entry->DataType, entry->DataSize);
  NextToken();

  if (entry->Syntax == TSyntax::kNone) {
    SkipOptionalEmptyParentheses();
    return node;
  }
  // RAND, RAND() and RAND(RANGE 10) are all accepted. The word RANGE leaves no trace, so RAND(10)
  // and RAND(RANGE 10) give the same node, and without a limit the node has no arguments.
  if (entry->Syntax == TSyntax::kRand) {
    if (SkipToken('(')) {
      if (!CheckToken(')')) {
        if (CheckTokenSymbol("RANGE")) NextToken();
        node->AddArgument(ParseExpression5(ParseOptions.Without(pmAllowAllFields)));
      }
      ErrorIfNotSkipToken(')');
    }
    return node;
  }

  // From here on the parenthesis is required. A column that shares its name with one of these
  // functions therefore has to be written in brackets or quotes, which ParseExpression8 sends
  // straight to ParseColumn.
  ErrorIfNotSkipToken('(');
  // Taking pmAllowAllFields away makes ParseExpression8 refuse a "*" as an argument, so SUM(*) is
  // an error even where the caller allows all fields.
  const TParseOptions options = ParseOptions.Without(pmAllowAllFields);
  auto l1 = [&] { return ParseExpression1(options); };
  auto l5 = [&] { return ParseExpression5(options); };
  auto l8 = [&] { return ParseExpression8(options); };
  switch (entry->Syntax) {
    case TSyntax::kOne:
      node->AddArgument(l5());
      break;
    case TSyntax::kCount:
      // The option is added even if the caller lacks it, which is what lets COUNT(*) through. The
      // "*" arrives as a field node named "*"; COUNT(* + 1) still fails, in ContinueSum.
      node->AddArgument(ParseExpression5(ParseOptions.With(pmAllowAllFields)));
      break;
    case TSyntax::kList:
      node->AddArgument(l5());
      if (SkipToken(',')) node->AddArgument(l5());
      break;
    case TSyntax::kTwo:
      node->AddArgument(l5());
      SkipSeparator(entry->Separator);
      node->AddArgument(l5());
      break;
    case TSyntax::kSubstring:
      node->AddArgument(l5());
      SkipSeparator("FROM");
      node->AddArgument(l5());
      // The length is optional, so the node ends up with two or three arguments, and their count
      // is the only sign of whether a length was given.
      if (CheckTokenSymbol("FOR") || CheckToken(',')) {
        NextToken();
        node->AddArgument(l5());
      }
      break;
    case TSyntax::kReplace:
      node->AddArgument(l5());
      SkipSeparator("WITH");
      node->AddArgument(l5());
      SkipSeparator("IN");
      node->AddArgument(l5());
      break;
    case TSyntax::kCast:
      node->AddArgument(l1());
      SkipSeparator("AS");
      // The operand is already argument 0, and the type's length or its pair of numbers goes into
      // arguments 1 and 2: CAST(x AS DECIMAL(10, 2)) holds x, 10 and 2.
      ParseDataTypeExpression(*node, options, false);
      break;
    case TSyntax::kTrim:
      // One of the three words is required, and each replaces the operator from the table. TRIM(x)
      // alone is an error; ALLTRIM is the form without a word.
      if (CheckTokenSymbol("LEADING"))
        node->FTokenOperator = eoTRIMLEADING;
      else if (CheckTokenSymbol("TRAILING"))
        node->FTokenOperator = eoTRIMTRAILING;
      else if (CheckTokenSymbol("BOTH"))
        node->FTokenOperator = eoTRIMBOTH;
      else
        ExpectedExpressionError("LEADING, TRAILING, or BOTH", false);
      NextToken();
      node->AddArgument(l8());
      SkipSeparator("FROM");
      node->AddArgument(l5());
      break;
    case TSyntax::kTrimBlanks: {
      // The blank takes the place of the character written in TRIM, so LTRIM(x) has the same
      // operator and arguments as TRIM(LEADING ' ' FROM x), and one evaluation can serve both.
      auto blank = std::make_unique<TExpToken>();
      blank->FTokenType = etCONST;
      blank->FTokenLiteral = " ";
      blank->FDataType = kDataTypeString;
      blank->SetDataSize(2);
      blank->Value()[0] = ' ';
      // This node is made directly and stands for no token of its own, so it borrows the position
      // of the function's name.
      blank->FLine = node->FLine;
      blank->FColumn = node->FColumn;
      blank->FSourceObject = FObjectContext;
      node->AddArgument(std::move(blank));
      node->AddArgument(l5());
      break;
    }
    case TSyntax::kExtract: {
      bool found = false;
      for (std::size_t i = 0; i < kExtractParts.size() && !found; ++i) {
        if (CheckTokenSymbol(kExtractParts[i])) {
          // Relies on the ten EXTRACT operators following one another in the order of
          // kExtractParts. HOUR, at index 6, becomes eoEXTRACTYEAR + 6.
          node->FTokenOperator = static_cast<TExpOperator>(eoEXTRACTYEAR + i);
          found = true;
        }
      }
      if (!found)
        ExpectedExpressionError("YEAR, MONTH, WEEK, DAY, DAYOFWEEK, DAYOFYEAR, HOUR, MINUTE, SECOND, or MSECOND", false);
      NextToken();
      SkipSeparator("FROM");
      node->AddArgument(l5());
      break;
    }
    case TSyntax::kOptionalTo:
      node->AddArgument(l5());
      // The node gets one or two arguments. The second is a primary, so a sum has to stand in
      // parentheses: ROUND(x, 1 + 1) stops at the "+", ROUND(x, (1 + 1)) is read.
      if (CheckTokenSymbol("TO") || CheckToken(',')) {
        NextToken();
        node->AddArgument(l8());
      }
      break;
    case TSyntax::kTwoComma:
      node->AddArgument(l5());
      ErrorIfNotSkipToken(',');
      node->AddArgument(l5());
      break;
    case TSyntax::kIf:
    case TSyntax::kIfNull: {
      // IF accepts LIKE, BETWEEN, IN and IS NULL in each of its three parts even where the
      // surrounding expression does not, as in IF(x IS NULL THEN 0 ELSE x). IFNULL accepts them
      // only if its caller does.
      const TParseOptions if_options =
          entry->Syntax == TSyntax::kIf ? ParseOptions.With(pmAllowExtPredicates) : options;
      node->AddArgument(ParseExpression1(if_options));
      SkipSeparator("THEN");
      node->AddArgument(ParseExpression1(if_options));
      SkipSeparator("ELSE");
      node->AddArgument(ParseExpression1(if_options));
      break;
    }
    case TSyntax::kNullIf:
      node->AddArgument(l1());
      ErrorIfNotSkipToken(',');
      node->AddArgument(l1());
      break;
    // At least one expression is required, and there is no upper limit here.
    case TSyntax::kCoalesce:
      node->AddArgument(l1());
      while (SkipToken(',')) node->AddArgument(l1());
      break;
    case TSyntax::kSecondPrimary:
      node->AddArgument(l5());
      SkipSeparator(entry->Separator);
      node->AddArgument(l8());
      break;
    case TSyntax::kPrimary:
      node->AddArgument(l8());
      break;
    // These three have returned before the switch and are listed only to cover the whole
    // enumeration.
    case TSyntax::kNone:
    case TSyntax::kRand:
    case TSyntax::kCase:
      break;
  }
  // Closes the call for each syntax of the switch, so a case must leave the token on the closing
  // parenthesis.
  ErrorIfNotSkipToken(')');
  return node;
}

// Builds one node with two parallel lists: argument 0 holds the conditions, argument 1 the
// results. The results list is always one longer, its last entry being the ELSE value. CASE x WHEN
// 1 THEN 'a' WHEN 2 THEN 'b' END gives the conditions x = 1 and x = 2 and the results 'a', 'b' and
// NULL.
TExpTokenPtr TExpressionParser::ParseCase(TParseOptions ParseOptions) {
  const TParseOptions options = ParseOptions.Without(pmAllowAllFields);
  MarkSaveToken();
  TExpTokenPtr node = GetNewExpToken();
  node->FTokenType = etFUNC;
  node->FTokenOperator = eoCASE;
  TExpTokenPtr conditions = GetNewExpToken();
  conditions->FTokenType = etFUNC;
  conditions->FTokenOperator = eoCASEOPTION;
  TExpTokenPtr results = GetNewExpToken();
  results->FTokenType = etFUNC;
  results->FTokenOperator = eoCASERESULT;
  // The references are taken before the pointers are moved into the node. The lists themselves
  // stay where they are, so the references remain good while the loop fills them.
  TExpToken& condition_list = *conditions;
  TExpToken& result_list = *results;
  node->AddArgument(std::move(conditions));
  node->AddArgument(std::move(results));
  NextToken();

  TExpTokenPtr operand;
  // Anything but WHEN right after CASE is the operand of the short form. In the long form operand
  // stays null and each WHEN carries a full condition.
  if (!CheckTokenSymbol("WHEN")) operand = ParseExpression1(options);
  if (!CheckTokenSymbol("WHEN")) ExpectedExpressionError("WHEN", false);
  while (CheckTokenSymbol("WHEN")) {
    MarkSaveToken();
    NextToken();
    if (operand) {
      TExpTokenPtr equal = GetNewExpToken();
      equal->FTokenLiteral = "=";
      equal->FTokenType = etBINARY;
      equal->FTokenOperator = eoEQ;
      equal->FDataType = kDataTypeBoolean;
      // Every WHEN gets its own copy of the operand, because a node owns its children and
      // evaluation writes results into the nodes. The original only serves as the pattern and is
      // freed on return.
      equal->SetLeftExpToken(CopyExpTokens(operand.get()));
      equal->SetRightExpToken(ParseExpression1(options));
      condition_list.AddArgument(std::move(equal));
    } else {
      condition_list.AddArgument(ParseExpression1(options));
    }
    if (!CheckTokenSymbol("THEN")) ExpectedExpressionError("THEN", false);
    NextToken();
    result_list.AddArgument(ParseExpression1(options));
  }
  if (CheckTokenSymbol("ELSE")) {
    NextToken();
    result_list.AddArgument(ParseExpression1(options));
  } else {
    // Without an ELSE the result is NULL. Adding it here keeps the results list one longer than
    // the conditions, so a reader of the tree needs no special case.
    auto null_result = std::make_unique<TExpToken>();
    null_result->FTokenType = etCONST;
    null_result->FTokenLiteral = "NULL";
    null_result->FIsNull = true;
    null_result->FLine = CurLine();
    null_result->FColumn = CurColumn();
    null_result->FSourceObject = FObjectContext;
    result_list.AddArgument(std::move(null_result));
  }
  if (!CheckTokenSymbol("END")) ExpectedExpressionError("END", false);
  NextToken();
  return node;
}

// Reads exactly as many arguments as the definition declares; one too few or too many fails at the
// comma or the closing parenthesis. The parentheses are required even for a function without
// parameters.
TExpTokenPtr TExpressionParser::ParseCustomFunction(const TFunctionDefinition& Definition,
                                                    TParseOptions ParseOptions) {
  MarkSaveToken();
  TExpTokenPtr node = GetNewExpToken();
  node->FTokenType = etFUNC;
  node->FTokenOperator = eoCUSTOMFUNC;
  node->FDataType = Definition.ResultType;
  node->FSubType = Definition.ResultSubType;
  // The result's length is not known while parsing, so the node gets the largest size its type can
  // have.
  node->SetDataSize(GetDataTypeMaximumSize(Definition.ResultType, Definition.ResultSubType));
  NextToken();
  ErrorIfNotSkipToken('(');
  for (std::uint8_t i = 0; i < Definition.ParamCount; ++i) {
    if (i > 0) ErrorIfNotSkipToken(',');
    node->AddArgument(ParseExpression1(ParseOptions.Without(pmAllowAllFields)));
  }
  ErrorIfNotSkipToken(')');
  return node;
}

// Writes type and subtype into FieldToken, and any sizes into its arguments 1 and 2; argument 0 is
// left to the caller, and CAST keeps its operand there. Returns false, with the node unchanged,
// only when IgnoreMissing is set and the token names no type.
bool TExpressionParser::ParseDataTypeExpression(TExpToken& FieldToken, TParseOptions ParseOptions,
                                                bool IgnoreMissing) {
  // kLength makes the size in parentheses compulsory, so VARCHAR alone is an error. kOptionalPair
  // takes both numbers or none: DECIMAL and DECIMAL(10, 2) are read, DECIMAL(10) fails at the
  // missing comma.
  enum class TSizes : std::uint8_t { kNone, kOptionalPair, kLength };
  struct TTypeEntry {
    const char* Name;
    std::uint8_t DataType;
    int SubType;  // -1 keeps the node's subtype
    TSizes Sizes;
  };
  static constexpr std::array<TTypeEntry, 30> kTypes = {{
      {"SMALLINT", kDataTypeSmallInt, -1, TSizes::kNone},
      {"WORD", kDataTypeWord, -1, TSizes::kNone},
      {"INTEGER", kDataTypeInteger, -1, TSizes::kNone},
      {"INT", kDataTypeInteger, -1, TSizes::kNone},
      {"LARGEINT", kDataTypeLargeInt, -1, TSizes::kNone},
      {"AUTOINC", kDataTypeInteger, kSubTypeAutoInc, TSizes::kNone},
      {"DECIMAL", kDataTypeBCD, -1, TSizes::kOptionalPair},
      {"NUMERIC", kDataTypeBCD, -1, TSizes::kOptionalPair},
      {"FLOAT", kDataTypeFloat, -1, TSizes::kOptionalPair},
      {"MONEY", kDataTypeFloat, kSubTypeMoney, TSizes::kNone},
      {"CHARACTER", kDataTypeString, kSubTypeFixedChar, TSizes::kLength},
      {"CHAR", kDataTypeString, kSubTypeFixedChar, TSizes::kLength},
      {"VARCHAR", kDataTypeString, 0, TSizes::kLength},
      {"WIDECHAR", kDataTypeString, kSubTypeWideChar, TSizes::kLength},
      {"GUID", kDataTypeString, kSubTypeGUID, TSizes::kNone},
      {"BYTES", kDataTypeBytes, -1, TSizes::kLength},
      {"BINARY", kDataTypeBytes, -1, TSizes::kLength},
      {"VARBYTES", kDataTypeVarBytes, -1, TSizes::kLength},
      {"VARBINARY", kDataTypeVarBytes, -1, TSizes::kLength},
      {"DATE", kDataTypeDate, -1, TSizes::kNone},
      {"TIME", kDataTypeTime, -1, TSizes::kNone},
      {"TIMESTAMP", kDataTypeTimeStamp, -1, TSizes::kNone},
      {"BOOLEAN", kDataTypeBoolean, -1, TSizes::kNone},
      {"BOOL", kDataTypeBoolean, -1, TSizes::kNone},
      {"BIT", kDataTypeBoolean, -1, TSizes::kNone},
      {"BLOB", kDataTypeBlob, 0, TSizes::kNone},
      {"LONGVARBINARY", kDataTypeBlob, 0, TSizes::kNone},
      {"LONGVARCHAR", kDataTypeBlob, kSubTypeMemo, TSizes::kNone},
      {"MEMO", kDataTypeBlob, kSubTypeMemo, TSizes::kNone},
      {"GRAPHIC", kDataTypeBlob, kSubTypeGraphic, TSizes::kNone},
  }};
  const TParseOptions size_options = ParseOptions.Without(pmAllowAllFields);
  for (const TTypeEntry& type : kTypes) {
    if (!CheckTokenSymbol(type.Name)) continue;
    FieldToken.FDataType = type.DataType;
    // A subtype of 0 is written, unlike -1: VARCHAR and BLOB clear whatever subtype the node had
    // before.
    if (type.SubType >= 0) FieldToken.FSubType = static_cast<std::uint8_t>(type.SubType);
    NextToken();
    // Only INTEGER and INT may be followed by IDENTITY, which makes them the same type as AUTOINC.
    // The subtype test keeps AUTOINC itself out.
    if (type.DataType == kDataTypeInteger && type.SubType < 0 && CheckTokenSymbol("IDENTITY")) {
      FieldToken.FSubType = kSubTypeAutoInc;
      NextToken();
    }
    if (type.Sizes == TSizes::kLength) {
      ErrorIfNotSkipToken('(');
      // The size is kept as an expression node, not as a number, so it still has to be evaluated
      // by whoever uses the type.
      FieldToken.SetArgument(1, ParseExpression8(size_options));
      ErrorIfNotSkipToken(')');
    } else if (type.Sizes == TSizes::kOptionalPair && SkipToken('(')) {
      FieldToken.SetArgument(1, ParseExpression8(size_options));
      ErrorIfNotSkipToken(',');
      FieldToken.SetArgument(2, ParseExpression8(size_options));
      ErrorIfNotSkipToken(')');
    }
    return true;
  }
  // The caller that passes true can go on with the same token, as nothing has been read.
  if (IgnoreMissing) return false;
  ExpectedExpressionError("SQL data type", false);
}

}  // namespace rovida
