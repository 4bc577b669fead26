// Why the platform layer refused a file operation, as the notice the operation gives back
// in its `err` (dos_file.h). The same texts on every system.
#pragma once

#include <string>
#include <string_view>

namespace dk::file_notice {

// The reasons of the notices.
inline constexpr std::string_view kNoFile = "keine Datei";
inline constexpr std::string_view kSymbolicLink = "symbolischer Link";
inline constexpr std::string_view kLinkToNothing = "Link zeigt auf keine Datei";
inline constexpr std::string_view kHardLinks = "mehrere harte Links";
inline constexpr std::string_view kRightsNotKept = "Attribute und Zugriffsrechte nicht zu halten";

// Puts the notice in `*err` (nothing without `err`): "<name> bleibt unberührt: <reason>"
// for a file of the mailbox or the sysop, "<name> nicht benutzt: <reason>" for a working
// file of the tool (which may be deleted afterwards).
void Refuse(std::string* err, std::string_view dosName, std::string_view reason);
void RefuseWorkingFile(std::string* err, std::string_view dosName, std::string_view reason);

}  // namespace dk::file_notice
