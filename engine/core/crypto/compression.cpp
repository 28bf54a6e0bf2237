#include "engine/core/crypto/compression.h"

#include <zlib.h>

#include <cstddef>
#include <limits>

#include "engine/core/base/engine_error.h"

namespace rovida {
namespace {

constexpr std::size_t kMaxOutput = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
constexpr std::size_t kMinOutput = 256;

// Doubles the output block, never past the largest size a signed 32-bit
// count can report; false when it cannot grow any more.
bool GrowOutput(TEngineBuffer& out, std::size_t& capacity, z_stream& stream) {
  if (capacity >= kMaxOutput) return false;
  const std::size_t used = capacity - stream.avail_out;
  std::size_t grown = capacity * 2;
  if (grown > kMaxOutput) grown = kMaxOutput;
  void* block = EngineReallocMem(out.get(), grown);
  (void)out.release();
  out.reset(static_cast<std::uint8_t*>(block));
  capacity = grown;
  stream.next_out = out.get() + used;
  stream.avail_out = static_cast<uInt>(grown - used);
  return true;
}

// Cuts the block to the produced size and hands it out.
void HandOver(TEngineBuffer& out, std::size_t produced, TEngineBuffer& OutBuffer,
              std::int32_t& OutBytes) {
  void* block = EngineReallocMem(out.get(), produced);
  (void)out.release();
  OutBuffer.reset(static_cast<std::uint8_t*>(block));
  OutBytes = static_cast<std::int32_t>(produced);
}

}  // namespace

void ZlibCompress(const void* InBuffer, std::int32_t InBytes, std::uint8_t Level,
                  TEngineBuffer& OutBuffer, std::int32_t& OutBytes) {
  if (Level > 9 || InBytes < 0 || (InBytes > 0 && !InBuffer)) RaiseError(ROVIDA_COMPRESS);
  z_stream stream{};
  if (deflateInit(&stream, Level) != Z_OK) RaiseError(ROVIDA_COMPRESS);
  std::size_t capacity = deflateBound(&stream, static_cast<uLong>(InBytes));
  if (capacity < kMinOutput) capacity = kMinOutput;
  if (capacity > kMaxOutput) capacity = kMaxOutput;
  int status = Z_OK;
  TEngineBuffer out;
  try {
    out = AdoptEngineBuffer(EngineGetMem(capacity));
    stream.next_in = static_cast<Bytef*>(const_cast<void*>(InBuffer));
    stream.avail_in = static_cast<uInt>(InBytes);
    stream.next_out = out.get();
    stream.avail_out = static_cast<uInt>(capacity);
    while ((status = deflate(&stream, Z_FINISH)) != Z_STREAM_END) {
      if ((status != Z_OK && status != Z_BUF_ERROR) || stream.avail_out != 0 ||
          !GrowOutput(out, capacity, stream))
        break;
    }
  } catch (...) {
    status = Z_MEM_ERROR;
  }
  deflateEnd(&stream);
  if (status != Z_STREAM_END) RaiseError(ROVIDA_COMPRESS);
  HandOver(out, stream.total_out, OutBuffer, OutBytes);
}

void ZlibDecompress(const void* InBuffer, std::int32_t InBytes, TEngineBuffer& OutBuffer,
                    std::int32_t& OutBytes) {
  if (InBytes <= 0 || !InBuffer) RaiseError(ROVIDA_UNCOMPRESS);
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) RaiseError(ROVIDA_UNCOMPRESS);
  std::size_t capacity = static_cast<std::size_t>(InBytes) * 4;
  if (capacity < kMinOutput) capacity = kMinOutput;
  if (capacity > kMaxOutput) capacity = kMaxOutput;
  int status = Z_OK;
  TEngineBuffer out;
  try {
    out = AdoptEngineBuffer(EngineGetMem(capacity));
    stream.next_in = static_cast<Bytef*>(const_cast<void*>(InBuffer));
    stream.avail_in = static_cast<uInt>(InBytes);
    stream.next_out = out.get();
    stream.avail_out = static_cast<uInt>(capacity);
    while ((status = inflate(&stream, Z_NO_FLUSH)) != Z_STREAM_END) {
      // Only a full output block is worth another round; anything else is
      // damaged or truncated input.
      if ((status != Z_OK && status != Z_BUF_ERROR) || stream.avail_out != 0 ||
          !GrowOutput(out, capacity, stream))
        break;
    }
  } catch (...) {
    status = Z_MEM_ERROR;
  }
  inflateEnd(&stream);
  if (status != Z_STREAM_END) RaiseError(ROVIDA_UNCOMPRESS);
  HandOver(out, stream.total_out, OutBuffer, OutBytes);
}

}  // namespace rovida
