/*
 * Gives each object a slot in a shared table, which IsLive compares with a remembered handle.
 * Destruction empties the slot and queues it for reuse.
 */
#include "platform/core/Object.h"

namespace {
struct Slot {
  const Object* object = nullptr;
  // Starts at 1, so the 0 in an empty Ref does not match a fresh slot.
  uint32_t generation = 1;
};
std::vector<Slot>& Slots() {
  static std::vector<Slot> slots;
  return slots;
}
std::vector<uint32_t>& FreeSlots() {
  static std::vector<uint32_t> free;
  return free;
}
uint64_t nextInstanceId = 1;
}  // namespace

Object::Object() : instanceId_(nextInstanceId++) {
  auto& slots = Slots();
  auto& free = FreeSlots();
  if (!free.empty()) {
    handleIndex_ = free.back();
    free.pop_back();
  } else {
    handleIndex_ = static_cast<uint32_t>(slots.size());
    slots.push_back({});
  }
  slots[handleIndex_].object = this;
  handleGeneration_ = slots[handleIndex_].generation;
}

Object::~Object() {
  auto& slot = Slots()[handleIndex_];
  slot.object = nullptr;
  // A handle taken at generation 1 fails once this reads 2, even if a new object reuses both slot
  // and address.
  ++slot.generation;
  FreeSlots().push_back(handleIndex_);
}

bool Object::IsLive(const Object* object, uint32_t index, uint32_t generation) {
  const auto& slots = Slots();
  return index < slots.size() && slots[index].generation == generation && slots[index].object == object;
}
