/*
 * Runs the mailbox check without the screen: changes to the directory asked for, reads the
 * settings, starts on the mailbox through StartOnMailbox and lets CheckMailbox fill a report. A
 * step that fails ends the command before any finding is printed. Findings and the closing count
 * go to `out`, refusals and progress to `err`, so redirected output holds results only.
 */
#include "app/check_command.h"

#include "app/mailbox_init.h"
#include "app/mailbox_owner.h"
#include "app/tool_config.h"
#include "check/mailbox_check.h"
#include "platform/cp437.h"
#include "platform/current_directory.h"
#include "platform/dos_file.h"

namespace dk {

namespace {

constexpr int kFound = 1;
constexpr int kCannotRun = 2;
// Boards between two progress lines: often enough to see it move, rare enough to cost
// nothing.
constexpr std::uint64_t kProgressStep = 100;

// "Boards geprüft: N" on one line that overwrites itself.
class TerminalProgress : public CheckProgress {
 public:
  explicit TerminalProgress(TextOutput& err) : err_(err) {}
  void BoardChecked(std::uint64_t boards) override {
    // A count of 250 writes nothing, 300 does; a run that stays below 100 shows no progress.
    if (boards % kProgressStep != 0) return;
    err_.Write(std::string("\rBoards geprüft: "_cp) + std::to_string(boards));
    shown_ = true;
  }
  void Clear() {
    // The 16 characters of the text and at most 20 digits fit under the 40 spaces; the last "\r"
    // lets the findings start at the left edge.
    if (shown_) err_.Write("\r" + std::string(40, ' ') + "\r");
  }

 private:
  TextOutput& err_;
  bool shown_ = false;
};

// Zero takes the plural: "0 Befunde", "1 Befund", "2 Befunde".
std::string Counted(std::uint64_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

int CannotRun(TextOutput& err, const std::string& why) {
  err.WriteLine("depotkeeper check: " + why);
  return kCannotRun;
}

}  // namespace

int RunCheckCommand(const std::vector<std::string>& operands, TextOutput& out, TextOutput& err,
                    bool hostPaths) {
  // The settings and every relative name are taken from the directory, as when the screen
  // is started there.
  if (!operands.empty() && !ChangeDirectory(operands[0]))
    return CannotRun(err, "Verzeichnis " + operands[0] + " nicht gefunden");
  if (!FileExists(kToolConfigFile))
    return CannotRun(err, std::string(kToolConfigFile) + " nicht gefunden");
  ToolConfig config;
  HeldFile configFile;
  const OwnerStart start = StartOnMailbox(config, configFile);
  if (!start.refusal.empty()) return CannotRun(err, start.refusal);
  MailboxInit init;
  ReadMailboxInit(config, init);
  if (!IsDirectory(MailboxDirectory(config)))
    return CannotRun(err, "Mailbox-Verzeichnis " + MailboxDirectory(config) + " nicht gefunden");

  TerminalProgress progress(err);
  // Without a terminal the report gets no progress object, so a log receives no "\r" lines and
  // Clear writes nothing.
  CheckReport report(err.IsTerminal() ? &progress : nullptr);
  CheckMailbox(config, init, report);
  progress.Clear();
  for (const Finding& finding : report.findings()) {
    const std::string file = hostPaths ? AbsoluteHostName(finding.file) : finding.file;
    out.WriteLine(file + ": " + finding.problem);
    if (finding.more > 0)
      out.WriteLine(file + ": ... und " + std::to_string(finding.more) + " weitere");
  }
  out.WriteLine(Counted(report.filesRead(), "Datei", "Dateien") + " gelesen, " +
                Counted(report.findingCount(), "Befund", "Befunde") + ".");
  return report.findingCount() == 0 ? 0 : kFound;
}

}  // namespace dk
