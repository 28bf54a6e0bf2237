// TReadAheadStreams: whether a cache miss is worth reading ahead. A cursor
// asks for a run of blocks ahead on every miss it makes while walking, but
// a walk that only looks up single keys here and there (a point look-up,
// an update by key) uses none of them, and each block read ahead costs a
// buffer and pushes another block out of the cache. A miss reads ahead
// when it continues one of the last few runs read ahead (it lies just past
// one, in its direction), when the blocks the last run brought in beyond
// the one asked for were used, or before any run is known; otherwise it
// reads only the block asked for, and the walk reads ahead again as soon
// as its next miss follows that block. A run that starts a walk is kept
// short, and each run that continues one may be twice as long as the run
// it continues: a walk that reads one record and moves elsewhere (a cursor
// put on its first record before it seeks a key) does not read megabytes
// it never uses, and a long scan still reaches long runs within a few
// misses.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

namespace rovida {

class TReadAheadStreams {
 public:
  // Near: how many blocks past a run a miss still continues it.
  bool WorthReadingAhead(std::int32_t Number, bool Backward, std::int32_t Near) const noexcept {
    if (FCount == 0 || FLastUsed) return true;
    for (std::int32_t i = 0; i < FCount; ++i) {
      const TRun& run = FRuns[static_cast<std::size_t>(i)];
      if (run.Backward != Backward) continue;
      if (Backward ? Number < run.First && run.First - Number <= Near
                   : Number > run.Last && Number - run.Last <= Near)
        return true;
    }
    return false;
  }

  // The blocks the miss may read ahead at most: FirstRun unless it
  // continues a run, twice that run's length if it does.
  std::int32_t RunLimit(std::int32_t Number, bool Backward, std::int32_t Near,
                        std::int32_t FirstRun) const noexcept {
    std::int32_t limit = FirstRun;
    for (std::int32_t i = 0; i < FCount; ++i) {
      const TRun& run = FRuns[static_cast<std::size_t>(i)];
      if (run.Backward != Backward) continue;
      if (Backward ? Number < run.First && run.First - Number <= Near
                   : Number > run.Last && Number - run.Last <= Near) {
        const std::int64_t twice = 2 * (static_cast<std::int64_t>(run.Last) - run.First + 1);
        limit = std::max(limit, static_cast<std::int32_t>(std::min<std::int64_t>(twice, INT32_MAX)));
      }
    }
    return limit;
  }

  // A run First .. Last read on a miss of Asked: it replaces the run it
  // continues, or the oldest.
  void Note(std::int32_t First, std::int32_t Last, std::int32_t Asked, bool Backward,
            std::int32_t Near) noexcept {
    std::int32_t slot = -1;
    for (std::int32_t i = 0; i < FCount && slot < 0; ++i) {
      const TRun& run = FRuns[static_cast<std::size_t>(i)];
      if (run.Backward == Backward &&
          (Backward ? Asked < run.First && run.First - Asked <= Near
                    : Asked > run.Last && Asked - run.Last <= Near))
        slot = i;
    }
    if (slot < 0) {
      if (FCount < static_cast<std::int32_t>(FRuns.size())) {
        slot = FCount++;
      } else {
        slot = FOldest;
        FOldest = (FOldest + 1) % static_cast<std::int32_t>(FRuns.size());
      }
    }
    FRuns[static_cast<std::size_t>(slot)] = {First, Last, Backward};
    // The blocks beyond the one asked for.
    FExtraFirst = Backward ? First : Asked + 1;
    FExtraLast = Backward ? Asked - 1 : Last;
    FLastUsed = false;
  }

  // A hit: a block of the last run's extra blocks counts it as used.
  void NoteHit(std::int32_t Number) noexcept {
    if (Number >= FExtraFirst && Number <= FExtraLast) FLastUsed = true;
  }

 private:
  struct TRun {
    std::int32_t First = 0;
    std::int32_t Last = 0;
    bool Backward = false;
  };

  std::array<TRun, 4> FRuns{};
  std::int32_t FCount = 0;
  std::int32_t FOldest = 0;
  std::int32_t FExtraFirst = 1;
  std::int32_t FExtraLast = 0;
  bool FLastUsed = false;
};

}  // namespace rovida
