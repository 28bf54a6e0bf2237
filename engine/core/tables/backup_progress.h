// Progress of the file copies of backup and restore. The copy routines
// carry only a 32-bit client data value, so the directory and the name to
// report go in a per-thread scope around each copy; the copies run on the
// calling thread.
#pragma once

#include <cstdint>
#include <string>

namespace rovida {

class TBackupDirectory;

class TBackupProgressScope {
 public:
  // FileName is reported instead of the name the copy routine passes: a
  // restore copies into a temporary file.
  TBackupProgressScope(TBackupDirectory& Directory, std::string FileName);
  ~TBackupProgressScope();
  TBackupProgressScope(const TBackupProgressScope&) = delete;
  TBackupProgressScope& operator=(const TBackupProgressScope&) = delete;

 private:
  friend void BackupCopyProgress(std::int32_t, const std::string&, std::uint16_t);

  TBackupDirectory& FDirectory;
  std::string FFileName;
  TBackupProgressScope* FPrevious;
};

// The copy callback: passes the percent to the innermost scope's directory.
void BackupCopyProgress(std::int32_t ClientData, const std::string& FileName,
                        std::uint16_t Percent);

// The progress step of a table file copy: its name without path and
// extension followed by " (data)", " (indexes)" or " (BLOBs)" by its
// extension; false for any other extension.
bool SteppedProgressStep(const std::string& FileName, std::string& Step);

}  // namespace rovida
