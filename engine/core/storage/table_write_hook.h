// Every write to a table's files passes one process-wide hook, so that a
// test can stop a writer after a chosen number of writes, the way a killed
// process would stop.
#pragma once

#include <cstdint>

namespace rovida {

// Called before each write to a table file or journal.
using pTableWriteHook = void (*)();

void SetTableWriteHook(pTableWriteHook Hook) noexcept;
void CallTableWriteHook();

// A table file whose writes pass the hook.
template <class TFile>
class TCountedWrites : public TFile {
 public:
  using TFile::TFile;

  std::int32_t Write(const void* Buffer, std::int32_t NumBytes) override {
    CallTableWriteHook();
    return TFile::Write(Buffer, NumBytes);
  }
};

}  // namespace rovida
