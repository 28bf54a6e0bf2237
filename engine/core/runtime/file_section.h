// Holds an engine file's section for one seek and its reads or writes, so
// they are one step for every opener of the shared file.
#pragma once

#include "engine/core/runtime/engine_file.h"

namespace rovida {

class TFileSectionLock {
 public:
  explicit TFileSectionLock(TEngineFile& File) : FFile(File) { FFile.LockFile(); }
  ~TFileSectionLock() { FFile.UnlockFile(); }
  TFileSectionLock(const TFileSectionLock&) = delete;
  TFileSectionLock& operator=(const TFileSectionLock&) = delete;

 private:
  TEngineFile& FFile;
};

}  // namespace rovida
