#include "platform/temporary_names.h"

namespace dk {

namespace {

bool EndsInPidAndTmp(std::string_view rest) {
  if (!rest.ends_with(".tmp")) return false;
  rest.remove_suffix(4);
  if (rest.empty()) return false;
  for (char c : rest)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

bool IsReplacementTemporary(std::string_view name) {
  if (!name.starts_with(".")) return false;
  if (name.starts_with(".dkcopy") && EndsInPidAndTmp(name.substr(7))) return true;
  const std::size_t mark = name.rfind(".dk");
  return mark != std::string_view::npos && mark > 1 && EndsInPidAndTmp(name.substr(mark + 3));
}

}  // namespace dk
