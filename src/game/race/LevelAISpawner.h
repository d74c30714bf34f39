// Builds the track for the next race behind the main menu: the level for the saved level number
// (or the tutorial track), and on ordinary levels two AI riders, each on a free AI path.
#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"

namespace TorvelInteractive::Varn::GamePlay {

class LevelSpawner : public engine::Component {
 public:
  // Entry i is level number i + 1.
  std::vector<engine::TemplateRef> GameLevels;
  // Designer override of the saved level number when 1 or more; must stay within 1..N.
  int GameManager_Instance_Level = 0;
  // AI rider templates; only the first three ride on levels 1 to 4.
  std::vector<engine::TemplateRef> AIPrefabs;
  // Run time: every object tagged "AIpath".
  std::vector<engine::Ref<engine::GameObject>> AIPaths;
  // Run time: the AI path most recently found free.
  engine::Ref<engine::GameObject> AvailablePathRef;
  engine::TemplateRef TutorialLevel;
  // Run time: this spawner builds the tutorial.
  bool Tutoriallevelcheck = false;

  void VisitFields(engine::FieldVisitor& v) override;

  void GenerateLevelPrefab();
  void InstAIPrefabs();
  void SearchAIPaths(engine::GameObject& AIRef);
  void CheckPathAvailability(engine::GameObject& AIref);
  // 1 when one draw among AIPaths met a free path (kept in AvailablePathRef), else 0.
  int CheckAvailablePath();

  // Called as a race opens on this track: a track that a race has already used (its finish
  // counter, AI riders and obstacles carry that race), or one built for other progress than the
  // saved one, is built anew, so every race starts as the first one did.
  void PrepareForRace();
  // A race has been opened on this track.
  bool Raced() const { return raced_; }

 protected:
  void Start() override;

 private:
  void Build();
  void Rebuild();
  bool BuiltForSavedProgress() const;
  // Instantiates at the spawner's pose, as its child.
  engine::GameObject* Spawn(const engine::TemplateRef& templateRef);
  bool AnyFreePath() const;

  engine::Ref<engine::GameObject> level_;
  std::vector<engine::Ref<engine::GameObject>> riders_;
  bool built_ = false;
  bool raced_ = false;
  int builtLevel_ = 0;
  bool builtTutorial_ = false;
};

}  // namespace TorvelInteractive::Varn::GamePlay
