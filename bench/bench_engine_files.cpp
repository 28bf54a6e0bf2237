// One million blocks written and read through the buffer cache, beside the
// raw bandwidth of plain pwrite/pread of the same bytes on the same disk.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/storage/buffered_file.h"
#include "engine/core/base/engine_error.h"
#include "engine/core/base/error_codes.h"

namespace {

using namespace rovida;

constexpr std::int32_t kBlocks = 1000000;
constexpr std::int32_t kBlockSize = 64;
constexpr std::int32_t kHeaderSize = 16;

class TBenchTable : public TBufferedFileOwner {
 public:
  std::string TableName() const override { return "bench"; }
  std::string ProperDataDirectoryName() const override { return ""; }
  bool InTransaction() const override { return false; }
  bool WrittenTo() const override { return Written; }
  void SetWrittenTo() override { Written = true; }
  bool ForceBufferFlush() const override { return false; }
  bool StrictChangeDetection() const override { return true; }
  bool ChangedOnCacheMiss(TDataCursor*) override { return false; }
  bool Written = false;
};

// Fixed-size blocks after a 16-byte header holding the block count.
class TBenchFile : public TBufferedFile {
 public:
  using TBufferedFile::TBufferedFile;
  std::unique_ptr<TBuffer> CreateBuffer() override { return std::make_unique<TBuffer>(*this); }
  [[noreturn]] void RaiseBuffersCorrupt() override { RaiseError(ROVIDA_FILECORRUPT); }
  void CheckFileLimits() override {}
  void IncEndingNumber() override { ++NextEnding; }
  std::int32_t GetMaxBufferCount() override {
    return ComputeMaxBufferCount(1 << 20, 8192, kBlockSize, sizeof(TBuffer));
  }
  std::int32_t GetReadAheadBufferCount() override { return GetMaxBufferCount() / 2; }
  std::int32_t IOBlockSize() const override { return kBlockSize; }
  std::int32_t BufferSize() const override { return kBlockSize; }
  std::int32_t HeaderSize() const override { return kHeaderSize; }
  std::int32_t IOBlocksUsed() const override { return NextEnding - 1; }
  std::int32_t LastUpdateStamp() const override { return 0; }
  std::int32_t BufferExpand() const override { return 64; }
  std::int32_t GetReadAheadCount(TDataCursor*, int) override { return 256; }
  void ReadHeader() override {}
  bool WriteHeader(bool) override { return false; }
  void UpdateHeaderStamp() override {}
  void CheckHeader() override {}
  bool RepairHeader(TDataCursor*, bool) override { return true; }
  bool CheckForChanges() override { return false; }
  std::int32_t NextEnding = 1;
};

std::string BenchPath(const char* name) {
  return (std::filesystem::temp_directory_path() / name).string();
}

void WriteThroughCache(const std::string& path) {
  TBenchTable table;
  TBenchFile file(table);
  file.SetFileName(path);
  file.CreateFile();
  file.InitializeBuffers();
  std::uint8_t block[kBlockSize];
  for (std::int32_t n = 1; n <= kBlocks; ++n) {
    TBuffer* buffer = nullptr;
    file.GetBuffer(nullptr, 0, n, false, kReadDirectionNone, buffer);
    std::memset(block, n & 0xFF, sizeof block);
    buffer->CopyBuffer(block);
    file.PutBuffer(buffer);
  }
  file.FlushBuffers(true);
}

void BM_CacheWriteBlocks(benchmark::State& state) {
  const std::string path = BenchPath("balcora-bench-cache.blk");
  for (auto _ : state) {
    std::filesystem::remove(path);
    WriteThroughCache(path);
  }
  state.counters["blocks/s"] =
      benchmark::Counter(static_cast<double>(kBlocks) * state.iterations(), benchmark::Counter::kIsRate);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kBlocks) * kBlockSize);
}
BENCHMARK(BM_CacheWriteBlocks)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CacheReadBlocks(benchmark::State& state) {
  const std::string path = BenchPath("balcora-bench-cache.blk");
  std::filesystem::remove(path);
  WriteThroughCache(path);
  const bool read_ahead = state.range(0) != 0;
  for (auto _ : state) {
    TBenchTable table;
    TBenchFile file(table);
    file.SetFileName(path);
    file.OpenFile();
    file.NextEnding = kBlocks + 1;
    file.InitializeBuffers();
    std::uint64_t sum = 0;
    for (std::int32_t n = 1; n <= kBlocks; ++n) {
      TBuffer* buffer = nullptr;
      file.GetBuffer(nullptr, 0, n, read_ahead, kReadDirectionForward, buffer);
      sum += buffer->Buffer()[0];
      file.PutBuffer(buffer);
    }
    benchmark::DoNotOptimize(sum);
    state.counters["reads"] = file.Reads();
  }
  state.counters["blocks/s"] =
      benchmark::Counter(static_cast<double>(kBlocks) * state.iterations(), benchmark::Counter::kIsRate);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kBlocks) * kBlockSize);
}
BENCHMARK(BM_CacheReadBlocks)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);

// Raw bandwidth: the same bytes with pwrite/pread, one call per Chunk blocks.
void BM_RawWriteBlocks(benchmark::State& state) {
  const std::string path = BenchPath("balcora-bench-raw.blk");
  const auto chunk = static_cast<std::int32_t>(state.range(0));
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(chunk) * kBlockSize, 0x5A);
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    for (std::int32_t n = 0; n < kBlocks; n += chunk)
      benchmark::DoNotOptimize(::pwrite(fd, bytes.data(), bytes.size(),
                                        kHeaderSize + static_cast<off_t>(n) * kBlockSize));
    ::close(fd);
  }
  state.counters["blocks/s"] =
      benchmark::Counter(static_cast<double>(kBlocks) * state.iterations(), benchmark::Counter::kIsRate);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kBlocks) * kBlockSize);
}
BENCHMARK(BM_RawWriteBlocks)->Arg(1)->Arg(1024)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RawReadBlocks(benchmark::State& state) {
  const std::string path = BenchPath("balcora-bench-raw.blk");
  const auto chunk = static_cast<std::int32_t>(state.range(0));
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(chunk) * kBlockSize);
  {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    std::vector<std::uint8_t> all(static_cast<std::size_t>(kBlocks) * kBlockSize + kHeaderSize, 1);
    benchmark::DoNotOptimize(::pwrite(fd, all.data(), all.size(), 0));
    ::close(fd);
  }
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    for (std::int32_t n = 0; n < kBlocks; n += chunk)
      benchmark::DoNotOptimize(::pread(fd, bytes.data(), bytes.size(),
                                       kHeaderSize + static_cast<off_t>(n) * kBlockSize));
    ::close(fd);
  }
  state.counters["blocks/s"] =
      benchmark::Counter(static_cast<double>(kBlocks) * state.iterations(), benchmark::Counter::kIsRate);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kBlocks) * kBlockSize);
}
BENCHMARK(BM_RawReadBlocks)->Arg(1)->Arg(1024)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
