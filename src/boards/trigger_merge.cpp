#include "boards/trigger_merge.h"

#include <map>
#include <string_view>

namespace dk {

TriggerMerge MergeTriggerLines(const std::vector<std::string>& asRead,
                               const std::vector<TriggerLineChange>& changes,
                               const std::vector<std::string>& now) {
  // Which line of its text each line of the file as read was, and where each text is now.
  std::vector<std::size_t> occurrence(asRead.size());
  std::map<std::string_view, std::size_t> seen;
  for (std::size_t i = 0; i < asRead.size(); ++i) occurrence[i] = seen[asRead[i]]++;
  std::map<std::string_view, std::vector<std::size_t>> linesNow;
  for (std::size_t i = 0; i < now.size(); ++i) linesNow[now[i]].push_back(i);

  std::vector<std::optional<std::string>> merged(now.begin(), now.end());
  TriggerMerge out;
  for (const TriggerLineChange& change : changes) {
    if (change.line >= asRead.size()) continue;
    auto found = linesNow.find(asRead[change.line]);
    const std::size_t k = occurrence[change.line];
    if (found == linesNow.end() || found->second.size() <= k) {
      if (change.text) out.dropped.push_back(change.line);
      continue;
    }
    merged[found->second[k]] = change.text;
  }
  for (std::optional<std::string>& line : merged) {
    if (line) out.lines.push_back(std::move(*line));
  }
  return out;
}

}  // namespace dk
