#include "engine/core/tables/table_journal.h"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <span>
#include <utility>

#include "engine/core/tables/changed_ranges.h"
#include "engine/core/tables/data_table.h"
#include "engine/core/tables/spare_journal.h"
#include "engine/core/base/engine_error.h"
#include "engine/core/base/error_codes.h"
#include "engine/core/runtime/file_section.h"
#include "engine/core/base/little_endian.h"
#include "engine/core/crypto/crc32.h"
#include "engine/core/crypto/md5.h"
#include "engine/core/os/plain_file_name.h"
#include "engine/core/os/base_file.h"
#include "engine/core/storage/table_write_hook.h"
#include "engine/core/text/os_collation.h"

namespace rovida {

namespace {

// Journals are written with a CRC-32 of the body; those of earlier
// versions, still read back, carry its MD5.
constexpr char kMagic[4] = {'R', 'V', 'J', '2'};
constexpr std::size_t kPreambleSize = 4 + 8 + 4;
constexpr char kMD5Magic[4] = {'R', 'V', 'J', '1'};
constexpr std::size_t kMD5PreambleSize = 4 + 8 + 16;

std::atomic<std::uint32_t> NextJournalNumber{1};

// The process's number for journal names, asked of the system once (and
// once more in a forked child) instead of at every commit.
std::atomic<pid_t> JournalProcess{0};
void ForgetJournalProcess() { JournalProcess.store(0); }
pid_t JournalProcessNumber() {
  pid_t pid = JournalProcess.load(std::memory_order_relaxed);
  if (pid == 0) {
    static const int registered = ::pthread_atfork(nullptr, nullptr, ForgetJournalProcess);
    (void)registered;
    pid = ::getpid();
    JournalProcess.store(pid, std::memory_order_relaxed);
  }
  return pid;
}

std::string BaseName(const std::string& Path) {
  const std::size_t slash = Path.find_last_of("/\\");
  return slash == std::string::npos ? Path : Path.substr(slash + 1);
}

template <class T>
std::uint8_t* Put(std::uint8_t* Out, T Value) {
  PutLittleEndian<T>(Out, Value);
  return Out + sizeof(T);
}

[[noreturn]] void RaiseJournalError(std::uint16_t Code, const std::string& Folder,
                                    const std::string& JournalName) {
  ErrorContext context;
  context.database = Folder;
  context.table = JournalName;
  RaiseError(Code, context);
}

// Reads the body back with every length checked against what is left.
class TBodyReader {
 public:
  TBodyReader(std::span<const std::uint8_t> Body, std::string Folder, std::string Name)
      : FBody(Body), FFolder(std::move(Folder)), FName(std::move(Name)) {}

  template <class T>
  T Get() {
    Need(sizeof(T));
    const T value = GetLittleEndian<T>(FBody.data() + FPos);
    FPos += sizeof(T);
    return value;
  }
  const std::uint8_t* Take(std::size_t Count) {
    Need(Count);
    const std::uint8_t* p = FBody.data() + FPos;
    FPos += Count;
    return p;
  }
  bool AtEnd() const noexcept { return FPos == FBody.size(); }
  [[noreturn]] void Fail() const { RaiseJournalError(ROVIDA_READERR, FFolder, FName); }

 private:
  void Need(std::size_t Count) const {
    if (Count > FBody.size() - FPos) Fail();
  }

