/*
 * Turns a stored mail into the file an export writes: a name and the bytes. MailBody picks the way
 * by the record's binary kind: a binary body is cut out by offset and size, while 7plus and plain
 * text are read line by line after the header. A name carried by the mail is used only if it is
 * plain and not reserved; otherwise the safe name made from the text name takes its place and the
 * carried one is kept in `refusedName`.
 */
#include "mailops/mail_body.h"

#include "mailops/bin_header.h"
#include "mailops/export_name.h"
#include "mailops/seven_plus.h"
#include "text/plain_name.h"
#include "text/text_helpers.h"

namespace dk {

namespace {

// `name` when the current directory may take it, else the safe name with the refused one.
void NameOrSafe(ExportFile& out, std::string name, std::string_view carried,
                const std::string& safeName) {
  if (IsPlainName(name) && !IsReservedExportName(name)) {
    out.name = std::move(name);
    return;
  }
  out.name = safeName;
  out.refusedName = std::string(carried);
}

std::optional<ExportFile> BinaryBody(std::string_view mail, const RecordView& view,
                                     const std::string& safeName) {
  const auto body = FindBinBody(mail);
  if (!body) return std::nullopt;
  ExportFile out;
  // Any directory part is dropped from the carried name, but a refusal reports the name in full.
  NameOrSafe(out, LastNameComponent(body->name), body->name, safeName);
  // substr stops at the end of the mail, so a mail shorter than its recorded size gives just the
  // bytes that are there.
  out.bytes = std::string(mail.substr(body->dataOffset, view.mailSize));
  return out;
}

// Reads past the header block; false when no empty line ends it.
bool SkipHeader(TextInput& file) {
  std::string line;
  while (!file.AtEnd()) {
    ReadTextLine(file, line);
    if (line.empty()) return true;
  }
  return false;
}

void AddLine(std::string& bytes, std::string_view line) {
  bytes += line;
  bytes += "\r\n";
}

ExportFile SevenPlusBody(TextInput& file, const std::string& safeName) {
  std::string start;
  while (!file.AtEnd()) {
    ReadTextLine(file, start);
    if (IsSevenPlusStart(start)) break;
  }
  const SevenPlusPart part = ParseSevenPlusStart(start);
  const std::string base = LastNameComponent(part.baseName);
  // The base name is checked before the part's file name is built from it; if it is refused, the
  // empty name makes the next line report the base name as carried.
  const std::string name = IsPlainName(base) ? SevenPlusFileName(part, base) : std::string();
  ExportFile out;
  NameOrSafe(out, name, name.empty() ? part.baseName : name, safeName);
  // The search loop has already consumed the start line, so it is put back in front.
  AddLine(out.bytes, start);
  std::string line;
  while (!file.AtEnd()) {
    ReadTextLine(file, line);
    AddLine(out.bytes, line);
    // Tested after the line is added, so the stop line is exported and whatever follows it is not.
    if (IsSevenPlusStop(line)) break;
  }
  return out;
}

ExportFile TextBody(TextInput& file, const std::string& textName) {
  ExportFile out;
  out.name = textName;
  std::string line;
  while (!file.AtEnd()) {
    ReadTextLine(file, line);
    // Each line gets CR LF, including a last line that had no line end in the mail.
    AddLine(out.bytes, line);
  }
  return out;
}

}  // namespace

std::string SafeExportName(const RecordView& view, const std::string& textName) {
  if (view.binaryKind == BinaryKind::kBinary) return textName + ".bin";
  if (view.binaryKind == BinaryKind::kSevenPlus) return textName + ".7pl";
  return textName;
}

std::optional<ExportFile> MailBody(std::string_view mail, const RecordView& view,
                                   const std::string& textName) {
  const std::string safeName = SafeExportName(view, textName);
  // Binary bodies are taken from the raw bytes, before the line reader comes in, since it would
  // not keep their bytes as they are.
  if (view.binaryKind == BinaryKind::kBinary) return BinaryBody(mail, view, safeName);
  TextInput file;
  file.data = std::string(mail);
  // Without an empty line there is no telling where the header ends, so no body is given.
  if (!SkipHeader(file)) return std::nullopt;
  if (view.binaryKind == BinaryKind::kSevenPlus) return SevenPlusBody(file, safeName);
  return TextBody(file, textName);
}

}  // namespace dk
