#include "boards/trigger_undo.h"

#include <algorithm>
#include <map>
#include <set>

#include "boards/conflict_question.h"
#include "boards/trigger_file.h"
#include "boards/trigger_merge.h"
#include "boards/trigger_versions.h"
#include "platform/cp437.h"
#include "platform/dos_file.h"
#include "platform/file_stamp.h"

namespace dk {

namespace {

constexpr int kUndoAttempts = 3;

// A line of the file as the operation wrote it, rebuilt from its version and manifest.
struct WrittenLine {
  std::string text;
  std::optional<std::size_t> versionLine;  // none for a line the operation added
  // What the undo wants in its place: the version's text, none to take it out.
  std::optional<std::string> undone;
  bool touched = false;  // changed or added by the operation
};

// The file as the operation wrote it: the version without the lines taken out, with the
// lines changed and added. False when the manifest does not fit the version.
bool RebuildWritten(const TriggerManifest& m, const std::vector<std::string>& version,
                    std::vector<WrittenLine>& written, std::vector<std::size_t>& removed) {
  std::vector<bool> out(version.size(), false);
  std::map<std::size_t, std::string> changed;
  std::vector<const TriggerEdit*> added;
  for (const TriggerEdit& e : m.edits) {
    if (e.kind == TriggerEditKind::kAdded) {
      added.push_back(&e);
      continue;
    }
    if (e.line >= version.size()) return false;
    if (e.kind == TriggerEditKind::kRemoved) {
      if (version[e.line] != e.text || out[e.line]) return false;
      out[e.line] = true;
      removed.push_back(e.line);
    } else {
      changed[e.line] = e.text;
    }
  }
  std::sort(removed.begin(), removed.end());
  for (std::size_t i = 0; i < version.size(); ++i) {
    if (out[i]) continue;
    const auto c = changed.find(i);
    if (c == changed.end()) {
      written.push_back({version[i], i, version[i], false});
    } else {
      written.push_back({c->second, i, version[i], true});
    }
  }
  std::stable_sort(added.begin(), added.end(),
                   [](const TriggerEdit* a, const TriggerEdit* b) { return a->line < b->line; });
  for (const TriggerEdit* e : added) {
    if (e->line > written.size()) return false;
    written.insert(written.begin() + static_cast<std::ptrdiff_t>(e->line),
                   WrittenLine{e->text, std::nullopt, std::nullopt, true});
  }
  return true;
}

// A line of the file the undo writes.
struct UndoneLine {
  std::optional<std::string> text;     // none: taken out
  std::optional<std::size_t> nowLine;  // none: put back by the undo
  std::optional<std::size_t> writtenLine;
  bool kept = true;
};

// The merge's lines as the undo starts from them (the lines it took out at the end, without
// text), and where each line of the file now and of the file as written stands among them.
struct UndoLines {
  std::vector<UndoneLine> lines;
  std::map<std::size_t, std::size_t> placeOfNow;
  std::map<std::size_t, std::size_t> placeOfWritten;
  std::set<std::size_t> claimed;  // the forwarder's lines already in a conflict
};

UndoLines LinesOfMerge(const TriggerMerge& merge) {
  UndoLines undo;
  for (std::size_t p = 0; p < merge.lines.size(); ++p) {
    undo.lines.push_back(
        {merge.lines[p], merge.nowLine[p], merge.readLine[p], merge.keptFrom[p].has_value()});
    undo.placeOfNow[merge.nowLine[p]] = p;
    if (merge.readLine[p]) undo.placeOfWritten[*merge.readLine[p]] = p;
  }
  for (std::size_t i : merge.removedNow)
    undo.lines.push_back({std::nullopt, i, std::nullopt, false});
  // A line the forwarder rewrote still stands where the line it rewrote stood.
  for (std::size_t c = 0; c < merge.changedByForwarder.size(); ++c)
    undo.placeOfWritten.emplace(merge.changedByForwarder[c],
                                undo.placeOfNow.at(merge.forwarderLines[c]));
  return undo;
}

// The line of the file now, written by the forwarder since, that queues the mail of `line`
// (taken out by the operation) anew.
std::optional<std::size_t> RequeuedLine(const TriggerMerge& merge, const UndoLines& undo,
                                        const std::string& line) {
  const std::string key = TriggerLineKey(line);
  if (key.empty()) return std::nullopt;
  for (std::size_t p = 0; p < merge.lines.size(); ++p) {
    if (!merge.readLine[p] && !undo.claimed.contains(merge.nowLine[p]) &&
        TriggerLineKey(merge.lines[p]) == key)
      return merge.nowLine[p];
  }
  return std::nullopt;
}

// Where line `r` of the version, taken out by the operation, comes back: before the first
// line that followed it and still stands, else at the end.
std::size_t PlaceOfRemoved(const std::vector<WrittenLine>& written, const UndoLines& undo,
                           std::size_t r) {
  for (std::size_t j = 0; j < written.size(); ++j) {
    const auto at = undo.placeOfWritten.find(j);
    if (written[j].versionLine && *written[j].versionLine > r && at != undo.placeOfWritten.end())
      return at->second;
  }
  return undo.lines.size();
}

std::vector<UndoneLine> WithLinesPutBack(
    const std::vector<UndoneLine>& lines,
    const std::map<std::size_t, std::vector<std::string>>& before) {
  std::vector<UndoneLine> all;
  for (std::size_t p = 0; p <= lines.size(); ++p) {
    if (const auto put = before.find(p); put != before.end())
      for (const std::string& text : put->second)
        all.push_back({text, std::nullopt, std::nullopt, false});
    if (p < lines.size()) all.push_back(lines[p]);
  }
  return all;
}

std::vector<TriggerEdit> EditsOf(const std::vector<UndoneLine>& lines,
                                 const std::vector<std::string>& now) {
  std::vector<TriggerEdit> edits;
  std::vector<TriggerEdit> added;
  std::size_t at = 0;
  for (const UndoneLine& line : lines) {
    if (!line.text) {
      edits.push_back({TriggerEditKind::kRemoved, *line.nowLine, now[*line.nowLine]});
      continue;
    }
    if (!line.nowLine) {
      added.push_back({TriggerEditKind::kAdded, at, *line.text});
    } else if (!line.kept && *line.text != now[*line.nowLine]) {
      edits.push_back({TriggerEditKind::kChanged, *line.nowLine, *line.text});
    }
    ++at;
  }
  edits.insert(edits.end(), added.begin(), added.end());
  return edits;
}

std::string FirstWord(const std::string& line) {
  return line.substr(0, line.find(' '));
}

// The first few lines by their first word, the rest counted as "...".
std::string Named(const std::vector<std::string>& words) {
  std::string names;
  for (std::size_t i = 0; i < std::min(kConflictsNamed, words.size()); ++i)
    names += (i > 0 ? ", " : "") + words[i];
  if (words.size() > kConflictsNamed) names += ", ...";
  return names;
}

TriggerUndoResult Refused(std::string why) {
  TriggerUndoResult result;
  result.notice = std::move(why);
  return result;
}

}  // namespace

TriggerUndoPlan PlanTriggerUndo(const TriggerManifest& m, const std::vector<std::string>& version,
                                const std::vector<std::string>& now, bool takeConflicts) {
  TriggerUndoPlan plan;
  std::vector<WrittenLine> written;
  std::vector<std::size_t> removed;
  if (!RebuildWritten(m, version, written, removed)) return plan;
  plan.fits = true;

  std::vector<std::string> asWritten;
  std::vector<TriggerLineChange> changes;
  for (std::size_t j = 0; j < written.size(); ++j) {
    asWritten.push_back(written[j].text);
    if (written[j].touched) changes.push_back({j, written[j].undone});
  }
  const TriggerMerge merge = MergeTriggerLines(asWritten, changes, now);
  UndoLines undo = LinesOfMerge(merge);
  auto conflict = [&](std::size_t nowLine, const std::optional<std::string>& wanted) {
    plan.conflicts.push_back(nowLine);
    undo.claimed.insert(nowLine);
    if (!takeConflicts) return;
    UndoneLine& line = undo.lines[undo.placeOfNow.at(nowLine)];
    line.text = wanted;
    line.kept = false;
  };
  for (std::size_t c = 0; c < merge.changedByForwarder.size(); ++c)
    conflict(merge.forwarderLines[c], written[merge.changedByForwarder[c]].undone);

  std::map<std::size_t, std::vector<std::string>> before;  // by place; the end is lines.size()
  for (std::size_t r : removed) {
    if (const std::optional<std::size_t> requeued = RequeuedLine(merge, undo, version[r])) {
      conflict(*requeued, version[r]);
    } else {
      before[PlaceOfRemoved(written, undo, r)].push_back(version[r]);
    }
  }
  std::sort(plan.conflicts.begin(), plan.conflicts.end());

  const std::vector<UndoneLine> all = WithLinesPutBack(undo.lines, before);
  plan.edits = EditsOf(all, now);
  for (const UndoneLine& line : all) {
    if (!line.text) continue;
    plan.lines.push_back(*line.text);
    plan.keptFrom.push_back(line.kept ? line.nowLine : std::nullopt);
  }
  return plan;
}

TriggerUndoResult UndoTriggerOperation(const std::string& file, const UndoEntry& entry,
                                       const TriggerUndoQuestion& ask) {
  TriggerManifest manifest;
  if (!ParseTriggerManifest(entry.manifest, manifest) || manifest.file != entry.database ||
      entry.database != TriggerStoreName(file))
    return Refused(std::string("Manifest der Version unlesbar"));
  std::vector<std::string> old;
  if (!entry.versionName.empty()) {
    if (!FileExists(entry.versionName)) return Refused(std::string("Version nicht lesbar"));
    old = ReadTriggerFileLines(entry.versionName).texts;
  }
  TriggerVersion version;
  version.Prepare(file);
  for (int attempt = 0; attempt < kUndoAttempts; ++attempt) {
    const std::optional<FileStamp> before = SettledStampOf(file);
    std::string err;
    const TriggerFileLines now = ReadTriggerFileLines(file, &err);
    TriggerUndoPlan plan = PlanTriggerUndo(manifest, old, now.texts, false);
    if (!plan.fits) return Refused(std::string("Manifest passt nicht zur Version"));
    TriggerUndoResult result;
    for (std::size_t line : plan.conflicts) result.conflicts.push_back(FirstWord(now.texts[line]));
    result.conflictNames = Named(result.conflicts);
    if (ask && !plan.conflicts.empty()) {
      const std::optional<ConflictChoice> choice = ask(plan.conflicts.size(), result.conflictNames);
      if (!choice) return Refused(std::string("abgebrochen"));
      if (*choice == ConflictChoice::kSysop) {
        plan = PlanTriggerUndo(manifest, old, now.texts, true);
        result.conflicts.clear();
      }
    }
    result.changed = plan.edits.size();
    if (plan.edits.empty()) {
      result.done = true;
      return result;
    }
    // A file the forwarder deleted since is made anew: nothing is replaced, so the undo
    // is kept as a note of the lines it added.
    const bool existed = before.has_value();
    PendingVersion* pending =
        existed ? version.Start(TriggerOperation::kUndo, plan.edits) : nullptr;
    const ReplaceOutcome outcome = ReplaceTriggerText(
        file, TriggerText(plan.lines, plan.keptFrom, now), version, pending, before, &err);
    if (outcome == ReplaceOutcome::kFailed)
      return Refused(file + " nicht geschrieben" + (err.empty() ? "" : ": " + err));
    if (outcome == ReplaceOutcome::kChanged) continue;
    result.done = true;
    result.notice = existed ? version.Finish() : version.Note(TriggerOperation::kUndo, plan.edits);
    return result;
  }
  return Refused(file + std::string(" ändert sich laufend"_cp));
}

std::optional<UndoEntry> NewestTriggerEntry(const std::string& file) {
  UndoStore store;
  if (!store.Open(TriggerStoreDirectory(file), false, nullptr)) return std::nullopt;
  for (const UndoEntry& entry : store.Entries()) {
    if (entry.database == TriggerStoreName(file)) return entry;
  }
  return std::nullopt;
}

}  // namespace dk
