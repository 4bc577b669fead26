// The demo mailbox: a small, complete mailbox tree made up from scratch, the same every
// time, for trying the tool out and (scaled up) for the benchmarks. Every call sign in it
// begins with Q, a prefix that is never issued to a station.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace dk::demo {

struct Scale {
  int users = 40;  // user records after record 1
  int boards = 4;  // user boards (directories named by call sign)
  int mails = 6;   // mails per board
  int bids = 300;  // BID records after record 1
  int boxes = 10;  // neighbour mailboxes after record 1
};

// DOS names of the tree, relative to the demo directory.
inline constexpr std::string_view kMailboxPath = "MAILBOX\\";
inline constexpr std::string_view kUserPath = "MAILBOX\\User";  // init.qdv: "user"
inline constexpr std::string_view kInfoPath = "MAILBOX\\info";
inline constexpr std::string_view kBoxCall = "QA0BOX";
inline constexpr std::string_view kBoxAddress = "QA0BOX.#NRW.DEU.EU";
inline constexpr std::string_view kBoxHeader = "[Zelkor Demo-Mailbox]";
inline constexpr std::string_view kSysopCall = "QA1SYS";

// A fixed sequence of numbers, so the tree is the same on every run.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint32_t Next();
  int Below(int n) { return n <= 0 ? 0 : static_cast<int>(Next() % static_cast<unsigned>(n)); }
  bool OneIn(int n) { return Below(n) == 0; }

 private:
  std::uint64_t state_;
};

// Made-up call signs of the four shapes, all different; index from 0.
std::vector<std::string> UserCalls(int count);
// Calls of the neighbour mailboxes, six characters each (trigger file names need eight
// characters before the dot); index from 0.
std::string BoxCall(int index);
std::string BoxAddress(int index);

enum class MailKind { kText, kAutoBin, kSevenPlus };

struct Mail {
  std::string fileName;  // 7 characters
  std::string from;
  std::string atBbs;
  std::string bid;   // 12 characters
  std::string name;  // the title line of the mail file (for binaries the file name)
  MailKind kind = MailKind::kText;
  std::string body;  // what follows the header block (with the #BIN# record for AutoBIN)
  std::uint32_t size = 0;
  bool erased = false;
  bool readMark = false;  // "R" after the recipient
  std::string flags;      // 15 characters
  std::int64_t stamp = 0;
};

struct Board {
  std::string name;      // as the mailbox calls it (upper case)
  std::string dir;       // DOS name of the directory
  std::string listName;  // the list file's name as it lies on disk
  bool info = false;
  std::vector<Mail> mails;
};

struct Tree {
  Scale scale;
  std::vector<std::string> users;
  std::vector<Board> userBoards;
  std::vector<Board> infoBoards;
};

// Writes a whole file; ends the program with a message when that fails.
void WriteFile(std::string_view dosName, std::string_view bytes);
// A file written piece by piece (the large record files); failures end the program too.
class DemoFile {
 public:
  explicit DemoFile(std::string_view dosName);
  void Write(std::string_view bytes);
  void Close();

 private:
  std::string name_;
  std::ofstream out_;
};
void MakeDirectory(std::string_view dosName);
std::string FourBytes(std::uint32_t value);
std::string Base36Digit(int value);

void WriteSettings();  // DPKR.CFG, init.qdv, trace\syslog.qdv, temp\ .
void WriteUsers(const Tree& tree);
void WriteBoxes(const Tree& tree);
void WriteBids(const Tree& tree);
void MakeBoards(Tree& tree);             // fills the boards and writes lists and mail files
void WriteForwarding(const Tree& tree);  // fwd\, fwd.qdv, bulletin.qdv, convname.qdv

// The short size text of the trigger lines: up to 4 digits, else the thousands and "k".
std::string ShortSize(std::uint32_t size);

}  // namespace dk::demo
