// TROVIDABlobStream: reads and writes one BLOB field (memo, graphic,
// binary) of the record a dataset shows, through the engine cursor's BLOB
// operations on that record buffer. A BLOB written during an edit stays
// open in the record until the record is posted or cancelled.
#pragma once

#include <cstdint>

#include "platform/dataset/field.h"
#include "platform/dataset/stream.h"

namespace rovida {

class TROVIDABaseDataSet;
class TDataCursor;

class TROVIDABlobStream : public platform::TStream {
 public:
  TROVIDABlobStream(platform::TField& Field, platform::TBlobStreamMode Mode);
  ~TROVIDABlobStream() override;

  std::int64_t Read(void* Buffer, std::int64_t Count) override;
  std::int64_t Write(const void* Buffer, std::int64_t Count) override;
  std::int64_t Seek(std::int64_t Offset, platform::TSeekOrigin Origin) override;
  std::int64_t Size() override;
  void SetSize(std::int64_t NewSize) override;
  // Cuts the BLOB at the current position.
  void Truncate();
  bool Opened() const noexcept { return FOpened; }

 private:
  TDataCursor* Cursor() const;
  bool PhysicalFields() const;
  bool ReleasesOnClose() const;

  platform::TField& FField;
  TROVIDABaseDataSet* FDataSet;
  std::uint8_t* FBuffer = nullptr;
  std::uint16_t FFieldNo = 0;
  bool FOpened = false;
  bool FModified = false;
  std::int64_t FPosition = 0;
};

}  // namespace rovida
