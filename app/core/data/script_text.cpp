/*
 * Loads a whole file as raw bytes and returns UTF-8, converting from the system code page unless
 * the first three bytes mark it as UTF-8 already.
 */
#include "app/core/data/script_text.h"

#include <fstream>
#include <iterator>

#include "engine/core/base/engine_error.h"
#include "engine/core/base/error_codes.h"
#include "platform/code_page.h"

namespace app {

std::string ReadScriptFile(const std::string& FileName) {
  std::ifstream in(FileName, std::ios::binary);
  if (!in) throw rovida::EROVIDAEngineError(rovida::ROVIDA_OSENOENT, "Cannot open the file '" + FileName + "'");
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file holding nothing but the mark yields an empty string.
  if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) return bytes.substr(3);
  return platform::AnsiToUtf8(bytes);
}

}  // namespace app
