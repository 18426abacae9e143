// The names that RemovedOnTermination notes, in fixed slots: a signal
// handler can read them without taking a lock or allocating memory.
// Shared by the two platform files of termination_cleanup.h.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstring>
#include <string>

namespace q470::termination {

constexpr int kSlots = 8;
constexpr std::size_t kMaxName = 4096;

enum SlotState : int { kFree, kFilling, kNoted };

struct Slot {
  std::atomic<int> state{kFree};
  char name[kMaxName] = {};
};

inline Slot* Slots() {
  static Slot slots[kSlots];
  return slots;
}

// -1 when no slot is free or the name does not fit.
inline int Note(const std::string& path) {
  if (path.size() >= kMaxName) return -1;
  for (int i = 0; i < kSlots; ++i) {
    Slot& slot = Slots()[i];
    int expected = kFree;
    if (!slot.state.compare_exchange_strong(expected, kFilling)) continue;
    std::memcpy(slot.name, path.c_str(), path.size() + 1);
    slot.state.store(kNoted);
    return i;
  }
  return -1;
}

inline void Forget(int slot) {
  if (slot >= 0) Slots()[slot].state.store(kFree);
}

// Calls remove(name) for every noted name; safe in a signal handler as long
// as `remove` is.
template <typename Remove>
void RemoveNoted(Remove remove) {
  for (int i = 0; i < kSlots; ++i) {
    Slot& slot = Slots()[i];
    if (slot.state.load() == kNoted) remove(slot.name);
  }
}

}  // namespace q470::termination
