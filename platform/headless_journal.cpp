/*
 * Records operations and events in bounded lists under one mutex, and holds planned failures that
 * are each used up once. Recording an operation only queues it for the observer; tell_observer()
 * must be called afterwards to deliver it.
 */
#include "platform/headless_journal.h"

namespace velmo::platform {

void HeadlessJournal::record(std::string op, std::string label, std::string detail) {
  std::lock_guard lk(m_);
  entries_.push_back({std::move(op), std::move(label), std::move(detail)});
  // Queued only while an observer is set, so one installed later does not get the earlier records.
  if (observer_) unseen_.push_back(entries_.back());
  if (entries_.size() > kLimit) entries_.pop_front();
}

void HeadlessJournal::record_event(std::string event, nlohmann::json payload) {
  std::lock_guard lk(m_);
  events_.emplace_back(std::move(event), std::move(payload));
  if (events_.size() > kLimit) events_.pop_front();
}

std::optional<std::string> HeadlessJournal::take_failure(const std::string& op, const std::string& label) {
  std::lock_guard lk(m_);
  auto it = failures_.find({op, label});
  if (it == failures_.end()) return std::nullopt;
  auto message = std::move(it->second);
  // Erased once taken, so the same operation on the same label succeeds the next time unless
  // fail_next is called again.
  failures_.erase(it);
  return message;
}

void HeadlessJournal::tell_observer() {
  std::unique_lock lk(m_);
  // One thread hands everything over, so the observer sees the records'
  // order; a record made meanwhile (by the observer itself too) is picked up
  // by this loop.
  if (telling_) return;
  telling_ = true;
  while (!unseen_.empty()) {
    const Recorded next = std::move(unseen_.front());
    unseen_.pop_front();
    // The copy keeps the callback alive if set_observer replaces it during the call, and the
    // unlocking lets the observer use the journal without deadlock.
    const auto observer = observer_;
    lk.unlock();
    try {
      if (observer) observer(next);
    } catch (...) {
      lk.lock();
      // Without this reset no later call would deliver anything. The record that threw is already
      // off the queue and is not repeated.
      telling_ = false;
      throw;
    }
    lk.lock();
  }
  telling_ = false;
}

std::vector<Recorded> HeadlessJournal::entries() const {
  std::lock_guard lk(m_);
  return {entries_.begin(), entries_.end()};
}

void HeadlessJournal::clear() {
  std::lock_guard lk(m_);
  entries_.clear();
}

std::vector<std::pair<std::string, nlohmann::json>> HeadlessJournal::events() const {
  std::lock_guard lk(m_);
  return {events_.begin(), events_.end()};
}

void HeadlessJournal::fail_next(const std::string& op, const std::string& label, const std::string& message) {
  std::lock_guard lk(m_);
  failures_[{op, label}] = message;
}

void HeadlessJournal::set_observer(std::function<void(const Recorded&)> observer) {
  std::lock_guard lk(m_);
  observer_ = std::move(observer);
}

}  // namespace velmo::platform
