/*
 * Makes the boards of the demo mailbox and writes each one as a directory with a list file and one
 * file per mail. MakeBoards plans a board, FillBoard invents its mails, and WriteBoard turns each
 * mail into a fixed-length list record and a mail file. A mail's moment is drawn first, because
 * its file name, its BID and the time in its header all come from it. One random generator runs
 * through all the boards, so their order and each draw shape everything that follows.
 */
#include <algorithm>
#include <string>

#include "app/app_state.h"
#include "db/record_layout.h"
#include "demo.h"
#include "platform/cp437.h"
#include "text/codecs.h"

namespace dk::demo {

namespace {

// Entries with umlauts carry the _cp suffix, the pure ASCII ones do without; a new entry with an
// umlaut needs it too. The last one is overlong on purpose: the list line cuts it, the mail file
// keeps it whole.
constexpr std::string_view kSubjects[] = {
    "Treffen am Samstag",
    "Re: Antenne für 2m"_cp,
    "Relaisausfall Nord",
    "Frage zum Digipeater",
    "Danke für die Hilfe"_cp,
    "Contest-Ergebnisse Dezember",
    "Verkaufe Funkgerät, wenig benutzt"_cp,
    "Wetterbericht",
    "Neue Software für die Mailbox"_cp,
    "Ein Titel, der länger ist als das Feld es erlaubt, wird abgeschnitten"_cp,
};
// TextBody walks this table in a circle, so a long mail repeats it; the empty entry makes a blank
// line between paragraphs.
constexpr std::string_view kBodyLines[] = {
    "am Wochenende ist wieder Fieldday am alten Sendemast.",
    "Wer mitmachen möchte, meldet sich bitte bis Freitag."_cp,
    "Die Bake läuft jetzt mit 10 Watt auf der neuen Frequenz."_cp,
    "Bitte keine Dateien über 100k in die Rubrik ALLE schicken."_cp,
    "Vielen Dank an alle, die beim Aufbau geholfen haben!",
    "Mehr dazu beim nächsten OV-Abend."_cp,
    "Die Mailbox ist ab Montag wieder über den Digi im Tal erreichbar."_cp,
    "Anbei die Liste der Frequenzen, wie besprochen.",
    "",
};

// From 01.01.2025: mail names carry the year's last digit, and years 2025 to 2029 keep
// the names digit-led.
constexpr std::int64_t kFirstStamp = 1735689600;
// Four years of 365 days, 126,144,000 seconds, over which FillBoard spreads the mails of a large
// board.
constexpr std::int64_t kSpan = 4 * 365 * 86400;

struct Clock {
  int year, month, day, hour, minute, second;
};

// Cuts the fields out of the two texts by position, so it depends on exactly these formats:
// 1735689600 gives "01.01.2025" and "00:00:00", hence {2025, 1, 1, 0, 0, 0}.
Clock ClockOf(std::int64_t stamp) {
  const std::string date = SecondsToDate(stamp);   // DD.MM.YYYY
  const std::string time = SecondsToClock(stamp);  // HH:MM:SS
  return {std::stoi(date.substr(6)),    std::stoi(date.substr(3, 2)), std::stoi(date.substr(0, 2)),
          std::stoi(time.substr(0, 2)), std::stoi(time.substr(3, 2)), std::stoi(time.substr(6, 2))};
}

// Keeps the last two decimal digits, so 7 gives "07" and 125 gives "25"; the value must not be
// negative.
std::string TwoDigits(int value) {
  return {static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)};
}

// The name the import gives a mail made at that moment, and the BID that goes with it.
void NameMail(Mail& mail) {
  const Clock c = ClockOf(mail.stamp);
  // The slot counts within a period of two minutes: its first digit is the period in the hour (0
  // to 29), its second a step of 3 or 4 seconds (0 to 35). At 14:35:50 the period is 17,
  // periodSecond is 110 and the second digit has the value 33.
  const int periodSecond = (c.minute % 2) * 60 + c.second;
  const std::string slot = Base36Digit(c.minute / 2) + Base36Digit(3 * periodSecond / 10);
  mail.fileName = Base36Digit(c.year % 10) + Base36Digit(c.month) + Base36Digit(c.day) +
                  Base36Digit(c.hour) + slot + "0";
  // The call always fills six places, so that the BID comes to 3 + 6 + 2 + 1 = 12 characters.
  std::string call = mail.atBbs.substr(0, 6);
  call.resize(6, '0');
  mail.bid = mail.fileName.substr(0, 3) + call + slot + "0";
}

std::string TextBody(Random& random, const Board& board, const Mail& mail, int lines) {
  std::string body = "Hallo " + board.name + ",\r\n\r\n";
  const int first = random.Below(static_cast<int>(std::size(kBodyLines)));
  for (int i = 0; i < lines; ++i) {
    body += kBodyLines[static_cast<std::size_t>(first + i) % std::size(kBodyLines)];
    body += "\r\n";
  }
  body += "\r\n73 de " + mail.from + "\r\n";
  return body;
}

// The size counts the data alone, without the 80-byte record before it. For 12345 bytes named
// DEMO2.ZIP the record is "#BIN#12345#DEMO2.ZIP", a line feed and NULs up to 80.
std::string BinaryBody(Random& random, const std::string& name, std::uint32_t size) {
  std::string data = "PK\x03\x04";
  while (data.size() < size) data += static_cast<char>(random.Next() >> 7);
  // Matters only for sizes below 4, where the signature alone is already too long.
  data.resize(size);
  std::string record = "#BIN#" + std::to_string(size) + "#" + name + "\n";
  record.resize(80, '\0');
  return record + data;
}

// Part and parts must have at most three digits: the zero padding is 3 minus their length, an
// unsigned number that would wrap for a fourth digit.
std::string SevenPlusBody(Random& random, const std::string& name, int part, int parts) {
  const std::string base = name.substr(0, name.find('.'));
  std::string body = " go_7+. " + std::string(3 - std::to_string(part).size(), '0') +
                     std::to_string(part) + " of " +
                     std::string(3 - std::to_string(parts).size(), '0') + std::to_string(parts) +
                     " " + name + " 0004711 2F3A (7PLUS v2.1) 0123456789\r\n";
  for (int line = 0; line < 12; ++line) {
    std::string code;
    // Printable characters from '#' to '|', with no blank among them.
    for (int i = 0; i < 64; ++i) code += static_cast<char>('#' + random.Below(90));
    body += code + "\r\n";
  }
  body += " stop_7+. (" + base + ".7PL/" + TwoDigits(part) + ")\r\n";
  return body;
}

std::string ListTitle(const Mail& mail) {
  if (mail.kind == MailKind::kAutoBin) return "(BIN) " + mail.name;
  if (mail.kind == MailKind::kSevenPlus) return "(7+) " + mail.name;
  return mail.name;
}

// Cuts or pads with blanks to the exact field width, so an overlong text cannot run into the next
// field.
void PutText(std::string& record, FieldRange field, std::string_view text) {
  std::string padded(text.substr(0, static_cast<std::size_t>(field.width)));
  padded.resize(static_cast<std::size_t>(field.width), ' ');
  PutField(record, field, padded);
}

// One line of the board's LIST.QDV.
std::string ListLine(const Board& board, const Mail& mail) {
  using namespace list_record;
  std::string r(kLength, ' ');
  PutText(r, kFileName, mail.fileName);
  r[7] = '<';
  PutText(r, kFrom, mail.from);
  PutText(r, kState, mail.erased ? "E" : ">");
  PutText(r, kTo, board.name);
  PutText(r, kRMark, mail.readMark ? "R" : " ");
  PutText(r, kTildeField, "~");
  r[30] = '@';
  PutText(r, kAtBbs, mail.atBbs);
  r[37] = '$';
  PutText(r, kBid, mail.bid);
  r[50] = '#';
  PutText(r, kAfterHash, " 31");
  r[54] = '%';
  PutText(r, kAfterPercent, "!#");
  // Goes in without PutText, since the triple is a coded number and not a text to be cut or
  // padded.
  PutField(r, kSize, Base128Triple(mail.size));
  r[60] = '|';
  PutText(r, kMailType, board.info ? "B" : "P");
  PutText(r, kFlags, mail.flags);
  r[77] = '-';
  PutText(r, kTitle, ListTitle(mail));
  r[126] = '\r';
  r[127] = '\n';
  return r;
}

// The mail file: the ten header lines the import writes, then the body.
std::string MailFile(const Board& board, const Mail& mail) {
  const Clock c = ClockOf(mail.stamp);
  const bool sevenPlus = mail.kind == MailKind::kSevenPlus;
  // The 15 flags are spelled out here and not taken from mail.flags, so a flag added in FillBoard
  // reaches only the list line unless it is added here as well.
  auto firstLine = [&](std::string_view headerLength) {
    return board.name + " < " + mail.from + " @" + std::string(kBoxAddress) + " $" + mail.bid +
           " #0   %!#" + Base128Triple(mail.size) + " =" + std::string(headerLength) + " |" +
           (board.info ? "B" : "P") + "!!!" + (sevenPlus ? "7" : "!") + "!!!!!!!!!!! ";
  };
  std::string rest = std::string(139, '.') + "\r\n" + std::string(252, '.') + "\r\n" + mail.name +
                     "\r\n" + "R:" + TwoDigits(c.year % 100) + TwoDigits(c.month) +
                     TwoDigits(c.day) + "/" + TwoDigits(c.hour) + TwoDigits(c.minute) +
                     "z @:" + std::string(kBoxAddress) + " " + std::string(kBoxHeader) + "\r\n" +
                     "From: " + mail.from + " @ " + std::string(kBoxAddress) + "\r\n" +
                     "To:   " + board.name + " @ " + std::string(kBoxAddress) + "\r\n" +
                     "X-Info: file imported by DepotKeeper V" + kVersionText + "\r\n" +
                     "X-MID: " + mail.bid + "\r\n" + "\r\n";
  // Measured with the placeholder "!!!", which takes the same three characters as the real triple,
  // so filling in the length does not change it. The 2 is the CR LF after the first line; the sum
  // is the offset at which the body starts.
  const std::size_t headerLength = firstLine("!!!").size() + 2 + rest.size();
  const std::string lengthTriple = mail.kind == MailKind::kAutoBin
                                       ? Base128Triple(static_cast<std::uint32_t>(headerLength))
                                       : "!!!";
  return firstLine(lengthTriple) + "\r\n" + rest + mail.body;
}

// Name and directory are separate because they can differ: SPORT lies in "Sport", LINUX one level
// down under TECH.
struct BoardPlan {
  std::string name;
  std::string dir;
  std::string listName;
};

// Needs at least one user in the tree, as senders are drawn from it. The kind of a mail follows
// from its index: of each five, the third is AutoBIN, the fifth 7plus and the others text.
void FillBoard(Board& board, int boardIndex, const Tree& tree, Random& random) {
  const int count = tree.scale.mails;
  // Spread over months for a small board, seconds apart for a huge one; every mail gets a
  // slot of its own, so the names differ.
  const std::int64_t step =
      std::max<std::int64_t>(8, std::min<std::int64_t>(3600000, kSpan / std::max(count, 1)));
  for (int j = 0; j < count; ++j) {
    Mail mail;
    // The random part is at most step - 5, so neighbours lie at least 5 seconds apart, more than
    // the 4 seconds a slot can last. Six mails get the capped step of 3,600,000 seconds, a million
    // mails one of 126.
    mail.stamp =
        kFirstStamp + boardIndex * 37 + j * step + random.Below(static_cast<int>(step - 4));
    const std::size_t sender =
        static_cast<std::size_t>(random.Below(static_cast<int>(tree.users.size())));
    mail.from = tree.users[sender].substr(0, 6);
    // Nobody writes to their own board: the next user steps in, the first one after the last.
    if (mail.from == board.name) mail.from = tree.users[(sender + 1) % tree.users.size()];
    mail.atBbs = random.OneIn(3) ? BoxCall(random.Below(5)) : std::string(kBoxCall);
    // Must follow the stamp and atBbs, which it reads.
    NameMail(mail);
    mail.flags = "!!!!!!!!!!!!!!!";
    if (j % 5 == 2) {
      mail.kind = MailKind::kAutoBin;
      mail.name = "DEMO" + std::to_string(j) + ".ZIP";
      const std::uint32_t size =
          boardIndex == 0 ? 12345 : (board.name == "ALLE" ? 123456 : 700 + random.Below(4000));
      mail.body = BinaryBody(random, mail.name, size);
      mail.size = size;
    } else if (j % 5 == 4) {
      mail.kind = MailKind::kSevenPlus;
      mail.flags[3] = '7';
      mail.name = "BILD" + std::to_string(j) + ".JPG";
      // Info boards get the middle part of three, user boards a file complete in one part.
      mail.body = board.info ? SevenPlusBody(random, mail.name, 2, 3)
                             : SevenPlusBody(random, mail.name, 1, 1);
      mail.size = static_cast<std::uint32_t>(mail.body.size());
    } else {
      mail.name = std::string(kSubjects[random.Below(static_cast<int>(std::size(kSubjects)))]);
      mail.body = TextBody(random, board, mail, 3 + random.Below(40));
      mail.size = static_cast<std::uint32_t>(mail.body.size());
    }
    mail.readMark = !board.info && j % 3 == 1;
    if (j % 4 == 3) mail.flags[2] = '"';  // shows as a small "r"
    board.mails.push_back(std::move(mail));
  }
}

void WriteBoard(const Board& board) {
  MakeDirectory(board.dir);
  std::string list;
  for (const Mail& mail : board.mails) {
    list += ListLine(board, mail);
    WriteFile(board.dir + "\\" + mail.fileName, MailFile(board, mail));
  }
  // The records stand in the order of board.mails, with nothing between them.
  WriteFile(board.dir + "\\" + board.listName, list);
}

// The list file's name in the spellings a DOS mailbox leaves behind.
std::string ListName(int index) {
  static constexpr std::string_view kSpellings[] = {"LIST.QDV", "list.qdv", "List.Qdv"};
  return std::string(kSpellings[index % 3]);
}

}  // namespace

