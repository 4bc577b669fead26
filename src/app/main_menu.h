// The main menu as a table: one row per item in the order the menu shows them, with the
// database an item browses. The menu's drawing and its dispatch read this table alone, so
// an item added or moved here changes nothing elsewhere.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "db/record_layout.h"
#include "platform/cp437.h"

namespace dk {

enum class MainItem {
  kUsers,
  kBoxes,
  kBids,
  kUserMail,
  kInfoMail,
  kTriggers,
  kInitFile,
  kSyslog,
  kAppendFile,
  kSortFile,
  kConfiguration,
  kAuthor,
  kExit,  // stays last: the count of items is taken from it
};

inline constexpr int kMainItemCount = static_cast<int>(MainItem::kExit) + 1;

struct MainMenuRow {
  std::string_view label;
  MainItem item;
  std::optional<DatabaseKind> database;  // the database the item browses
};

inline constexpr MainMenuRow kMainMenu[] = {
    {"USERS.QDV - Userdaten", MainItem::kUsers, DatabaseKind::kUsers},
    {"HADR2.QDV - Mailboxdaten", MainItem::kBoxes, DatabaseKind::kBoxes},
    {"BIDS2.QDV - BIDs", MainItem::kBids, DatabaseKind::kBids},
    {"Usermail-Datenbank", MainItem::kUserMail, DatabaseKind::kUserMail},
    {"Infomail-Datenbank", MainItem::kInfoMail, DatabaseKind::kInfoMail},
    {"FWD-Triggerfiles", MainItem::kTriggers, DatabaseKind::kTriggers},
    {"INIT.QDV Initdatei", MainItem::kInitFile, std::nullopt},
    {"SYSLOG.QDV Logbuch", MainItem::kSyslog, std::nullopt},
    {"Datei zusammenfügen"_cp, MainItem::kAppendFile, std::nullopt},
    {"Datei sortieren", MainItem::kSortFile, std::nullopt},
    {"Konfiguration", MainItem::kConfiguration, std::nullopt},
    {"Autor", MainItem::kAuthor, std::nullopt},
    {"Exit", MainItem::kExit, std::nullopt},
};

// The labels as the popup menu takes them, separated by "|".
std::string MainMenuText();

// The popup menu's number of an item (1 for the first row), and back; the menu's 0 (Esc,
// or nothing chosen yet) is none.
int MenuNumberOf(std::optional<MainItem> item);
std::optional<MainItem> MainItemAt(int menuNumber);

// The database an item browses; none for the items that do something else.
std::optional<DatabaseKind> DatabaseOf(MainItem item);
// The item that browses `kind`.
MainItem MainItemOf(DatabaseKind kind);

}  // namespace dk
