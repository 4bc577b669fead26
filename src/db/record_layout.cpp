/*
 * Fields are written into fixed-width records, and small numbers are packed into three
 * printable-range characters and back. Base128Triple and Base128Value are inverses within the
 * format's range, and DecodeBase128Triple adds a floor of 0.
 */
#include "db/record_layout.h"

#include <algorithm>

namespace dk {

void PutField(std::string& record, FieldRange field, std::string_view bytes) {
  // A record too short for the whole field stays untouched; there is no partial write, and the
  // record never grows.
  if (record.size() < static_cast<std::size_t>(field.offset + field.width)) return;
  std::string value(bytes.substr(0, static_cast<std::size_t>(field.width)));
  value.resize(static_cast<std::size_t>(field.width), '\0');
  std::copy(value.begin(), value.end(), record.begin() + field.offset);
}

int RecordLength(DatabaseKind kind) {
  switch (kind) {
    case DatabaseKind::kUsers:
      return user_record::kLength;
    case DatabaseKind::kBoxes:
      return box_record::kLength;
    case DatabaseKind::kBids:
      return bid_record::kLength;
    default:
      return list_record::kLength;
  }
}

std::string SystemFileName(DatabaseKind kind) {
  switch (kind) {
    case DatabaseKind::kUsers:
      return "users.qdv";
    case DatabaseKind::kBoxes:
      return "hadr2.qdv";
    case DatabaseKind::kBids:
      return "bids2.qdv";
    default:
      return "";
  }
}

// 20000 splits into the digits 1, 28 and 32, giving characters 34, 61 and 65.
std::string Base128Triple(std::uint32_t value) {
  std::string out(3, '!');
  out[0] = static_cast<char>(33 + value / 16384);
  out[1] = static_cast<char>(33 + (value / 128) % 128);
  out[2] = static_cast<char>(33 + value % 128);
  return out;
}

std::int64_t Base128Value(std::string_view three) {
  if (three.size() < 3) return 0;
  auto digit = [&](std::size_t i) {
    // Digits from 95 up are stored as bytes above 127; without the unsigned cast, a signed char
    // would turn them negative.
    return static_cast<std::int64_t>(static_cast<unsigned char>(three[i])) - 33;
  };
  return digit(0) * 16384 + digit(1) * 128 + digit(2);
}

std::uint32_t DecodeBase128Triple(std::string_view three) {
  const std::int64_t value = Base128Value(three);
  return value < 0 ? 0 : static_cast<std::uint32_t>(value);
}

}  // namespace dk
