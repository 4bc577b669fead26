// The menu "Auswahl...": marking the records that meet a condition on one field, the
// duplicates of a key, and the empty slots. The marks are those of Insert and the search.
#pragma once

#include "browser/browser_session.h"
#include "db/record_condition.h"

namespace dk {

// What a marking by condition does with the records that meet it.
enum class MarkAction {
  kMarkAnew,    // "neu markieren": the marks before go
  kMarkMore,    // "dazu markieren"
  kKeepWithin,  // "nur unter den markierten": a marked record that fails loses its mark
  kUnmark,      // "Markierung entfernen"
};

// Whether the database shown offers the menu: every one whose records have fields to select
// them by.
bool SelectionOffered(DatabaseKind kind);

// The sub-menu and the function chosen in it.
void RunSelection(BrowserSession& state);

// The three functions without their dialog. The marking by condition and the duplicates
// stop at Esc, keeping the marks made so far.
void MarkByCondition(BrowserSession& state, const Condition& condition, MarkAction action);
// Marks every record whose key occurs in an earlier record (letters without regard to
// case): the call of a user, the address of a neighbour up to its first ".", the BID of a
// BID record, of a mail or of a trigger-file row. Empty keys and empty slots are no
// duplicates.
void MarkDuplicates(BrowserSession& state);
// Marks every record as the erase leaves it.
void MarkEmptySlots(BrowserSession& state);

}  // namespace dk
