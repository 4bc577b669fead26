/*
 * Supplies what the demo writers share: a repeatable number sequence, user and mailbox calls
 * worked out from an index, files opened by DOS name, and small formatters for record bytes and
 * text. Output goes through DemoFile in the order open, Write, Close. Each step checks the stream,
 * and a failure ends the program with status 1, so callers need no error handling.
 */
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>

#include "demo.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"

namespace dk::demo {

namespace {

// Forty calls by hand, ten of each shape: letter letter digit letters; letter digit digit
// letters; letter digit letter letters; letter letter letter digits.
constexpr std::string_view kHandPicked[] = {
    "QA1BC", "QB2XYZ", "Q12AB", "Q1AB",  "QAA123", "QC3DE", "QD4FGH", "Q23CDE", "Q2CD",  "QBB234",
    "QE5FG", "QF6HIJ", "Q34KL", "Q3EFG", "QCC345", "QG7KL", "QH8MNO", "Q45MNO", "Q4GHI", "QDD456",
    "QI9PQ", "QJ0RST", "Q56PQ", "Q5JK",  "QEE567", "QK1UV", "QL2WXY", "Q67RST", "Q6LMN", "QFF678",
    "QM3ZA", "QN4BCD", "Q78UV", "Q7OP",  "QGG789", "QO5EF", "QP6GHI", "Q89WXY", "Q8QRS", "QHH890",
};

char Letter(std::uint32_t n) {
  return static_cast<char>('A' + n % 26);
}

}  // namespace

std::uint32_t Random::Next() {
  // A linear congruential step. Its low bits repeat after short periods, so only the top 31 are
  // handed out and results stay below 2^31.
  state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
  return static_cast<std::uint32_t>(state_ >> 33);
}

// The hand-picked calls and the first 100 box calls are reserved before anything is generated,
// even when count is small, so no generated user gets one of them. The pattern has 26^4 * 10 =
// 4,569,760 calls; a count beyond that supply would keep the loop running for ever.
std::vector<std::string> UserCalls(int count) {
  std::vector<std::string> calls;
  std::set<std::string> taken;
  for (int i = 0; i < 40; ++i) taken.insert(std::string(kHandPicked[i]));
  for (int i = 0; i < 100; ++i) taken.insert(BoxCall(i));
  for (int i = 0; i < count && i < 40; ++i) calls.emplace_back(kHandPicked[i]);
  // Further users for large trees: letter, letter, digit, three letters, counted up.
  for (std::uint32_t n = 0; static_cast<int>(calls.size()) < count; ++n) {
    // The second letter runs fastest: n = 0 gives QA0AAA, 27 gives QB1AAA, 260 gives QA0BAA.
    std::string call = {'Q',
                        Letter(n),
                        static_cast<char>('0' + n / 26 % 10),
                        Letter(n / 260),
                        Letter(n / 6760),
                        Letter(n / 175760)};
    if (taken.insert(call).second) calls.push_back(call);
  }
  return calls;
}

// The letter runs from B to Y, so QA0BOX never comes out. Index 25 gives QC1BOX, and from 240 on
// the calls repeat.
std::string BoxCall(int index) {
  // QB0BOX, QC0BOX, ... then QB1BOX, ...
  return {
      'Q', static_cast<char>('B' + index % 24), static_cast<char>('0' + index / 24 % 10), 'B', 'O',
      'X'};
}

std::string BoxAddress(int index) {
  static constexpr std::string_view kRegions[] = {".#BAY.DEU.EU", ".#HAM.DEU.EU", ".#SAR.DEU.EU",
                                                  ".#BW.DEU.EU", ".#NDS.DEU.EU"};
  return BoxCall(index) + std::string(kRegions[index % 5]);
}

[[noreturn]] void CannotWrite(std::string_view dosName) {
  std::fprintf(stderr, "make_demo: cannot write %.*s\n", static_cast<int>(dosName.size()),
               dosName.data());
  std::exit(1);
}

// Demo data is made afresh in a directory of its own, so it is written straight away,
// without the tool's replace-by-rename and without waiting for the disk.
void WriteFile(std::string_view dosName, std::string_view bytes) {
  DemoFile file(dosName);
  file.Write(bytes);
  file.Close();
}

DemoFile::DemoFile(std::string_view dosName) : name_(dosName) {
  // Binary mode keeps the CR LF pairs and record bytes exactly as given.
  out_.open(ToHostPath(dosName), std::ios::binary | std::ios::trunc);
  if (!out_) CannotWrite(name_);
}

void DemoFile::Write(std::string_view bytes) {
  out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out_) CannotWrite(name_);
}

void DemoFile::Close() {
  // Closing flushes the buffer, so a full disk may show only here. The stream's destructor would
  // swallow that error.
  out_.close();
  if (!out_) CannotWrite(name_);
}

void MakeDirectory(std::string_view dosName) {
  if (!CreateDirectory(dosName)) {
    std::fprintf(stderr, "make_demo: cannot make %.*s\n", static_cast<int>(dosName.size()),
                 dosName.data());
    std::exit(1);
  }
}

// Lowest byte first, whatever the host's byte order: 3000000000 (B2D05E00 hex) becomes 00 5E D0
// B2.
std::string FourBytes(std::uint32_t value) {
  std::string out(4, '\0');
  for (int i = 0; i < 4; ++i)
    out[static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
  return out;
}

// Takes 0 to 35: 9 gives "9", 10 gives "A", 35 gives "Z". Nothing checks the range.
std::string Base36Digit(int value) {
  return std::string(1, static_cast<char>(value < 10 ? '0' + value : 'A' + value - 10));
}

// Cuts off the last three digits without rounding: 9999 stays "9999", 12999 becomes "12k".
std::string ShortSize(std::uint32_t size) {
  std::string text = std::to_string(size);
  if (text.size() > 4) text = text.substr(0, text.size() - 3) + "k";
  return text;
}

}  // namespace dk::demo
