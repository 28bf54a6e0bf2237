// TTableJournal: the rollback journal of one commit. Before anything of a
// commit reaches the table files, the journal keeps the bytes the commit
// will overwrite (file headers and every dirty block that already lies in
// a file; of a commit of a few blocks, only the stretches of each block
// that change) and each file's size. The commit then writes the tables and
// removes the journal. When the session forces flushes to the operating
// system, the journal (and its folder entry) is synced before the first
// table write and the tables are synced before the journal goes, so a
// commit also survives a power loss; without, the operating system's cache
// holds the order, which survives a killed process. A writer stopped in between
// leaves the journal behind; the next opener of the folder puts the old
// bytes back, so every table is again exactly as before the commit.
//
// A journal is a file "rovida_<process>_<n>.jnl" in the database folder,
// held open exclusively by its writer: one that can be opened is left over.
// Given the folder's spare (spare_journal.h), a commit writes its journal
// into the spare's file when it may, and leaves its unsealed file as the
// next spare instead of deleting it: a transaction's commit, a synced one,
// or one that took the spare.
// Layout (little-endian): "RVJ2", body length (8), CRC-32 of the body (4),
// then the body (journals of earlier versions: "RVJ1", length, MD5 of the
// body (16), and the same body): file count (4); per file its name (2-byte length and the
// characters, no folder), its size before the commit (8), its region count
// (4) and per region the offset (8), length (4) and the bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/os/os_files.h"

namespace rovida {

class TBufferedFile;
class TDataTable;
class TSpareJournal;

inline constexpr char kJournalExtension[] = ".jnl";

class TTableJournal {
 public:
  // Folder with its trailing delimiter; Spare, when given, is the
  // folder's spare journal file, which the journal of a transaction (Kept
  // set) stays as whether synced or not.
  explicit TTableJournal(std::string Folder, TSpareJournal* Spare = nullptr, bool Kept = false);
  ~TTableJournal();
  TTableJournal(const TTableJournal&) = delete;
  TTableJournal& operator=(const TTableJournal&) = delete;

  // Takes the before-images of everything a flush of the table would write.
  void AddTable(TDataTable& Table);
  bool Empty() const noexcept { return FFileCount == 0; }
  // Writes the journal, synced with its folder when Sync is set; the
  // tables may be written afterwards.
  void Seal(bool Sync);
  // The tables are written and synced: the journal goes, or stays
  // unsealed as the spare.
  void Remove() noexcept;
  // Puts the before-images back after a failed commit, then removes the
  // journal.
  void RollBack();
  const std::string& FileName() const noexcept { return FFileName; }

 private:
  struct TRegion {
    std::int64_t Offset = 0;
    std::int64_t Length = 0;
    // Where FOldBytes holds the old bytes already (-1: not taken yet).
    std::int64_t Kept = -1;
  };

  // BlockNumbers: ascending, of blocks of BlockSize bytes.
  void AddFile(TBufferedFile& File, std::int64_t HeaderSize, std::span<const std::int32_t> BlockNumbers,
               std::int32_t BlockSize);
  // The regions of one block the write-back will send as Image (Count
  // bytes at Offset): only the stretches that change, their old bytes kept.
  void KeepChangedStretches(TBufferedFile& File, std::int64_t Offset, std::int32_t Count,
                            const std::uint8_t* Image);
  // Room for Count more bytes of the journal's own memory in one place.
  void Reserve(std::size_t Count);
  // Count more bytes at the end of the journal; where they start.
  std::uint8_t* Grow(std::size_t Count);
  // Bytes of the body, in order: kept in the journal's own memory, or,
  // for long regions of a file no other process can change, left in the
  // view of that file until the journal is written. Long regions of other
  // files (File set) are read when the journal is written, a stretch at a
  // time through one small buffer, instead of all at once into memory.
  struct TPiece {
    const std::uint8_t* Bytes = nullptr;
    std::size_t Count = 0;
    bool InView = false;
    TBufferedFile* File = nullptr;
    std::int64_t Offset = 0;
  };
  void AddPiece(const std::uint8_t* Bytes, std::size_t Count, bool InView);
  // Sets disk room aside for a large journal past the Held bytes the file
  // has already.
  void ReserveRoom(std::int64_t Held) noexcept;
  // Writes preamble and body from offset 0, in one call when it can.
  bool WritePieces();
  // Writes the body behind the preamble's place, reading the long regions
  // as it goes, then the preamble with the length and check of it all.
  bool StreamPieces();
  // Seals the journal into the spare's file, held by FHandle under its
  // spare name, of SpareSize bytes; false, with the spare deleted, when it
  // could not be written or named.
  bool SealInSpare(bool Sync, std::int64_t SpareSize);
  // The body as it went to disk, for a roll-back: from memory when all of
  // it is there, else read back from the journal file.
  std::vector<std::uint8_t> SealedBody() const;
  // Clears the magic; false when the write failed.
  bool Unseal() noexcept;
  void CloseAndDelete() noexcept;
  // Closes and deletes the file held under the spare name.
  void DeleteSpare() noexcept;

  std::string FFolder;
  TSpareJournal* FSpare = nullptr;
  std::string FFileName;
  TFileHandle FHandle = kInvalidFileHandle;
  // Preamble and body, once sealed.
  std::int64_t FSealedSize = 0;
  // Whether Remove leaves the file as the spare, and whether the commit
  // synced it.
  bool FKeepsFile = false;
  bool FSynced = false;
  // The journal's own memory, in blocks that never move once written: the
  // first starts with the preamble and the file count.
  struct TBlock {
    std::unique_ptr<std::uint8_t[]> Bytes;
    std::size_t Capacity = 0;
    std::size_t Used = 0;
  };
  std::vector<TBlock> FBlocks;
  std::vector<TPiece> FPieces;
  bool FHasViewPieces = false;
  bool FHasFilePieces = false;
  std::uint32_t FFileCount = 0;
  std::vector<TRegion> FRegions;  // of the file being added
  std::vector<const std::uint8_t*> FViews;  // of its regions, where viewed
  // The old bytes of the changed stretches of the file being added.
  std::vector<std::uint8_t> FOldBytes;
  std::vector<std::uint8_t> FBlockBytes;
  // The files journaled, open: a roll-back writes through them.
  std::vector<TBufferedFile*> FFiles;
};

// Rolls back and removes every journal of the folder that no live writer
// holds. A damaged journal whose bytes were never sealed is only removed:
// its writer had not touched the tables yet.
void RecoverTableJournals(const std::string& Folder);

// Puts the old bytes of a journal's body back into the folder's files.
// Held names the files this process has open (held exclusively, perhaps,
// so that a second open would be refused): those are written through
// their own handles.
void RestoreJournalImages(const std::string& Folder, std::span<const std::uint8_t> Body,
                          const std::string& JournalName,
                          std::span<TBufferedFile* const> Held = {});

}  // namespace rovida
