// Records per second through a data file's cache: one million records
// appended and flushed, then read back in order.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/runtime/data_engine.h"
#include "engine/core/storage/data_file.h"
#include "engine/core/runtime/file_registry.h"
#include "tests/support/data_engine_start.h"

namespace {

using namespace rovida;

class TBenchTable : public TTableFileOwner {
 public:
  std::string TableName() const override { return "bench"; }
  std::string ProperDataDirectoryName() const override { return "memory"; }
  bool InTransaction() const override { return false; }
  bool WrittenTo() const override { return true; }
  void SetWrittenTo() override {}
  bool ForceBufferFlush() const override { return false; }
  bool StrictChangeDetection() const override { return false; }
  bool ChangedOnCacheMiss(TDataCursor*) override { return false; }
  std::int32_t BlobBlockSize() const override { return 512; }
  bool Encrypted() const override { return false; }
  void Encrypt(void*, std::int32_t) const override {}
  void Decrypt(void*, std::int32_t) const override {}
  void VerifyDigest(const std::array<std::uint8_t, 16>&) override {}
  std::int32_t ReadAheadRecords(TDataCursor*, int) override { return 64; }
  std::int32_t LimitReadAhead(TDataCursor*, std::int32_t Limit) override { return Limit; }
  void DoLog(TDataCursor*, const std::string&) override {}
};

constexpr std::int32_t kRecords = 1000000;

std::vector<TFieldDefinition> Fields() {
  TFieldDefinition code;
  code.FieldNum = 1;
  code.FieldName = "Code";
  code.DataType = kDataTypeInteger;
  code.Offset = 25;
  CalculateFieldDataSize(code);
  TFieldDefinition name;
  name.FieldNum = 2;
  name.FieldName = "Name";
  name.DataType = kDataTypeString;
  name.Length = 40;
  name.Offset = 30;
  CalculateFieldDataSize(name);
  return {code, name};
}

void BM_AppendAndReadRecords(benchmark::State& state) {
  test_support::StartedDataEngine({.Locales = false});
  TBenchTable table;
  const std::string name = "bench_records.dat";
  std::int64_t total = 0;
  for (auto _ : state) {
    {
      TDataFile file(table);
      file.SetInMemory(true);
      file.SetFileName(name);
      file.CreateFile();
      file.SetFieldDefinitions(Fields());
      file.WriteHeader(true);
      file.WriteFieldDefinitions();
      file.InitializeBuffers();
      for (std::int32_t n = 1; n <= kRecords; ++n) {
        TBuffer* buffer = nullptr;
        file.GetBuffer(nullptr, 0, n, false, kReadDirectionNone, buffer);
        auto* record = static_cast<TRecord*>(buffer);
        record->SetOriginalNumber(n);
        record->SetID(file.GetNextRecordID());
        file.IncRecordCount();
        file.PutBuffer(buffer);
      }
      file.FlushBuffers(false);
      file.WriteHeader(false);
      file.FreeBuffers();
      std::int64_t sum = 0;
      for (std::int32_t n = 1; n <= kRecords; ++n) {
        TBuffer* buffer = nullptr;
        file.GetBuffer(nullptr, 0, n, true, kReadDirectionForward, buffer);
        sum += static_cast<TRecord*>(buffer)->ID();
        file.PutBuffer(buffer);
      }
      benchmark::DoNotOptimize(sum);
    }
    GetFileRegistry().DeleteFile(name, true);
    total += 2 * static_cast<std::int64_t>(kRecords);
  }
  state.counters["records/s"] = benchmark::Counter(static_cast<double>(total), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AppendAndReadRecords)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
