// The files the game keeps on the device besides the save: the key-value store and the
// notifications file. Any bytes load (or are set aside); what loaded is written and read back
// the same.
#include "FuzzTarget.h"
#include "engine/KeyValueStore.h"
#include "kits/native/DesktopNotifications.h"

namespace chainline_fuzz {

void KeyValueStore(std::string_view input) {
  EmptyScratch();
  const std::filesystem::path file = Scratch() / "prefs.json";
  WriteBytes(file, input);
  engine::KeyValueStore store(file);
  const int before = store.GetInt("ConsentGiven", -7);
  store.SetInt("fuzz-written", 42);
  engine::KeyValueStore again(file);
  Check(again.GetInt("fuzz-written") == 42, "key_value_store", "a written value reads back");
  Check(again.GetInt("ConsentGiven", -7) == before, "key_value_store",
        "values read at load are kept by the next write");
}

void Notifications(std::string_view input) {
  using kits::native::DesktopNotifications;
  EmptyScratch();
  WriteBytes(Scratch() / DesktopNotifications::kFileName, input);
  DesktopNotifications first(Scratch(), "Chainline Rush");
  first.Cancel("fuzz-no-such-notification");
  DesktopNotifications second(Scratch(), "Chainline Rush");
  Check(second.Permission() == first.Permission(), "notifications", "the permission reads back");
  const auto& a = first.ScheduledEntries();
  const auto& b = second.ScheduledEntries();
  Check(a.size() == b.size(), "notifications", "every scheduled notification reads back");
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto& x = a[i].notification;
    const auto& y = b[i].notification;
    Check(x.id == y.id && x.title == y.title && x.text == y.text &&
              x.delaySeconds == y.delaySeconds && x.repeats == y.repeats &&
              a[i].scheduledAt == b[i].scheduledAt,
          "notifications", "a scheduled notification reads back the same");
  }
}

}  // namespace chainline_fuzz
