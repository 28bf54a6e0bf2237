// TDataCursor: the filter list (add, drop, activate, deactivate) and the
// filter objects themselves.
#include "engine/cursor/data_filter.h"
#include "engine/cursor/filter_expression_services.h"

namespace rovida {

namespace {
TFilterExpressionServices* GServices = nullptr;
}  // namespace

TFilterExpressionServices* FilterExpressionServices() noexcept { return GServices; }
void SetFilterExpressionServices(TFilterExpressionServices* Services) noexcept {
  GServices = Services;
}

void TFilterDelete::operator()(TFilter* Filter) const noexcept { delete Filter; }

TFilter::~TFilter() {
  if (FFreeFilterTokens) delete FFilterTokens;
}

std::string TDataCursor::ExpTableName() const { return FTableName; }

bool TDataCursor::TextSearch(std::uint16_t FieldNum, const std::string& FieldName,
                             std::string_view Value, std::string_view SearchWords) {
  return TextSearch(FieldNum, FieldName, SearchWords.data(),
                    static_cast<std::int32_t>(SearchWords.size()), Value.data(),
                    static_cast<std::int32_t>(Value.size()));
}

std::int32_t TDataCursor::TextOccurs(std::uint16_t FieldNum, const std::string& FieldName,
                                     std::string_view Value, std::string_view SearchWords) {
  return TextOccurs(FieldNum, FieldName, SearchWords.data(),
                    static_cast<std::int32_t>(SearchWords.size()), Value.data(),
                    static_cast<std::int32_t>(Value.size()));
}

}  // namespace rovida
