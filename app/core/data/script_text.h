// The text of an upgrade script file: SQL statements separated by ";",
// written in the system's single-byte code page (Windows-1252) unless the
// file starts with a UTF-8 byte-order mark.
#pragma once

#include <string>

namespace app {

// The script as the engine's components take it (UTF-8); an engine error
// when the file cannot be read.
std::string ReadScriptFile(const std::string& FileName);

}  // namespace app
