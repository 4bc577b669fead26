/*
 * Writes and reads the text manifest kept with each stored version of a trigger file, and words it
 * for display. A manifest is a series of lines: operation, time, file, one line per edit, and
 * "end" as the last. FormatTriggerManifest and ParseTriggerManifest are counterparts and share the
 * words for operations and edits, so both change together. NoteForwardedLine builds a manifest for
 * one appended line and puts it in the undo store, while DescribedTriggerEntry parses a stored one
 * back into a line for the user.
 */
#include "db/trigger_manifest.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "db/file_version.h"
#include "db/manifest_time.h"
#include "platform/cp437.h"
#include "text/plain_name.h"

namespace dk {

namespace {

// These texts are stored in manifests and matched exactly on reading; changing one makes the
// entries already kept unreadable.
constexpr std::string_view kSaveLine = "operation trigger-save";
constexpr std::string_view kUndoLine = "operation trigger-undo";
constexpr std::string_view kForwardLine = "operation forward";
constexpr std::string_view kStorePrefix = "FWD+";

std::string_view OperationLine(TriggerOperation operation) {
  switch (operation) {
    case TriggerOperation::kSave:
      return kSaveLine;
    case TriggerOperation::kUndo:
      return kUndoLine;
    case TriggerOperation::kForward:
      return kForwardLine;
  }
  return kSaveLine;
}

std::string_view EditWord(TriggerEditKind kind) {
  switch (kind) {
    case TriggerEditKind::kRemoved:
      return "removed";
    case TriggerEditKind::kChanged:
      return "changed";
    case TriggerEditKind::kAdded:
      return "added";
  }
  return "removed";
}

// "removed 3 QA1AAA/1000001 100": the word, the line's number, one blank, the text to the
// end of the manifest's line (a trigger line holds no line end).
bool ParseEdit(std::string_view line, TriggerEdit& edit) {
  for (TriggerEditKind kind :
       {TriggerEditKind::kRemoved, TriggerEditKind::kChanged, TriggerEditKind::kAdded}) {
    // The blank belongs to the match, so a longer word that merely begins with "added" is not
    // taken for it.
    const std::string word = std::string(EditWord(kind)) + " ";
    if (!line.starts_with(word)) continue;
    line.remove_prefix(word.size());
    const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), edit.line);
    if (error != std::errc() || end == line.data() || end == line.data() + line.size() ||
        *end != ' ')
      return false;
    edit.kind = kind;
    edit.text = std::string(end + 1, line.data() + line.size());
    return true;
  }
  return false;
}

std::string Lines(std::size_t n) {
  return std::to_string(n) + (n == 1 ? " Zeile" : " Zeilen");
}

std::string TimeText(const LocalTime& when) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d.%02d.%04d %02d:%02d:%02d", when.day, when.month, when.year,
                when.hour, when.minute, when.second);
  return text;
}

}  // namespace

std::size_t TriggerManifest::Count(TriggerEditKind kind) const {
  return static_cast<std::size_t>(std::count_if(
      edits.begin(), edits.end(), [&](const TriggerEdit& e) { return e.kind == kind; }));
}

// Neither the file name nor an edit's text may hold a line end, since the parser would read the
// rest as a line of its own and reject the manifest or misread it.
std::string FormatTriggerManifest(const TriggerManifest& m) {
  std::string text = std::string(OperationLine(m.operation)) + "\n";
  text += ManifestTimeLine(m.when);
  text += "file " + m.file + "\n";
  for (const TriggerEdit& e : m.edits)
    text += std::string(EditWord(e.kind)) + " " + std::to_string(e.line) + " " + e.text + "\n";
  text += "end\n";
  return text;
}

