// A generated user database for the benchmarks, and the browser opened on it as its
// main-menu item opens it. Both are made in the current directory (a BenchDir).
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "app/browse_menu_choice.h"
#include "browser/load_database.h"
#include "db/browser_state.h"
#include "platform/virtual_console.h"

// The mailbox directory of the generated files, as DPKR.CFG names it.
inline constexpr const char* kBenchMailboxPath = "MB\\";

inline void PutText(std::string& record, std::size_t offset, std::size_t width,
                    const std::string& text) {
  record.replace(offset, std::min(width, text.size()), text.substr(0, width));
}

inline void PutNumber(std::string& record, std::size_t offset, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) record[offset + i] = static_cast<char>(value >> (8 * i));
}

struct GeneratedUsers {
  int count = 0;
  unsigned seed = 1;
  int emptyOneIn = 0;  // one slot in this many is erased (from record 2 on); 0 none
};

// Writes MB/users.qdv and DPKR.CFG. Users as a mailbox holds them: call signs (some
// repeated), names (some with umlauts and commas), home mailboxes with their hierarchical
// addresses, prompts, languages, passwords, times of the last years and counters; a few
// with name or home missing.
inline void WriteUsers(const GeneratedUsers& users) {
  std::mt19937 random(users.seed);
  auto letter = [&] { return static_cast<char>('A' + random() % 26); };
  auto digit = [&] { return static_cast<char>('0' + random() % 10); };
  const char* names[] = {"Hans", "M\x81ller, Uli", "Maximilian", "Eva", "J\x94rg", "Jo", "Kai"};
  const char* areas[] = {".#BAY.DEU.EU", ".#NRW.DEU.EU", ".#HES.DEU.EU", ".AUT.EU", ""};
  const char* languages[] = {"DL", "GB", "F", "??"};
  std::filesystem::create_directories("MB/temp");
  std::ofstream out("MB/users.qdv", std::ios::binary);
  std::string r;
  for (int n = 1; n <= users.count; ++n) {
    r.assign(512, '\0');
    if (users.emptyOneIn > 0 && n > 1 && random() % users.emptyOneIn == 0) {
      out.write(r.data(), static_cast<std::streamsize>(r.size()));
      continue;
    }
    const std::string call = {letter(), letter(), digit(), letter(), letter(), letter()};
    const std::string home = {'Q', letter(), '0', letter(), letter(), letter()};
    PutText(r, 0, 7, call);
    if (random() % 50) PutText(r, 7, 15, names[random() % 7]);
    if (random() % 40) PutText(r, 22, 25, home + areas[random() % 5]);
    PutText(r, 47, 21, call + " de " + home + ">");
    PutText(r, 68, 4, languages[random() % 4]);
    PutText(r, 72, 40, std::string(8, letter()));
    for (int i = 0; i < 3; ++i) PutNumber(r, 219 + 4 * i, 1500000000 + random() % 250000000);
    for (int i = 0; i < 4; ++i) PutNumber(r, 231 + 4 * i, random() % 5000);
    out.write(r.data(), static_cast<std::streamsize>(r.size()));
  }
  std::ofstream("DPKR.CFG", std::ios::binary) << "QDVPATH MB\\\r\nEDITOR  vi\r\nDOS     1 \r\n";
}

// The browser on the generated user database, opened as its main-menu item opens it (which
// makes the working copy MB/2users.qdv); today is 01.01.2025, so that "-N" counts back into
// the times of the file.
struct UserBrowser {
  dk::VirtualConsole console;
  struct : dk::Clock {
    dk::LocalTime Now() override { return {2025, 1, 1, 12, 0, 0}; }
  } clock;
  struct : dk::ProgramRunner {
    dk::ProgramEnd Run(const std::vector<std::string>&) override { return {true, 0}; }
  } runner;
  dk::App app{console, clock, runner};
  dk::BrowserSession state = dk::SessionOf(app);

  UserBrowser() {
    app.config.mailboxPath = kBenchMailboxPath;
    app.mainMenuChoice = dk::MainItem::kUsers;
    state.db.kind = dk::DatabaseKind::kUsers;
    if (!dk::LoadDatabase(app.console, app.config, app.board, ChosenDatabase(app), app.footerNotice,
                          state.db))
      std::abort();
    state.ResetMarks(state.db.recordCount);
  }
};

// One browser for all benchmarks of a program: opening it copies the whole file.
inline UserBrowser& TheUserBrowser() {
  static UserBrowser browser;
  return browser;
}
