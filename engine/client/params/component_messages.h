// The fixed texts with which the engine's components refuse an operation on
// their state or arguments (raised as the platform's database error).
#pragma once

#include <string_view>

namespace rovida::component_text {

// Engine component.
inline constexpr std::string_view kEngineActive = "Cannot perform this operation when the engine is active";
// In this list a text without a marker is complete as it stands. One with '%s' has to be raised
// through a formatting call that supplies one argument, as PackParamList does with
// DatabaseErrorFmt.
inline constexpr std::string_view kEngineNotActive = "Cannot perform this operation when the engine is not active";
inline constexpr std::string_view kEngineExists = "An engine component already exists";
// The argument is the rejected session name.
inline constexpr std::string_view kSessionNameInvalid = "Session name '%s' is not valid";

// Session component.
inline constexpr std::string_view kSessionInactive = "Cannot perform this operation on an inactive session";
inline constexpr std::string_view kSessionActive = "Cannot perform this operation on an active session";
// Narrower than kSessionActive: it applies to the active auto-session alone.
inline constexpr std::string_view kAutoSessionActive = "Cannot perform this operation on the active auto-session";
inline constexpr std::string_view kSessionNameExists = "Session name '%s' already exists";
inline constexpr std::string_view kSessionNameMissing = "Session name is missing";
inline constexpr std::string_view kRemoteSessionOnServer = "Cannot activate a remote session with the server engine";
inline constexpr std::string_view kAutoSessionOnly = "The active auto-session can be the only active session";
// Unlike kSessionNameExists, this has no marker, so the session can't be named in it.
inline constexpr std::string_view kAutoSessionExists = "This auto-session already exists";

// Database component.
inline constexpr std::string_view kDatabaseClosed = "Cannot perform this operation on a closed database";
inline constexpr std::string_view kDatabaseOpen = "Cannot perform this operation on an open database";
inline constexpr std::string_view kDatabaseNameMissing = "Database name is missing";
inline constexpr std::string_view kDatabaseNameInvalid = "Database name '%s' is not valid";
inline constexpr std::string_view kDatabaseNameExists = "Database name '%s' already exists";
// The two transaction texts name the database, while the open and closed texts above don't; a
// caller that swaps one for the other must also change how it is raised.
inline constexpr std::string_view kTransactionActive = "Database '%s' already has an active transaction";
inline constexpr std::string_view kNoTransaction = "Database '%s' has no active transaction";

// Parameters and custom functions.
inline constexpr std::string_view kParameterNotFound = "Parameter '%s' not found";
inline constexpr std::string_view kUnknownFieldType = "Field '%s' is of an unknown type";
inline constexpr std::string_view kUnsupportedFieldType = "Field '%s' is of an unsupported type";
// PackParamList raises this with the parameter's name when EngineTypeOfValue returns data type 0.
inline constexpr std::string_view kNoParameterType = "No parameter type for parameter '%s'";
inline constexpr std::string_view kFunctionNotFound = "Function '%s' not found";
inline constexpr std::string_view kNoFunctionResultType = "No function result type for function '%s'";
// The marker takes the function's name, not the parameter's, although the text is about a
// parameter.
inline constexpr std::string_view kNoFunctionParamType = "Function parameter data type missing for function '%s'";

// Datasets.
inline constexpr std::string_view kMissingTableName = "Missing table name";
inline constexpr std::string_view kNoTableHandle = "Error creating table handle";
inline constexpr std::string_view kNotEditing = "Table is not in edit or insert mode";
inline constexpr std::string_view kNotIndexField = "Field '%s' is not in the current index";
inline constexpr std::string_view kFieldReadOnly = "Field '%s' cannot be modified";
// The offending index isn't part of the text, as there is no marker for it.
inline constexpr std::string_view kFieldIndexError = "Field index out of range";
inline constexpr std::string_view kIndexFieldAccess = "Cannot access index field '%s'";
inline constexpr std::string_view kNoLocateFields = "No fields specified for locate";
inline constexpr std::string_view kTooManyLocateFields = "Too many fields for locate";
// The marker takes the name of the BLOB field, so a check over several locate fields has to raise
// this at the field that fails.
inline constexpr std::string_view kBlobLocateField = "Blob field '%s' not allowed in locate or lookup";
inline constexpr std::string_view kInMemoryNoFields =
    "You must define at least one field before you can open an in-memory table at design-time";
inline constexpr std::string_view kNoIndexFields = "No fields defined for the current index";
inline constexpr std::string_view kCircularDataLink = "Circular data links are not allowed";
inline constexpr std::string_view kIncompatibleTables = "Source and destination tables are incompatible";
inline constexpr std::string_view kOnePrimaryIndex = "Only one primary index allowed per table";
inline constexpr std::string_view kNoSQLStatement = "No SQL statement available";

}  // namespace rovida::component_text
