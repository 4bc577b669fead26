// A small sound mailbox, laid out byte by byte in a temporary directory: DPKR.CFG names
// "BOX\", whose init.qdv puts user mail in BOX\USER and info mail in BOX\INFO. One user
// board with two mails, one info board in a group with one mail, a trigger file of each
// mail kind naming them. The check finds nothing in it; each test damages one thing.
#pragma once

#include <string>

#include "support/board_tree.h"
#include "support/temp_dir.h"

namespace dk::testing {

inline constexpr const char* kSoundConfig =
    "QDVPATH BOX\\\r\nEDITOR  vi\r\nDOS     1 \r\nSAVE    0 \r\n";
inline constexpr const char* kSoundInit =
    "BOXADDRESS QA0BOX.#NRW.DEU.EU\r\nMYCALL QA0BOX\r\nUSERPATH BOX\\USER\r\n"
    "INFOPATH BOX\\INFO\r\n";

// A mail file as the mailbox writes it: the header line naming board, sender and BID, two
// lines of full stops, the title, the body.
inline std::string MailFileBytes(const std::string& to, const std::string& from,
                                 const std::string& bid) {
  return to + " < " + from + " @QA0BOX.#NRW.DEU.EU $" + bid + " #0   %!#!!e =!!! |P" +
         std::string(15, '!') + " \r\n" + std::string(139, '.') + "\r\n" + std::string(252, '.') +
         "\r\nHallo\r\nDer Text.\r\n";
}

inline ListLine SoundMail(const std::string& fileName, const std::string& to) {
  ListLine m;
  m.fileName = fileName;
  m.from = "QA2DEF";
  m.to = to;
  m.bid = fileName + "QA0BO";
  m.atBbs = "QA0BOX";
  return m;
}

struct SoundMailbox {
  TempDir dir;
  ListLine user1 = SoundMail("1000001", "QA1ABC");
  ListLine user2 = SoundMail("1000002", "QA1ABC");
  ListLine info1 = SoundMail("1000011", "LINUX");

  static constexpr const char* kUserBoard = "BOX/USER/QA1ABC/";
  static constexpr const char* kInfoBoard = "BOX/INFO/TECH/LINUX/";

  SoundMailbox() {
    dir.Write("DPKR.CFG", kSoundConfig);
    dir.Write("BOX/init.qdv", kSoundInit);
    dir.Write("BOX/users.qdv", std::string(512, '\0') + Padded("QA1ABC", 512));
    dir.Write("BOX/hadr2.qdv", std::string(256, '\0') + Padded("QB0BOX.#NRW.DEU.EU", 256));
    dir.Write("BOX/bids2.qdv", std::string(34, '\0') + Padded("1000001QA0BO", 34));
    dir.Write("BOX/bulletin.qdv", "TECH\r\n LINUX\r\n");
    dir.MakeDir("BOX/temp");
    WriteMail(kUserBoard, user1);
    WriteMail(kUserBoard, user2);
    dir.Write(std::string(kUserBoard) + "LIST.QDV", user1.Bytes() + user2.Bytes());
    WriteMail(kInfoBoard, info1);
    dir.Write(std::string(kInfoBoard) + "LIST.QDV", info1.Bytes());
    dir.Write("BOX/FWD/U_QB0BOX.QDV", "QA1ABC/1000001 100\r\nQA1ABC/1000002 100\r\n");
    dir.Write("BOX/FWD/I_QB0BOX.QDV", "LINUX/1000011 100\r\n");
  }

  void WriteMail(const std::string& board, const ListLine& m) const {
    dir.Write(board + m.fileName, MailFileBytes(m.to, m.from, m.bid));
  }
};

}  // namespace dk::testing