  std::span<const std::uint8_t> FBody;
  std::string FFolder;
  std::string FName;
  std::size_t FPos = 0;
};

// Writes the slices from Offset on, as many a call as the system takes and
// at most kMostBytesAWrite (a journal is a new file), a slice split where a
// call ends; Offset moves past what was written.
bool WriteSlices(TFileHandle Handle, std::int64_t& Offset, std::span<const TWriteSlice> Slices) {
  std::array<TWriteSlice, kMaxWriteSlices> call;
  std::size_t next = 0;
  std::size_t into = 0;  // bytes of Slices[next] already written
  while (next < Slices.size()) {
    std::size_t count = 0;
    std::size_t bytes = 0;
    while (next < Slices.size() && count < kMaxWriteSlices && bytes < kMostBytesAWrite) {
      const TWriteSlice& slice = Slices[next];
      const std::size_t take = std::min(slice.Count - into, kMostBytesAWrite - bytes);
      call[count++] = {static_cast<const std::uint8_t*>(slice.Bytes) + into, take};
      bytes += take;
      into += take;
      if (into == slice.Count) {
        ++next;
        into = 0;
      }
    }
    CallTableWriteHook();
    if (!WritePhysicalFileSlicesAt(Handle, Offset, call.data(), count)) return false;
    Offset += static_cast<std::int64_t>(bytes);
  }
  return true;
}

bool WriteAllAt(TFileHandle Handle, std::int64_t Offset, const std::uint8_t* Bytes,
                std::size_t Count) {
  const TWriteSlice whole{Bytes, Count};
  return WriteSlices(Handle, Offset, {&whole, 1});
}

}  // namespace

namespace {

// The memory of a thread's last journal, for its next one: a commit after
// a commit then allocates nothing. Larger journals give theirs back.
constexpr std::size_t kSpareBytes = 256 << 10;
struct TSpareBytes {
  std::unique_ptr<std::uint8_t[]> Bytes;
  std::size_t Capacity = 0;
};
thread_local TSpareBytes SpareBytes;

// Regions at least this long of a file the journal can view are written
// from the view, not copied: for them a slice costs less than the copy.
constexpr std::int64_t kViewedRegionBytes = TBufferedFile::kViewedStretchBytes;

// Regions at least this long of other files are read when the journal is
// written, through one buffer of StreamBytes reused for every stretch and
// every commit of the thread: a large commit then neither holds all of its
// old bytes in memory at once nor touches fresh memory for them.
constexpr std::int64_t kStreamedRegionBytes = 64 << 10;
constexpr std::size_t kStreamBytes = 256 << 10;
thread_local std::unique_ptr<std::uint8_t[]> StreamBuffer;

}  // namespace

TTableJournal::TTableJournal(std::string Folder, TSpareJournal* Spare, bool Kept)
    : FFolder(std::move(Folder)), FSpare(Spare), FKeepsFile(Kept) {
  TBlock first;
  first.Bytes = std::move(SpareBytes.Bytes);
  first.Capacity = std::exchange(SpareBytes.Capacity, 0);
  if (first.Capacity > 0) FBlocks.push_back(std::move(first));
}

TTableJournal::~TTableJournal() {
  // The commit is over, written or not: its packed images are of no use.
  for (TBufferedFile* file : FFiles) file->DropPreparedImages();
  // A journal that was sealed and never removed stays for the next opener.
  if (FHandle != kInvalidFileHandle) ClosePhysicalFile(FHandle);
  if (!FBlocks.empty()) {
    TBlock& first = FBlocks.front();
    if (first.Capacity > SpareBytes.Capacity && first.Capacity <= kSpareBytes) {
      SpareBytes.Bytes = std::move(first.Bytes);
      SpareBytes.Capacity = first.Capacity;
    }
  }
}

void TTableJournal::Reserve(std::size_t Count) {
  // The preamble's place and the file count come first, set when sealed.
  const bool first = FPieces.empty();
  const std::size_t need = first ? kPreambleSize + 4 + Count : Count;
  if (!FBlocks.empty() && (first ? FBlocks.front().Capacity >= need
                                 : FBlocks.back().Capacity - FBlocks.back().Used >= need))
    return;
  // A new block, so that nothing already kept moves: bytes are never
  // copied twice.
  if (first) FBlocks.clear();
  const std::size_t last = FBlocks.empty() ? 0 : FBlocks.back().Capacity;
  TBlock block;
  block.Capacity = std::max({need, last * 2, std::size_t{16} << 10});
  block.Bytes = std::make_unique_for_overwrite<std::uint8_t[]>(block.Capacity);
  FBlocks.push_back(std::move(block));
}

std::uint8_t* TTableJournal::Grow(std::size_t Count) {
  Reserve(Count);
  TBlock& block = FBlocks.back();
  std::uint8_t* at = block.Bytes.get() + block.Used;
  if (FPieces.empty()) {
    block.Used += kPreambleSize + 4 + Count;
    AddPiece(at + kPreambleSize, 4 + Count, false);
    return at + kPreambleSize + 4;
  }
  block.Used += Count;
  AddPiece(at, Count, false);
  return at;
}

void TTableJournal::AddPiece(const std::uint8_t* Bytes, std::size_t Count, bool InView) {
  if (Count == 0 && !FPieces.empty()) return;
  TPiece* last = FPieces.empty() ? nullptr : &FPieces.back();
  if (last != nullptr && !InView && !last->InView && last->File == nullptr &&
      last->Bytes + last->Count == Bytes) {
    last->Count += Count;
    return;
  }
  FPieces.push_back({Bytes, Count, InView});
  FHasViewPieces = FHasViewPieces || InView;
}

void TTableJournal::AddFile(TBufferedFile& File, std::int64_t HeaderSize,
                            std::span<const std::int32_t> BlockNumbers, std::int32_t BlockSize) {
  const std::string name = BaseName(File.FileName());
  TFileSectionLock section(File);
  FFiles.push_back(&File);
  const std::int64_t size = File.SizeOnDisk();
  FRegions.clear();
  auto keep = [&](std::int64_t Offset, std::int64_t Length) {
    // Bytes beyond the end need no image: the size cuts them off again.
    Length = std::min(Length, size - Offset);
    if (Length > 0) FRegions.push_back({Offset, Length});
  };
  keep(0, HeaderSize);
  // Neighbouring blocks (the numbers come in order) are kept as one region,
  // read in one call: restoring it puts back the same bytes. So are blocks
  // a short gap apart (every other record of a table that lost half its
  // rows): the gap's bytes are not written by this commit, so restoring
  // them puts back what is there, and one read replaces many.
  constexpr std::int64_t kMaxRegion = 1 << 20;
  const std::int64_t max_gap = std::max<std::int64_t>(BlockSize, 256);
  // Block n lies at the first block's place and n - 1 blocks on.
  const std::int64_t first_block = BlockNumbers.empty() ? 0 : File.BlockPosition(1);
  const auto offset_of = [&](std::size_t I) {
    return first_block + static_cast<std::int64_t>(BlockNumbers[I] - 1) * BlockSize;
  };
  // A write-back of a few blocks keeps only what each of them changes: the
  // block is packed now as the write will send it, and compared with the
  // file's bytes. Blocks past the file's end, or not packed, are kept whole.
  FOldBytes.clear();
  const bool compare =
      BlockNumbers.size() <= TPreparedBlocks::kMaxBlocks && BlockSize <= TPreparedBlocks::kMaxBlockBytes;
  if (compare) FOldBytes.reserve(BlockNumbers.size() * static_cast<std::size_t>(std::max(BlockSize, 0)));
  for (std::size_t i = 0; i < BlockNumbers.size();) {
    const std::int64_t start = offset_of(i);
    if (compare && start + BlockSize <= size) {
      if (const std::uint8_t* image = File.PrepareBlockImage(BlockNumbers[i])) {
        KeepChangedStretches(File, start, BlockSize, image);
        ++i;
        continue;
      }
    }
    std::int64_t length = BlockSize;
    for (++i; i < BlockNumbers.size() && offset_of(i) >= start + length &&
              offset_of(i) - (start + length) <= max_gap && offset_of(i) + BlockSize - start <= kMaxRegion;
         ++i)
      length = offset_of(i) + BlockSize - start;
    keep(start, length);
  }

  // The file's entry, its room taken once, the old bytes read straight
  // into it; a long region of a viewed file stays in the view until the
  // journal is written.
  std::vector<const std::uint8_t*>& views = FViews;
  views.assign(FRegions.size(), nullptr);
  const auto streamed = [&](std::size_t r) {
    return views[r] == nullptr && FRegions[r].Length >= kStreamedRegionBytes;
  };
  std::size_t bytes = 2 + name.size() + 8 + 4;
  for (std::size_t r = 0; r < FRegions.size(); ++r) {
    const TRegion& region = FRegions[r];
    if (region.Kept < 0 && region.Length >= kViewedRegionBytes)
      views[r] = File.ViewOnDisk(region.Offset, static_cast<std::int32_t>(region.Length));
    bytes += 8 + 4 + (views[r] != nullptr || streamed(r) ? 0 : static_cast<std::size_t>(region.Length));
  }
  Reserve(bytes);
  std::uint8_t* out = Grow(2 + name.size() + 8 + 4);
  out = Put<std::uint16_t>(out, static_cast<std::uint16_t>(name.size()));
  out = std::copy(name.begin(), name.end(), out);
  out = Put<std::int64_t>(out, size);
  Put<std::uint32_t>(out, static_cast<std::uint32_t>(FRegions.size()));
  for (std::size_t r = 0; r < FRegions.size(); ++r) {
    const TRegion& region = FRegions[r];
    const auto length = static_cast<std::size_t>(region.Length);
    const bool stream = streamed(r);
    out = Grow(8 + 4 + (views[r] != nullptr || stream ? 0 : length));
    out = Put<std::int64_t>(out, region.Offset);
    out = Put<std::uint32_t>(out, static_cast<std::uint32_t>(region.Length));
    if (views[r] != nullptr) {
      AddPiece(views[r], length, true);
    } else if (stream) {
      FPieces.push_back({nullptr, length, false, &File, region.Offset});
      FHasFilePieces = true;
    } else if (region.Kept >= 0) {
      std::memcpy(out, FOldBytes.data() + region.Kept, length);
    } else {
      // What this process wrote or read there last needs no second read.
      File.ReadOnDisk(region.Offset, static_cast<std::int32_t>(region.Length), out);
    }
  }
  ++FFileCount;
}

void TTableJournal::KeepChangedStretches(TBufferedFile& File, std::int64_t Offset, std::int32_t Count,
                                         const std::uint8_t* Image) {
  const std::uint8_t* old = File.ViewOnDisk(Offset, Count);
  if (old == nullptr) {
    FBlockBytes.resize(static_cast<std::size_t>(Count));
    File.ReadOnDisk(Offset, Count, FBlockBytes.data());
    old = FBlockBytes.data();
  }
  thread_local std::vector<TChangedRange> changed;
  changed.clear();
  ChangedRanges(old, Image, Count, changed);
  // The room for every block's bytes is taken up front: no range moves the others.
  for (const TChangedRange& range : changed) {
    const std::size_t kept = FOldBytes.size();
    FRegions.push_back({Offset + range.Start, range.Length, static_cast<std::int64_t>(kept)});
    FOldBytes.resize(kept + static_cast<std::size_t>(range.Length));
    std::memcpy(FOldBytes.data() + kept, old + range.Start, static_cast<std::size_t>(range.Length));
  }
}

void TTableJournal::AddTable(TDataTable& Table) {
  // HeaderBytes: the part of the header area a flush rewrites; the
  // definitions behind the header are kept only when they changed.
  auto add = [&](TBufferedFile& File, std::int32_t HeaderBytes) {
    if (!File.IsOpen()) return;
    // Blocks past the file's end need no image: a bulk append lists only
    // the first of them, which may still close a region before the end.
    // The list is the cache's own, read in place.
    TFilledBlockNumbers filled;
    AddFile(File, HeaderBytes, File.WriteBackBlocks(File.SizeOnDisk(), filled.Numbers()), File.IOBlockSize());
  };
  TDataFile& data = Table.DataFile();
  add(data, data.FieldsAreDirty() ? data.HeaderSize() : kDataHeaderSize);
  TIndexFile& index = Table.IndexFile();
  add(index, index.IndexesAreDirty() ? index.HeaderSize() : kIndexHeaderSize);
  if (Table.HasBlobFields()) add(Table.BlobFile(), Table.BlobFile().HeaderSize());
}

void TTableJournal::Seal(bool Sync) {
  Grow(0);
  std::uint8_t* bytes = FBlocks.front().Bytes.get();
  Put<std::uint32_t>(bytes + kPreambleSize, FFileCount);
  std::uint64_t length = 0;
  std::uint32_t crc = 0;
  for (const TPiece& piece : FPieces) {
    // The check of a streamed body is taken as it is written.
    if (!FHasFilePieces) crc = Crc32Continue(crc, piece.Bytes, piece.Count);
    length += piece.Count;
  }
  std::memcpy(bytes, kMagic, 4);
  Put<std::uint32_t>(Put<std::uint64_t>(bytes + 4, length), crc);
  FSealedSize = static_cast<std::int64_t>(kPreambleSize + length);

  FSynced = Sync;
  std::int64_t spare_size = 0;
  if (FSpare != nullptr && FSpare->Take(Sync, FHandle, FFileName, spare_size) &&
      SealInSpare(Sync, spare_size))
    return;
  FKeepsFile = FKeepsFile || Sync;
  // A fresh name every time: an old journal is never someone else's to reuse.
  const std::string prefix = FFolder + "rovida_" + std::to_string(JournalProcessNumber()) + "_";
  for (int attempt = 0; attempt < 1000 && FHandle == kInvalidFileHandle; ++attempt) {
    FFileName = prefix + std::to_string(NextJournalNumber.fetch_add(1)) + kJournalExtension;
    FHandle = CreateOwnPhysicalFile(FFileName);
  }
  if (FHandle == kInvalidFileHandle) RaiseJournalError(ROVIDA_WRITEERR, FFolder, BaseName(FFileName));
  ReserveRoom(0);
  bool written = false;
  try {
    written = (FHasFilePieces ? StreamPieces() : WritePieces()) &&
              (!Sync || (FlushPhysicalFile(FHandle) && FlushPhysicalFolder(FFolder)));
  } catch (...) {
    // A region that could not be read: nothing of the tables was touched.
    CloseAndDelete();
    throw;
  }
  if (!written) {
    CloseAndDelete();
    RaiseJournalError(ROVIDA_WRITEERR, FFolder, BaseName(FFileName));
  }
}

bool TTableJournal::SealInSpare(bool Sync, std::int64_t SpareSize) {
  // Written, cut to its length and synced under the spare's name before it
  // takes the journal's: the name never stands for the spare's old bytes.
  ReserveRoom(SpareSize);
  bool written = false;
  try {
    written = (FHasFilePieces ? StreamPieces() : WritePieces()) &&
              (SpareSize <= FSealedSize || TruncatePhysicalFileAt(FHandle, FSealedSize)) &&
              (!Sync || FlushPhysicalFile(FHandle)) &&
              RenameHeldPhysicalFile(SpareJournalName(FFileName), FFileName);
  } catch (...) {
    DeleteSpare();
    throw;
  }
  // Nothing of the tables was touched: a fresh journal file gets its turn.
  if (!written) {
    DeleteSpare();
    return false;
  }
  FKeepsFile = true;
  if (Sync && !FlushPhysicalFolder(FFolder)) {
    CloseAndDelete();
    RaiseJournalError(ROVIDA_WRITEERR, FFolder, BaseName(FFileName));
  }
  return true;
}

void TTableJournal::ReserveRoom(std::int64_t Held) noexcept {
  // A large journal written into new pages made the file system find room
  // for each page in turn, which took 1.5 to 2 times as long as the same
  // bytes written into room set aside in one call. A small one is not
  // worth the extra call.
  constexpr std::int64_t kReservedJournalBytes = 256 << 10;
  if (FSealedSize >= kReservedJournalBytes && FSealedSize > Held)
    ReservePhysicalFileSpace(FHandle, Held, FSealedSize - Held);
}

bool TTableJournal::WritePieces() {
  const std::uint8_t* preamble = FBlocks.front().Bytes.get();
  // All in the journal's memory: one write. A journal cut short by a
  // stopped writer fails its length or its check and is only removed, as
  // its writer had not touched the tables yet; so does one whose pieces
  // took more than one write.
  if (FPieces.size() == 1)
    return WriteAllAt(FHandle, 0, preamble, kPreambleSize + FPieces.front().Count);
  std::vector<TWriteSlice> slices;
  slices.reserve(FPieces.size() + 1);
  slices.push_back({preamble, kPreambleSize});
  for (const TPiece& piece : FPieces) slices.push_back({piece.Bytes, piece.Count});
  std::int64_t offset = 0;
  return WriteSlices(FHandle, offset, slices);
}

bool TTableJournal::StreamPieces() {
  if (!StreamBuffer) StreamBuffer = std::make_unique_for_overwrite<std::uint8_t[]>(kStreamBytes);
  std::uint8_t* const buffer = StreamBuffer.get();
  std::vector<TWriteSlice> slices;
  std::int64_t offset = static_cast<std::int64_t>(kPreambleSize);
  std::uint32_t crc = 0;
  const auto write = [&] {
    if (!WriteSlices(FHandle, offset, slices)) return false;
    slices.clear();
    return true;
  };
  for (const TPiece& piece : FPieces) {
    if (piece.File == nullptr) {
      crc = Crc32Continue(crc, piece.Bytes, piece.Count);
      slices.push_back({piece.Bytes, piece.Count});
      continue;
    }
    for (std::size_t done = 0; done < piece.Count;) {
      // What waits to be written may point into the buffer: out with it
      // before the buffer takes the next stretch.
      if (!write()) return false;
      const std::size_t count = std::min(piece.Count - done, kStreamBytes);
      {
        TFileSectionLock section(*piece.File);
        piece.File->ReadOnDisk(piece.Offset + static_cast<std::int64_t>(done), static_cast<std::int32_t>(count),
                               buffer);
      }
      crc = Crc32Continue(crc, buffer, count);
      slices.push_back({buffer, count});
      done += count;
    }
  }
  if (!write()) return false;
  // The preamble last: a journal stopped before it fails its magic and is
  // only removed, as its writer had not touched the tables yet.
  std::uint8_t* preamble = FBlocks.front().Bytes.get();
  Put<std::uint32_t>(preamble + 12, crc);
  return WriteAllAt(FHandle, 0, preamble, kPreambleSize);
}

bool TTableJournal::Unseal() noexcept {
  // Clearing the magic is one write to the system's cache, where emptying
  // the file waits on the disk's journal after a flush.
  static constexpr std::uint8_t kUnsealed[sizeof kMagic] = {};
  return WritePhysicalFileAt(FHandle, 0, kUnsealed, sizeof kUnsealed) ==
         static_cast<std::int32_t>(sizeof kUnsealed);
}

void TTableJournal::CloseAndDelete() noexcept {
  if (FHandle == kInvalidFileHandle) return;
  // Unsealed before it is let go, so that nobody who opened it meanwhile
  // takes it for a writer's leftover; its name goes while still held, with
  // no second open.
  if (!Unseal()) TruncatePhysicalFileAt(FHandle, 0);
  DeleteHeldPhysicalFile(FFileName);
  ClosePhysicalFile(FHandle);
  FHandle = kInvalidFileHandle;
}

void TTableJournal::DeleteSpare() noexcept {
  DeleteHeldPhysicalFile(SpareJournalName(FFileName));
  ClosePhysicalFile(FHandle);
  FHandle = kInvalidFileHandle;
}

void TTableJournal::Remove() noexcept {
  // Unsealed first, as any journal let go; a spare that cannot be kept
  // goes as the journal does.
  if (FKeepsFile && FSpare != nullptr && FHandle != kInvalidFileHandle &&
      FSealedSize <= kSpareJournalBytes && Unseal() &&
      FSpare->Keep(FSynced, FHandle, FFileName, FSealedSize)) {
    FHandle = kInvalidFileHandle;
    return;
  }
  CloseAndDelete();
}

void RestoreJournalImages(const std::string& Folder, std::span<const std::uint8_t> Body,
                          const std::string& JournalName, std::span<TBufferedFile* const> Held) {
  TBodyReader reader(Body, Folder, JournalName);
  const std::uint32_t files = reader.Get<std::uint32_t>();
  for (std::uint32_t f = 0; f < files; ++f) {
    const std::uint16_t length = reader.Get<std::uint16_t>();
    const std::uint8_t* name = reader.Take(length);
    const std::string file_name(reinterpret_cast<const char*>(name), length);
    // A journal only ever names files of its own folder.
    CheckPlainFileName(file_name);
    const std::int64_t size = reader.Get<std::int64_t>();
    if (size < 0) reader.Fail();
    const auto held = std::find_if(Held.begin(), Held.end(), [&](TBufferedFile* File) {
      return File->IsOpen() && File->BaseFile() != nullptr && File->BaseFile()->SystemHandle() >= 0 &&
             BaseName(File->FileName()) == file_name;
    });
    TEngineFile opened;
    if (held == Held.end()) {
      opened.SetFileName(Folder + file_name);
      opened.OpenFile();
    }
    TEngineFile& file = held == Held.end() ? opened : **held;
    TFileSectionLock section(file);
    // Straight to the system: the held file's own writes would keep
    // copies of bytes its cache is about to drop.
    const TFileHandle handle = file.BaseFile() != nullptr ? file.BaseFile()->SystemHandle() : kInvalidFileHandle;
    const auto failed = [&] { RaiseJournalError(ROVIDA_WRITEERR, Folder, JournalName); };
    const std::uint32_t regions = reader.Get<std::uint32_t>();
    for (std::uint32_t r = 0; r < regions; ++r) {
      const std::int64_t offset = reader.Get<std::int64_t>();
      const std::uint32_t bytes = reader.Get<std::uint32_t>();
      const std::uint8_t* data = reader.Take(bytes);
      if (offset < 0 || offset + static_cast<std::int64_t>(bytes) > size) reader.Fail();
      if (handle != kInvalidFileHandle) {
        if (WritePhysicalFileAt(handle, offset, data, static_cast<std::int32_t>(bytes)) !=
            static_cast<std::int32_t>(bytes))
          failed();
        continue;
      }
      file.Seek(offset, kSeekFromStart);
      file.Write(data, static_cast<std::int32_t>(bytes));
    }
    if (handle != kInvalidFileHandle) {
      if (!TruncatePhysicalFileAt(handle, size) || !FlushPhysicalFile(handle)) failed();
      continue;
    }
    file.Seek(size, kSeekFromStart);
    file.Write(nullptr, 0);
    file.Flush();
  }
  if (!reader.AtEnd()) reader.Fail();
}

namespace {

// True when the journal was sealed; its body is then in Body.
bool ReadSealedJournal(TFileHandle Handle, std::vector<std::uint8_t>& Body) {
  const std::int64_t size = SeekPhysicalFile(Handle, 0, kSeekFromEnd);
  if (size < static_cast<std::int64_t>(kPreambleSize) || size > (std::int64_t{1} << 31))
    return false;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  if (ReadPhysicalFileAt(Handle, 0, bytes.data(), static_cast<std::int32_t>(size)) != size)
    return false;
  const bool md5 = std::memcmp(bytes.data(), kMD5Magic, 4) == 0;
  if (!md5 && std::memcmp(bytes.data(), kMagic, 4) != 0) return false;
  const std::size_t preamble = md5 ? kMD5PreambleSize : kPreambleSize;
  if (bytes.size() < preamble) return false;
  const std::uint64_t length = GetLittleEndian<std::uint64_t>(bytes.data() + 4);
  if (length != bytes.size() - preamble) return false;
  Body.assign(bytes.begin() + static_cast<std::ptrdiff_t>(preamble), bytes.end());
  if (!md5)
    return Crc32OfBuffer(Body.data(), Body.size()) ==
           GetLittleEndian<std::uint32_t>(bytes.data() + 12);
  std::uint8_t digest[16];
  MD5DigestToBytes(MD5DigestOfBuffer(Body.data(), Body.size()), digest);
  return std::memcmp(digest, bytes.data() + 12, 16) == 0;
}

}  // namespace

std::vector<std::uint8_t> TTableJournal::SealedBody() const {
  std::vector<std::uint8_t> body;
  // The view's bytes are the tables' new ones by now, and streamed ones
  // were never kept: such a journal is read back from its file.
  if (FHasViewPieces || FHasFilePieces) {
    if (FHandle == kInvalidFileHandle || !ReadSealedJournal(FHandle, body))
      RaiseJournalError(ROVIDA_READERR, FFolder, BaseName(FFileName));
    return body;
  }
  for (const TPiece& piece : FPieces) body.insert(body.end(), piece.Bytes, piece.Bytes + piece.Count);
  return body;
}

void TTableJournal::RollBack() {
  RestoreJournalImages(FFolder, SealedBody(), BaseName(FFileName), FFiles);
  CloseAndDelete();
}

void RecoverTableJournals(const std::string& Folder) {
  const auto ends_with = [](const std::string& Name, std::string_view Suffix) {
    return Name.size() >= Suffix.size() &&
           CompareShortText(std::string_view(Name).substr(Name.size() - Suffix.size()), Suffix) ==
               0;
  };
  const std::string spare_extension = std::string(kJournalExtension) + kSpareJournalSuffix;
  std::vector<std::string> names;
  // Journals and spares in one listing.
  ListPhysicalFiles(names, Folder + "*" + kJournalExtension + "*", true);
  for (const std::string& name : names) {
    const std::string path = Folder + name;
    if (!ends_with(name, kJournalExtension)) {
      // A spare's bytes are never a journal's; its live owner holds it.
      if (ends_with(name, spare_extension)) DeletePhysicalFile(path);
      continue;
    }
    // A live writer holds its journal exclusively.
    const TFileHandle handle = OpenPhysicalFile(path, false, true, false, false);
    if (handle == kInvalidFileHandle) continue;
    try {
      std::vector<std::uint8_t> body;
      if (ReadSealedJournal(handle, body)) RestoreJournalImages(Folder, body, name);
    } catch (...) {
      ClosePhysicalFile(handle);
      throw;
    }
    TruncatePhysicalFileAt(handle, 0);
    ClosePhysicalFile(handle);
    DeletePhysicalFile(path);
  }
}

}  // namespace rovida
