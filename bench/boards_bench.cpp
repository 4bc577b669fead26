// The board scan and the mail-list save on a large generated mailbox: 5,000 user boards of
// 20 mails each and one board of 20,000 mails. Each is measured next to the plain work it
// cannot avoid: listing the directories and reading every list file once.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "app/browse_menu_choice.h"
#include "boards/board_scan.h"
#include "boards/list_version.h"
#include "boards/mail_list_save.h"
#include "browser/load_database.h"
#include "db/browser_state.h"
#include "db/database.h"
#include "db/file_version.h"
#include "db/record_layout.h"
#include "platform/virtual_console.h"

namespace {

namespace fs = std::filesystem;

constexpr int kBoards = 5000;
constexpr int kMailsPerBoard = 20;
constexpr int kLargeBoardMails = 20000;
constexpr const char* kLargeBoard = "DL0BIG";

class QuietClock : public dk::Clock {
 public:
  dk::LocalTime Now() override { return {}; }
};

class NoPrograms : public dk::ProgramRunner {
 public:
  dk::ProgramEnd Run(const std::vector<std::string>&) override { return {true, 0}; }
};

std::string ListLine(int number, const std::string& board) {
  std::string r(128, ' ');
  const std::string name = std::to_string(1000000 + number);
  r.replace(0, 7, name);
  r[7] = '<';
  r.replace(8, 6, "DL1ABC");
  r[14] = '>';
  r.replace(15, board.size(), board);
  r.replace(23, 1, "~");
  r[30] = '@';
  r.replace(31, 6, "DB0XYZ");
  r[37] = '$';
  r.replace(38, 12, name + "DB0XY");
  r[50] = '#';
  r.replace(51, 3, " 31");
  r[54] = '%';
  r.replace(55, 2, "!#");
  r.replace(57, 3, dk::Base128Triple(static_cast<std::uint32_t>(500 + number % 3000)));
  r[60] = '|';
  r[61] = 'P';
  r.replace(62, 15, std::string(15, '!'));
  r[77] = '-';
  r.replace(78, 20, "Betreff " + name + "    ");
  r.replace(126, 2, "\r\n");
  return r;
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Board names that look like call signs: DA0AAA, DA0AAB, ...
std::string BoardName(int i) {
  std::string name = "DA0AAA";
  for (int pos = 5; pos >= 3 && i > 0; --pos, i /= 26) name[pos] = static_cast<char>('A' + i % 26);
  return name;
}

// A generated mailbox: its user boards and the large board below USER.
struct Mailbox {
  fs::path root;
  QuietClock clock;
  NoPrograms runner;
  dk::VirtualConsole console;
  dk::App app{console, clock, runner};

  explicit Mailbox(int userBoards) {
    std::string pattern = (fs::temp_directory_path() / "dkbench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    root = pattern;
    fs::create_directories(root / "temp");
    const fs::path users = root / "USER";
    for (int b = 0; b < userBoards; ++b) {
      const std::string name = BoardName(b);
      fs::create_directories(users / name);
      std::string list;
      for (int m = 1; m <= kMailsPerBoard; ++m) list += ListLine(m, name);
      WriteFile(users / name / "LIST.QDV", list);
    }
    const fs::path big = users / kLargeBoard;
    fs::create_directories(big);
    std::string list;
    for (int m = 1; m <= kLargeBoardMails; ++m) {
      const std::string line = ListLine(m, kLargeBoard);
      list += line;
      WriteFile(big / line.substr(0, 7),
                "Kopf\r\nZeile 2\r\nZeile 3\r\nTitel\r\n" + std::string(800, 'x') + "\r\n");
    }
    WriteFile(big / "LIST.QDV", list);

    app.config.mailboxPath = root.string() + "/";
    app.init.userPath = root.string() + "/USER";
    app.mainMenuChoice = dk::MainItem::kUserMail;
  }
  ~Mailbox() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }

  void Level(const std::string& sub) {
    app.board.StartAtTop();
    app.board.ClearSubPath();
    if (!sub.empty()) app.board.Enter(sub.substr(1));
    app.board.ShowBelow(app.init.userPath);
  }
};

// The mailbox the scans and reads share, made once for the whole run. No benchmark writes
// to it, so none depends on another having run before it.
Mailbox& TheMailbox() {
  static Mailbox mailbox(kBoards);
  return mailbox;
}

// What any scan must do at least: the names of the level, and each list file read once.
std::size_t ListAndRead(const std::string& directory, bool readLists, const char* listName) {
  std::size_t bytes = 0;
  DIR* d = ::opendir(directory.c_str());
  std::string buffer(1 << 16, '\0');
  std::vector<std::string> names;
  while (dirent* e = ::readdir(d)) names.push_back(e->d_name);
  ::closedir(d);
  auto readAll = [&](const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return;
    ssize_t n;
    while ((n = ::read(fd, buffer.data(), buffer.size())) > 0) bytes += static_cast<std::size_t>(n);
    ::close(fd);
  };
  if (readLists) {
    for (const std::string& name : names)
      if (name[0] != '.') readAll(directory + "/" + name + "/" + listName);
  } else {
    readAll(directory + "/" + listName);
  }
  return bytes + names.size();
}

void BM_TopLevelScan(benchmark::State& state) {
  Mailbox& m = TheMailbox();
  m.Level("");
  for (auto _ : state)
    dk::BoardScan(m.app.console, m.app.config, m.app.init, m.app.board, ChosenDatabase(m.app));
  state.counters["rows"] = static_cast<double>(m.app.board.lineCount());
}

void BM_TopLevelListAndReadLists(benchmark::State& state) {
  Mailbox& m = TheMailbox();
  for (auto _ : state) benchmark::DoNotOptimize(ListAndRead(m.app.init.userPath, true, "LIST.QDV"));
}

void BM_StepIntoLargeBoard(benchmark::State& state) {
  Mailbox& m = TheMailbox();
  m.Level(std::string("\\") + kLargeBoard);
  for (auto _ : state)
    dk::BoardScan(m.app.console, m.app.config, m.app.init, m.app.board, ChosenDatabase(m.app));
}

void BM_LargeBoardListAndReadList(benchmark::State& state) {
  Mailbox& m = TheMailbox();
  const std::string dir = m.app.init.userPath + "/" + kLargeBoard;
  for (auto _ : state) benchmark::DoNotOptimize(ListAndRead(dir, false, "LIST.QDV"));
}

// Saving the large board as scanned: the list is written again, and every mail file is
// read but none needs writing (the first save, before timing, put their headers in line).
// The save writes, so it has a mailbox of its own with the large board alone.
void BM_SaveLargeBoardUnchanged(benchmark::State& state) {
  Mailbox m(0);
  m.Level(std::string("\\") + kLargeBoard);
  dk::BoardScan(m.app.console, m.app.config, m.app.init, m.app.board, ChosenDatabase(m.app));
  dk::BrowserSession browser = dk::SessionOf(m.app);
  dk::LoadDatabase(m.app.console, m.app.config, m.app.board, ChosenDatabase(m.app),
                   m.app.footerNotice, browser.db);
  (void)dk::SaveMailList(browser);
  for (auto _ : state) {
    if (!dk::SaveMailList(browser)) state.SkipWithError("save failed");
  }
}

// F10 after 1,000 mails of the large board were erased (restored again in every other
// round), with the version of the list and of the 1,000 mail files whose headers it
// rewrites kept in the undo store, and without: the links cost little beside the
// rewrites' own flushes.
void SaveAfterErasing(benchmark::State& state, bool keep) {
  constexpr int kErased = 1000;
  Mailbox m(0);
  m.Level(std::string("\\") + kLargeBoard);
  dk::BoardScan(m.app.console, m.app.config, m.app.init, m.app.board, ChosenDatabase(m.app));
  dk::BrowserSession browser = dk::SessionOf(m.app);
  dk::LoadDatabase(m.app.console, m.app.config, m.app.board, ChosenDatabase(m.app),
                   m.app.footerNotice, browser.db);
  (void)dk::SaveMailList(browser);  // the headers put in line once, before timing
  const dk::ListVersionPlace place{
      dk::MailboxStoreDirectory(m.app.config),
      dk::BoardListStoreName(dk::DatabaseKind::kUserMail, m.app.board.subPath())};
  char mark = 'E';
  for (auto _ : state) {
    for (std::int64_t n = 1; n <= kErased; ++n) {
      browser.db.ReadRecord(n);
      browser.db.record[14] = mark;
      if (!browser.db.WriteRecord(n)) state.SkipWithError("row not written");
    }
    if (!dk::SaveMailList(browser, nullptr, {}, keep ? &place : nullptr))
      state.SkipWithError("save failed");
    mark = mark == 'E' ? '>' : 'E';
  }
}

void BM_SaveLargeBoardAfterErasingWithVersion(benchmark::State& state) {
  SaveAfterErasing(state, true);
}

void BM_SaveLargeBoardAfterErasingWithoutVersion(benchmark::State& state) {
  SaveAfterErasing(state, false);
}

// The same board's files read as little as the save must: the list, and each mail's start.
void BM_LargeBoardReadListAndMailHeads(benchmark::State& state) {
  Mailbox& m = TheMailbox();
  const std::string dir = m.app.init.userPath + "/" + kLargeBoard;
  std::string head(4096, '\0');
  for (auto _ : state) {
    std::size_t bytes = ListAndRead(dir, false, "LIST.QDV");
    for (int n = 1; n <= kLargeBoardMails; ++n) {
      int fd = ::open((dir + "/" + std::to_string(1000000 + n)).c_str(), O_RDONLY);
      if (fd < 0) continue;
      bytes += static_cast<std::size_t>(::read(fd, head.data(), head.size()));
      ::close(fd);
    }
    benchmark::DoNotOptimize(bytes);
  }
}

BENCHMARK(BM_TopLevelScan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TopLevelListAndReadLists)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepIntoLargeBoard)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LargeBoardListAndReadList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveLargeBoardUnchanged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LargeBoardReadListAndMailHeads)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveLargeBoardAfterErasingWithVersion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveLargeBoardAfterErasingWithoutVersion)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
