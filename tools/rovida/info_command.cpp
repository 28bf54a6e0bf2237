// rovida info [--large]: the engine version, the defaults of a fresh engine
// and the lock layout after Initialize, one "name: value" a line.
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/core/runtime/data_engine.h"
#include "engine/core/base/engine_version.h"
#include "tools/rovida/commands.h"

namespace rovida_tool {

namespace {

void Line(const char* name, const std::string& value) {
  std::printf("%s: %s\n", name, value.c_str());
}

void Line(const char* name, long long value) { std::printf("%s: %lld\n", name, value); }

}  // namespace

int RunInfo(TCommandArgs args) {
  bool large = false;
  for (const char* arg : args) {
    if (std::string_view(arg) == "--large") {
      large = true;
    } else {
      std::fprintf(stderr, "usage: rovida info [--large]\n");
      return 2;
    }
  }
  rovida::TDataEngine engine;
  engine.SetLargeFileSupport(large);
  engine.Initialize("rovida.lck");

  Line("EngineVersion", rovida::kEngineVersionText);
  Line("Signature", engine.Signature());
  Line("SignatureDigest", rovida::MD5DigestToHex(engine.SignatureDigest()));
  Line("LockFileName", engine.LockFileName());
  Line("DataExtension", engine.DataExtension());
  Line("IndexExtension", engine.IndexExtension());
  Line("BlobExtension", engine.BlobExtension());
  Line("DataBackupExtension", engine.DataBackupExtension());
  Line("IndexBackupExtension", engine.IndexBackupExtension());
  Line("BlobBackupExtension", engine.BlobBackupExtension());
  Line("DataUpgradeExtension", engine.DataUpgradeExtension());
  Line("IndexUpgradeExtension", engine.IndexUpgradeExtension());
  Line("BlobUpgradeExtension", engine.BlobUpgradeExtension());
  Line("DataTempExtension", engine.DataTempExtension());
  Line("IndexTempExtension", engine.IndexTempExtension());
  Line("BlobTempExtension", engine.BlobTempExtension());
  Line("TempTablesInDataDirectory", engine.TempTablesInDataDirectory() ? "true" : "false");
  Line("MaxDataBufferSize", engine.MaxDataBufferSize());
  Line("MaxDataBufferCount", engine.MaxDataBufferCount());
  Line("MaxIndexBufferSize", engine.MaxIndexBufferSize());
  Line("MaxIndexBufferCount", engine.MaxIndexBufferCount());
  Line("MaxBlobBufferSize", engine.MaxBlobBufferSize());
  Line("MaxBlobBufferCount", engine.MaxBlobBufferCount());
  Line("FilterIndexThreshhold", engine.FilterIndexThreshhold());
  Line("ReadLockWaitTime", engine.ReadLockWaitTime());
  Line("ReadLockRetries", engine.ReadLockRetries());
  Line("WriteLockWaitTime", engine.WriteLockWaitTime());
  Line("WriteLockRetries", engine.WriteLockRetries());
  Line("TransLockWaitTime", engine.TransLockWaitTime());
  Line("TransLockRetries", engine.TransLockRetries());
  Line("MaxReadLockCount", engine.MaxReadLockCount());
  Line("LargeFileSupport", large ? "true" : "false");
  Line("MaximumFileSize", engine.MaximumFileSize());
  Line("MaximumNumRecords", engine.MaximumNumRecords());
  Line("FileLockByte", engine.FileLockByte());
  Line("RecordLockByte", engine.RecordLockByte());
  Line("FileLockRange", engine.FileLockRange());
  Line("TransLockRange", engine.TransLockRange());
  Line("ReadLockRange", engine.ReadLockRange());
  Line("WriteLockRange", engine.WriteLockRange());
  Line("TransWriteLockRange", engine.TransWriteLockRange());
  Line("RecordLockRange", engine.RecordLockRange());
  Line("TransLockByte", engine.TransLockByte());
  Line("ReadLockByte", engine.ReadLockByte());
  Line("WriteLockByte", engine.WriteLockByte());
  Line("TransWriteLockByte", engine.TransWriteLockByte());
  Line("SemaphoreLockByte", engine.SemaphoreLockByte());
  Line("SemaphoreLockRange", engine.SemaphoreLockRange());
  return 0;
}

}  // namespace rovida_tool
