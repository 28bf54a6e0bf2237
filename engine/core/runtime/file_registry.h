// TFileRegistry: the engine's registry of the files open in the process, on
// disk and in memory, one shared file object per name, and the whole-file
// copies (plain or compressed) between them. Results are handles or 0 for
// success, negated engine codes otherwise; only the copies raise.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/os/base_file.h"
#include "engine/core/os/os_sync.h"

namespace rovida {

class TDataEngine;

// Progress of a copy: the caller's client data, the file's name and the
// percent done.
using pCopyFileCallback = void (*)(std::int32_t ClientData, const std::string& FileName,
                                   std::uint16_t Percent);

// Source bytes behind one chunk of a compressed copy, and the largest
// stored chunk a reader accepts.
inline constexpr std::int32_t kCopyChunkSize = 65536;
inline constexpr std::int32_t kMaxStoredChunkSize = 131072;

class TFileRegistry {
 public:
  explicit TFileRegistry(TDataEngine& Owner);
  ~TFileRegistry();
  TFileRegistry(const TFileRegistry&) = delete;
  TFileRegistry& operator=(const TFileRegistry&) = delete;

  // Binary search by trimmed, case-insensitive name; the caller holds the
  // registry's section. IndexPos is the entry or the insertion point.
  bool FindFile(const std::string& Value, bool IsMemory, std::int32_t& IndexPos) const;
  bool FileExists(const std::string& Value, bool IsMemory, bool IsHidden);
  void GetFileNames(bool IsMemory, const std::string& DirMask, bool IncludeExtensions,
                    std::vector<std::string>& List);
  std::string GetTempFileName(const std::string& TempDirectory, const std::string& Extension,
                              bool IsMemory, bool IsHidden);

  std::int32_t CreateFile(const std::string& Value, bool IsMemory, TBaseFile*& NewFile,
                          bool IsTemporary, bool IsHidden);
  std::int32_t OpenFile(const std::string& Value, bool IsMemory, TBaseFile*& NewFile,
                        bool& IsMarkedReadOnly, bool& IsReadOnly, bool IsExclusive,
                        bool IsTemporary, bool IsHidden);
  std::int32_t CloseFile(TBaseFile* ExistingFile, bool IsMemory, std::int32_t FileHandle);
  std::int32_t RenameFile(const std::string& Value, bool IsMemory, const std::string& NewName);
  // Renames an in-memory file that its one user holds open: nothing
  // changes (access denied) when another file has the name or another
  // user has the file open.
  std::int32_t RenameOpenMemoryFile(TBaseFile& File, const std::string& NewName);
  std::int32_t DeleteFile(const std::string& Value, bool IsMemory);

  // Compression 0 is a plain copy, 1 to 9 a compressed one.
  std::int32_t CopyToFile(TBaseFile& FromFile, std::int32_t FromHandle, bool ToIsMemory,
                          const std::string& ToName, std::uint8_t Compression,
                          std::int32_t ClientData, pCopyFileCallback CopyFileCallback,
                          std::int16_t ProgressPercent);
  std::int32_t CopyFromFile(TBaseFile& ToFile, std::int32_t ToHandle, bool FromIsMemory,
                            const std::string& FromName, std::int32_t ClientData,
                            pCopyFileCallback CopyFileCallback, std::int16_t ProgressPercent);
  std::int32_t CopyToHandle(TBaseFile& FromFile, std::int32_t FromHandle, TBaseFile& ToFile,
                            std::int32_t ToHandle, std::uint8_t Compression,
                            std::int32_t ClientData, pCopyFileCallback CopyFileCallback,
                            std::int16_t ProgressPercent);
  std::int32_t CopyFromHandle(TBaseFile& ToFile, std::int32_t ToHandle, TBaseFile& FromFile,
                              std::int32_t FromHandle, std::int64_t TotalBytes,
                              std::int32_t ClientData, pCopyFileCallback CopyFileCallback,
                              std::int16_t ProgressPercent);
  std::int32_t SkipFromHandle(TBaseFile& FromFile, std::int32_t FromHandle,
                              std::int64_t TotalBytes);

  // Frees every file object, last first: in-memory files are gone.
  void Reset();

 private:
  using TFileList = std::vector<std::unique_ptr<TBaseFile>>;

  TFileList& List(bool IsMemory) { return IsMemory ? FMemoryFileList : FPhysicalFileList; }
  const TFileList& List(bool IsMemory) const {
    return IsMemory ? FMemoryFileList : FPhysicalFileList;
  }
  TCriticalSection& Section(bool IsMemory) {
    return IsMemory ? FMemoryFileListSection : FPhysicalFileListSection;
  }
  // The entry's position, -1 when the object is not registered.
  std::int32_t IndexOf(const TBaseFile* File, bool IsMemory) const;
  std::unique_ptr<TBaseFile> NewFileObject(bool IsMemory);

  TDataEngine& FOwner;
  TFileList FPhysicalFileList;
  TCriticalSection FPhysicalFileListSection;
  TFileList FMemoryFileList;
  TCriticalSection FMemoryFileListSection;
};

// The registry of the process's engine.
TFileRegistry& GetFileRegistry();

}  // namespace rovida
