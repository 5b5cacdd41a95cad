#pragma once
// Small dense ids for types, given on first use: lookups by type (components, services) index
// tables with them instead of comparing type information each time.

namespace eng::detail {

int newLookupId();

template <class T>
int lookupId() {
  static const int id = newLookupId();
  return id;
}

}  // namespace eng::detail
