// Version of the database engine, as reported to clients and in logs.
#pragma once

#include <cstdint>

namespace rovida {

// The version scaled by 10000 (4.29 -> 42900), as it travels on the wire.
inline constexpr std::int64_t kEngineVersion = 42900;
inline constexpr std::int32_t kEngineBuildNumber = 1;
inline constexpr const char* kEngineVersionText = "4.29 Build 1";

// The object signature and default engine signature: one 10-character text
// whose MD5 digest marks the engine's files and packets.
inline constexpr const char* kObjectSignature = "ROVIDA4.29";

}  // namespace rovida
