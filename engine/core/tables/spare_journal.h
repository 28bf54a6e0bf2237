// TSpareJournal: the journal file a folder's commit leaves for the next
// commit instead of deleting it. Creating and deleting a file for every
// commit makes the file system allocate, free and trim its blocks and wait
// on its own journal for each; a rename costs a fraction. Between commits
// the file is unsealed, named "<journal>.spare" and held open exclusively.
// The next commit writes its journal into it under that name (synced, when
// the commit syncs) and only then renames it to the journal name: a name
// the recovery rolls back from never stands for a spare's stale bytes. A
// spare a synced commit left holds that commit's sealed journal on disk
// until its unsealing is written: only a commit that syncs its own
// journal over it may take it, or a power loss during an unsynced commit
// could roll a durable one back. The recovery removes spares no live
// process holds and never takes their bytes.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "engine/core/os/os_files.h"

namespace rovida {

inline constexpr char kSpareJournalSuffix[] = ".spare";
// Larger journals are deleted as before: a spare never holds much disk.
// Up to this a large commit's file stays too: deleting a journal of some
// megabytes freed its blocks and pages while the commit waited, and the
// next large commit writes over pages the file has instead of new ones.
inline constexpr std::int64_t kSpareJournalBytes = 16 << 20;

std::string SpareJournalName(const std::string& JournalName);

class TSpareJournal {
 public:
  TSpareJournal() = default;
  // Removes the spare.
  ~TSpareJournal();
  TSpareJournal(const TSpareJournal&) = delete;
  TSpareJournal& operator=(const TSpareJournal&) = delete;

  // Hands this process's spare over (still under its spare name) to a
  // commit, synced or not: its handle, the journal name it goes by during
  // a commit and its size.
  bool Take(bool Sync, TFileHandle& Handle, std::string& JournalName, std::int64_t& Size);
  // Keeps the unsealed journal of a commit, synced or not, held by Handle,
  // as the spare, renaming it; false when there is one already or the
  // rename failed (the journal is then the caller's, under its name).
  bool Keep(bool Synced, TFileHandle Handle, const std::string& JournalName, std::int64_t Size);

 private:
  // A forked child holds its parent's spare too: it lets go of its copy
  // of the handle, but the spare stays the parent's.
  void ForgetInheritedSpare() noexcept;

  std::mutex FLock;
  TFileHandle FHandle = kInvalidFileHandle;
  std::string FJournalName;
  std::int64_t FSize = 0;
  bool FSynced = false;
  std::uint32_t FProcess = 0;
};

}  // namespace rovida
