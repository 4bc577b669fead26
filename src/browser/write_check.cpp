/*
 * Sets or clears the write notice after a change, and after a failure reads the current record
 * back so the screen shows what the file holds.
 */
#include "browser/write_check.h"

#include <string>

#include "platform/cp437.h"

namespace dk {

void CheckWrites(BrowserSession& state, bool written) {
  if (written) {
    state.writeNotice.clear();
    return;
  }
  state.writeNotice = std::string("Schreibfehler, Änderung nicht vollständig übernommen!"_cp);
  state.ReadAndDecode(state.currentRecord());
  // The detail is decoded from the record just read back, so this must follow ReadAndDecode.
  const DatabaseKind kind = state.kind();
  if (kind == DatabaseKind::kUsers || kind == DatabaseKind::kBoxes)
    DecodeDetail(kind, state.db.record, state.view);
  state.redrawRequested = true;
}

}  // namespace dk
