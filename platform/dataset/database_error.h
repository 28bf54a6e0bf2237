// EDatabaseError: the error of the dataset framework and of the components
// built on it about their own state and arguments ("Cannot perform this
// operation on a closed dataset" and the like). The framework's fixed
// texts are collected here.
#pragma once

#include <exception>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

class EDatabaseError : public std::runtime_error {
 public:
  explicit EDatabaseError(const std::string& Message) : std::runtime_error(Message) {}
};

// A text that does not convert to the type asked for.
class EConvertError : public std::runtime_error {
 public:
  explicit EConvertError(const std::string& Message) : std::runtime_error(Message) {}
};

// A change a provider could not apply: the message, where it happened, the
// error's code and that of the error before it, and the original error.
class EUpdateError : public EDatabaseError {
 public:
  EUpdateError(const std::string& Message, const std::string& Context, int ErrorCode, int PreviousError,
               std::exception_ptr OriginalException)
      : EDatabaseError(Message),
        FContext(Context),
        FErrorCode(ErrorCode),
        FPreviousError(PreviousError),
        FOriginalException(std::move(OriginalException)) {}
  const std::string& Context() const noexcept { return FContext; }
  int ErrorCode() const noexcept { return FErrorCode; }
  int PreviousError() const noexcept { return FPreviousError; }
  const std::exception_ptr& OriginalException() const noexcept { return FOriginalException; }

 private:
  std::string FContext;
  int FErrorCode;
  int FPreviousError;
  std::exception_ptr FOriginalException;
};

// Ends an operation without an error to show (the application's handler
// ignores it).
class EAbort : public std::runtime_error {
 public:
  EAbort() : std::runtime_error("Operation aborted") {}
};

// The application's handler of exceptions that an operation must not let
// out (a filter event that fails, say); by default it drops them.
using TExceptionHandler = void (*)(std::exception_ptr Exception);
void SetApplicationExceptionHandler(TExceptionHandler Handler) noexcept;
// Hands the exception being handled to the application's handler.
void ApplicationHandleException() noexcept;

// Pattern with each "%s", "%d" or "%u" replaced by the next argument.
std::string FormatText(std::string_view Pattern, std::initializer_list<std::string_view> Args);

[[noreturn]] void DatabaseError(const std::string& Message);
[[noreturn]] void DatabaseErrorFmt(std::string_view Pattern, std::initializer_list<std::string_view> Args);

// The framework's own texts.
namespace db_text {
inline constexpr std::string_view kDataSetOpen = "Cannot perform this operation on an open dataset";
inline constexpr std::string_view kDataSetClosed = "Cannot perform this operation on a closed dataset";
inline constexpr std::string_view kNotEditing = "Dataset not in edit or insert mode";
inline constexpr std::string_view kDataSetReadOnly = "Cannot modify a read-only dataset";
inline constexpr std::string_view kDataSetEmpty = "Cannot perform this operation on an empty dataset";
inline constexpr std::string_view kRecordNotFound = "Record not found";
inline constexpr std::string_view kRecordChanged = "Record not found or changed by another user";
inline constexpr std::string_view kFieldNotFound = "Field '%s' not found";
inline constexpr std::string_view kFieldReadOnly = "Field '%s' cannot be modified";
inline constexpr std::string_view kFieldRequired = "Field '%s' must have a value";
inline constexpr std::string_view kFieldIndexError = "Field index out of range";
inline constexpr std::string_view kFieldAccessError = "Cannot access field '%s' as type %s";
inline constexpr std::string_view kFieldValueError = "Invalid value for field '%s'";
inline constexpr std::string_view kFieldRangeError = "%s is not a valid value for field '%s'";
inline constexpr std::string_view kInvalidFieldSize = "Invalid field size";
inline constexpr std::string_view kFieldNameMissing = "Field name missing";
inline constexpr std::string_view kDuplicateFieldName = "Duplicate field name '%s'";
inline constexpr std::string_view kUnknownFieldType = "Field '%s' is of an unknown type";
inline constexpr std::string_view kDuplicateIndexName = "Duplicate index name '%s'";
inline constexpr std::string_view kIndexNotFound = "Index '%s' not found";
inline constexpr std::string_view kNoIndexForFields = "No index for fields '%s'";
inline constexpr std::string_view kParameterNotFound = "Parameter '%s' not found";
inline constexpr std::string_view kNotBrowsing = "Cannot perform this operation while the dataset is not browsing";
inline constexpr std::string_view kCircularDataLink = "Circular data links are not allowed";
inline constexpr std::string_view kInvalidTypeCast = "Invalid class typecast";
inline constexpr std::string_view kAssignError = "Cannot assign a %s to a %s";
inline constexpr std::string_view kListIndexError = "List index out of bounds (%d)";
inline constexpr std::string_view kLookupInfoError = "Lookup information for field '%s' is incomplete";
}  // namespace db_text

}  // namespace platform
