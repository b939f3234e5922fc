#pragma once
// An action that the tests tell from the others by its number (kept in fParam5).
#include <cstdint>
#include <memory>

#include "macro/macro_action.h"

namespace tv {

inline std::unique_ptr<TMacroAction> NumberedAction(int32_t id, TActionType kind = atClick) {
  auto a = std::make_unique<TMacroAction>(kind);
  a->fParam5 = id;
  return a;
}

}  // namespace tv
