#include "engine/core/storage/disk_images.h"

#include <algorithm>
#include <cstring>

namespace rovida {

void TDiskImages::Keep(std::int64_t Offset, const void* Bytes, std::int32_t Count) {
  if (Count <= 0 || Count > kMaxImageBytes) {
    Forget(Offset, Count);
    return;
  }
  // One pass drops what the new copy overlaps and finds a free slot.
  TImage* slot = nullptr;
  for (TImage& image : FImages) {
    if (!image.Bytes.empty()) {
      const std::int64_t end = image.Offset + static_cast<std::int64_t>(image.Bytes.size());
      if (end <= Offset || image.Offset >= Offset + Count) continue;
      Drop(image);
    }
    if (slot == nullptr) slot = &image;
  }
  if (slot == nullptr && FImages.size() < kSlots) slot = &FImages.emplace_back();
  // The oldest copies go, in the order they were taken, until the new one fits.
  while (slot == nullptr || FBytes + static_cast<std::size_t>(Count) > kBudgetBytes) {
    TImage& oldest = FImages[FNext];
    FNext = (FNext + 1) % FImages.size();
    if (oldest.Bytes.empty()) continue;
    Drop(oldest);
    if (slot == nullptr) slot = &oldest;
  }
  slot->Offset = Offset;
  const auto* bytes = static_cast<const std::uint8_t*>(Bytes);
  slot->Bytes.assign(bytes, bytes + Count);
  ++FUsed;
  FBytes += static_cast<std::size_t>(Count);
}

void TDiskImages::Drop(TImage& Image) noexcept {
  FBytes -= Image.Bytes.size();
  Image.Bytes.clear();
  --FUsed;
}

void TDiskImages::Forget(std::int64_t Offset, std::int64_t Count) noexcept {
  if (FUsed == 0) return;
  for (TImage& image : FImages) {
    if (image.Bytes.empty()) continue;
    const std::int64_t end = image.Offset + static_cast<std::int64_t>(image.Bytes.size());
    const bool overlaps = end > Offset && (Count < 0 || image.Offset < Offset + Count);
    if (overlaps) Drop(image);
  }
}

void TDiskImages::Clear() noexcept {
  for (TImage& image : FImages) image.Bytes.clear();
  FUsed = 0;
  FBytes = 0;
}

void TDiskImages::Copy(std::int64_t Offset, std::int32_t Count, std::uint8_t* Target,
                       const std::function<void(std::int64_t, std::int32_t, std::uint8_t*)>& Read) const {
  // No copies (a viewed file keeps none of its reads): the file alone.
  if (FUsed == 0) {
    if (Count > 0) Read(Offset, Count, Target);
    return;
  }
  const std::int64_t end = Offset + Count;
  for (std::int64_t at = Offset; at < end;) {
    // A copy holding this byte gives as much as it has; otherwise the file
    // is read up to where the next copy starts.
    std::int64_t next = end;
    bool copied = false;
    for (const TImage& image : FImages) {
      if (image.Bytes.empty()) continue;
      const std::int64_t image_end = image.Offset + static_cast<std::int64_t>(image.Bytes.size());
      if (image.Offset <= at && at < image_end) {
        const std::int64_t stop = std::min(image_end, end);
        std::memcpy(Target + (at - Offset), image.Bytes.data() + (at - image.Offset),
                    static_cast<std::size_t>(stop - at));
        at = stop;
        copied = true;
        break;
      }
      if (image.Offset > at) next = std::min(next, image.Offset);
    }
    if (copied) continue;
    Read(at, static_cast<std::int32_t>(next - at), Target + (at - Offset));
    at = next;
  }
}

}  // namespace rovida
