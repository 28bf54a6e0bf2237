// Called where a session that missed its cache, holding no table lock, is
// about to look whether other sessions changed the table: a test commits
// from another session there, as a busy server would.
#pragma once

namespace rovida {

using pCacheMissHook = void (*)();
void SetCacheMissHook(pCacheMissHook Hook) noexcept;

}  // namespace rovida
