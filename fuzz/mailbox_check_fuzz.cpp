// Checks a mailbox whose board list, mail file, trigger file and board tree hold arbitrary
// bytes. The check changes no file, and each finding names a file below the mailbox (or
// sort.tmp) and is one line: no control character in its file name or its text.
//
// Input: the board's LIST.QDV, its mail file 1000001, the trigger file U_QB0BOX.QDV and
// bulletin.qdv, separated by the separator line.
#include "check/mailbox_check.h"
#include "fuzz_support.h"

namespace {

using namespace dk;
using fuzz::Check;

bool IsOneLine(const std::string& text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> parts = fuzz::Parts(fuzz::Bytes(data, size), 4);
  fuzz::FuzzMailbox box;
  const char* files[] = {"BOX/USER/QA1ABC/LIST.QDV", "BOX/USER/QA1ABC/1000001",
                         "BOX/FWD/U_QB0BOX.QDV", "BOX/bulletin.qdv"};
  for (int i = 0; i < 4; ++i) box.dir.Write(files[i], parts[i]);
  box.dir.Write("BOX/INFO/TECH/LINUX/LIST.QDV", parts[0]);

  CheckReport report;
  CheckMailbox(box.app.config, box.app.init, report);
  for (const Finding& finding : report.findings()) {
    Check(finding.file.starts_with("BOX\\") || finding.file == "sort.tmp",
          "a finding names a file outside the mailbox");
    Check(!finding.problem.empty(), "a finding does not say what is wrong");
    Check(IsOneLine(finding.file) && IsOneLine(finding.problem), "a finding is not one line");
  }
  for (int i = 0; i < 4; ++i) Check(box.dir.Read(files[i]) == parts[i], "the check changed a file");
  return 0;
}
