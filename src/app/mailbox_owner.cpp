#include "app/mailbox_owner.h"

#include <optional>

#include "app/tool_config.h"
#include "check/mailbox_check.h"
#include "platform/cp437.h"
#include "platform/dos_path.h"
#include "platform/process_identity.h"

namespace dk {

namespace {

constexpr std::string_view kNotUsed = "DPKR.CFG als root nicht benutzt: ";

// The user the tool will run as on the mailbox: its directory's owner, root for a directory
// of root's or none.
unsigned MailboxOwner(const ToolConfig& config) {
  const std::optional<Ownership> owner = OwnershipOf(MailboxDirectory(config));
  return owner ? owner->user : 0;
}

// Settings that another user could have written would choose the mailbox, and the editor,
// for root.
std::string DistrustOf(const std::optional<Ownership>& owner, unsigned mailboxOwner,
                       std::string_view what) {
  if (!owner) return std::string(what) + std::string(" nicht lesbar");
  if (owner->user != 0 && owner->user != mailboxOwner)
    return std::string(what) + std::string(" gehört "_cp) + UserNameOf(owner->user);
  if (owner->groupOrOthersMayWrite)
    return std::string(what) + std::string(" für Gruppe oder andere beschreibbar"_cp);
  return "";
}

std::string SwitchFailure(const IdentitySwitch& identity, std::string_view directory) {
  return "Rechte von " + identity.user + std::string(" (Eigentümer von "_cp) +
         std::string(directory) + std::string(") nicht annehmbar: ") + identity.failure +
         std::string(", nichts geändert"_cp);
}

OwnerStart TakeOwnerOf(std::string_view directory) {
  const IdentitySwitch identity = TakeDirectoryOwner(directory);
  if (!identity.ok) return {SwitchFailure(identity, directory), ""};
  return {"", identity.taken ? identity.user : ""};
}

}  // namespace

OwnerStart StartOnMailbox(ToolConfig& config, HeldFile& held) {
  if (!RunsAsRoot()) {
    ReadToolConfig(config);
    return {};
  }
  std::string refused;
  if (!held.Open(kToolConfigFile, &refused) && !refused.empty())
    return {std::string(kNotUsed) + refused, ""};
  // Read from the descriptor it is judged by, so a file put in its place meanwhile is not
  // the one used.
  if (held.is_open()) {
    ReadToolConfig(config, held);
    const unsigned owner = MailboxOwner(config);
    std::string distrust = DistrustOf(held.ownership(), owner, "Datei");
    if (distrust.empty()) distrust = DistrustOf(OwnershipOf("."), owner, "Verzeichnis");
    if (!distrust.empty()) return {std::string(kNotUsed) + distrust, ""};
  } else {
    TakeToolConfigDefaults(config);
  }
  const OwnerStart start = TakeOwnerOf(MailboxDirectory(config));
  // Root keeps the rights to save the file by name, in the usual replace.
  if (start.identity.empty()) held.Close();
  return start;
}

std::string DirectoryOfFile(std::string_view dosFile) {
  const std::size_t cut = dosFile.find_last_of("\\/");
  if (cut == std::string_view::npos) return ".";
  return std::string(dosFile.substr(0, cut + 1));
}

OwnerStart TakeOwnerOfDirectoryOf(std::string_view dosFile) {
  return TakeOwnerOf(DirectoryOfFile(dosFile));
}

std::string IdentityLine(std::string_view user) {
  return std::string("Läuft als "_cp) + std::string(user) +
         std::string(", Eigentümer des Mailbox-Verzeichnisses"_cp);
}

std::string MailboxPathRefusal(const ToolConfig& changed) {
  const std::optional<Ownership> owner = OwnershipOf(MailboxDirectory(changed));
  if (!owner || owner->user == CurrentUser()) return "";
  return std::string("Mailboxpfad nicht übernommen: "_cp) + MailboxDirectory(changed) +
         std::string(" gehört "_cp) + UserNameOf(owner->user) + " statt " +
         UserNameOf(CurrentUser());
}

}  // namespace dk
