#include "app/core/data/table_passwords.h"

#include <cstdlib>

namespace app {

TTablePasswords TablePasswordsFromEnvironment() {
  TTablePasswords passwords;
  if (const char* value = std::getenv("BALCORA_TABLE_PASSWORD_1"); value != nullptr && *value != '\0')
    passwords.First = value;
  if (const char* value = std::getenv("BALCORA_TABLE_PASSWORD_2"); value != nullptr && *value != '\0')
    passwords.Second = value;
  return passwords;
}

}  // namespace app
