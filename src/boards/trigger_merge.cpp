/*
 * Merges by the text of whole lines, not by position, so lines the forwarder inserts or removes do
 * not shift a change onto the wrong line. Both files are indexed by text first, then each change
 * looks for its original in the file now, and failing that for a rewritten line with the same key.
 * The result is built last, in the order of the file now.
 */
#include "boards/trigger_merge.h"

#include <map>
#include <string_view>

namespace dk {

// A slash counts only in the first word: "AB/12 900 X" gives "AB/12", while "P @ THEBOX < X $77 R"
// gives "$77", dollar sign included.
std::string TriggerLineKey(const std::string& line) {
  const std::string first = line.substr(0, line.find(' '));
  if (first.find('/') != std::string::npos) return first;
  const std::size_t at = line.find(" $");
  if (at == std::string::npos) return "";
  const std::size_t end = line.find(' ', at + 1);
  return line.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
}

TriggerMerge MergeTriggerLines(const std::vector<std::string>& asRead,
                               const std::vector<TriggerLineChange>& changes,
                               const std::vector<std::string>& now) {
  // Which line of its text each line of the file as read was, and where each text is now.
  std::vector<std::size_t> occurrence(asRead.size());
  // The maps hold views into asRead and now, so neither may change while they are in use; merged
  // works on copies.
  std::map<std::string_view, std::size_t> seen;
  // Texts A, B, A get 0, 0, 1.
  for (std::size_t i = 0; i < asRead.size(); ++i) occurrence[i] = seen[asRead[i]]++;
  std::map<std::string_view, std::vector<std::size_t>> linesNow;
  for (std::size_t i = 0; i < now.size(); ++i) linesNow[now[i]].push_back(i);
  // Lines now that stand for no line as read: appended or rewritten by the forwarder.
  std::vector<bool> unmatched(now.size(), true);
  std::map<std::string_view, std::vector<std::size_t>> linesRead;
  for (std::size_t i = 0; i < asRead.size(); ++i) linesRead[asRead[i]].push_back(i);
  std::vector<std::optional<std::size_t>> readOf(now.size());
  for (const auto& [text, lines] : linesNow) {
    const auto read = linesRead.find(text);
    if (read == linesRead.end()) continue;
    for (std::size_t k = 0; k < lines.size() && k < read->second.size(); ++k) {
      unmatched[lines[k]] = false;
      readOf[lines[k]] = read->second[k];
    }
  }
  std::multimap<std::string, std::size_t> rewrittenByKey;
  for (std::size_t i = 0; i < now.size(); ++i) {
    const std::string key = TriggerLineKey(now[i]);
    // Without this test, lines with no key would all pass for rewrites of each other.
    if (unmatched[i] && !key.empty()) rewrittenByKey.emplace(key, i);
  }

  std::vector<std::optional<std::string>> merged(now.begin(), now.end());
  std::vector<bool> changed(now.size(), false);
  TriggerMerge out;
  for (const TriggerLineChange& change : changes) {
    if (change.line >= asRead.size()) continue;
    auto found = linesNow.find(asRead[change.line]);
    const std::size_t k = occurrence[change.line];
    // With two equal lines read and one left, a change of the second (k = 1) finds no place here.
    if (found != linesNow.end() && k < found->second.size()) {
      merged[found->second[k]] = change.text;
      changed[found->second[k]] = true;
      continue;
    }
    auto rewritten = rewrittenByKey.find(TriggerLineKey(asRead[change.line]));
    if (rewritten != rewrittenByKey.end()) {
      out.changedByForwarder.push_back(change.line);
      out.forwarderLines.push_back(rewritten->second);
      // One forwarder's line answers for one change only.
      rewrittenByKey.erase(rewritten);
    } else if (change.text) {
      // A deleted line that is already gone needs no report.
      out.dropped.push_back(change.line);
    }
  }
  for (std::size_t i = 0; i < merged.size(); ++i) {
    if (!merged[i]) {
      out.removedNow.push_back(i);
      continue;
    }
    out.lines.push_back(std::move(*merged[i]));
    out.keptFrom.push_back(changed[i] ? std::nullopt : std::optional<std::size_t>(i));
    out.nowLine.push_back(i);
    out.readLine.push_back(readOf[i]);
  }
  return out;
}

}  // namespace dk
