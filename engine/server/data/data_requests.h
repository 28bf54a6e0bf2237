// The data port's database, transaction, backup, cursor, record-block and
// statement requests. Each handler reads its items, resolves the handles
// through the connection's tables, checks the right it needs, runs one
// engine operation and packs the reply items; an engine error raised on the
// way is the error reply.
#pragma once

#include <cstdint>
#include <span>

namespace rovida {

class TDataRequestScope;
namespace wire {
class TWireFrame;
}  // namespace wire

// The codes HandleDataRequest serves.
std::span<const std::uint16_t> DataRequestCodes();

// Serves Code; false when the code is not one of these requests.
bool HandleDataRequest(std::uint16_t Code, TDataRequestScope& Scope, wire::TWireFrame& In,
                       wire::TWireFrame& Out);

// The families, for the dispatch above.
bool HandleDatabaseRequest(std::uint16_t Code, TDataRequestScope& Scope, wire::TWireFrame& In,
                           wire::TWireFrame& Out);
bool HandleCursorRequest(std::uint16_t Code, TDataRequestScope& Scope, wire::TWireFrame& In,
                         wire::TWireFrame& Out);
bool HandleRecordBlockRequest(std::uint16_t Code, TDataRequestScope& Scope, wire::TWireFrame& In,
                              wire::TWireFrame& Out);
bool HandleTableRequest(std::uint16_t Code, TDataRequestScope& Scope, wire::TWireFrame& In,
                        wire::TWireFrame& Out);
// Table maintenance, header and full-text parameter reports.
bool HandleMaintenanceRequest(std::uint16_t Code, TDataRequestScope& Scope, wire::TWireFrame& In,
                              wire::TWireFrame& Out);
// BLOB chunks, filters, searches and ranges.
bool HandleBlobFilterRequest(std::uint16_t Code, TDataRequestScope& Scope, wire::TWireFrame& In,
                             wire::TWireFrame& Out);
bool HandleStatementRequest(std::uint16_t Code, TDataRequestScope& Scope, wire::TWireFrame& In,
                            wire::TWireFrame& Out);

}  // namespace rovida
