// Merging the sysop's changes of a trigger file three ways: against the file as it was read,
// into the file as the mailbox's forwarder has left it since. Pure: lines in, lines out.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace dk {

// The sysop's change of one line of the file as read: its new text, or none when he
// deleted it.
struct TriggerLineChange {
  std::size_t line = 0;  // from 0, in the file as read
  std::optional<std::string> text;
};

struct TriggerMerge {
  std::vector<std::string> lines;
  // For each merged line, the line of the file now it is, kept as it stands; none for a
  // line the sysop changed.
  std::vector<std::optional<std::size_t>> keptFrom;
  // For each merged line, the line of the file now it stands in (kept or changed), and the
  // line of the file as read it stands for; none for a line the forwarder wrote meanwhile.
  std::vector<std::size_t> nowLine;
  std::vector<std::optional<std::size_t>> readLine;
  // Lines of the file now the sysop's deletions took out.
  std::vector<std::size_t> removedNow;
  // Lines (of the file as read) whose change was dropped: the forwarder had removed them,
  // the mail has gone out.
  std::vector<std::size_t> dropped;
  // Lines (of the file as read) the sysop changed or deleted that the forwarder has
  // changed meanwhile: the forwarder's line stays.
  std::vector<std::size_t> changedByForwarder;
  // For each of those, the forwarder's line in the file now.
  std::vector<std::size_t> forwarderLines;
};

// What names the mail a line queues, so that a line the forwarder rewrote is still known:
// the board and file word of a mail line, the BID word of a THEBOX line; empty when the
// line has neither.
std::string TriggerLineKey(const std::string& line);

// Lines equal in text cannot be told apart: a change of the k-th line of a text goes to the
// k-th line of that text now. A line the sysop deleted stays deleted, a changed line takes
// the place of its original while that is still there, lines the mailbox appended stay, and
// lines it removed stay removed. A line whose text is gone but whose key is on a line the
// forwarder wrote meanwhile was changed by both: the forwarder's line stays.
TriggerMerge MergeTriggerLines(const std::vector<std::string>& asRead,
                               const std::vector<TriggerLineChange>& changes,
                               const std::vector<std::string>& now);

}  // namespace dk
