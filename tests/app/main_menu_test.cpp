/*
 * Checks that the main menu's table, its text and the conversions between menu number, item and
 * database agree. Menu numbers count from 1 while kMainMenu is indexed from 0, so row n is
 * kMainMenu[n - 1]. Adding or moving a row means changing the expected text and numbers here as
 * well.
 */
#include "app/main_menu.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace dk {
namespace {

TEST(MainMenu, LabelsAreTheMenuTextInItsOrder) {
  EXPECT_EQ(MainMenuText(),
            "USERS.QDV - Userdaten|HADR2.QDV - Mailboxdaten|BIDS2.QDV - BIDs|Usermail-Datenbank|"
            "Infomail-Datenbank|FWD-Triggerfiles|INIT.QDV Initdatei|SYSLOG.QDV Logbuch|"
            "Datei zusammenf\x81gen|Datei sortieren|Konfiguration|Autor|Exit");
}

// Walks the enum values rather than the rows, so an item left out of the table or entered twice is
// noticed. The size is asserted first.
TEST(MainMenu, EveryItemHasExactlyOneRow) {
  ASSERT_EQ(std::size(kMainMenu), static_cast<std::size_t>(kMainItemCount));
  for (int i = 0; i < kMainItemCount; ++i) {
    const auto item = static_cast<MainItem>(i);
    int rows = 0;
    for (const MainMenuRow& row : kMainMenu) rows += row.item == item ? 1 : 0;
    EXPECT_EQ(rows, 1) << "item " << i;
    const int number = MenuNumberOf(item);
    EXPECT_EQ(MainItemAt(number), item) << "item " << i;
    EXPECT_EQ(kMainMenu[number - 1].item, item) << "item " << i;
  }
}

TEST(MainMenu, MenuNumbersOutsideTheMenuAreNoItem) {
  EXPECT_EQ(MenuNumberOf(std::nullopt), 0);  // highlights the first row
  EXPECT_EQ(MainItemAt(1), MainItem::kUsers);
  EXPECT_EQ(MainItemAt(13), MainItem::kExit);
  // With 13 rows, 0 and 14 are the nearest numbers outside the menu.
  for (int number : {0, -1, 14}) EXPECT_EQ(MainItemAt(number), std::nullopt) << number;
}

// The first six rows browse the databases, in this order; the others browse none.
TEST(MainMenu, TheDatabaseRowsOpenTheirDatabase) {
  const std::vector<DatabaseKind> kinds = {DatabaseKind::kUsers,    DatabaseKind::kBoxes,
                                           DatabaseKind::kBids,     DatabaseKind::kUserMail,
                                           DatabaseKind::kInfoMail, DatabaseKind::kTriggers};
  for (int number = 1; number <= 13; ++number) {
    // value() throws if a number from 1 to 13 has no item, which fails the test.
    const std::optional<DatabaseKind> database = DatabaseOf(MainItemAt(number).value());
    if (number <= 6) {
      EXPECT_EQ(database, kinds[number - 1]) << "row " << number;
      EXPECT_EQ(MenuNumberOf(MainItemOf(kinds[number - 1])), number);
    } else {
      EXPECT_EQ(database, std::nullopt) << "row " << number;
    }
  }
}

}  // namespace
}  // namespace dk
