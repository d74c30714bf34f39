// Keeps a piece laid out in a screen (an advert, a notice) off what the player must reach: every
// frame its `target` takes the first of its places that lies inside its parent and covers no
// button or slider of the screen in front, no advert or dialogue's box drawn under it and no
// panel or dialogue opened over it (the screen's own panel is the ground it sits on); a place
// that covers no text either is taken first. While no place is free the target hides. Under a
// piece that takes the pointer over all of it (a dialogue's dimmed backdrop) it stays as it is:
// nothing can be reached there anyway. Set `enabled` off to hold a place given in code.
#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {

class KeepClear final : public Component {
 public:
  // A place of the target's rectangle: its anchor point in its parent (fractions) and the
  // offset of its pivot from there, in canvas units.
  struct Place {
    Vec2 anchor{0.5f, 0.5f};
    Vec2 position{};
    void VisitFields(FieldVisitor& v);
  };

  Ref<GameObject> target;
  std::vector<Place> places;  // best first

  // The place taken at the last frame, or -1 while hidden (or not placed yet).
  int PlaceTaken() const { return taken_; }
  // Places the target now, as the frame's late step does.
  void PlaceNow();

  void VisitFields(FieldVisitor& v) override;

 protected:
  void LateUpdate() override { PlaceNow(); }

 private:
  int taken_ = -1;
};

}  // namespace engine
