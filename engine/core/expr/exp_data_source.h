// What the evaluator needs of the objects a node refers to: the table a
// column or LASTAUTOINC is bound to (a query's source table or a cursor)
// and the sub-query behind an IN (SELECT ...). The owners of those objects
// derive from these interfaces and store the interface pointer in the
// node's FDataSource (columns, LASTAUTOINC) or FSourceObject (sub-select
// holders), so that the evaluator can reach them without knowing the
// query or cursor classes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/expr/exp_token.h"

namespace rovida {

class TExpDataSource {
 public:
  virtual ~TExpDataSource() = default;

  // The table's name, used to name custom function arguments.
  virtual std::string ExpTableName() const = 0;
  // Whether the value's text holds the search words by the rules of the
  // table's full-text index for that field, and how often.
  virtual bool TextSearch(std::uint16_t FieldNum, const std::string& FieldName, std::string_view Value,
                          std::string_view SearchWords) = 0;
  virtual std::int32_t TextOccurs(std::uint16_t FieldNum, const std::string& FieldName, std::string_view Value,
                                  std::string_view SearchWords) = 0;
  // The last automatic-increment value given out for the table.
  virtual std::int32_t LastAutoIncID() = 0;
};

class TExpSubSelect {
 public:
  virtual ~TExpSubSelect() = default;
  // Restricts the sub-query's result to the rows matching Value and tells
  // whether at least one row is left.
  virtual bool SubSelectMatches(const TExpToken& Value) = 0;
};

inline TExpDataSource* ExpDataSourceOf(const TExpToken& Node) noexcept {
  return static_cast<TExpDataSource*>(Node.FDataSource);
}

inline TExpSubSelect* ExpSubSelectOf(const TExpToken& Node) noexcept {
  return static_cast<TExpSubSelect*>(Node.FSourceObject);
}

}  // namespace rovida
