// A scene of its own that loads GameManager::NextSceneToLoad behind a progress bar or a spinner,
// holding the new scene back until the bar has all but filled. The game's own flow does not open
// it; it works whenever a screen does.
#pragma once

#include <memory>

#include "engine/Component.h"
#include "engine/EnumNames.h"
#include "engine/Scene.h"
#include "engine/ui/Image.h"

namespace TorvelInteractive::Varn::Generic {

class Varn_LoadingScreen final : public engine::Component {
 public:
  enum class LoadingTypes { Bar = 0, Icon = 1 };

  float DelayTime = 3;
  LoadingTypes LoadingType = LoadingTypes::Bar;
  engine::Ref<engine::GameObject> LoadingBar;
  engine::Ref<engine::Image> LoadingBarFill;
  engine::Ref<engine::GameObject> LoadingIcon;
  std::shared_ptr<engine::AsyncSceneLoad> Async;
  bool LevelLoadComplete = false;

  void InitializeController();

  void VisitFields(engine::FieldVisitor& v) override;

 protected:
  void Start() override;
  void Update() override;

 private:
  engine::Routine StartLevelLoad();
  engine::Routine ActivateLevel();
  float Fill() const;
};

}  // namespace TorvelInteractive::Varn::Generic

template <>
struct engine::EnumNames<TorvelInteractive::Varn::Generic::Varn_LoadingScreen::LoadingTypes> {
  using E = TorvelInteractive::Varn::Generic::Varn_LoadingScreen::LoadingTypes;
  static constexpr std::array<std::pair<std::string_view, E>, 2> members{{
      {"Bar", E::Bar},
      {"Icon", E::Icon},
  }};
};
