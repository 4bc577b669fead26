/*
 * Builds the refusal texts from the last part of a DOS name and a reason, if the caller wants
 * them.
 */
#include "platform/internal/file_notice.h"

#include "platform/cp437.h"

namespace dk::file_notice {

namespace {

std::string ShownName(std::string_view dosName) {
  // "C:\BOX\A.TXT" gives "A.TXT", but "C:A.TXT" has no separator and keeps its drive letter.
  const auto separator = dosName.find_last_of("\\/");
  return std::string(separator == std::string_view::npos ? dosName : dosName.substr(separator + 1));
}

}  // namespace

void Refuse(std::string* err, std::string_view dosName, std::string_view reason) {
  if (err) *err = ShownName(dosName) + std::string(" bleibt unberührt: "_cp) + std::string(reason);
}

void RefuseWorkingFile(std::string* err, std::string_view dosName, std::string_view reason) {
  if (err) *err = ShownName(dosName) + " nicht benutzt: " + std::string(reason);
}

}  // namespace dk::file_notice
