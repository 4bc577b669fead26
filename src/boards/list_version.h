// The version a save of a board's list keeps in the undo store of the mailbox directory:
// the LIST.QDV it replaces, with the manifest of the lines it changes, and in the same entry
// each mail file whose header the save rewrites after the list, so that taking the save
// back can put the lines and the headers back (db/file_version.h, db/list_manifest.h). A
// version that cannot be kept never stops the save.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/run_records.h"
#include "db/file_version.h"
#include "db/list_manifest.h"

namespace dk {

// The DOS name of the mailbox directory, where the undo store lies.
std::string MailboxStoreDirectory(const ToolConfig& config);

class ListVersion {
 public:
  // For the list `listFile` of a board, filed in the store of `storeDirectory` as
  // `storeName`. `keep`: the save changes lines, so that a version is to be kept (the store
  // is made when missing); without it only what a replace that ended between its version
  // and its rename left is dropped. Before anything of the save.
  void Prepare(const std::string& storeDirectory, std::string storeName, std::string listFile,
               bool keep);
  // The version for a replace of the list that makes `lines`; nullptr without a store.
  // Each attempt of the replace starts its own.
  PendingVersion* Start(ListOperation operation, std::vector<ListLineChange> lines);
  // The list's stamp as the last look compares it (PendingVersion::WithoutOwnLink).
  std::optional<FileStamp> StampForLastLook() const;
  // The version of the mail file `mailFile` whose head the operation rewrites after the
  // list; none when the list's version is not kept, or the mail's is kept already.
  std::unique_ptr<PendingVersion> StartMail(const std::string& mailFile);
  // The head of `mailFile` was written as `head`; `version` is what StartMail gave for it.
  void MailWritten(const std::string& mailFile, std::string_view head,
                   const PendingVersion* version);
  // After the operation: the manifest completed with the mail files (the entry dropped when
  // the operation changed nothing after all), the oldest versions beyond the limits
  // dropped. The notice for the sysop: empty when every version is kept as a link, or when
  // no replace started one.
  std::string Finish();

 private:
  FileVersion version_;
  std::string listFile_;
  bool keeping_ = false;
  bool started_ = false;  // a replace was to keep a version
  PendingVersion* pending_ = nullptr;
  ListManifest manifest_;
  // Where each mail file is among the manifest's heads: a mass erase rewrites thousands.
  std::map<std::string, std::size_t, std::less<>> headOf_;
  std::string mailNotice_;
};

}  // namespace dk
