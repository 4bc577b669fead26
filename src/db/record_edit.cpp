#include "db/record_edit.h"

namespace dk {

// not built yet
void EncodeField(EditField, std::string_view, std::string&) {}
FieldRange StoredRange(EditField) {
  return {0, 0};
}
void EraseRecord(int, std::int64_t, std::int64_t, std::string&) {}
void RestoreRecord(int, std::int64_t, std::int64_t, std::string&) {}

}  // namespace dk
