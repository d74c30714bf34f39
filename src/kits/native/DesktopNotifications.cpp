/*
 * Keeps the player's permission and the scheduled notifications in memory and in one JSON file,
 * and hands those that come due to an optional delivery. scheduled_ is the full list, while due_
 * holds the next moment of each identifier and is filled only while there is a delivery. Changes
 * are saved first and taken into memory after; only Schedule gives up when the save fails. With a
 * delivery, a late frame hook runs DeliverDue, which shows, plans again or drops what is due.
 */
#include "kits/native/DesktopNotifications.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include "engine/Fields.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "kits/native/NativeDialogs.h"

namespace kits::native {

namespace {

using engine::Json;

// These keys are the file's format and must stay the ones EntryFrom reads.
Json EntryJson(const DesktopNotifications::Entry& e) {
  const LocalNotification& n = e.notification;
  return Json{{"identifier", n.id},         {"title", n.title},     {"body", n.text},
              {"interval", n.delaySeconds}, {"repeats", n.repeats}, {"scheduledAt", e.scheduledAt}};
}

// Throws the library's exception on a field of the wrong type; the caller treats the file as
// unreadable then.
DesktopNotifications::Entry EntryFrom(const Json& j) {
  DesktopNotifications::Entry e;
  // Only the identifier and the interval are required; the other fields have defaults when absent.
  // Without "scheduledAt" the entry counts from 1970, so a repeating one falls on whole multiples
  // of its interval.
  e.notification.id = j.at("identifier").get<std::string>();
  e.notification.title = j.value("title", std::string());
  e.notification.text = j.value("body", std::string());
  e.notification.delaySeconds = j.at("interval").get<double>();
  e.notification.repeats = j.value("repeats", false);
  e.scheduledAt = j.value("scheduledAt", std::int64_t{0});
  return e;
}

}  // namespace

double DesktopNotifications::SystemSeconds() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

DesktopNotifications::DesktopNotifications(const std::filesystem::path& dataFolder,
                                           std::string productName, WallClock now)
    : file_(dataFolder / kFileName), product_(std::move(productName)), now_(std::move(now)) {
  Load();
}

DesktopNotifications::~DesktopNotifications() = default;

void DesktopNotifications::StartDelivery(engine::FrameHooks& hooks,
                                         std::unique_ptr<NotificationDelivery> delivery) {
  // Drops the old hook, delivery and plan first, so the frame hook is never doubled; a null
  // delivery therefore just stops the showing.
  StopDelivery();
  if (!delivery) return;
  delivery_ = std::move(delivery);
  hook_ = hooks.Add(engine::FrameHooks::Phase::Late, [this] { DeliverDue(now_()); });
  const double now = now_();
  for (const Entry& e : scheduled_) PlanDelivery(e, now);
}

// Ends the showing only: scheduled_, the permission and the file stay as they are.
void DesktopNotifications::StopDelivery() {
  hook_.Disconnect();
  delivery_.reset();
  due_.clear();
}

// The result is strictly later than `after`. Scheduled at 1000 with interval 60: after 1030 it is
// 1060; after 1190 a one-off has none, while a repeating one gets floor(190 / 60) + 1 = 4
// intervals, so 1240. The final loop steps on if rounding left the time at or before `after`.
std::optional<double> DesktopNotifications::NextDue(const Entry& entry, double after) {
  const double interval = entry.notification.delaySeconds;
  // A zero interval would divide by zero below, and a step that is not positive would never carry
  // the loop past `after`.
  if (!std::isfinite(interval) || interval <= 0) return std::nullopt;  // a hand-edited file
  const double start = static_cast<double>(entry.scheduledAt);
  if (start + interval > after) return start + interval;
  if (!entry.notification.repeats) return std::nullopt;
  // Repeats missed while the game was not running (or the machine slept) are not made up.
  double due = start + (std::floor((after - start) / interval) + 1) * interval;
  while (due <= after) due += interval;
  return due;
}

void DesktopNotifications::PlanDelivery(const Entry& entry, double after) {
  const std::string& id = entry.notification.id;
  if (auto due = NextDue(entry, after))
    due_.insert_or_assign(id, *due);
  else if (auto at = due_.find(id); at != due_.end())
    due_.erase(at);
}

void DesktopNotifications::DeliverDue(double now) {
  // Shown only as far as the player allowed them; a due one is passed over otherwise.
  const bool allowed = permission_ == NotificationPermission::Authorized ||
                       permission_ == NotificationPermission::Provisional;
  // Advanced by hand because entries are erased on the way. A time equal to `now` counts as due.
  for (auto at = due_.begin(); delivery_ && at != due_.end();) {
    if (at->second > now) {
      ++at;
      continue;
    }
    auto entry = std::find_if(scheduled_.begin(), scheduled_.end(),
                              [&](const Entry& e) { return e.notification.id == at->first; });
    if (entry == scheduled_.end()) {
      at = due_.erase(at);
      continue;
    }
    // Without permission the entry still moves on to its next time or is dropped, so allowing
    // notifications later does not bring up old ones.
    if (allowed) {
      if (auto shown = delivery_->Show(entry->notification); !shown) {
        engine::Log::Info("Notifications: the desktop did not show \"" + at->first + "\" (" +
                          shown.message() + "); notifications are kept in " + file_.string() +
                          " only from now on");
        // This clears due_ and so invalidates `at`; the loop cannot go on after it.
        StopDelivery();
        return;
      }
    }
    // Planned from `now`, so several intervals missed in one long frame give one showing. Repeats
    // count from the stored whole second: scheduled at 1000.7 with interval 60, the first comes at
    // 1060.7 and the next at 1120.
    if (auto next = NextDue(*entry, now)) {
      at->second = *next;
      ++at;
    } else {
      // Only the plan goes; a one-off that was shown stays in scheduled_ and in the file until it
      // is cancelled or replaced.
      at = due_.erase(at);
    }
  }
}

void DesktopNotifications::Load() {
  auto json = engine::ReadJsonFile(file_);
  if (!json) {
    // No file yet is the normal first run: the defaults stand and nothing is logged.
    if (json.error().missing) return;
    engine::Log::Warning("Notifications: " + json.message());
  } else {
    try {
      auto permission =
          engine::EnumFromString<NotificationPermission>(json->at("permission").get<std::string>());
      if (!permission) throw std::invalid_argument("unknown permission");
      std::vector<Entry> scheduled;
      for (const Json& e : json->at("scheduled")) scheduled.push_back(EntryFrom(e));
      // Taken over only once every entry has parsed, so a bad one halfway leaves the defaults and
      // not half a list.
      permission_ = *permission;
      scheduled_ = std::move(scheduled);
      return;
    } catch (const std::exception& e) {
      engine::Log::Warning("Notifications: " + file_.string() + ": " + e.what());
    }
  }
  // Reached when the file could not be read or understood. Moving it keeps its content from being
  // overwritten by the next Save.
  if (auto aside = engine::files::MoveAside(file_))
    engine::Log::Warning("Notifications: the unreadable file was moved to " + aside->string());
}

// Takes the state as arguments, so that callers can write a new state before they adopt it.
engine::Status DesktopNotifications::Save(NotificationPermission permission,
                                          const std::vector<Entry>& scheduled) {
  Json list = Json::array();
  for (const auto& e : scheduled) list.push_back(EntryJson(e));
  Json file{{"permission", std::string(engine::EnumToString(permission))},
            {"scheduled", std::move(list)}};
  return engine::files::WriteAtomically(file_, file.dump(2) + "\n");
}

void DesktopNotifications::QueryPermission(PermissionAnswer answer) {
  if (answer) answer(permission_);
}

void DesktopNotifications::RequestPermission(int options, PermissionAnswer answer) {
  requests_.push_back(options);
  if (permission_ != NotificationPermission::NotDetermined) {
    if (answer) answer(permission_);
    return;
  }
  // An empty answer is queued too, because the length of waiting_ tells whether the alert is
  // already open.
  waiting_.push_back(std::move(answer));
  if (waiting_.size() > 1) return;  // the alert is already open
  const std::string who = product_.empty() ? "This game" : "\"" + product_ + "\"";
  Alert alert{who + " Would Like to Send You Notifications",
              "Notifications may include alerts, sounds and icon badges.",
              {kDontAllow, kAllow}};
  // The alert may be answered after this object is gone. The weak pointer expires with alive_, and
  // `this` is then left untouched.
  std::weak_ptr<int> alive = alive_;
  NativeDialogs::Instance().ShowAlert(std::move(alert), [this, alive](int button) {
    if (!alive.expired()) Answered(button);
  });
}

void DesktopNotifications::Answered(int button) {
  // Buttons are numbered in the order given to the alert, {kDontAllow, kAllow}, so 1 is the only
  // number that allows.
  const auto status =
      button == 1 ? NotificationPermission::Authorized : NotificationPermission::Denied;
  if (auto saved = Save(status, scheduled_); !saved)
    engine::Log::Warning("Notifications: the answer is kept for this run only: " + saved.message());
  permission_ = status;
  // Emptied before the calls, so an answer that asks again does not alter the list being walked;
  // permission_ is already set, and it gets its reply at once.
  auto waiting = std::exchange(waiting_, {});
  for (auto& answer : waiting)
    if (answer) answer(status);
}

void DesktopNotifications::Schedule(LocalNotification notification, Scheduled done) {
  auto finish = [&](engine::Status status) {
    if (done) done(status);
  };
  if (!std::isfinite(notification.delaySeconds) || notification.delaySeconds <= 0) {
    finish(engine::Fail("notification \"" + notification.id + "\": interval " +
                        std::to_string(notification.delaySeconds) +
                        " s is not a positive number of seconds"));
    return;
  }
  std::vector<Entry> scheduled = scheduled_;
  // A repeated identifier replaces the earlier entry. The new one goes last, which the use of
  // back() below relies on.
  std::erase_if(scheduled, [&](const Entry& e) { return e.notification.id == notification.id; });
  const double now = now_();
  // Read now, since the notification is moved away in the next step.
  const double interval = notification.delaySeconds;
  scheduled.push_back({std::move(notification), static_cast<std::int64_t>(std::floor(now))});
  if (auto saved = Save(permission_, scheduled); !saved) {
    finish(saved);
    return;
  }
  scheduled_ = std::move(scheduled);
  // The file keeps whole seconds; this run knows the moment exactly.
  if (delivery_) due_.insert_or_assign(scheduled_.back().notification.id, now + interval);
  finish(engine::Ok());
}

void DesktopNotifications::Cancel(std::string_view id) {
  std::vector<Entry> kept = scheduled_;
  std::erase_if(kept, [&](const Entry& e) { return e.notification.id == id; });
  if (kept.size() == scheduled_.size()) return;
  if (auto saved = Save(permission_, kept); !saved)
    engine::Log::Warning("Notifications: cancelling \"" + std::string(id) +
                         "\" is not stored: " + saved.message());
  // Cancelled for this run even if the save failed; the old file would bring it back at the next
  // start unless a later save succeeds.
  scheduled_ = std::move(kept);
  if (auto at = due_.find(id); at != due_.end()) due_.erase(at);
}

void DesktopNotifications::CancelAll() {
  if (scheduled_.empty()) return;
  if (auto saved = Save(permission_, {}); !saved)
    engine::Log::Warning("Notifications: cancelling all is not stored: " + saved.message());
  scheduled_.clear();
  due_.clear();
}

}  // namespace kits::native
