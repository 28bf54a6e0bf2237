// The engine object: defaults of a fresh engine, the lock layout of
// Initialize, the signature digest, sessions and the server object.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstdint>
#include <string>

#include "engine/core/runtime/data_engine.h"

namespace rovida {
namespace {

// Checks the engine object through its public getters: the values a fresh engine reports, what
// Initialize and Reset change, and how sessions are listed and closed. Each test builds its own
// TDataEngine, so no setting or session passes from one test to the next. Tests with many values
// put actual and expected side by side in a table and loop over it, while the lock layout runs as
// a parameterised test, once for small and once for large files. Hex supports the signature test
// by writing a digest as 32 lowercase digits, high half of each byte first, so that it can be
// compared with a literal.
std::string Hex(const TMD5Digest& d) {
  std::uint8_t bytes[16];
  MD5DigestToBytes(d, bytes);
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (std::uint8_t b : bytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

TEST(DataEngine, FreshEngineDefaults) {
  TDataEngine e;
  EXPECT_FALSE(e.Initialized());
  EXPECT_FALSE(e.IsServer());
  EXPECT_FALSE(e.LargeFileSupport());
  EXPECT_EQ(e.LockFileName(), "rovida.lck");
  const struct {
    std::string actual;
    const char* expected;
  } texts[] = {
      {e.DataExtension(), ".dat"},        {e.IndexExtension(), ".idx"},
      {e.BlobExtension(), ".blb"},        {e.DataBackupExtension(), ".dbk"},
      {e.IndexBackupExtension(), ".ibk"}, {e.BlobBackupExtension(), ".bbk"},
      {e.DataUpgradeExtension(), ".dup"}, {e.IndexUpgradeExtension(), ".iup"},
      {e.BlobUpgradeExtension(), ".bup"}, {e.DataTempExtension(), ".dat"},
      {e.IndexTempExtension(), ".idx"},   {e.BlobTempExtension(), ".blb"},
  };
  for (const auto& t : texts) EXPECT_EQ(t.actual, t.expected);
  EXPECT_FALSE(e.TempTablesInDataDirectory());
  // Getters of different integer widths are widened to 64 bits to share one table. A failure
  // prints the zero-based row, so "row 7" is ReadLockWaitTime.
  const struct {
    std::int64_t actual, expected;
  } numbers[] = {
      {e.MaxDataBufferSize(), 32768},  {e.MaxDataBufferCount(), 8192},
      {e.MaxIndexBufferSize(), 65536}, {e.MaxIndexBufferCount(), 8192},
      {e.MaxBlobBufferSize(), 32768},  {e.MaxBlobBufferCount(), 8192},
      {e.FilterIndexThreshhold(), 1},  {e.ReadLockWaitTime(), 3},
      {e.ReadLockRetries(), 32768},    {e.WriteLockWaitTime(), 3},
      {e.WriteLockRetries(), 32768},   {e.TransLockWaitTime(), 3},
      {e.TransLockRetries(), 32768},   {e.MaxReadLockCount(), 100},
      {e.FunctionCount(), 0},
  };
  for (std::size_t i = 0; i < std::size(numbers); ++i)
    EXPECT_EQ(numbers[i].actual, numbers[i].expected) << "row " << i;
}

// Rows are filled by position, and seven neighbouring fields share one type, so a changed field
// order would compile and compare the wrong values.
struct LayoutCase {
  bool large;
  std::int64_t max_file_size, max_records, file_lock_byte, trans_lock_byte, read_lock_byte,
      record_lock_range, semaphore_lock_byte;
};

class DataEngineLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(DataEngineLayout, InitializeSetsLimitsAndLockBytes) {
  const LayoutCase& c = GetParam();
  TDataEngine e;
  // Large file support is chosen before Initialize, which fixes the limits and lock bytes checked
  // below.
  e.SetLargeFileSupport(c.large);
  e.Initialize("other.lck");
  EXPECT_TRUE(e.Initialized());
  EXPECT_EQ(e.LockFileName(), "other.lck");
  EXPECT_EQ(e.MaximumFileSize(), c.max_file_size);
  EXPECT_EQ(e.MaximumNumRecords(), c.max_records);
  EXPECT_EQ(e.FileLockByte(), c.file_lock_byte);
  // Record locks start at the same byte as the file lock, so one expected field serves both.
  EXPECT_EQ(e.RecordLockByte(), c.file_lock_byte);
  EXPECT_EQ(e.FileLockRange(), 65535);
  EXPECT_EQ(e.TransLockRange(), 4096);
  EXPECT_EQ(e.ReadLockRange(), 65535);
  EXPECT_EQ(e.WriteLockRange(), 65535);
  // 268431360 equals 65535 * 4096, the read lock range times the transaction lock range.
  EXPECT_EQ(e.TransWriteLockRange(), 268431360);
  EXPECT_EQ(e.RecordLockRange(), c.record_lock_range);
  EXPECT_EQ(e.TransLockByte(), c.trans_lock_byte);
  EXPECT_EQ(e.ReadLockByte(), c.read_lock_byte);
  EXPECT_EQ(e.WriteLockByte(), c.read_lock_byte);
  EXPECT_EQ(e.TransWriteLockByte(), c.read_lock_byte);
  EXPECT_EQ(e.SemaphoreLockByte(), c.semaphore_lock_byte);
  EXPECT_EQ(e.SemaphoreLockRange(), 1024);
}

// The regions sit below each other: 0xFFFFFFFF - 65535 = 0xFFFF0000 for the transaction byte, and
// 4096 less gives 0xFFFEF000 for the read byte. The semaphore byte is the file lock byte less the
// record range: 4294967295 - 200000000 = 4094967295. The large row follows the same sums from
// 0x7FFFFFFFFFFFFFFF.
INSTANTIATE_TEST_SUITE_P(
    SmallAndLarge, DataEngineLayout,
    ::testing::Values(LayoutCase{false, 4'000'000'000, 200'000'000, 0xFFFFFFFF, 0xFFFF0000,
                                 0xFFFEF000, 200'000'000, 4'094'967'295},
                      LayoutCase{true, 128'000'000'000, 1'000'000'000, 0x7FFFFFFFFFFFFFFF,
                                 0x7FFFFFFFFFFF0000, 0x7FFFFFFFFFFEF000, 1'000'000'000,
                                 0x7FFFFFFFC46535FF}));

TEST(DataEngine, ResetClearsInitializedAndKeepsSettings) {
  TDataEngine e;
  // 4096 differs from the default of 32768, so a Reset that restored defaults would show.
  e.SetMaxDataBufferSize(4096);
  e.Initialize("rovida.lck");
  e.Reset();
  EXPECT_FALSE(e.Initialized());
  EXPECT_EQ(e.MaxDataBufferSize(), 4096);
}

// Key ranges of a table follow its locale's character map, so an engine
// started by itself knows its locales.
TEST(DataEngine, InitializeFillsTheLocaleList) {
  TDataEngine e;
  ASSERT_TRUE(e.LocaleList().empty());
  e.Initialize("rovida.lck");
  EXPECT_FALSE(e.LocaleList().empty());
  const TLocaleCharMap& br = *e.GetLocaleCharMap(1046);
  // Compares places in the map, not byte values: 0xE1 is 225 and 'b' is 98, so a map in plain byte
  // order would fail here.
  EXPECT_LT(std::find(br.begin(), br.end(), 0xE1) - br.begin(),
            std::find(br.begin(), br.end(), 'b') - br.begin());
}

TEST(DataEngine, SignatureDigestFollowsTheSignature) {
  TDataEngine e;
  EXPECT_EQ(e.Signature(), "ROVIDA4.29");
  EXPECT_EQ(Hex(e.SignatureDigest()), "6b4901f5f2fd255a349f9bf6a5a13932");
  // A new signature must give a new digest; one kept from the first call would fail the next
  // check.
  e.SetSignature("Balcora");
  EXPECT_EQ(Hex(e.SignatureDigest()), "a55a21e2a03557d064fd937286537a96");
}

TEST(DataEngine, SessionsStartWithDefaultsAndCloseOnce) {
  TDataEngine e;
  TDataSession& a = e.StartDataSession();
  TDataSession& b = e.StartDataSession();
  EXPECT_EQ(e.DataSessionCount(), 2u);
  EXPECT_EQ(&a.Engine(), &e);
  EXPECT_EQ(a.LockRetries(), 15);
  EXPECT_EQ(a.LockWait(), 100);
  EXPECT_EQ(a.LockProtocol(), 0);
  EXPECT_FALSE(a.StrictChangeDetection());
  EXPECT_FALSE(a.ForceBufferFlush());
  e.CloseDataSession(&a);
  EXPECT_EQ(e.DataSessionCount(), 1u);
  TDataSession* stale = &a;
  e.CloseDataSession(stale);  // no longer listed: ignored
  e.CloseDataSession(nullptr);
  EXPECT_EQ(e.DataSessionCount(), 1u);
  e.CloseDataSession(&b);
  EXPECT_EQ(e.DataSessionCount(), 0u);
}

TEST(DataSession, ProgressPercentAndPrivateDirectory) {
  TDataEngine e;
  TDataSession& s = e.StartDataSession();
  const struct {
    std::uint8_t progress;
    std::int16_t percent;
  } rows[] = {{0, 100}, {1, 100}, {4, 25}, {3, 33}, {100, 1}, {200, 1}};
  for (const auto& r : rows) {
    s.SetProgress(r.progress);
    EXPECT_EQ(s.ProgressPercent(), r.percent) << int(r.progress);
  }
  const std::string current = s.PrivateDirectory();
  // Stops the test on an empty string, because back() on one is undefined.
  ASSERT_FALSE(current.empty());
  EXPECT_EQ(current.back(), '/');
  s.SetPrivateDirectory("/tmp/private/");
  EXPECT_EQ(s.PrivateDirectory(), "/tmp/private/");
}

}  // namespace
}  // namespace rovida
