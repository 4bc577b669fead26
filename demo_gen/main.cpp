// make_demo <dir> [--users N] [--boards N] [--mails N] [--bids N] [--boxes N]
//
// Makes the demo mailbox in <dir>: DPKR.CFG there, and the mailbox below it in MAILBOX\.
// Start the tool in <dir> to browse it.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "demo.h"

namespace {

void Usage() {
  std::fprintf(stderr,
               "usage: make_demo <dir> [--users N] [--boards N] [--mails N] [--bids N]"
               " [--boxes N]\n");
  std::exit(2);
}

int Count(const char* text, int most) {
  char* end = nullptr;
  long value = std::strtol(text, &end, 10);
  if (!end || *end != '\0' || value < 0 || value > most) Usage();
  return static_cast<int>(value);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace dk::demo;
  // "make_demo --help" must not make a mailbox in a directory named "--help".
  if (argc < 2 || argv[1][0] == '-') Usage();
  Tree tree;
  for (int i = 2; i < argc; ++i) {
    std::string_view option = argv[i];
    if (i + 1 >= argc) Usage();
    const char* value = argv[++i];
    if (option == "--users") {
      tree.scale.users = Count(value, 4000000);
    } else if (option == "--boards") {
      tree.scale.boards = Count(value, 100000);
    } else if (option == "--mails") {
      tree.scale.mails = Count(value, 100000);
    } else if (option == "--bids") {
      tree.scale.bids = Count(value, 10000000);
    } else if (option == "--boxes") {
      tree.scale.boxes = Count(value, 100000);
    } else {
      Usage();
    }
  }
  // Every board belongs to a user; the users with a board come first.
  if (tree.scale.users < tree.scale.boards + 1) tree.scale.users = tree.scale.boards + 1;

  std::error_code error;
  std::filesystem::create_directories(argv[1], error);
  if (::chdir(argv[1]) != 0) {
    std::fprintf(stderr, "make_demo: cannot enter %s\n", argv[1]);
    return 1;
  }
  tree.users = UserCalls(tree.scale.users);
  WriteSettings();
  WriteUsers(tree);
  WriteBoxes(tree);
  WriteBids(tree);
  MakeBoards(tree);
  WriteForwarding(tree);
  return 0;
}
