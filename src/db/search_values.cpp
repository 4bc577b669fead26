/*
 * Decodes just the values that loops over a whole database compare, as views into the record
 * instead of copies. User, address and BID records are cut directly from their fields; list rows
 * go through DecodeRecord into v.row, and the views then point at its strings. SearchedBytes names
 * the bytes these values come from and must be kept in step with the decoder.
 */
#include "db/search_values.h"

#include <algorithm>

#include "db/record_layout.h"
#include "text/text_helpers.h"

namespace dk {

namespace {

std::string_view TextOf(std::string_view record, FieldRange field) {
  return TrimmedView(FieldBytes(record, field));
}

}  // namespace

void DecodeSearchValues(DatabaseKind kind, std::string_view r, std::int64_t recordNumber,
                        const ListContext& context, std::string_view linkRecord, SearchValues& v) {
  // The same values object serves record after record, so a field the kind does not set would
  // otherwise still point at the previous record. markWeight is set in every branch.
  for (std::string_view* value :
       {&v.callText, &v.nameText, &v.homeText, &v.promptText, &v.languageText, &v.titleText,
        &v.fileNameText, &v.bidText, &v.boardText}) {
    *value = {};
  }
  switch (kind) {
    case DatabaseKind::kUsers:
      v.callText = TextOf(r, user_record::kCall);
      v.nameText = TextOf(r, user_record::kName);
      v.homeText = TextOf(r, user_record::kHomeBbs);
      v.promptText = TextOf(r, user_record::kPrompt);
      v.languageText = TextOf(r, user_record::kLanguage);
      v.markWeight = 256;
      break;
    case DatabaseKind::kBoxes:
      v.callText = TextOf(r, box_record::kAddressCall);
      v.bidText = TextOf(r, box_record::kBid);
      v.boardText = TextOf(r, box_record::kBoard);
      v.markWeight = 128;
      break;
    case DatabaseKind::kBids:
      v.bidText = TextOf(r, bid_record::kBid);
      v.boardText = TextOf(r, bid_record::kBoard);
      v.markWeight = 128;
      break;
    default:  // what a list row holds depends on the whole row: decode it in full
      // This replaces the strings in v.row, so all views taken from it earlier are dead until they
      // are assigned again below.
      DecodeRecord(kind, r, recordNumber, context, linkRecord, v.row);
      v.callText = v.row.callText;
      v.homeText = v.row.homeText;
      v.titleText = v.row.titleText;
      v.fileNameText = v.row.fileNameText;
      v.bidText = v.row.bidText;
      v.boardText = v.row.boardText;
      v.markWeight = v.row.markWeight;
      break;
  }
}

std::string_view SearchedBytes(DatabaseKind kind, std::string_view record) {
  switch (kind) {
    // The range stops where the password starts, so password bytes never count as a hit.
    case DatabaseKind::kUsers:  // call, name, home mailbox, prompt and language lie one after
                                // another
      return record.substr(0, std::min<std::size_t>(record.size(), user_record::kPassword.offset));
    case DatabaseKind::kBoxes:  // from the address to the user field
      return record.substr(0, std::min<std::size_t>(record.size(), box_record::kErasedLength));
    // The link record need not be included: it feeds only the mail number and the remainder text,
    // which are not search values.
    default:
      return record;
  }
}

}  // namespace dk
