// Tests a distributor name against a forward definition file "fwd.qdv" of arbitrary bytes.
// The whole file is read, and a name is only ever found where the file holds it.
//
// Input: the name, the separator line, the definition file.
#include <algorithm>

#include "fuzz_support.h"
#include "mailops/distributor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace dk;
  using fuzz::Check;
  const std::vector<std::string> parts = fuzz::Parts(fuzz::Bytes(data, size), 2);
  const std::string& name = parts[0];
  TextInput definitions{parts[1], 0};
  const bool found = IsDistributor(definitions, name);
  Check(definitions.AtEnd(), "the definition file was not read to its end");

  // The line reader drops NULs, so the name must occur in the file without them.
  std::string withoutNuls = parts[1];
  withoutNuls.erase(std::remove(withoutNuls.begin(), withoutNuls.end(), '\0'), withoutNuls.end());
  if (found && !name.empty()) {
    Check(withoutNuls.find(name) != std::string::npos, "a name found that the file lacks");
  }
  // Lines before the first block count for nothing: an empty line in front changes nothing.
  TextInput withEmptyLine{"\r\n" + parts[1], 0};
  Check(IsDistributor(withEmptyLine, name) == found, "a line before every block counted");
  return 0;
}
