#include "db/record_view.h"

namespace dk {

void DecodeRecord(int, std::string_view, std::int64_t, const ListContext&, std::string_view,
                  RecordView& view) {
  view = RecordView{};
}  // not built yet

void DecodeDetail(int, std::string_view, RecordView&) {}  // not built yet

}  // namespace dk
