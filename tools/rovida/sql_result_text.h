// The rows of a statement's result as the sql command prints them: cells
// separated by tabs, NULL as \N, booleans TRUE / FALSE, dates yyyy-mm-dd,
// times hh:mm:ss (.zzz when the milliseconds are not 0), time stamps
// "yyyy-mm-dd hh:mm:ss[.zzz]", numbers with "." (floats in the shortest
// text that reads back the same, DECIMAL with its scale, MONEY with two
// decimals), text and memos as UTF-8 with \t \n \r and \\ escaped, other
// BLOB and byte values in hexadecimal. Hidden columns are not shown.
#pragma once

#include <cstdint>
#include <string>

namespace rovida {
class TDataCursor;
}

namespace rovida_tool {

std::string ResultHeaderText(rovida::TDataCursor& Cursor);
std::string ResultRowText(rovida::TDataCursor& Cursor, std::uint8_t* Record);

}  // namespace rovida_tool
