/*
 * Finds a record size from the file's name alone: the directory part is cut off and the rest
 * compared with a fixed table, without opening the file.
 */
#include "tools/known_record_files.h"

#include "db/record_layout.h"
#include "platform/dos_path.h"

namespace dk {

namespace {

struct KnownFile {
  std::string_view name;
  std::uint64_t recordSize;
};

constexpr KnownFile kKnownFiles[] = {
    {"users.qdv", user_record::kLength},
    {"hadr2.qdv", box_record::kLength},
    {"bids2.qdv", bid_record::kLength},
    {"LIST.QDV", list_record::kLength},
};

std::string_view LastComponent(std::string_view name) {
  // A colon separates too, so "C:users.qdv" gives "users.qdv"; a name ending in a separator gives
  // an empty text, which matches no entry.
  const std::size_t slash = name.find_last_of("\\/:");
  return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

}  // namespace

std::optional<std::uint64_t> KnownRecordSize(std::string_view name) {
  const std::string_view last = LastComponent(name);
  for (const KnownFile& known : kKnownFiles) {
    // The working copy of a record file is its name with a "2" in front.
    if (EqualNoCase(last, known.name) || (last.size() == known.name.size() + 1 && last[0] == '2' &&
                                          EqualNoCase(last.substr(1), known.name)))
      return known.recordSize;
  }
  return std::nullopt;
}

}  // namespace dk
