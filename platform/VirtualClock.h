#pragma once
// Virtual time: it moves only when someone sleeps on it, so a run of N
// frames is the same every time (the headless backend; the sandbox's --step
// in a window).
#include <atomic>
#include <cstdint>

#include "platform/Backend.h"

class VirtualClock : public IClock {
 public:
  int64_t NowTicks() override { return now_.load(); }
  void SleepTicks(int64_t ticks) override {
    if (ticks > 0) now_.fetch_add(ticks);
  }
  bool IsVirtual() const override { return true; }

 private:
  std::atomic<int64_t> now_{0};
};
