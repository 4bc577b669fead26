#include "mailops/mail_board.h"

namespace dk {

std::string CurrentBoard(const BoardLevel& board) {
  const std::string& path = board.subPath;
  const std::size_t cut = path.rfind('\\');
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string BoardFile(const BoardLevel& board, std::string_view name) {
  return board.scanRoot + "\\" + std::string(name);
}

}  // namespace dk
