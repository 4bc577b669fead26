// Takes a mail file of arbitrary bytes apart as the export does: the "#BIN#" line and the
// data after its NULs, the " go_7+" start line and the name of its part, the text after the
// header. The name written to is always a bare file name, and the bytes written come from
// the mail.
//
// Input: one header byte (the kind: 0 text, 1 7plus, 2 AutoBIN; the rest picks a size),
// then the mail file.
#include "fuzz_support.h"
#include "mailops/bin_header.h"
#include "mailops/mail_body.h"
#include "mailops/seven_plus.h"
#include "text/plain_name.h"
#include "text/text_helpers.h"

namespace {

using namespace dk;
using fuzz::Check;

void CheckBinBody(std::string_view mail) {
  const auto body = FindBinBody(mail);
  if (!body) return;
  Check(body->dataOffset <= mail.size(), "the data starts past the mail's end");
  Check(body->name.find_first_of("#\\\n") == std::string::npos,
        "the carried name keeps a separator");
  Check(body->dataOffset == mail.size() || mail[body->dataOffset] != '\0',
        "the data starts with a NUL of the gap");
}

void CheckStartLine(std::string_view mail) {
  TextInput in{std::string(mail), 0};
  std::string line;
  while (!in.AtEnd()) {
    ReadTextLine(in, line);
    if (!IsSevenPlusStart(line)) continue;
    const SevenPlusPart part = ParseSevenPlusStart(line);
    Check(part.part >= 0 && part.parts >= 0, "a negative part number");
    Check(part.baseName.find('.') == std::string::npos, "the base name keeps its dot");
    const std::string name = SevenPlusFileName(part, "BASE");
    Check(name.starts_with("BASE.") && name.size() <= 5 + 1 + 16, "a 7plus name out of shape");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::string_view mail = fuzz::Bytes(data + 1, size - 1);
  CheckBinBody(mail);
  CheckStartLine(mail);

  RecordView view;
  constexpr BinaryKind kKinds[] = {BinaryKind::kNone, BinaryKind::kSevenPlus, BinaryKind::kBinary};
  view.binaryKind = kKinds[data[0] % 3];
  view.mailSize = static_cast<std::uint32_t>(data[0] / 3) * 997;
  const std::string textName = "BOARD.1";
  const auto out = MailBody(mail, view, textName);
  if (!out) return 0;
  Check(out->name == textName || IsPlainName(out->name), "an export name that is a path");
  if (view.binaryKind == BinaryKind::kBinary) {
    Check(out->bytes.size() <= view.mailSize, "more data than the mail's size");
    Check(mail.find(out->bytes) != std::string_view::npos, "binary data not from the mail");
  } else {
    Check(out->bytes.empty() || out->bytes.ends_with("\r\n"), "a text line without CR LF");
  }
  return 0;
}
