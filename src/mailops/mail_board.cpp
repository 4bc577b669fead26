/*
 * Builds a path from the board's scan root and a name.
 */
#include "mailops/mail_board.h"

namespace dk {

std::string BoardFile(const BoardLevel& board, std::string_view name) {
  return board.scanRoot() + "\\" + std::string(name);
}

}  // namespace dk
