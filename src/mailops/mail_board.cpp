#include "mailops/mail_board.h"

namespace dk {

std::string CurrentBoard(const App& app) {
  const std::string& path = app.board.subPath;
  const std::size_t cut = path.rfind('\\');
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string BoardFile(const App& app, std::string_view name) {
  return app.board.scanRoot + "\\" + std::string(name);
}

}  // namespace dk
