#include "mailops/mail_layout.h"

#include <cstdio>
#include <string_view>

#include "core/run_records.h"
#include "db/record_layout.h"

namespace dk {

namespace {

constexpr std::string_view kCrLf = "\r\n";

// With width 8, "TEST" gets four blanks and a ten-character name loses its last two, so the
// columns after it never shift.
std::string BlankPadded(std::string_view text, std::size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

char SevenPlusFlag(const NewMail& mail) {
  return mail.kind == ImportKind::kSevenPlus ? '7' : '!';
}

std::string Title(const NewMail& mail) {
  switch (mail.kind) {
    case ImportKind::kAutoBin:
      return "(BIN) " + mail.sourceName;
    case ImportKind::kSevenPlus:
      return "(7+) " + mail.sourceName;
    case ImportKind::kAscii:
      break;
  }
  return mail.sourceName;
}

std::string TwoDigits(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", value % 100);
  return text;
}

std::string HeaderStart(const NewMail& mail) {
  return mail.board + " < " + mail.myCall + " @" + mail.boxAddress + " $" + mail.bid;
}

}  // namespace

// The widths must add up to 128: 50 up to the end of the BID, 28 more up to the "-", 48 for the
// title and 2 for CR LF.
std::string MakeListEntry(const NewMail& mail) {
  std::string entry;
  entry += BlankPadded(mail.fileName, 7);
  entry += '<';
  entry += BlankPadded(mail.myCall, 6);
  entry += '>';
  entry += BlankPadded(mail.board, 8);  // the board's name runs on into the R mark
  entry += "~      @";
  entry += BlankPadded(mail.myCall, 6);
  entry += '$';
  entry += BlankPadded(mail.bid, 12);
  entry += "# 31%!#";
  entry += Base128Triple(mail.size);
  entry += '|';
  entry += mail.typeLetter;
  entry += "!!!";
  entry += SevenPlusFlag(mail);
  entry += std::string(11, '!');
  entry += '-';
  entry += BlankPadded(Title(mail), 48);
  entry += kCrLf;
  return entry;
}

std::string MakeHeaderBody(const NewMail& mail, const LocalTime& now) {
  std::string body;
  auto line = [&](std::string_view text) {
    body += text;
    body += kCrLf;
  };
  line(std::string(139, '.'));
  line(std::string(252, '.'));
  line(mail.sourceName);
  line("R:" + TwoDigits(now.year) + TwoDigits(now.month) + TwoDigits(now.day) + "/" +
       TwoDigits(now.hour) + TwoDigits(now.minute) + "z @:" + mail.boxAddress + " " +
       mail.boxHeader);
  line("From: " + mail.myCall + " @ " + mail.boxAddress);
  line("To:   " + mail.board + " @ " + mail.boxAddress);
  line(std::string("X-Info: file imported by DepotKeeper V") + kVersionText);
  line("X-MID: " + mail.bid);
  line("");
  return body;
}

std::string MakeHeaderLine(const NewMail& mail, std::uint32_t headerLength) {
  const std::string lengthTriple =
      mail.kind == ImportKind::kAutoBin ? Base128Triple(headerLength) : "!!!";
  return HeaderStart(mail) + " #0   %!#" + Base128Triple(mail.size) + " =" + lengthTriple + " |" +
         mail.typeLetter + "!!!" + SevenPlusFlag(mail) + std::string(11, '!') + " " +
         std::string(kCrLf);
}

std::string MakePlaceholderLine(const NewMail& mail) {
  // Keeps step with MakeHeaderLine: " =!   |" is as long as " =", three characters and " |", and
  // the 15 marks cover its "!!!", the flag and 11 more.
  return HeaderStart(mail) + " #0   %!$" + Base128Triple(mail.size) + " =!   |" + mail.typeLetter +
         std::string(15, '!') + " " + std::string(kCrLf);
}

}  // namespace dk
