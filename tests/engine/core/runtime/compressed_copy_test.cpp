/*
 * Copies in-memory files through the engine, plain or compressed, and checks the stored bytes, the
 * restored bytes and the errors. A compressed copy is a 16-byte marker, one level byte and then
 * chunks, each a 4-byte size and a zlib stream of up to 65536 source bytes. The fixture writes a
 * named source, has the engine copy or restore it, and reads the result back by name. Named files
 * outlive the objects that wrote them, so the registry is reset after each test.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/core/runtime/data_engine.h"
#include "engine/core/base/engine_error.h"
#include "engine/core/runtime/engine_file.h"
#include "engine/core/base/error_codes.h"
#include "tests/support/engine_error_code.h"

namespace rovida {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Takes two digits at a time, so "0b000000" gives 11, 0, 0, 0, a chunk size as it lies in a copy.
// An odd last digit is dropped.
Bytes FromHex(const std::string& hex) {
  Bytes bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

// MD5 of the marker text "ROVIDA_COMP".
const std::string kMarkerHex = "fd644afbadb914c7c087195efb7fe18b";

// Offsets 14 to 20 hold 2 with its two low bits mixed at random, so values from 0 to 3. The same
// seed gives the same bytes on each run.
Bytes Pattern(std::size_t n, unsigned seed) {
  // Compressible but not trivial.
  std::mt19937 gen(seed);
  Bytes bytes(n);
  for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>((i / 7) ^ (gen() & 3));
  return bytes;
}

// Copies the bytes out because a size may lie unaligned, the first one at offset 17. The caller
// checks that four bytes are left.
std::int32_t Int32At(const Bytes& bytes, std::size_t at) {
  std::int32_t v = 0;
  std::memcpy(&v, bytes.data() + at, 4);
  return v;
}

using testing_support::ErrorCodeOf;

class CompressedCopies : public ::testing::Test {
 protected:
  void TearDown() override { GetFileRegistry().Reset(); }

  void Put(const std::string& name, const Bytes& bytes) {
    TEngineFile file;
    file.SetInMemory(true);
    file.SetFileName(name);
    file.CreateFile();
    if (!bytes.empty()) file.Write(bytes.data(), static_cast<std::int32_t>(bytes.size()));
  }
  Bytes Get(const std::string& name) {
    TEngineFile file;
    file.SetInMemory(true);
    file.SetFileName(name);
    file.OpenFile();
    Bytes bytes(static_cast<std::size_t>(file.GetSize()));
    if (!bytes.empty()) file.Read(bytes.data(), static_cast<std::int32_t>(bytes.size()), false);
    return bytes;
  }
  Bytes CopyOut(const Bytes& source, std::uint8_t level) {
    Put("mem/src.dat", source);
    TEngineFile file;
    file.SetInMemory(true);
    file.SetFileName("mem/src.dat");
    file.OpenFile();
    file.CopyToFile("mem/copy.bak", level, 0, nullptr, 10);
    return Get("mem/copy.bak");
  }
  // The target is closed before Get opens it again by name. An error from CopyFromFile passes to
  // the caller, which the tests with damaged copies count on.
  Bytes Restore(const Bytes& copy) {
    Put("mem/copy.bak", copy);
    TEngineFile target;
    target.SetInMemory(true);
    target.SetFileName("mem/out.dat");
    target.CreateFile();
    target.CopyFromFile("mem/copy.bak", 0, nullptr, 10);
    target.CloseFile();
    return Get("mem/out.dat");
  }
};

TEST_F(CompressedCopies, RestoresAHandWrittenCopy) {
  // marker, level 1, one chunk of 11 bytes: zlib("abc").
  const Bytes copy = FromHex(kMarkerHex + "01" + "0b000000" + "78014b4c4a0600024d0127");
  EXPECT_EQ(Restore(copy), (Bytes{'a', 'b', 'c'}));
}

TEST_F(CompressedCopies, WritesTheMarkerTheLevelAndOneChunkPer64K) {
  struct Case {
    std::size_t size;
    std::vector<std::int32_t> restored;  // source bytes behind each chunk
  };
  // A full chunk is not followed by an empty one: 65536 bytes give one chunk, and one byte more
  // gives a second that holds just that byte. An empty source gives the 17 bytes of marker and
  // level alone.
  const Case cases[] = {{0, {}}, {65536, {65536}}, {65537, {65536, 1}}};
  for (const Case& c : cases) {
    const Bytes source = Pattern(c.size, 1);
    const Bytes copy = CopyOut(source, 6);
    ASSERT_GE(copy.size(), 17u);
    EXPECT_EQ(Bytes(copy.begin(), copy.begin() + 16), FromHex(kMarkerHex));
    EXPECT_EQ(copy[16], 6);
    std::size_t at = 17;
    std::vector<std::int32_t> restored;
    while (at < copy.size()) {
      ASSERT_LE(at + 4, copy.size());
      const std::int32_t n = Int32At(copy, at);
      ASSERT_GT(n, 0);
      TEngineBuffer out;
      std::int32_t out_bytes = 0;
      GetDataEngine().Decompress(copy.data() + at + 4, n, out, out_bytes);
      restored.push_back(out_bytes);
      at += 4 + static_cast<std::size_t>(n);
    }
    EXPECT_EQ(at, copy.size());
    EXPECT_EQ(restored, c.restored) << c.size;
    EXPECT_EQ(Restore(copy), source) << c.size;
  }
}

TEST_F(CompressedCopies, RoundTripsPlainAndCompressed) {
  // The sizes lie on and beside the 65536-byte chunk limit; 200000 takes three full chunks and one
  // of 3392.
  for (std::size_t size : {0u, 1u, 65535u, 65536u, 65537u, 200000u}) {
    for (std::uint8_t level : {0, 1, 9}) {
      const Bytes source = Pattern(size, static_cast<unsigned>(size));
      const Bytes copy = CopyOut(source, level);
      if (level == 0) {
        EXPECT_EQ(copy, source);  // a plain copy is the bytes themselves
      }
      EXPECT_EQ(Restore(copy), source) << size << " at level " << int(level);
    }
  }
}

// The target is opened, not created, so its 5000 old bytes are still there when the restore starts
// and must be cut to two.
TEST_F(CompressedCopies, RestoringCutsALongerTarget) {
  Put("mem/out.dat", Pattern(5000, 3));
  Put("mem/copy.bak", Bytes{'x', 'y'});
  TEngineFile target;
  target.SetInMemory(true);
  target.SetFileName("mem/out.dat");
  target.OpenFile();
  target.CopyFromFile("mem/copy.bak", 0, nullptr, 10);
  target.CloseFile();
  EXPECT_EQ(Get("mem/out.dat"), (Bytes{'x', 'y'}));
}

// The sizes given to CopyFrom and SkipFrom count source bytes, not stored ones: 70000 for the
// first part, though it lies in the stream as two compressed chunks. Each call must stop exactly
// where the next part starts.
TEST_F(CompressedCopies, CopiesInOneStreamAreReadOrSkippedInOrder) {
  const Bytes a = Pattern(70000, 4), b = Pattern(10, 5), c = Pattern(65536, 6);
  Put("mem/a", a);
  Put("mem/b", b);
  Put("mem/c", c);
  TEngineFile stream;
  stream.SetInMemory(true);
  stream.SetFileName("mem/stream");
  stream.CreateFile();
  const std::pair<const char*, std::uint8_t> parts[] = {{"mem/a", 1}, {"mem/b", 0}, {"mem/c", 9}};
  for (const auto& [name, level] : parts) {
    TEngineFile from;
    from.SetInMemory(true);
    from.SetFileName(name);
    from.OpenFile();
    from.CopyTo(stream, level, 0, nullptr, 10);
  }
  stream.Seek(0, 0);
  TEngineFile out;
  out.SetInMemory(true);
  out.SetFileName("mem/out");
  out.CreateFile();
  out.CopyFrom(stream, static_cast<std::int64_t>(a.size()), 0, nullptr, 10);
  out.SkipFrom(stream, static_cast<std::int64_t>(b.size()));
  TEngineFile out2;
  out2.SetInMemory(true);
  out2.SetFileName("mem/out2");
  out2.CreateFile();
  out2.CopyFrom(stream, static_cast<std::int64_t>(c.size()), 0, nullptr, 10);
  EXPECT_EQ(stream.GetPos(), stream.GetSize());
  out.CloseFile();
  out2.CloseFile();
  EXPECT_EQ(Get("mem/out"), a);
  EXPECT_EQ(Get("mem/out2"), c);
}

TEST_F(CompressedCopies, ReportsProgressFromZeroToHundred) {
  // Static, because the callback captures nothing, and so cleared before use.
  static std::vector<std::uint16_t> seen;
  seen.clear();
  Put("mem/src.dat", Pattern(65536 * 10, 7));
  TEngineFile file;
  file.SetInMemory(true);
  file.SetFileName("mem/src.dat");
  file.OpenFile();
  file.CopyToFile("mem/copy.bak", 1, 42,
                  [](std::int32_t data, const std::string& name, std::uint16_t percent) {
                    EXPECT_EQ(data, 42);
                    EXPECT_EQ(name, "mem/src.dat");
                    seen.push_back(percent);
                  },
                  25);
  // Each of the ten chunks adds 10 percent, and with a step of 25 a report waits until at least 25
  // have passed since the last: 30, 60, 90. The closing 100 comes although only 10 have passed.
  EXPECT_EQ(seen, (std::vector<std::uint16_t>{0, 30, 60, 90, 100}));
}

TEST_F(CompressedCopies, RefusesDamagedCopies) {
  const std::string head = kMarkerHex + "01";
  const std::string chunk = "0b000000" "78014b4c4a0600024d0127";
  struct Case {
    const char* what;
    std::string hex;
  };
  // Sizes are little-endian: 01000200 is 131073, one above the limit. The cut size follows a whole
  // chunk, so good data in front does not save a copy. Levels 0 and 10 lie just outside 1 to 9.
  const Case cases[] = {
      {"chunk size above 131072", head + "01000200" + std::string(64, '0')},
      {"negative chunk size", head + "ffffffff" + std::string(64, '0')},
      {"cut chunk", head + "0b000000" "78014b4c"},
      {"cut size", head + chunk + "0b00"},
      {"bad level 0", kMarkerHex + "00" + chunk},
      {"bad level 10", kMarkerHex + "0a" + chunk},
      {"missing level", kMarkerHex},
      {"not a zlib stream", head + "04000000" "01020304"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ErrorCodeOf([&] { Restore(FromHex(c.hex)); }), ROVIDA_UNCOMPRESS) << c.what;
}

TEST_F(CompressedCopies, AStreamThatEndsEarlyIsAnError) {
  for (std::uint8_t level : {0, 5}) {
    Put("mem/a", Pattern(1000, 8));
    TEngineFile stream;
    stream.SetInMemory(true);
    stream.SetFileName("mem/stream");
    stream.CreateFile();
    {
      TEngineFile from;
      from.SetInMemory(true);
      from.SetFileName("mem/a");
      from.OpenFile();
      from.CopyTo(stream, level, 0, nullptr, 10);
    }
    stream.Seek(0, 0);
    TEngineFile out;
    out.SetInMemory(true);
    out.SetFileName("mem/out");
    out.CreateFile();
    // The stream was made from 1000 bytes and 2000 are asked for. The code tells whether a plain
    // read or the unpacking ran short.
    EXPECT_EQ(ErrorCodeOf([&] { out.CopyFrom(stream, 2000, 0, nullptr, 10); }),
              level == 0 ? ROVIDA_READERR : ROVIDA_UNCOMPRESS);
  }
}

TEST_F(CompressedCopies, RandomBytesAfterTheMarkerNeverCrash) {
  std::mt19937 gen(11);
  for (int i = 0; i < 300; ++i) {
    Bytes copy = FromHex(kMarkerHex + "01");
    const std::size_t n = gen() % 64;
    for (std::size_t k = 0; k < n; ++k) copy.push_back(static_cast<std::uint8_t>(gen()));
    // Four random bytes form a size from 1 to 131072 only about once in 32768 times, so without
    // this the decompressor would hardly be reached. The size sits at offsets 17 to 20, and n - 4
    // is exactly what follows it.
    if (i % 3 == 0 && n >= 4) {  // a plausible small size
      copy[17] = static_cast<std::uint8_t>(n - 4);
      copy[18] = copy[19] = copy[20] = 0;
    }
    // Bytes that happen to restore are fine too: with n at 0 the copy is marker and level alone, a
    // valid empty one. An exception of another type fails the test.
    try {
      Restore(copy);
    } catch (const EROVIDAEngineError& e) {
      EXPECT_EQ(e.ErrorCode(), ROVIDA_UNCOMPRESS) << e.what();
    }
  }
}

}  // namespace
}  // namespace rovida
