// Which names of a board tree level the board scan lists: board directories of the user
// and info mail, trigger files of the forward triggers.
#pragma once

#include <string>

namespace dk {

// Board directories: mail files have digit-led names and are left out, names beginning
// with 0 and a letter stay.
bool IsBoardName(const std::string& name);

// Trigger files are "U_", "I_" or "M_" (any letter passes) and a call sign, cut to eight
// characters as the mailbox names them.
bool IsTriggerName(const std::string& name);

}  // namespace dk
