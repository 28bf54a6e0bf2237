// Options of the cursor's longer table operations, named where a call
// would otherwise pass a row of bare booleans. Every option is off unless
// set: AddSecondaryIndex(Definition, {.SuppressKeyViolation = true}).
#pragma once

namespace rovida {

// Building an added index over the records the table already holds.
struct TIndexBuildOptions {
  // A record whose key repeats a unique key is dropped through the
  // data-lost callback instead of failing the whole build.
  bool SuppressKeyViolation = false;
  // Only a server relays these callbacks; a local cursor calls its own.
  bool SendProgress = false;
  bool SendDataLost = false;
};

// Verifying or repairing a table.
struct TRepairOptions {
  // Check and report only; nothing is changed.
  bool VerifyOnly = false;
  // BLOB blocks whose signature does not match their record are taken back.
  bool FixBlobSignatures = false;
  bool SendProgress = false;
  bool SendLog = false;
  // Every index is rebuilt, whether it checked out or not.
  bool ForceIndexRebuild = false;
  // Deleted records still whole in the data file come back (repair only).
  bool RecoverDeletedRecords = false;
};

// Altering a table's structure.
struct TAlterOptions {
  // The old files are not kept under the backup extensions.
  bool SuppressBackups = false;
  bool SendProgress = false;
  bool SendDataLost = false;
};

}  // namespace rovida
