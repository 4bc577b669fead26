#include "app/about_screen.h"

#include <string_view>

#include "app/main_screen.h"
#include "platform/cp437.h"
#include "ui/colour_roles.h"
#include "ui/screen_frame.h"

namespace dk {

namespace {

constexpr std::string_view kPlaceAndDate = "Musterstadt, 2026";

constexpr std::string_view kContactLines[] = {
    "DepotKeeper-Team",
    "Musterweg 1",
    "12345 Musterstadt",
    "E-Mail: depotkeeper@example.org",
};

constexpr std::string_view kNoticeLines[] = {
    "Dieses Programm wird kostenlos weitergegeben. Für Schäden, die durch seine"_cp,
    "Benutzung entstehen, wird keinerlei Haftung übernommen."_cp,
};

constexpr std::string_view kInvitation =
    "Fehlermeldungen und Verbesserungsvorschläge sind jederzeit willkommen."_cp;

}  // namespace

void AboutScreen(App& app) {
  Console& con = app.console;
  DrawScreenFrame(con);
  WriteAt(con, kHeadingRow, 30, ColourRole::kPlainHeading, "Informationen zum Programm");
  WriteAt(con, 5, 63, ColourRole::kWorkArea, kPlaceAndDate);
  int row = 6;
  for (std::string_view line : kContactLines) WriteAt(con, row++, 1, ColourRole::kWorkArea, line);
  row = 12;
  for (std::string_view line : kNoticeLines) WriteAt(con, row++, 1, ColourRole::kWorkArea, line);
  WriteAt(con, 14, 1, ColourRole::kWorkArea, kInvitation);
  WriteAt(con, 19, 1, ColourRole::kWorkArea, "<Taste>");
  // The key that ends the screen is taken: an Esc meant for this screen does not end the
  // program, an Enter does not open it again.
  con.WaitKey();
}

}  // namespace dk
