// The rights the tool works with on a mailbox. Started as root, it reads DPKR.CFG and then
// takes the identity of the mailbox directory's owner (platform/process_identity.h) before
// it opens anything else, for the screen and every command alike.
#pragma once

#include <string>
#include <string_view>

#include "app/app_state.h"
#include "platform/held_file.h"

namespace dk {

struct OwnerStart {
  std::string refusal;   // why the tool must stop (exit status 2); empty when it goes on
  std::string identity;  // the user the tool now runs as; empty when it kept its own
};

// Reads DPKR.CFG of the current directory into `config`, as ReadToolConfig does. Started as
// root, DPKR.CFG is used only when it and its directory belong to root or to the mailbox
// directory's owner and neither group nor others may write them; then the tool takes that
// owner's identity, and `held` keeps DPKR.CFG open for the settings dialog.
OwnerStart StartOnMailbox(ToolConfig& config, HeldFile& held);

// The directory part of a DOS name with its last separator; "." for a bare name.
std::string DirectoryOfFile(std::string_view dosFile);

// For sort and append, which know no mailbox: started as root, the identity of the owner of
// the directory that holds `dosFile`.
OwnerStart TakeOwnerOfDirectoryOf(std::string_view dosFile);

// The main screen's line that tells the sysop whose rights the tool works with.
std::string IdentityLine(std::string_view user);

// The configuration dialog as root: a mailbox path whose directory belongs to another user than the
// one the tool works as would be worked on with the wrong rights. Gives the notice that refuses it,
// empty when the path may be taken.
std::string MailboxPathRefusal(const ToolConfig& changed);

}  // namespace dk
