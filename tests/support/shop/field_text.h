// A column as the tests' expected rows write it: numbers plain with a
// point (never the locale's comma), null as "null".
#pragma once

#include <string>

#include "platform/dataset/field.h"

namespace test_support {

std::string FieldText(const platform::TField& Campo);

}  // namespace test_support
