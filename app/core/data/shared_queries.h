// The queries of the main data module that screens of every kind share:
// the database each runs on, its text at creation (the lines a screen
// starts from; many screens replace it before opening) and the result
// fields that grids, reports and display rules refer to by name, with
// their types as "integer", "float", "text 20", "autoinc", ... A text
// that replaces a query's own keeps these names.
#pragma once

#include <string>
#include <vector>

#include "app/core/data/shop_schema.h"

namespace app {

struct TResultFieldDecl {
  std::string Name;
  std::string Type;
};

struct TSharedQueryDecl {
  std::string Name;
  TShopDatabase Database;
  bool CopyOnAppend;
  std::vector<std::string> Lines;  // empty: filled by its users each time
  std::vector<TResultFieldDecl> Fields;
};

const std::vector<TSharedQueryDecl>& SharedQueryDeclarations();

}  // namespace app
