/*
 * Writes and reads the text manifest of a list save, collects what it records, and plans the way
 * back from it. CollectListChanges identifies a line by its name field and its count among lines
 * of that name, because line numbers may shift once the mailbox edits the list. PlanListUndo looks
 * the line up by that pair and compares hashes to tell the operation's own bytes from later ones.
 * MailWithOldHead applies the same test to a mail file's head.
 */
#include "db/list_manifest.h"

#include <algorithm>
#include <cstdio>

#include "db/manifest_time.h"
#include "db/record_layout.h"
#include "db/record_writes.h"
#include "platform/cp437.h"

namespace dk {

namespace {

constexpr std::size_t kLine = list_record::kLength;
constexpr std::string_view kSaveWord = "list-save";
constexpr std::string_view kUndoWord = "list-undo";
constexpr std::string_view kKeptMailPrefix = "mail-";

std::string_view KeyOf(std::string_view line) {
  return FieldBytes(line, list_record::kFileName);
}

bool Erased(std::string_view line) {
  return FieldBytes(line, list_record::kState) == "E";
}

// A name field may hold any byte (a damaged line): it is kept as hex digits.
std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (unsigned char c : bytes) {
    text += kDigits[c >> 4];
    text += kDigits[c & 15];
  }
  return text;
}

std::optional<std::string> FromHex(std::string_view text) {
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  // An even length also keeps text[i + 1] below inside the text.
  if (text.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int high = digit(text[i]);
    const int low = digit(text[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes += static_cast<char>(high * 16 + low);
  }
  return bytes;
}

std::string Counted(std::size_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// Where each name's lines are in a list, in order.
std::map<std::string_view, std::vector<std::size_t>> LinesByKey(std::string_view list) {
  // The keys are views into `list`, which must outlive the map. Bytes after the last whole line
  // are not counted.
  std::map<std::string_view, std::vector<std::size_t>> lines;
  for (std::size_t line = 0; (line + 1) * kLine <= list.size(); ++line)
    lines[KeyOf(list.substr(line * kLine, kLine))].push_back(line);
  return lines;
}

}  // namespace

std::size_t ListManifest::Erased() const {
  return static_cast<std::size_t>(
      std::count_if(lines.begin(), lines.end(), [](const ListLineChange& c) { return c.erased; }));
}

std::string FormatListManifest(const ListManifest& m) {
  char text[128];
  std::string out = "operation " +
                    std::string(m.operation == ListOperation::kUndo ? kUndoWord : kSaveWord) + "\n";
  out += ManifestTimeLine(m.when);
  out += "file " + m.file + "\n";
  for (const ListLineChange& c : m.lines) {
    std::snprintf(text, sizeof text, "line %zu %s %d %016llx %c\n", c.line, Hex(c.key).c_str(),
                  c.occurrence, static_cast<unsigned long long>(c.writtenHash),
                  c.erased ? 'e' : 'c');
    out += text;
  }
  for (const MailHeadChange& h : m.heads) {
    std::snprintf(text, sizeof text, " %016llx\n", static_cast<unsigned long long>(h.writtenHash));
    out += "mail " + h.mailFile + text;
  }
  // The closing word marks the text as complete: the parser refuses a manifest that stops before
  // it.
  out += "end\n";
  return out;
}

bool ParseListManifest(std::string_view text, ListManifest& m) {
  // Starts from an empty manifest, but a false return can leave `m` partly filled, so its content
  // counts only after true.
  m = ListManifest{};
  bool operation = false;
  bool timed = false;
  bool named = false;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t eol = text.find('\n', at);
    // Each line needs its line end, so a text cut off in the middle of a line is refused.
    if (eol == std::string_view::npos) return false;
    const std::string line(text.substr(at, eol - at));
    at = eol + 1;
    std::size_t index = 0;
    char key[32] = {};
    char name[64] = {};
    int occurrence = 0;
    unsigned long long hash = 0;
    char flag = 0;
    // The three leading lines may come in any order but must all have been seen by now. Whatever
    // follows "end" is not read.
    if (line == "end") return operation && timed && named;
    if (line == "operation " + std::string(kSaveWord) ||
        line == "operation " + std::string(kUndoWord)) {
      m.operation = line.ends_with(kUndoWord) ? ListOperation::kUndo : ListOperation::kSave;
      operation = true;
    } else if (ParseManifestTimeLine(line, m.when)) {
      timed = true;
    } else if (line.starts_with("file ") && line.size() > 5) {
      m.file = line.substr(5);
      named = true;
    } else if (std::sscanf(line.c_str(), "line %zu %31s %d %llx %c", &index, key, &occurrence,
                           &hash, &flag) == 5 &&
               occurrence >= 0 && (flag == 'e' || flag == 'c')) {
      const std::optional<std::string> bytes = FromHex(key);
      // The decoded name must fill the field exactly, since PlanListUndo looks it up against whole
      // fields, padding included.
      if (!bytes || bytes->size() != static_cast<std::size_t>(list_record::kFileName.width))
        return false;
      // Line numbers must rise strictly, so a line named twice or out of order makes the manifest
      // invalid.
      if (!m.lines.empty() && m.lines.back().line >= index) return false;
      m.lines.push_back({index, *bytes, occurrence, hash, flag == 'e'});
    } else if (std::sscanf(line.c_str(), "mail %63s %llx", name, &hash) == 2) {
      m.heads.push_back({name, hash});
    } else {
      return false;
    }
  }
  return false;
}

std::string ListManifestSummary(const ListManifest& m) {
  if (m.operation == ListOperation::kUndo)
    return std::string("Zurücknahme: "_cp) + Counted(m.lines.size(), "Mail", "Mails") +
           std::string(" zurückgesetzt"_cp);
  // A line marked erased is also a changed line, so it is taken off the first count: five lines
  // with two erased read as 3 changed, 2 erased.
  const std::size_t erased = m.Erased();
  std::string summary =
      "F10: " + Counted(m.lines.size() - erased, "Mail", "Mails") + std::string(" geändert"_cp);
  if (erased > 0) summary += ", " + std::to_string(erased) + std::string(" gelöscht"_cp);
  return summary;
}

std::string ListManifestTime(const ListManifest& m) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d.%02d.%04d %02d:%02d:%02d", m.when.day, m.when.month,
                m.when.year, m.when.hour, m.when.minute, m.when.second);
  return text;
}

