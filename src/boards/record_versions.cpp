/*
 * Builds the manifest of a save or an undo and hands it, formatted, to the file version; Prepare
 * must come before Start, which takes the manifest's file name from the prepared store name.
 */
#include "boards/record_versions.h"

#include "platform/clock.h"

namespace dk {

void RecordVersion::Prepare(const std::string& file) {
  version_.Prepare(DirectoryPart(file), StoreNameOf(file), file);
}

PendingVersion* RecordVersion::Start(RecordOperation operation, int recordLength,
                                     std::vector<RecordChange> changes) {
  RecordManifest manifest;
  manifest.operation = operation;
  manifest.when = SystemClock().Now();
  manifest.file = version_.storeName();
  manifest.recordLength = recordLength;
  manifest.changes = std::move(changes);
  return version_.Start(FormatManifest(manifest));
}

}  // namespace dk
