#include "mailops/export_name.h"

#include <array>
#include <string>

#include "platform/dos_path.h"

namespace dk {

namespace {

// The settings, the working files that are no dpkr*.tmp, and the tool itself.
constexpr std::array<std::string_view, 5> kReservedNames = {"DPKR.CFG", "IMPORT.TMP", "SORT.TMP",
                                                            "DEPOTKEEPER", "DEPOTKEEPER.EXE"};

// What DOS and Windows open as a device whatever the extension.
bool IsDeviceName(const std::string& upper) {
  const std::string base = upper.substr(0, upper.find('.'));
  for (std::string_view device : {"CON", "PRN", "AUX", "NUL", "CLOCK$"})
    if (base == device) return true;
  const bool numbered = base.size() == 4 && base[3] >= '1' && base[3] <= '9';
  return numbered && (base.starts_with("COM") || base.starts_with("LPT"));
}

}  // namespace

bool IsReservedExportName(std::string_view name) {
  if (name.starts_with('.')) return true;
  while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.remove_suffix(1);
  const std::string upper = UpperAscii(name);
  for (std::string_view reserved : kReservedNames)
    if (upper == reserved) return true;
  if (upper.ends_with(".QDV") || upper.ends_with(".DKN")) return true;
  if (upper.starts_with("DPKR") && upper.ends_with(".TMP")) return true;
  return IsDeviceName(upper);
}

}  // namespace dk
