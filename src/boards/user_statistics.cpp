#include "boards/user_statistics.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "db/record_fields.h"
#include "db/record_scan.h"
#include "platform/cp437.h"
#include "text/number_format.h"
#include "ui/colour_roles.h"
#include "ui/progress_bar.h"
#include "ui/screen_frame.h"

namespace dk {

namespace {

struct Counts {
  double emptySlots = 0;
  double withoutHome = 0;
  double withoutName = 0;
  double withoutLanguage = 0;
};

void ShowProgress(Console& con, std::int64_t i, std::int64_t total) {
  const double percent = ProgressPercent(i, total);
  DrawProgress(con, kStatusRow, static_cast<std::size_t>(std::lround(percent / 5)), percent,
               ColourRole::kProgressBar, ColourRole::kProgressPercent);
}

void Count(const SearchValues& v, Counts& counts) {
  if (v.homeText.empty()) ++counts.withoutHome;
  if (v.nameText.empty()) ++counts.withoutName;
  if (v.languageText == "??") ++counts.withoutLanguage;
}

// Record 1 is the mailbox's own and no user; an empty slot, as the erase leaves it, is a
// place for one. The users are the places from record 2 on that are not empty.
void ShowResult(Console& con, std::int64_t total, const Counts& counts) {
  const double places = static_cast<double>(std::max<std::int64_t>(total - 1, 0));
  WriteAt(con, kStatusRow, 1, ColourRole::kFrame, std::string(80, ' '));
  SetColour(con, ColourRole::kWorkArea);
  ClearWorkArea(con);
  con.SetCursor(6, 1);
  con.WriteLine(FormatNumber(places - counts.emptySlots) + std::string("User gezählt"_cp));
  con.WriteLine("User ohne Home-BBS: " + FormatNumber(counts.withoutHome));
  con.WriteLine("User ohne Namen   : " + FormatNumber(counts.withoutName));
  con.WriteLine("User ohne Sprache : " + FormatNumber(counts.withoutLanguage));
  con.WriteLine(FormatNumber(places) + std::string("Plätze ab Satz 2, davon leer:"_cp) +
                FormatNumber(counts.emptySlots));
}

}  // namespace

void UserStatistics(Console& con, BrowserState& state) {
  const std::int64_t total = state.db.recordCount;
  Counts counts;
  WriteAt(con, kHeadingRow, 1, ColourRole::kHeading, "Statistikberechnung");
  ShowPleaseWait(con);
  WriteAt(con, kStatusRow, 50, ColourRole::kProgressTrack, std::string(20, ' '));

  RecordScan scan(state);
  SearchValues values;
  RecordFields slot(DatabaseKind::kUsers);
  for (std::int64_t i = 1; i <= total; ++i) {
    if (i % 100 == 0) ShowProgress(con, i, total);
    // Esc ends the count, but the last record is always taken.
    const bool stop = con.PollKey().Is(kEsc);
    const std::int64_t n = stop ? total : i;
    if (n > 1) {  // record 1 is the mailbox's own
      slot.Read(scan.RecordBytes(n), n);
      if (slot.IsEmptySlot()) {
        ++counts.emptySlots;
      } else {
        scan.ReadSearchValues(n, values);
        Count(values, counts);
      }
    }
    if (stop) break;
  }
  ShowResult(con, total, counts);
  con.WaitKey();
}

}  // namespace dk