// Reads tree.scale and tree.users and appends the finished boards to the tree. There must be more
// users than boards, because the user after the last board owner gets the empty board.
void MakeBoards(Tree& tree) {
  MakeDirectory(kUserPath);
  MakeDirectory(kInfoPath);
  // Made here because the boards LINUX and PACKET lie inside it and WriteBoard makes only the
  // board's own directory.
  MakeDirectory(std::string(kInfoPath) + "\\TECH");
  Random random(4);
  int boardIndex = 0;
  for (int b = 0; b < tree.scale.boards; ++b) {
    Board board;
    board.name = tree.users[static_cast<std::size_t>(b)];
    // One board directory in lower case, as a Linux build of the mailbox may leave it.
    std::string dirName = board.name;
    // Only the directory changes case; board.name stays as it is for the lists and headers.
    if (b == 1)
      std::transform(dirName.begin(), dirName.end(), dirName.begin(), [](char ch) {
        return static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch + 32 : ch);
      });
    board.dir = std::string(kUserPath) + "\\" + dirName;
    board.listName = ListName(b);
    FillBoard(board, boardIndex++, tree, random);
    // Has to happen before WriteBoard, which puts the mark "E" into the list line; the mail file
    // is written all the same.
    if (b == 0 && board.mails.size() > 1) board.mails[1].erased = true;
    WriteBoard(board);
    tree.userBoards.push_back(std::move(board));
  }
  // A user whose board holds no mail: an empty list file.
  const std::string& emptyBoard = tree.users[static_cast<std::size_t>(tree.scale.boards)];
  MakeDirectory(std::string(kUserPath) + "\\" + emptyBoard);
  WriteFile(std::string(kUserPath) + "\\" + emptyBoard + "\\LIST.QDV", "");

  const BoardPlan infoPlans[] = {
      {"ALLE", std::string(kInfoPath) + "\\ALLE", "LIST.QDV"},
      {"LINUX", std::string(kInfoPath) + "\\TECH\\LINUX", "list.qdv"},
      {"PACKET", std::string(kInfoPath) + "\\TECH\\PACKET", "LIST.QDV"},
      {"SPORT", std::string(kInfoPath) + "\\Sport", "List.Qdv"},
  };
  for (const BoardPlan& plan : infoPlans) {
    Board board;
    board.name = plan.name;
    board.dir = plan.dir;
    board.listName = plan.listName;
    board.info = true;
    // boardIndex runs on from the user boards: with four of them ALLE is number 4, and its mails
    // start from a base 4 * 37 = 148 seconds later than those of board 0.
    FillBoard(board, boardIndex++, tree, random);
    WriteBoard(board);
    tree.infoBoards.push_back(std::move(board));
  }
}

}  // namespace dk::demo
