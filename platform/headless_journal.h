#pragma once
// What the headless backend keeps of the shell's work: every window
// operation, script, navigation, tray action and event in the order it was
// made, the events sent to the pages, and failures asked for in advance. A
// machine without a display runs the same code as a desktop and shows what
// it did through this record (the headless program prints it); tests read
// it and make chosen operations fail.
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace velmo::platform {

// One recorded operation: ("show", "main", "").
struct Recorded {
  std::string op;
  std::string label;
  std::string detail;
  bool operator==(const Recorded&) const = default;
};

class HeadlessJournal {
 public:
  // Bounded, so a long-running headless program does not grow without end.
  static constexpr std::size_t kLimit = 10000;

  // ---- the shell's side ----
  void record(std::string op, std::string label, std::string detail);
  void record_event(std::string event, nlohmann::json payload);
  // The failure asked for the next `op` on `label`, used up by this call.
  std::optional<std::string> take_failure(const std::string& op, const std::string& label);
  // Hands the observer what was recorded, in order, on one thread at a time.
  // Called with none of the caller's locks held, after every section that
  // may have recorded.
  void tell_observer();

  // ---- the reader's side ----
  std::vector<Recorded> entries() const;
  void clear();
  std::vector<std::pair<std::string, nlohmann::json>> events() const;
  // Makes the next operation `op` on `label` fail with `message`.
  void fail_next(const std::string& op, const std::string& label, const std::string& message);
  // Sees every record as it happens, in the order they were made. It is
  // called with no lock held, so it may call the shell; a record made while
  // it runs reaches it once it has returned.
  void set_observer(std::function<void(const Recorded&)> observer);

 private:
  mutable std::mutex m_;
  std::deque<Recorded> entries_;
  std::deque<std::pair<std::string, nlohmann::json>> events_;
  std::map<std::pair<std::string, std::string>, std::string> failures_;
  std::function<void(const Recorded&)> observer_;
  std::deque<Recorded> unseen_;  // recorded, not yet handed to the observer
  bool telling_ = false;         // a thread is handing unseen_ to the observer
};

}  // namespace velmo::platform
