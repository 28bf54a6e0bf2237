#include "engine/core/storage/write_staging.h"

#include "engine/core/base/engine_memory.h"

namespace rovida {

namespace {

// The thread's kept block. While a run uses it the thread holds none, so
// a write-back started inside another one (a hook's own table) takes a
// block of its own.
struct TKeptBlock {
  std::uint8_t* Bytes = nullptr;
  std::size_t Size = 0;
  ~TKeptBlock() { EngineFreeMem(Bytes); }
};

thread_local TKeptBlock Kept;

}  // namespace

TWriteStaging::TWriteStaging(std::size_t Bytes) {
  if (Kept.Bytes != nullptr && Kept.Size >= Bytes) {
    FBytes = Kept.Bytes;
    FSize = Kept.Size;
    Kept.Bytes = nullptr;
    Kept.Size = 0;
    return;
  }
  // Bulk memory comes in whole huge pages: the block is asked for at that
  // size, so that later runs up to it fit.
  FSize = Bytes < kBulkMemBytes ? Bytes : (Bytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
  FBytes = static_cast<std::uint8_t*>(EngineGetBulkMem(FSize));
}

TWriteStaging::~TWriteStaging() {
  // The larger block is kept for the next run.
  if (FSize > Kept.Size) {
    EngineFreeMem(Kept.Bytes);
    Kept.Bytes = FBytes;
    Kept.Size = FSize;
  } else {
    EngineFreeMem(FBytes);
  }
}

}  // namespace rovida
