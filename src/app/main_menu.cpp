/*
 * Maps between menu numbers, items and databases by walking or indexing kMainMenu, so a row's
 * position alone fixes its number.
 */
#include "app/main_menu.h"

#include <cstddef>
#include <iterator>

namespace dk {

std::string MainMenuText() {
  std::string text;
  for (const MainMenuRow& row : kMainMenu) {
    if (!text.empty()) text += '|';
    text += row.label;
  }
  return text;
}

int MenuNumberOf(std::optional<MainItem> item) {
  // An empty item ends the loop before *item is read and gives 0.
  for (std::size_t i = 0; item && i < std::size(kMainMenu); ++i)
    if (kMainMenu[i].item == *item) return static_cast<int>(i) + 1;
  return 0;
}

std::optional<MainItem> MainItemAt(int menuNumber) {
  // With 13 rows, 13 reads index 12 (Exit); 0 and 14 give none.
  if (menuNumber < 1 || menuNumber > static_cast<int>(std::size(kMainMenu))) return std::nullopt;
  return kMainMenu[menuNumber - 1].item;
}

std::optional<DatabaseKind> DatabaseOf(MainItem item) {
  for (const MainMenuRow& row : kMainMenu)
    if (row.item == item) return row.database;
  return std::nullopt;
}

MainItem MainItemOf(DatabaseKind kind) {
  for (const MainMenuRow& row : kMainMenu)
    if (row.database == kind) return row.item;
  return MainItem::kExit;  // every kind has its row; the main-menu test sees to it
}

}  // namespace dk
