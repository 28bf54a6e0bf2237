// Throughput of the digest, the built-in cipher and compression.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "engine/core/crypto/engine_crypto.h"
#include "engine/core/crypto/md5.h"

namespace {

std::vector<std::uint8_t> SampleBytes(std::size_t n) {
  // Text-like bytes: compressible, as BLOBs and records usually are.
  std::mt19937 gen(1);
  std::vector<std::uint8_t> bytes(n);
  for (auto& b : bytes) b = static_cast<std::uint8_t>('a' + gen() % 12);
  return bytes;
}

void BM_MD5(benchmark::State& state) {
  const auto data = SampleBytes(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(rovida::MD5DigestOfBuffer(data.data(), data.size()));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MD5)->Arg(64)->Arg(4096)->Arg(1 << 20);

void BM_Encrypt(benchmark::State& state) {
  rovida::TEngineCrypto engine;
  rovida::TEngineBuffer cipher;
  std::int32_t bytes = 0;
  const std::uint8_t key[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  engine.CryptoInit(key, 16, cipher, bytes);
  auto data = SampleBytes(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    engine.Encrypt(cipher.get(), data.data(), static_cast<std::int32_t>(data.size()));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Encrypt)->Arg(4096)->Arg(1 << 20);

void BM_CryptoInit(benchmark::State& state) {
  rovida::TEngineCrypto engine;
  const std::uint8_t key[16] = {};
  for (auto _ : state) {
    rovida::TEngineBuffer cipher;
    std::int32_t bytes = 0;
    engine.CryptoInit(key, 16, cipher, bytes);
    benchmark::DoNotOptimize(cipher.get());
  }
}
BENCHMARK(BM_CryptoInit);

void BM_Compress(benchmark::State& state) {
  rovida::TEngineCrypto engine;
  const auto data = SampleBytes(1 << 20);
  const auto level = static_cast<std::uint8_t>(state.range(0));
  for (auto _ : state) {
    rovida::TEngineBuffer out;
    std::int32_t outBytes = 0;
    engine.Compress(data.data(), static_cast<std::int32_t>(data.size()), level, out, outBytes);
    benchmark::DoNotOptimize(out.get());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(data.size()));
}
BENCHMARK(BM_Compress)->Arg(1)->Arg(6)->Arg(9);

void BM_Decompress(benchmark::State& state) {
  rovida::TEngineCrypto engine;
  const auto data = SampleBytes(1 << 20);
  rovida::TEngineBuffer packed;
  std::int32_t packedBytes = 0;
  engine.Compress(data.data(), static_cast<std::int32_t>(data.size()), 6, packed, packedBytes);
  for (auto _ : state) {
    rovida::TEngineBuffer out;
    std::int32_t outBytes = 0;
    engine.Decompress(packed.get(), packedBytes, out, outBytes);
    benchmark::DoNotOptimize(out.get());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(data.size()));
}
BENCHMARK(BM_Decompress);

}  // namespace

BENCHMARK_MAIN();
