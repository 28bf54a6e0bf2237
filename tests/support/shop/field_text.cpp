/*
 * Gives nulls and floats a fixed form; other columns keep their own AsString text.
 */
#include "tests/support/shop/field_text.h"

#include <cstdio>

namespace test_support {

std::string FieldText(const platform::TField& Campo) {
  if (Campo.IsNull()) return "null";
  if (Campo.DataType() == platform::TFieldType::ftFloat) {
    char texto[32];
    // Ten significant digits drop binary noise: 0.1 + 0.2 gives "0.3".
    std::snprintf(texto, sizeof texto, "%.10g", Campo.AsFloat());
    return texto;
  }
  return Campo.AsString();
}

}  // namespace test_support