// Fills m as it goes, so after false it may be partly filled and must not be used. The lines
// before "end" may come in any order; a repeated operation, time or file line replaces the earlier
// one, while edits add up.
bool ParseTriggerManifest(std::string_view text, TriggerManifest& m) {
  m = TriggerManifest{};
  bool operation = false;
  bool timed = false;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t eol = text.find('\n', at);
    // Each line needs its line end, "end" included, so a manifest cut off in the middle fails here
    // or by running out of text below.
    if (eol == std::string_view::npos) return false;
    const std::string_view line = text.substr(at, eol - at);
    at = eol + 1;
    TriggerEdit edit;
    if (line == "end") {
      // Operation, time and a valid store name are required, but a manifest without edits is
      // accepted. Whatever follows "end" is not read.
      return operation && timed && IsTriggerStoreName(m.file);
    } else if (line == kSaveLine || line == kUndoLine || line == kForwardLine) {
      m.operation = line == kSaveLine   ? TriggerOperation::kSave
                    : line == kUndoLine ? TriggerOperation::kUndo
                                        : TriggerOperation::kForward;
      operation = true;
    } else if (ParseManifestTimeLine(line, m.when)) {
      timed = true;
    } else if (line.starts_with("file ")) {
      m.file = line.substr(5);
    } else if (ParseEdit(line, edit)) {
      m.edits.push_back(std::move(edit));
    } else {
      return false;
    }
  }
  return false;
}

bool IsTriggerStoreName(std::string_view storeName) {
  if (!storeName.starts_with(kStorePrefix)) return false;
  // Read from the store's directory: one file of the forward directory, no way out of it.
  const std::string_view name = storeName.substr(kStorePrefix.size());
  // The prefix holds the one "+" allowed: "FWD+A" can pass, "FWD+A+B" cannot.
  return IsPlainName(name) && name.find('+') == std::string_view::npos;
}

std::string TriggerManifestSummary(const TriggerManifest& m) {
  switch (m.operation) {
    case TriggerOperation::kUndo:
      return std::string("Zurücknahme: "_cp) + Lines(m.edits.size()) +
             std::string(" zurückgesetzt"_cp);
    case TriggerOperation::kForward: {
      // Built by appending: clang 14 crashes on a copy-initialisation from this literal.
      std::string summary;
      summary += "F9: Zeile angefügt"_cp;
      // A forward manifest carries its appended line as the first edit; the check keeps front()
      // from being called on an empty list.
      if (!m.edits.empty()) summary += ": " + m.edits.front().text;
      return summary;
    }
    case TriggerOperation::kSave:
      break;
  }
  // Reached for a save. Two changed lines and one removed give "F10: 2 Zeilen geändert, 1
  // gelöscht"; with none removed the second part is left out.
  const std::size_t removed = m.Count(TriggerEditKind::kRemoved);
  std::string summary =
      "F10: " + Lines(m.Count(TriggerEditKind::kChanged)) + std::string(" geändert"_cp);
  if (removed > 0) summary += ", " + std::to_string(removed) + std::string(" gelöscht"_cp);
  return summary;
}

std::string DescribedTriggerEntry(const UndoEntry& entry) {
  TriggerManifest manifest;
  const std::string name = StoreDisplayName(entry.database);
  // An entry that cannot be parsed is still listed under its name, and the half-filled manifest is
  // not touched.
  if (!ParseTriggerManifest(entry.manifest, manifest))
    return name + std::string("  unlesbares Manifest"_cp);
  std::string line =
      TimeText(manifest.when) + "  " + name + "  " + TriggerManifestSummary(manifest);
  if (entry.copied) line += " (Kopie)";
  return line;
}

// Returns an empty text when the line was noted and otherwise a message for the user. An Open that
// fails without giving a reason also returns empty, so the caller cannot tell that case from
// success.
std::string NoteForwardedLine(const std::string& storeDirectory, const std::string& file,
                              const std::string& line) {
  UndoStore store;
  std::string why;
  if (!store.Open(storeDirectory, true, &why))
    return why.empty() ? std::string() : std::string(kVersionNotKept) + " (" + why + ")";
  TriggerManifest manifest;
  manifest.operation = TriggerOperation::kForward;
  manifest.when = SystemClock().Now();
  manifest.file = TriggerStoreName(file);
  // The edit has no line number of its own and carries 0; the summary of a forward shows only its
  // text.
  manifest.edits.push_back({TriggerEditKind::kAdded, 0, line});
  if (!store.Note(manifest.file, FormatTriggerManifest(manifest)))
    return std::string(kVersionNotKept);
  // Trimmed only after the new entry is in the store, so a failed note does not cost an older one.
  store.Trim(manifest.file, kKeptOperations, kStoreShare);
  return {};
}

}  // namespace dk
