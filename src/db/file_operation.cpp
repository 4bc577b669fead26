/*
 * Hashes file content and turns the record of a sort, an append or a taking back into manifest
 * text and back again. FormatFileManifest writes one labelled line per fact and closes with "end";
 * ParseFileManifest reads those lines and refuses a text that is cut short or names no usable
 * runs. ContentHash supplies the hash stored with each written run, and HashWholeFile feeds it a
 * file block by block. The summary and time functions turn a parsed manifest into text for
 * display.
 */
#include "db/file_operation.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "db/manifest_time.h"
#include "platform/cp437.h"
#include "platform/stream_file.h"
#include "text/number_format.h"

namespace dk {

namespace {

constexpr std::uint64_t kPrime = 1099511628211ull;
constexpr std::size_t kWord = 8;
constexpr std::size_t kBlock = 1u << 20;

struct OperationWord {
  FileOperation operation;
  std::string_view word;
};

constexpr OperationWord kWords[] = {
    {FileOperation::kSort, "sort"},
    {FileOperation::kAppend, "append"},
    {FileOperation::kTakenBack, "file-undo"},
};

// The words written here are the ones OperationOf looks up, so changing a word in the table makes
// manifests already stored unreadable. The last return covers a value outside the table.
std::string_view WordOf(FileOperation operation) {
  for (const OperationWord& w : kWords) {
    if (w.operation == operation) return w.word;
  }
  return kWords[0].word;
}

bool OperationOf(std::string_view word, FileOperation& operation) {
  for (const OperationWord& w : kWords) {
    if (w.word == word) {
      operation = w.operation;
      return true;
    }
  }
  return false;
}

std::uint64_t Mixed(std::uint64_t hash, std::string_view bytes) {
  // The loop variable is unsigned so that a byte of 0x80 or more is not sign-extended into the
  // upper bits of the hash.
  for (unsigned char c : bytes) hash = (hash ^ c) * kPrime;
  return hash;
}

}  // namespace

// Keeps fewer than eight bytes pending between calls, which is what makes the split into calls
// irrelevant. Adding 5 bytes and then 6 fills the pending word with 3 of the 6, mixes it in and
// leaves 3 bytes pending.
void ContentHash::Add(std::string_view bytes) {
  if (pendingSize_ > 0) {
    const std::size_t take = std::min(kWord - pendingSize_, bytes.size());
    std::memcpy(pending_ + pendingSize_, bytes.data(), take);
    pendingSize_ += take;
    bytes.remove_prefix(take);
    if (pendingSize_ < kWord) return;
    std::uint64_t word = 0;
    std::memcpy(&word, pending_, kWord);
    hash_ = (hash_ ^ word) * kPrime;
    pendingSize_ = 0;
  }
  while (bytes.size() >= kWord) {
    std::uint64_t word = 0;
    // Copied rather than cast, since the view may start at an unaligned address. The word has the
    // machine's byte order, and so has the hash that goes into a manifest.
    std::memcpy(&word, bytes.data(), kWord);
    hash_ = (hash_ ^ word) * kPrime;
    bytes.remove_prefix(kWord);
  }
  std::memcpy(pending_, bytes.data(), bytes.size());
  pendingSize_ = bytes.size();
}

// Mixes the pending bytes into a copy of the hash, so the state stays as it was and more bytes can
// still be added.
std::uint64_t ContentHash::value() const {
  return Mixed(hash_, std::string_view(pending_, pendingSize_));
}

std::string FormatFileManifest(const FileManifest& m) {
  // The longest "written" line takes 67 characters (two numbers of 20 digits, 16 hex digits, the
  // word and its separators), so it fits with its terminator.
  char line[96];
  std::string text = "operation " + std::string(WordOf(m.operation)) + "\n";
  text += ManifestTimeLine(m.when);
  text += "file " + m.file + "\n";
  if (m.operation == FileOperation::kTakenBack)
    text += "undid " + std::string(WordOf(m.undid)) + "\n";
  else
    text += "record-size " + std::to_string(m.recordSize) + "\n";
  for (const WrittenBytes& w : m.written) {
    std::snprintf(
        line, sizeof line, "written %llu %llu %016llx\n", static_cast<unsigned long long>(w.offset),
        static_cast<unsigned long long>(w.length), static_cast<unsigned long long>(w.hash));
    text += line;
  }
  text += "end\n";
  return text;
}

bool ParseFileManifest(std::string_view text, FileManifest& m) {
  // Starts from defaults, so nothing of an earlier parse remains. After a false return the
  // manifest may be partly filled.
  m = FileManifest{};
  bool operated = false;
  bool timed = false;
  bool named = false;
  std::size_t at = 0;
  for (;;) {
    const std::size_t eol = text.find('\n', at);
    // A text that runs out before its "end" line, or whose last line lacks the newline, is
    // refused, so a manifest cut off in writing does not pass for a shorter one.
    if (eol == std::string_view::npos) return false;
    const std::string line(text.substr(at, eol - at));
    at = eol + 1;
    unsigned long long offset = 0;
    unsigned long long length = 0;
    unsigned long long hash = 0;
    if (line == "end") break;
    if (line.starts_with("operation ")) {
      if (!OperationOf(std::string_view(line).substr(10), m.operation)) return false;
      operated = true;
    } else if (line.starts_with("undid ")) {
      if (!OperationOf(std::string_view(line).substr(6), m.undid)) return false;
    } else if (ParseManifestTimeLine(line, m.when)) {
      timed = true;
    } else if (line.starts_with("file ") && line.size() > 5) {
      m.file = line.substr(5);
      named = true;
    } else if (std::sscanf(line.c_str(), "record-size %llu", &length) == 1) {
      m.recordSize = length;
    } else if (std::sscanf(line.c_str(), "written %llu %llu %llx", &offset, &length, &hash) == 3) {
      m.written.push_back({offset, length, hash});
    } else {
      return false;
    }
  }
  // A sort and a taking back wrote the whole file: one run from its start.
  const bool whole = m.operation != FileOperation::kAppend;
  // Callers may therefore use written[0] without a check once a sort or a taking back has parsed,
  // and an append has at least one run.
  const bool runs = whole ? m.written.size() == 1 && m.written[0].offset == 0 : !m.written.empty();
  return operated && timed && named && runs;
}

std::string FileManifestSummary(const FileManifest& m) {
  switch (m.operation) {
    case FileOperation::kSort:
      if (m.recordSize == 0) return "sort: Textzeilen sortiert";
      return std::string("sort: Blöcke zu "_cp) + GroupedDigits(m.recordSize) + " Bytes sortiert";
    case FileOperation::kAppend: {
      std::uint64_t bytes = 0;
      for (const WrittenBytes& w : m.written) bytes += w.length;
      return "append: " + GroupedDigits(bytes) + std::string(" Bytes angehängt"_cp);
    }
    case FileOperation::kTakenBack:
      if (m.undid == FileOperation::kTakenBack)
        return std::string("Zurücknahme einer Zurücknahme"_cp);
      return std::string("Zurücknahme von "_cp) + std::string(WordOf(m.undid));
  }
  return {};
}

std::string FileManifestTime(const FileManifest& m) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d.%02d.%04d %02d:%02d:%02d", m.when.day, m.when.month,
                m.when.year, m.when.hour, m.when.minute, m.when.second);
  return text;
}

bool HashWholeFile(std::string_view dosName, WrittenBytes& whole) {
  InputFile input;
  if (!input.Open(dosName)) return false;
  ContentHash hash;
  std::string block;
  for (std::uint64_t done = 0; done < input.length();) {
    const auto size =
        static_cast<std::size_t>(std::min<std::uint64_t>(kBlock, input.length() - done));
    if (!input.Read(block, size)) return false;
    hash.Add(block);
    done += size;
  }
  // Set only after the last block was read, so a failed read leaves the caller's value alone. An
  // empty file gives length 0 and the hash's starting value.
  whole = {0, input.length(), hash.value()};
  return true;
}

}  // namespace dk
