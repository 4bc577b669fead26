/*
 * Writes the user, neighbour mailbox and BID files as rows of fixed-length records. A record
 * starts as kLength NUL bytes and fields are then put at their layout positions, so whatever is
 * not set stays zero. In each file record 1 is set apart and the entries follow from record 2.
 * Each writer starts its own Random with a different number, so a change to one file's draws
 * leaves the other files alone, while an added draw shifts the later values in its own file. The
 * tree's user list must be filled first.
 */
#include <string>

#include "db/record_layout.h"
#include "demo.h"
#include "platform/cp437.h"

namespace dk::demo {

namespace {

constexpr std::string_view kNames[] = {
    "Anna",     "Bernd",   "Carla",      "Dieter",    "Erika",      "Frank",
    "Gisela",   "Heinz",   "Ingrid",     "Jürgen"_cp, "Klaus",      "Lena",
    "Michael",  "Nadine",  "Otto",       "Petra",     "Rüdiger"_cp, "Sabine",
    "Thomas",   "Ute",     "Volker",     "Waltraud",  "Xaver",      "Maximilian Groß"_cp,
    "Käthe"_cp, "Jörg"_cp, "Hans-Peter",
};
// Repeated entries weight the choice: three users in eight get DL, and user 6 gets an empty
// language.
constexpr std::string_view kLanguages[] = {"DL", "DL", "DL", "EN", "NL", "??", "", "F"};
constexpr std::string_view kPrompts[] = {"", "=>", "Hallo \a>", "de QA0BOX>", ">>>"};
constexpr std::string_view kPasswords[] = {
    "", "", "geheim12", "QA1BC99x", "x", "Ein recht langes Passwort mit 40 Zeichen"};
constexpr std::string_view kLoginCommands[] = {"", "", "L", "DIR ALLE", "R 1-5; L"};

// 01.01.1998 to 01.12.2026.
std::uint32_t Stamp(Random& random) {
  // The span of 912,470,400 seconds fits in the 31 bits of Next, so every second can come up
  // except the end itself.
  return 883612800u + random.Next() % (1796083200u - 883612800u);
}

// N comes from the array, so a list can grow without a change here.
template <typename T, std::size_t N>
std::string_view Pick(Random& random, const T (&items)[N]) {
  return items[random.Below(static_cast<int>(N))];
}

// Bytes count from 1, so byte 1 lands on field.offset itself. The other bytes of the field are
// left as they are, and neither the byte number nor the record's length is checked.
void PutByte(std::string& record, FieldRange field, int byte, int value) {
  record[static_cast<std::size_t>(field.offset + byte - 1)] = static_cast<char>(value);
}

// Users 7, 20, 33 and so on return before any draw. An empty result also makes UserRecord leave
// out the home mailbox time.
std::string HomeBbs(Random& random, int user) {
  if (user % 13 == 7) return "";  // no home mailbox entered
  if (random.OneIn(3)) return BoxAddress(random.Below(5));
  return std::string(user % 9 == 4 ? "QA0BOX" : kBoxAddress);
}

// Special cases that must turn up even in a small demo hang on the user number, such as the
// missing name of user 9 or the new call of user 12. The rest is drawn. The user number indexes
// tree.users unchecked.
std::string UserRecord(const Tree& tree, int user, Random& random) {
  using namespace user_record;
  std::string r(kLength, '\0');
  const std::string& call = tree.users[static_cast<std::size_t>(user)];
  PutField(r, kCall, call);
  if (user % 11 != 9) PutField(r, kName, kNames[user % std::size(kNames)]);
  const std::string home = HomeBbs(random, user);
  PutField(r, kHomeBbs, home);
  PutField(r, kPrompt, Pick(random, kPrompts));
  PutField(r, kLanguage, kLanguages[user % std::size(kLanguages)]);
  PutField(r, kPassword, Pick(random, kPasswords));
  PutField(r, kLoginCommand, Pick(random, kLoginCommands));
  PutByte(r, kOptionsA, 1, random.Below(3));  // H
  PutByte(r, kOptionsA, 3, random.Below(6));  // L
  PutByte(r, kOptionsA, 5, random.Below(9));  // N
  const std::uint32_t login = Stamp(random);
  // Three stamps in one field: the login, one less than an hour before it, and one 1 to 31 minutes
  // after it.
  PutField(r, kTimes,
           FourBytes(login) + FourBytes(login - random.Below(3600)) +
               FourBytes(login + 60 + random.Below(1800)));
  const std::uint32_t logins = random.Below(2000);
  // Order and widths matter: four counters of four bytes each, then a single byte at position 17.
  PutField(r, kCounters,
           FourBytes(random.Below(500)) + FourBytes(random.Below(900)) +
               FourBytes(random.Below(5000)) + FourBytes(logins) +
               std::string(1, static_cast<char>(random.Below(2))));  // B
  if (!home.empty()) PutField(r, kHomeBbsTime, FourBytes(Stamp(random)));
  if (random.OneIn(4)) PutField(r, kTtyPassword, "tty" + std::to_string(user));
  // A heavy user: the bytes counter beyond 2^31 shows that counters are read unsigned.
  const std::uint32_t bytes = user == 1 ? 3000000000u : random.Next() % 40000000u;
  PutField(r, kOptionsB,
           FourBytes(0) + FourBytes(bytes) + std::string(1, static_cast<char>(random.Below(3))));
  if (random.OneIn(5)) PutField(r, kLink, BoxCall(random.Below(5)));
  PutByte(r, kOptionsC, 1, random.Below(2));  // R
  PutByte(r, kOptionsC, 4, random.Below(2));  // D
  PutByte(r, kOptionsC, 6, random.Below(2));  // F
  if (random.OneIn(6)) PutField(r, kUfwdLink, BoxCall(random.Below(5)));
  PutByte(r, kPwdType, 1, random.Below(3));
  PutByte(r, kFwdTimeout, 1, random.OneIn(2) ? 30 : 60);
  if (user % 17 == 12) PutField(r, kNewcall, tree.users[0]);
  static constexpr int kPacLens[] = {0, 80, 128, 255};
  // 255 is stored as the byte FF, so a reader must take it as unsigned.
  PutByte(r, kPacLen, 1, kPacLens[random.Below(4)]);
  // The mailbox's own bytes after the known fields.
  for (int i = kErasedLength; i < kLength; ++i)
    r[static_cast<std::size_t>(i)] = static_cast<char>(i * 31 + user);
  return r;
}

}  // namespace

// User n lands in record n + 2. The user count must not exceed the size of tree.users; main builds
// the list from that same number.
void WriteUsers(const Tree& tree) {
  using namespace user_record;
  DemoFile out("MAILBOX\\users.qdv");
  // Record 1 is the mailbox's own: its call sign and nothing else.
  std::string first(kLength, '\0');
  PutField(first, kCall, kBoxCall);
  out.Write(first);
  Random random(1);
  for (int user = 0; user < tree.scale.users; ++user) {
    std::string r = UserRecord(tree, user, random);
    // One user deleted in the mailbox: the known fields cleared, the rest kept.
    if (user == 20) r.replace(0, kErasedLength, std::string(kErasedLength, '\0'));
    out.Write(r);
  }
  out.Close();
}

// Box n lands in record n + 2. The whole file is put together in memory and written at once.
void WriteBoxes(const Tree& tree) {
  using namespace box_record;
  std::string file(kLength, '\0');
  Random random(2);
  for (int box = 0; box < tree.scale.boxes; ++box) {
    std::string r(kLength, '\0');
    // One neighbour with a long hierarchical address, more than the list shows.
    PutField(r, kAddress, box == 3 ? BoxCall(box) + ".#OBB.BAY.DEU.EU.WORLD" : BoxAddress(box));
    PutField(r, kUpdateInfo, FourBytes(Stamp(random)));
    PutField(
        r, kBoxCounters,
        FourBytes(random.Below(20000)) + FourBytes(random.Below(3000)) + FourBytes(Stamp(random)));
    // The call counts from index 0 but the title from 1: box 0 gives "[Zelkor-1.40-QB0BOX]
    // Nachbarmailbox 1".
    PutField(r, kHeader,
             "[Zelkor-1.40-" + BoxCall(box) + "] Nachbarmailbox " + std::to_string(box + 1));
    PutField(r, kBid, std::to_string(100 + box) + BoxCall(box));
    PutField(r, kBoard, box % 2 ? "ALLE" : "TECH");
    // Boxes may outnumber users, so the list is reused from its start. It must not be empty, or
    // the remainder would divide by zero.
    PutField(r, kUser, tree.users[static_cast<std::size_t>(box) % tree.users.size()]);
    for (int i = kErasedLength; i < kLength; ++i)
      r[static_cast<std::size_t>(i)] = static_cast<char>(0x40 + i % 16);
    file += r;
  }
  WriteFile("MAILBOX\\hadr2.qdv", file);
}

void WriteBids(const Tree& tree) {
  using namespace bid_record;
  static constexpr std::string_view kBoards[] = {"ALLE",  "TECH",   "LINUX",    "PACKET",
                                                 "SPORT", "WETTER", "KLEINANZ", "DX"};
  DemoFile out("MAILBOX\\bids2.qdv");
  // Record 1 stays blank, so BID i lands in record i + 2.
  out.Write(std::string(kLength, '\0'));
  Random random(3);
  for (int i = 0; i < tree.scale.bids; ++i) {
    std::string r(kLength, '\0');
    // i = 3700 gives 5, 2, A, S, then a call, then U and 0: "52AS" + call + "U0". The fourth
    // character and the one before the last together count i in base 36, so any 1296 BIDs in a row
    // differ, whichever call is drawn.
    std::string bid = Base36Digit(5 + i / 40000 % 5) + Base36Digit(1 + i / 3000 % 12) +
                      Base36Digit(1 + i / 100 % 28) + Base36Digit(i % 36) +
                      (random.OneIn(3) ? BoxCall(random.Below(5)) : std::string(kBoxCall)) +
                      Base36Digit(i / 36 % 36) + "0";
    PutField(r, kBid, bid);
    PutField(r, kBoard, Pick(random, kBoards));
    out.Write(r);
  }
  out.Close();
}

}  // namespace dk::demo