std::string KeptMailName(std::string_view mailFile) {
  return std::string(kKeptMailPrefix) + std::string(mailFile);
}

std::vector<ListLineChange> CollectListChanges(std::string_view written,
                                               const std::vector<std::size_t>& lines,
                                               const std::vector<std::string>& oldLines) {
  std::vector<ListLineChange> changes;
  std::map<std::string_view, int> seen;
  std::size_t next = 0;
  for (std::size_t line = 0; (line + 1) * kLine <= written.size() && next < lines.size(); ++line) {
    const std::string_view now = written.substr(line * kLine, kLine);
    const int occurrence = seen[KeyOf(now)]++;
    if (lines[next] != line) continue;
    // Steps on even when the line turns out equal, which keeps `lines` and `oldLines` in step.
    const std::string_view old = oldLines[next++];
    if (old == now) continue;
    // Erased is set only when this operation made the mark; a line that already carried it counts
    // as merely changed.
    changes.push_back(
        {line, std::string(KeyOf(now)), occurrence, HashBytes(now), Erased(now) && !Erased(old)});
  }
  return changes;
}

std::string MailNameOf(std::string_view key) {
  std::string name(key);
  // Without a NUL, find gives npos and the min makes this erase nothing. In the next line a name
  // of blanks alone gives npos + 1, which is 0, and so becomes empty.
  name.erase(std::min(name.find('\0'), name.size()));
  name.erase(name.find_last_not_of(' ') + 1);
  return name;
}

ListUndoPlan PlanListUndo(const ListManifest& m, std::string_view version, std::string_view now,
                          const std::map<std::size_t, ConflictChoice>& decided) {
  ListUndoPlan plan;
  plan.list = std::string(now);
  const auto linesNow = LinesByKey(now);
  for (std::size_t k = 0; k < m.lines.size(); ++k) {
    const ListLineChange& c = m.lines[k];
    // A line beyond the version's end stops the planning at once. The plan is then incomplete, so
    // versionDamaged has to be looked at before the rest.
    if ((c.line + 1) * kLine > version.size()) {
      plan.versionDamaged = true;
      return plan;
    }
    const std::string_view old = version.substr(c.line * kLine, kLine);
    const auto found = linesNow.find(c.key);
    const auto occurrence = static_cast<std::size_t>(c.occurrence);
    // With occurrence 2 at least three lines of the name must still be there; with fewer, the line
    // counts as removed. A line that has only moved is still found.
    if (found == linesNow.end() || found->second.size() <= occurrence) {
      plan.removed.push_back(MailNameOf(c.key));
      continue;
    }
    const std::size_t line = found->second[occurrence];
    const std::string_view current = now.substr(line * kLine, kLine);
    // Already as before the operation: neither restored nor a conflict, whatever its hash.
    if (current == old) continue;
    if (HashBytes(current) != c.writtenHash) {
      // The answers are keyed by the place in the manifest, not by the line number in the list.
      // Without an answer the mailbox's line stays and the conflict is reported. Any answer other
      // than kMailbox falls through to the replacement below.
      const auto answer = decided.find(k);
      if (answer == decided.end()) {
        plan.conflicts.push_back(k);
        plan.conflictNames.push_back(MailNameOf(c.key));
        continue;
      }
      if (answer->second == ConflictChoice::kMailbox) {
        plan.mailboxKept.push_back(MailNameOf(c.key));
        continue;
      }
    }
    // Old and new line are equally long, so the offsets of all other lines hold. Lookups go on
    // reading `now`, which this does not touch.
    plan.list.replace(line * kLine, kLine, old);
    plan.restored.push_back(line);
  }
  // The manifest is ordered by the lines of the replaced list, which need not be their order now.
  std::sort(plan.restored.begin(), plan.restored.end());
  return plan;
}

std::optional<std::size_t> MailHeadLength(std::string_view mail) {
  std::size_t at = 0;
  for (int line = 0; line < 4; ++line) {
    if (at >= mail.size()) return std::nullopt;
    const std::size_t end = mail.find('\n', at);
    // A last line without a line end still counts: "a\nb\nc\nd" has a head of 7 bytes, while
    // "a\nb\nc\n" has only three lines and gives none.
    at = end == std::string_view::npos ? mail.size() : end + 1;
  }
  return at;
}

std::optional<std::string> MailWithOldHead(std::string_view old, std::string_view now,
                                           std::uint64_t writtenHash) {
  const std::optional<std::size_t> oldHead = MailHeadLength(old);
  const std::optional<std::size_t> head = MailHeadLength(now);
  // The hash covers the head alone, so a body changed since does not prevent the undo. Each file
  // is cut at its own head length: with an old head of 120 bytes and a present one of 130, the
  // result is those 120 followed by the present file from byte 130 on.
  if (!oldHead || !head || HashBytes(now.substr(0, *head)) != writtenHash) return std::nullopt;
  return std::string(old.substr(0, *oldHead)) + std::string(now.substr(*head));
}

}  // namespace dk
