// The steps every house-ad show takes: decode a prepared picture, take the format's live view or
// make one from its template, tell whether a view is on screen.
#pragma once

#include <memory>
#include <string>

#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Runtime.h"
#include "game/config/SharedUtils.h"

namespace engine {
struct Texture;
}

namespace TorvelInteractive::TorvelAds::show_steps {

using Texture = std::shared_ptr<engine::Texture>;

bool OnDisk(const std::string& file);

// A picture of a prepared advert, or nullptr when it is not on disk or does not decode. A cached
// file that no longer decodes is removed, so the next request fetches it again instead of
// finding it fresh for a week.
Texture Decode(const std::string& file);
// The icon and the still picture of a prepared advert, both decoded; false when either is not.
bool DecodeBoth(const std::string& iconFile, const std::string& pictureFile, Texture& icon,
                Texture& picture);

// The live view of a format, or a new one from its template; nullptr when the template is not
// packaged (the format is then not shown).
template <class View>
View* TakeOrCreate(engine::Runtime& runtime, engine::Ref<View>& kept, const std::string& path) {
  if (View* view = kept.Get(); view && !view->Destroyed()) return view;
  kept.Reset();
  engine::GameObject* made = path.empty() ? nullptr : runtime.objects().Instantiate(path);
  View* view = made ? made->GetComponent<View>() : nullptr;
  if (!view) {
    Shared::SharedUtils::ShowWarning_Sylvex("House ad view not available: \"" + path + "\"");
    if (made) runtime.objects().Destroy(made);
    return nullptr;
  }
  kept = view;
  return view;
}

// A new view every time (the interstitials).
template <class View>
View* CreateNew(engine::Runtime& runtime, engine::Ref<View>& kept, const std::string& path) {
  kept.Reset();
  return TakeOrCreate(runtime, kept, path);
}

template <class View>
bool LiveView(const engine::Ref<View>& kept) {
  const View* view = kept.Get();
  return view && !view->Destroyed() && view->gameObject().ActiveInHierarchy();
}

}  // namespace TorvelInteractive::TorvelAds::show_steps
