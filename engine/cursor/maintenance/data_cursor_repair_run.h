// The working state of one table verification or repair, and the texts
// its log lines are built from. Shared by the repair and verify files only.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/cursor/data_cursor.h"

namespace rovida {

inline constexpr std::int32_t kRepairMaxInt = std::numeric_limits<std::int32_t>::max();
// Log lines are short texts.
inline constexpr std::size_t kMaxRepairLogLine = 255;

struct TDataCursor::TRepairRun {
  bool VerifyOnly = true;
  bool FixBlobSignatures = false;
  bool ForceIndexRebuild = false;
  bool RecoverDeletedRecords = false;

  // The result: no fault found (in repair mode: none had to be fixed).
  bool Valid = true;
  // The indexes still match the records.
  bool IndexesValid = true;
  std::int32_t LiveCount = 0;
  std::int32_t LargestRecordID = 0;
  std::int32_t LargestAutoInc = 0;
  // Verification numbers bad records in memory only, from its own copy
  // of the header's LastRecordID.
  std::int32_t NextRecordID = 0;
  // Repair renumbers records only after the pass, when the largest ID of
  // the whole table is known: these slots wait for a new ID.
  std::vector<std::int32_t> NewIDSlots;
  // The header's LastRecordID had to be raised past the IDs in the table.
  bool LastRecordIDRaised = false;
  // The last percentage reported in the current progress step.
  std::int32_t LastPercent = 0;

  const char* Mode() const noexcept { return VerifyOnly ? "Verification" : "Repair"; }
  const char* Doing() const noexcept { return VerifyOnly ? "Verifying" : "Repairing"; }
  // Appended to a line when repair mended what it reports.
  std::string Fixed() const { return VerifyOnly ? "" : ", error fixed"; }
};

// " for physical record # N (logical record ID of I)"
inline std::string RepairRecordText(std::int32_t RecordNumber, std::int32_t RecordID) {
  return " for physical record # " + std::to_string(RecordNumber) + " (logical record ID of " +
         std::to_string(RecordID) + ")";
}

// The line of a failure while one slot was handled.
inline std::string RepairUnexpectedText(bool VerifyOnly, const std::string& Message,
                                        std::int32_t RecordNumber, std::int32_t RecordID) {
  const std::string during = VerifyOnly ? "verification" : "repair";
  return "Unexpected error '" + Message + "'" + " during " + during + RepairRecordText(RecordNumber, RecordID) +
         ", " + "continuing with " + during;
}

}  // namespace rovida
