// A tree class reference: an entry registered for a class applies to the class and
// to every class derived from it. Each tree class answers ClassType() with its own.
#pragma once

namespace veltrum::grid {

struct TGridTreeClass {
  const char* Name;
  const TGridTreeClass* Parent;
  bool InheritsFrom(const TGridTreeClass* other) const {
    for (auto* c = this; c; c = c->Parent)
      if (c == other) return true;
    return false;
  }
};

extern const TGridTreeClass TBaseGridTreeClass;
extern const TGridTreeClass TCustomGridDrawTreeClass;
extern const TGridTreeClass TGridDrawTreeClass;
extern const TGridTreeClass TCustomGridStringTreeClass;

}  // namespace veltrum::grid
