/*
 * Builds the fixed-length `#BIN#` record and finds the file name and the start of the data in a
 * mail that has one.
 */
#include "mailops/bin_header.h"

namespace dk {

std::string MakeBinRecord(std::uint32_t size, std::string_view fileName) {
  std::string record = "#BIN#" + std::to_string(size) + "#";
  // Size 1000 leaves 68 characters for the name. The largest 32-bit size still leaves 62, so this
  // cannot go below zero.
  const std::size_t room = kBinRecordLength - record.size() - 2;  // the LF and one NUL
  if (fileName.size() > room) fileName.remove_prefix(fileName.size() - room);
  record += fileName;
  record += '\n';
  record.resize(kBinRecordLength, '\0');
  return record;
}

std::optional<BinBody> FindBinBody(std::string_view mail) {
  const std::size_t mark = mail.find("#BIN#");
  if (mark == std::string_view::npos) return std::nullopt;
  const std::size_t lineStart = mark + 5;
  const std::size_t lineEnd = mail.find('\n', lineStart);
  if (lineEnd == std::string_view::npos) return std::nullopt;
  // The search starts after the LF, so a NUL inside the line does not count.
  const std::size_t nul = mail.find('\0', lineEnd + 1);
  if (nul == std::string_view::npos) return std::nullopt;

  BinBody body;
  std::string_view line = mail.substr(lineStart, lineEnd - lineStart);
  // A line ended with CR LF by another program: the CR is no part of the name.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  const std::size_t cut = line.find_last_of("#\\");
  body.name = std::string(cut == std::string_view::npos ? line : line.substr(cut + 1));
  std::size_t data = mail.find_first_not_of('\0', nul);
  // With nothing but NULs to the end, the offset is the mail's size and the data is empty.
  body.dataOffset = data == std::string_view::npos ? mail.size() : data;
  return body;
}

}  // namespace dk
