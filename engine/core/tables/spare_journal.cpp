/*
 * A single slot, guarded by a mutex, passes one open journal file from commit to commit: Keep
 * fills it, Take empties it, and ownership of the handle moves with each success.
 */
#include "engine/core/tables/spare_journal.h"

#include <utility>

#include "engine/core/os/os_system.h"

namespace rovida {

std::string SpareJournalName(const std::string& JournalName) {
  return JournalName + kSpareJournalSuffix;
}

TSpareJournal::~TSpareJournal() {
  // Comes first, or a forked child would delete the file its parent still uses.
  ForgetInheritedSpare();
  if (FHandle == kInvalidFileHandle) return;
  DeleteHeldPhysicalFile(SpareJournalName(FJournalName));
  ClosePhysicalFile(FHandle);
}

void TSpareJournal::ForgetInheritedSpare() noexcept {
  if (FHandle == kInvalidFileHandle || FProcess == GetProcessID()) return;
  ClosePhysicalFile(FHandle);
  FHandle = kInvalidFileHandle;
}

bool TSpareJournal::Take(bool Sync, TFileHandle& Handle, std::string& JournalName,
                         std::int64_t& Size) {
  const std::lock_guard<std::mutex> lock(FLock);
  ForgetInheritedSpare();
  // A synced spare refused here stays in the slot for a later commit that syncs.
  if (FHandle == kInvalidFileHandle || (FSynced && !Sync)) return false;
  Handle = std::exchange(FHandle, kInvalidFileHandle);
  JournalName = FJournalName;
  Size = FSize;
  return true;
}

bool TSpareJournal::Keep(bool Synced, TFileHandle Handle, const std::string& JournalName,
                         std::int64_t Size) {
  const std::lock_guard<std::mutex> lock(FLock);
  ForgetInheritedSpare();
  // The slot is tested before the rename, so a journal refused for an occupied slot keeps its
  // name.
  if (FHandle != kInvalidFileHandle ||
      !RenameHeldPhysicalFile(JournalName, SpareJournalName(JournalName)))
    return false;
  FHandle = Handle;
  FJournalName = JournalName;
  FSize = Size;
  FSynced = Synced;
  FProcess = GetProcessID();
  return true;
}

}  // namespace rovida
