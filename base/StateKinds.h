#pragma once
// The two kinds of state beside the world (world/World.h), each as values:
//  - the running program's: the storage queue, the configuration, the input
//    devices, the developer switches, the hooks the floors above install;
//  - the loaded content: catalogues, definitions, sheets, effects.
// Each floor keeps its part of a kind in one struct (BaseProgram,
// ServicesProgram, ... and BaseContent, ...), one member per manager, and
// names the part of the floor below it as `Below`. The floor's managers reach
// their member through an accessor that reads Current<Part>::Get().
//
// A part is made fresh by destroying it and making it again from its
// members' own defaults (MakeFresh), with the parts below it: there is no
// list to keep. A test or a game holds an Own<Part> of the top floor's part
// (shell/Program.h, shell/Content.h): every floor's part made fresh and
// current while it lives, and the parts that were current before current
// again when it goes.
#include <memory>

template <class T>
class Current {
 public:
  // The part made current by Use, or the program's own, made on first use.
  // Every accessor reads it: one load and a branch that is taken only
  // before the program's own is made.
  static T& Get() {
    if (T* const part = read_) [[likely]]
      return *part;
    return Own();
  }
  // The part made current by Use, or null while the program's own is.
  static T* InUse() { return current_; }
  // Makes `part` current; null makes the program's own current again. The
  // caller keeps `part` alive while it is current.
  static void Use(T* part) {
    current_ = part;
    read_ = part ? part : own_;
  }

 private:
  // Makes the program's own: the first read while no part is in use (a
  // part in use is what Get reads).
  // Never destroyed: what it holds may need a device or a thread that is
  // gone by the time the process exits.
  [[gnu::cold, gnu::noinline]] static T& Own() {
    static T* const own = new T();
    own_ = own;
    read_ = own;
    return *own;
  }
  static inline T* current_ = nullptr;
  // The program's own once made.
  static inline T* own_ = nullptr;
  // What Get reads: the part in use, else the program's own (null until
  // it is made).
  static inline T* read_ = nullptr;
};

namespace state_kinds {
template <class T>
concept HasBelow = requires {
  typename T::Below;
};

// The parts of the floors below T, each made fresh and current, as members.
template <class T>
struct OwnBelow {};
}  // namespace state_kinds

// A part of one's own while this lives, with fresh parts of every floor
// below: each made fresh and current, the parts current before restored on
// leaving (the top floor's part first, the bottom's last).
template <class T>
class Own {
 public:
  Own() : part_(std::make_unique<T>()), before_(Current<T>::InUse()) { Current<T>::Use(part_.get()); }
  ~Own() { Current<T>::Use(before_); }
  Own(const Own&) = delete;
  Own& operator=(const Own&) = delete;
  T& Get() { return *part_; }

 private:
  [[no_unique_address]] state_kinds::OwnBelow<T> below_;
  std::unique_ptr<T> part_;
  T* before_;
};

namespace state_kinds {
template <HasBelow T>
struct OwnBelow<T> {
  Own<typename T::Below> below;
};
}  // namespace state_kinds

// The current part of T and every part below it back to their members'
// defaults, in place (the parts stay where they are; what a member held is
// let go by its destructor, the top floor's first).
template <class T>
void MakeFresh() {
  T& part = Current<T>::Get();
  std::destroy_at(&part);
  if constexpr (state_kinds::HasBelow<T>) MakeFresh<typename T::Below>();
  std::construct_at(&part);
}
