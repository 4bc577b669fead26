// Keys in readable form in test failure messages.
#pragma once

#include <ostream>

#include "platform/keys.h"

namespace dk {

inline void PrintTo(const Key& key, std::ostream* os) {
  if (key.empty()) {
    *os << "no key";
  } else if (key.extended()) {
    *os << "scan " << int(key.scan());
  } else {
    *os << "char " << int(static_cast<unsigned char>(key.ch()));
  }
}

}  // namespace dk
