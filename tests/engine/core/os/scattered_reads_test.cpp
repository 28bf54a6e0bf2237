#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/os/os_files.h"
#include "engine/core/os/scattered_reads.h"
#include "tests/support/temp_folder.h"

namespace rovida {
namespace {

constexpr std::int32_t kFileBytes = 100000;

std::uint8_t ByteAt(std::int64_t Offset, std::uint8_t Salt) {
  return static_cast<std::uint8_t>((Offset * 131 + Offset / 251 + Salt) & 0xFF);
}

class ScatteredReads : public ::testing::Test {
 protected:
  void SetUp() override {
    Temp.emplace();
    Handle = CreatePhysicalFile(Temp->Text() + "/pieces.dat", false, false);
    ASSERT_GT(Handle, 0);
    Fill(0);
  }
  void TearDown() override {
    if (Handle > 0) ClosePhysicalFile(Handle);
    Temp.reset();
  }
  void Fill(std::uint8_t Salt) {
    std::vector<std::uint8_t> bytes(kFileBytes);
    for (std::int32_t i = 0; i < kFileBytes; ++i) bytes[static_cast<std::size_t>(i)] = ByteAt(i, Salt);
    ASSERT_EQ(WritePhysicalFileAt(Handle, 0, bytes.data(), kFileBytes), kFileBytes);
  }

  // Pieces at scattered offsets, some overlapping, the last ones at and
  // past the end of the file; more than one batch.
  static std::vector<std::pair<std::int64_t, std::int32_t>> Places() {
    std::vector<std::pair<std::int64_t, std::int32_t>> places;
    for (std::int64_t i = 0; i < 150; ++i) places.emplace_back((i * 7919) % (kFileBytes - 400), 1 + (i * 37) % 300);
    places.emplace_back(kFileBytes - 50, 72);  // short: 50 bytes
    places.emplace_back(kFileBytes, 72);       // at the end: nothing
    places.emplace_back(kFileBytes + 1000, 72);
    places.emplace_back(0, 72);
    return places;
  }

  // Reads Places() in one call and checks every piece against the file's
  // bytes (Salt) as a read call of its own answers them.
  void ExpectPiecesRead(std::uint8_t Salt) {
    const auto places = Places();
    std::vector<std::vector<std::uint8_t>> targets;
    std::vector<TReadSlice> slices;
    for (const auto& [offset, count] : places) targets.emplace_back(static_cast<std::size_t>(count), 0xEE);
    for (std::size_t i = 0; i < places.size(); ++i)
      slices.push_back({places[i].first, targets[i].data(), places[i].second, 0});
    ASSERT_TRUE(ReadPhysicalFileSlices(Handle, slices.data(), slices.size()));
    for (std::size_t i = 0; i < places.size(); ++i) {
      const auto [offset, count] = places[i];
      std::vector<std::uint8_t> alone(static_cast<std::size_t>(count), 0xEE);
      const std::int32_t got = ReadPhysicalFileAt(Handle, offset, alone.data(), count);
      ASSERT_EQ(slices[i].Got, got) << "piece " << i;
      EXPECT_EQ(targets[i], alone) << "piece " << i;
      const std::int32_t expected = static_cast<std::int32_t>(
          std::clamp<std::int64_t>(kFileBytes - offset, 0, count));
      ASSERT_EQ(got, expected) << "piece " << i;
      for (std::int32_t b = 0; b < got; ++b)
        ASSERT_EQ(targets[i][static_cast<std::size_t>(b)], ByteAt(offset + b, Salt)) << "piece " << i;
    }
  }

  std::optional<test_support::TempFolder> Temp;
  TFileHandle Handle = kInvalidFileHandle;
};

// Every piece holds what a read call of its own reads there, across
// batches, short at the end of the file and empty past it; a change
// written between two calls is read by the next.
TEST_F(ScatteredReads, EveryPieceHoldsWhatAReadCallReadsThere) {
  ExpectPiecesRead(0);
  Fill(9);
  ExpectPiecesRead(9);
  // One piece, and none.
  std::uint8_t byte = 0;
  TReadSlice one{5, &byte, 1, 0};
  ASSERT_TRUE(ReadPhysicalFileSlices(Handle, &one, 1));
  EXPECT_EQ(one.Got, 1);
  EXPECT_EQ(byte, ByteAt(5, 9));
  EXPECT_TRUE(ReadPhysicalFileSlices(Handle, nullptr, 0));
}

// A handle that is no file's, or a piece the system refuses, fails as a
// read call.
TEST_F(ScatteredReads, AFailedPieceIsToldAsAReadCallTellsIt) {
  std::vector<std::uint8_t> bytes(64);
  std::vector<TReadSlice> slices = {{0, bytes.data(), 32, 0}, {40, bytes.data() + 32, 32, 0}};
  // A number no file of this process holds (a closed one could be taken
  // again by the ring itself).
  const TFileHandle closed = 1 << 20;
  EXPECT_FALSE(ReadPhysicalFileSlices(closed, slices.data(), slices.size()));
  EXPECT_EQ(slices[0].Got, -1);
  EXPECT_EQ(slices[1].Got, -1);
  EXPECT_FALSE(ReadPhysicalFileSlices(kInvalidFileHandle, slices.data(), slices.size()));
  EXPECT_EQ(slices[0].Got, -1);
}

// Each thread and each process reads with its own ring: a child forked
// after its parent's batches reads right, and so does the parent after it,
// and threads reading at once do not mix their pieces.
TEST_F(ScatteredReads, ThreadsAndForkedProcessesReadTheirOwnPieces) {
  ExpectPiecesRead(0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Fill(3);
    ExpectPiecesRead(3);
    ::_exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  ExpectPiecesRead(3);

  std::vector<std::thread> threads;
  std::vector<int> failures(4, 0);
  for (std::size_t t = 0; t < failures.size(); ++t)
    threads.emplace_back([&, t] {
      for (int round = 0; round < 20; ++round) {
        std::vector<std::uint8_t> bytes(64 * 16);
        std::vector<TReadSlice> slices;
        for (std::int64_t i = 0; i < 64; ++i)
          slices.push_back({(static_cast<std::int64_t>(t) * 977 + i * 1231 + round) % (kFileBytes - 16),
                            bytes.data() + i * 16, 16, 0});
        if (!ReadPhysicalFileSlices(Handle, slices.data(), slices.size())) ++failures[t];
        for (const TReadSlice& slice : slices)
          for (std::int32_t b = 0; b < 16; ++b)
            if (static_cast<const std::uint8_t*>(slice.Bytes)[b] != ByteAt(slice.Offset + b, 3)) ++failures[t];
      }
    });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures, std::vector<int>(4, 0));
}

}  // namespace
}  // namespace rovida
