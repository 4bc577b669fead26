/*
 * Writes the record of a purge as lines of text, reads it back strictly, and works out which list
 * lines such a record holds. PurgedLinesOf takes the list from before the purge and gives the
 * lines with their neighbours; FormatPurgeManifest and ParsePurgeManifest must agree on words and
 * field order, so a change to one needs the same change in the other. Names and list lines travel
 * as hex, which keeps blanks and line ends in them from breaking the format.
 */
#include "mailops/purge_manifest.h"

#include <cstdio>
#include <map>
#include <set>
#include <sstream>

#include "db/manifest_time.h"
#include "db/record_layout.h"
#include "platform/cp437.h"
#include "text/plain_name.h"
#include "text/text_helpers.h"

namespace dk {

namespace {

constexpr std::string_view kPurgeWord = "purge";
constexpr std::string_view kUndoWord = "purge-undo";
// Stands for an absent name; it cannot be mistaken for a hex name, as "-" is no hex digit.
constexpr std::string_view kNone = "-";

std::string RefText(const std::optional<MailLineRef>& ref) {
  // The 0 keeps the number of words the same, since ParseLine reads a name and a number for each
  // reference.
  if (!ref) return std::string(kNone) + " 0";
  return ManifestHex(ref->name) + " " + std::to_string(ref->occurrence);
}

bool ParseRef(const std::string& name, int occurrence, std::optional<MailLineRef>& ref) {
  ref.reset();
  if (name == kNone) return true;
  MailLineRef parsed;
  if (!FromManifestHex(name, parsed.name) || occurrence < 0) return false;
  parsed.occurrence = occurrence;
  ref = std::move(parsed);
  return true;
}

// Expects nine words: "line", the mail file, three pairs of name and number, and the bytes of the
// list line. The order is that of FormatPurgeManifest; a missing or an extra word refuses the
// line.
bool ParseLine(const std::string& text, PurgedLine& line) {
  std::istringstream in(text);
  std::string word, mail, previous, next, self, bytes;
  int previousAt = 0, nextAt = 0, selfAt = 0;
  if (!(in >> word >> mail >> previous >> previousAt >> next >> nextAt >> self >> selfAt >>
        bytes) ||
      word != "line")
    return false;
  std::string trailing;
  if (in >> trailing) return false;
  line = PurgedLine{};
  if (mail != kNone && !FromManifestHex(mail, line.mailFile)) return false;
  return ParseRef(previous, previousAt, line.previous) && ParseRef(next, nextAt, line.next) &&
         ParseRef(self, selfAt, line.self) && FromManifestHex(bytes, line.line) &&
         line.line.size() == static_cast<std::size_t>(list_record::kLength);
}

std::string Counted(std::size_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

std::string NameOf(std::string_view line) {
  return std::string(FieldBytes(line, list_record::kFileName));
}

// The mail file a purge takes out with a line: the name its entry field gives, when that is
// a plain name (any other would lead outside the board).
std::string MailFileOf(std::string_view line) {
  const std::string name = Trimmed(FieldBytes(line, list_record::kEntryName)).substr(0, 7);
  return IsPlainName(name) ? name : std::string();
}

}  // namespace

// Two lowercase digits a byte, high half first: "L" (76) becomes "4c", and FromManifestHex gets 4
// * 16 + 12 = 76 back.
std::string ManifestHex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  // Taken as unsigned, since a byte from 128 up could otherwise be negative and index before the
  // digits.
  for (unsigned char c : bytes) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

namespace {

// Uppercase digits are refused, as ManifestHex writes none.
int Nibble(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

bool FromManifestHex(std::string_view hex, std::string& bytes) {
  bytes.clear();
  // An even length also keeps hex[i + 1] below within the text.
  if (hex.size() % 2 != 0) return false;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int high = Nibble(hex[i]);
    const int low = Nibble(hex[i + 1]);
    if (high < 0 || low < 0) return false;
    bytes += static_cast<char>(high * 16 + low);
  }
  return true;
}

std::size_t PurgeManifest::MailFiles() const {
  std::size_t n = 0;
  for (const PurgedLine& line : lines) n += line.mailFile.empty() ? 0 : 1;
  return n;
}

std::string FormatPurgeManifest(const PurgeManifest& m) {
  std::string text = "operation " +
                     std::string(m.operation == PurgeOperation::kUndo ? kUndoWord : kPurgeWord) +
                     "\n";
  text += ManifestTimeLine(m.when);
  text += "file " + m.file + "\n";
  text += "bytes " + std::to_string(m.bytes) + "\n";
  for (const PurgedLine& l : m.lines) {
    text += "line " + (l.mailFile.empty() ? std::string(kNone) : ManifestHex(l.mailFile)) + " " +
            RefText(l.previous) + " " + RefText(l.next) + " " + RefText(l.self) + " " +
            ManifestHex(l.line) + "\n";
  }
  text += "end\n";
  return text;
}

// The lines before "end" may come in any order, and what follows "end" is not read. On false, `m`
// may be partly filled and must not be used.
bool ParsePurgeManifest(std::string_view text, PurgeManifest& m) {
  m = PurgeManifest{};
  bool kind = false, timed = false, named = false, ended = false;
  std::size_t at = 0;
  while (at < text.size() && !ended) {
    const std::size_t eol = text.find('\n', at);
    // A last line without its line end means the text was cut off, so even a bare "end" is refused
    // there.
    if (eol == std::string_view::npos) return false;
    const std::string line(text.substr(at, eol - at));
    at = eol + 1;
    unsigned long long bytes = 0;
    if (line == "end") {
      ended = true;
    } else if (line == "operation " + std::string(kPurgeWord)) {
      m.operation = PurgeOperation::kPurge;
      kind = true;
    } else if (line == "operation " + std::string(kUndoWord)) {
      m.operation = PurgeOperation::kUndo;
      kind = true;
    } else if (ParseManifestTimeLine(line, m.when)) {
      timed = true;
    } else if (line.starts_with("file ") && line.size() > 5) {
      m.file = line.substr(5);
      named = true;
    } else if (std::sscanf(line.c_str(), "bytes %llu", &bytes) == 1) {
      m.bytes = bytes;
    } else if (line.starts_with("line ")) {
      PurgedLine purged;
      if (!ParseLine(line, purged)) return false;
      m.lines.push_back(std::move(purged));
    } else {
      return false;
    }
  }
  // The "bytes" line and the "line" entries are not required: without them the size stays 0 and
  // the list of lines empty.
  return kind && ended && timed && named;
}

std::string PurgeSummary(const PurgeManifest& m) {
  if (m.operation == PurgeOperation::kUndo)
    return std::string("Zurücknahme purge: "_cp) + Counted(m.lines.size(), "Mail", "Mails") +
           std::string(" zurückgelegt"_cp);
  return "purge: " + Counted(m.lines.size(), "Mail", "Mails") + " entfernt, " +
         Counted(m.bytes, "Byte", "Bytes");
}

std::string PurgeTime(const PurgeManifest& m) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d.%02d.%04d %02d:%02d:%02d", m.when.day, m.when.month,
                m.when.year, m.when.hour, m.when.minute, m.when.second);
  return text;
}

// Walks the list once and counts each name twice: `seen` over all lines, to match `erased`, and
// `survivors` over the lines that stay, to name neighbours as the new list will. Of three lines
// with one name, the first erased, the other two become occurrences 0 and 1. A reference that
// matches no line is passed over.
std::vector<PurgedLine> PurgedLinesOf(std::string_view list,
                                      const std::vector<MailLineRef>& erased) {
  std::set<std::pair<std::string, int>> toTake;
  for (const MailLineRef& ref : erased) toTake.emplace(ref.name, ref.occurrence);
  std::map<std::string, int> seen;       // lines of each name in `list`
  std::map<std::string, int> survivors;  // of them, the lines that stay
  std::optional<MailLineRef> lastSurvivor;
  std::vector<PurgedLine> taken;
  std::size_t waiting = 0;  // lines taken since the last survivor, waiting for the next one
  const std::size_t length = list_record::kLength;
  // A tail shorter than a whole line is no row and is left out.
  for (std::size_t at = 0; at + length <= list.size(); at += length) {
    const std::string_view line = list.substr(at, length);
    std::string name = NameOf(line);
    const int occurrence = seen[name]++;
    if (toTake.contains({name, occurrence})) {
      // `next` is not known yet; it is filled in when a surviving line turns up, and `self` stays
      // empty.
      taken.push_back({std::string(line), MailFileOf(line), lastSurvivor, std::nullopt, {}});
      ++waiting;
      continue;
    }
    const MailLineRef survivor{name, survivors[name]++};
    // The waiting lines are the last ones in `taken`. With A, B, C, D and B and C erased, both get
    // A as previous, and D sets next for both. Lines erased at the list's end keep none.
    for (std::size_t i = taken.size() - waiting; i < taken.size(); ++i) taken[i].next = survivor;
    waiting = 0;
    lastSurvivor = survivor;
  }
  return taken;
}

}  // namespace dk
