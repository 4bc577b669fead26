#include <string>

#include "demo.h"

namespace dk::demo {

namespace {

std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

// "board/file size" and, when there is one, the remainder.
std::string TriggerLine(std::string_view board, const Mail& mail, std::string_view remainder) {
  std::string line = std::string(board) + "/" + mail.fileName + " " + ShortSize(mail.size);
  if (!remainder.empty()) line += " " + std::string(remainder);
  return line;
}

// The mails of a board that are still in force, up to `most`.
std::vector<const Mail*> LiveMails(const Board& board, std::size_t most) {
  std::vector<const Mail*> mails;
  for (const Mail& mail : board.mails) {
    if (!mail.erased && mails.size() < most) mails.push_back(&mail);
  }
  return mails;
}

}  // namespace

void WriteForwarding(const Tree& tree) {
  const std::string fwd = std::string(kMailboxPath) + "fwd\\";
  MakeDirectory(std::string(kMailboxPath) + "fwd");

  std::vector<std::string> userLines;
  for (std::size_t b = 0; b < tree.userBoards.size() && b < 3; ++b) {
    for (const Mail* mail : LiveMails(tree.userBoards[b], 2)) {
      userLines.push_back(TriggerLine(tree.userBoards[b].name, *mail, b == 1 ? "" : BoxCall(0)));
    }
  }
  WriteFile(fwd + "U_" + BoxCall(0) + ".QDV", Lines(userLines));

  // Info mails by board name: LINUX and PACKET lie in the group TECH (bulletin.qdv), and PR
  // is the old name of PACKET (convname.qdv).
  std::vector<std::string> infoLines;
  static constexpr std::string_view kTriggerBoards[] = {"ALLE", "LINUX", "PR", "SPORT"};
  for (std::size_t b = 0; b < tree.infoBoards.size(); ++b) {
    for (const Mail* mail : LiveMails(tree.infoBoards[b], 2)) {
      infoLines.push_back(TriggerLine(kTriggerBoards[b], *mail, b == 2 ? "" : "via QA0BOX"));
    }
  }
  WriteFile(fwd + "I_" + BoxCall(0) + ".QDV", Lines(infoLines));

  // The other mailbox system's lines: word 1, "@ THEBOX <", sender, "$" + BID, for word 1
  // "M" a further word, and the rest.
  std::vector<std::string> theboxLines;
  std::vector<const Board*> theboxBoards = {&tree.infoBoards.front()};
  if (!tree.userBoards.empty()) theboxBoards.insert(theboxBoards.begin(), &tree.userBoards.front());
  for (const Board* board : theboxBoards) {
    for (const Mail* mail : LiveMails(*board, 2)) {
      const bool user = !board->info;
      theboxLines.push_back(std::string(user ? "M" : "B") + " @ THEBOX < " + mail->from + " $" +
                            mail->bid + (user ? " " + BoxCall(1) : "") + " " +
                            ShortSize(mail->size) + " 0");
    }
  }
  WriteFile(fwd + "M_" + BoxCall(1) + ".QDV", Lines(theboxLines));

  // Written by a Linux build of the mailbox: the same kind of file in lower case.
  if (tree.userBoards.size() > 1) {
    std::vector<std::string> lines;
    for (const Mail* mail : LiveMails(tree.userBoards[1], 1)) {
      lines.push_back(TriggerLine(tree.userBoards[1].name, *mail, ""));
    }
    WriteFile(fwd + "u_" + BoxCall(2) + ".qdv", Lines(lines));
  }

  WriteFile(std::string(kMailboxPath) + "fwd.qdv",
            Lines({
                "; Forward-Definitionen der Demo-Mailbox QA0BOX",
                "; Zeilen vor dem ersten Block gelten nicht: ALLE",
                BoxCall(0),
                " ALLE TECH LINUX PACKET",
                " " + tree.users[0] + " " + tree.users[1 % tree.users.size()],
                BoxCall(1) + " " + BoxAddress(1),
                " SPORT ALLE",
                " " + BoxCall(1),
                BoxCall(2),
                " " + tree.users[1 % tree.users.size()],
            }));

  WriteFile(std::string(kMailboxPath) + "bulletin.qdv", Lines({
                                                            "; Rubrikenbaum",
                                                            "ALLE",
                                                            "SPORT",
                                                            "TECH",
                                                            " LINUX",
                                                            " PACKET",
                                                        }));
  WriteFile(std::string(kMailboxPath) + "convname.qdv", Lines({"PR PACKET", "TUX LINUX"}));
}

}  // namespace dk::demo
