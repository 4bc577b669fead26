#include "boards/user_statistics.h"

#include <cmath>
#include <string>

#include "db/record_scan.h"
#include "platform/cp437.h"
#include "text/number_format.h"
#include "ui/colour_roles.h"
#include "ui/progress_bar.h"
#include "ui/screen_frame.h"

namespace dk {

namespace {

struct Counts {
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

void ShowResult(Console& con, std::int64_t total, const Counts& counts) {
  WriteAt(con, kStatusRow, 1, ColourRole::kFrame, std::string(80, ' '));
  SetColour(con, ColourRole::kWorkArea);
  ClearWorkArea(con);
  con.SetCursor(6, 1);
  con.WriteLine(FormatNumber(static_cast<double>(total)) + std::string("User gezählt"_cp));
  con.WriteLine("User ohne Home-BBS: " + FormatNumber(counts.withoutHome));
  con.WriteLine("User ohne Namen   : " + FormatNumber(counts.withoutName));
  con.WriteLine("User ohne Sprache : " + FormatNumber(counts.withoutLanguage));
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
  for (std::int64_t i = 1; i <= total; ++i) {
    if (i % 100 == 0) ShowProgress(con, i, total);
    // Esc ends the count, but the last record is always taken.
    const bool stop = con.PollKey().Is(kEsc);
    scan.ReadSearchValues(stop ? total : i, values);
    Count(values, counts);
    if (stop) break;
  }
  ShowResult(con, total, counts);
  con.WaitKey();
}

}  // namespace dk
