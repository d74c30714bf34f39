// The UI of one runtime, reached with UiWorld::Instance(): the widgets of every enabled canvas in
// drawing order with their rectangles on the screen, and the pointer's dispatch to them.
//
// Drawing order: canvases by ascending sorting order (equal ones in hierarchy order), and within
// a canvas the hierarchy depth first, a parent before its children and later siblings above
// earlier ones. Two rules of the bands (engine/ui/UiBands.h) come on top: a piece opened over a
// screen draws at kOverScreen with everything under it, laid out in its screen all the same, and
// of the system dialogues only the one opened first is laid out. The order is rebuilt only when
// the hierarchy or the set of enabled UI pieces changes; the rectangles are laid out anew at
// every Layout() (tweens and animations move them), which walks the flat list, not the object
// tree, and allocates nothing once the list has room.
//
// The widgets' fields are written directly by tweens, animations and the game, so no setter can
// say the interface changed. The layout itself does: LayoutVersion() moves whenever a Layout()
// finds the drawing order rebuilt, the screen resized, or any element's rectangle, its taking of
// hits or its widget's interactable state different from the Layout() before. What depends only
// on those (the pointer's hit, the keys' scope) is worked out again only when it moves.
//
// Pointer dispatch runs in the frame's input step. The pointer meets the topmost element under it
// that takes hits: one with a graphic that blocks the pointer (Graphic::BlocksPointer: dialogue
// backgrounds, the fader's cover while it shows) or with an enabled widget. The hit goes to the
// widget on that element or its nearest ancestor; a widget that is not interactable takes it and
// does nothing, so nothing under it is reached either. The frame's presses and releases are
// dispatched in order, each at its own position: a press picks the widget; releasing over the
// same button clicks it (Button::Press), so a click inside one frame clicks and two are two
// clicks; a slider follows the pointer along its rectangle from the press until the release,
// wherever the pointer goes. Then the keyboard's focus acts on the frame's menu actions
// (engine/ui/FocusNavigator.h), and Back goes to the top-most BackReceiver
// (engine/ui/BackReceiver.h), in the same step.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Connection.h"
#include "engine/EnabledList.h"
#include "engine/Instance.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiRole.h"

namespace engine {

class Button;
class Canvas;
class GameObject;
class Graphic;
class Image;
class RawImage;
class Runtime;
class Selectable;
class Slider;
class Text;

// One object under a canvas, as the renderer draws it and the pointer meets it. Component
// pointers are set only for enabled components and stay valid until the next Layout().
struct UiElement {
  GameObject* object = nullptr;
  const Canvas* canvas = nullptr;  // the nearest canvas, on this object or above it
  int parent = -1;                 // the element laid out around this one; -1 for a root canvas
  const RectTransform* rectTransform = nullptr;  // none: the parent's rectangle is passed on
  int sortingOrder = 0;  // what it draws at: its root canvas's, or kOverScreen when lifted
  Rect rect;             // on the screen: pixels, origin lower left, Y up
  Rect canvasRect;       // the same in the nearest canvas's units
  float scale = 1;       // screen pixels per canvas unit (font sizes grow with it)
  Image* image = nullptr;
  RawImage* rawImage = nullptr;
  Text* text = nullptr;
  Button* button = nullptr;
  Slider* slider = nullptr;
  const UiRole* role = nullptr;  // set on the root of a panel, dialogue or advert

  // Takes the pointer where its rectangle is.
  bool TakesHits() const;
  // Takes the pointer over the whole of a screen of `screen` pixels: nothing under it is reached.
  bool CoversScreen(Vec2 screen) const;
};

class UiWorld : public SingleInstance<UiWorld> {
 public:
  UiWorld() = default;  // made by Instance()
  ~UiWorld();
  UiWorld(const UiWorld&) = delete;
  UiWorld& operator=(const UiWorld&) = delete;

  // Every element in drawing order, laid out for the screen as it is now.
  const std::vector<UiElement>& Layout();
  // The topmost element taking hits at the screen point, or nullptr.
  const UiElement* ElementAt(Vec2 screenPoint);
  // The widget a press at the screen point reaches, interactable or not; nullptr when none.
  Selectable* WidgetAt(Vec2 screenPoint);
  // Whether the pointer was over an element taking hits at the last dispatch.
  bool PointerOverUi() const { return pointer_over_ui_; }
  // The keyboard's focus on the top-most screen.
  const FocusNavigator& Focus() const { return focus_; }

  // The enabled Texts under no canvas (labels over riders), drawn in the 3-D scene at their
  // object's position; current after Layout().
  const std::vector<Text*>& WorldTexts() const { return world_texts_; }

  // How many times the drawing order was built, for tests and tuning.
  std::uint64_t OrderBuilds() const { return order_builds_; }
  // Moves whenever a Layout() found what the pointer and the keys meet changed (see above).
  std::uint64_t LayoutVersion() const { return layout_version_; }
  // How many times the pointer was hit-tested, for tests and tuning.
  std::uint64_t HitTests() const { return hit_tests_; }

  // The enabled UI graphics, in the order they were enabled (also those under no canvas).
  const std::vector<Graphic*>& Graphics() const { return graphics_.Members(); }

 private:
  friend class SingleInstance<UiWorld>;
  friend class Graphic;
  friend class Selectable;
  friend class Canvas;
  friend class RectTransform;

  void OnInstanceCreated();  // hooks the dispatch into the runtime's input step
  void Join(Graphic& g);
  void Leave(Graphic& g);
  void Join(Selectable& s);
  void Leave(Selectable& s);
  void Join(Canvas& c);
  void Leave(Canvas& c);
  void Changed() { dirty_ = true; }

  // Where a tree of elements starts in the drawing order: a root canvas or a lifted piece.
  struct DrawingRoot {
    GameObject* object;
    const Canvas* canvas;
    int parent;  // the element it is laid out in; -1 for a canvas
    int order;
    bool insidePiece;
    std::vector<std::size_t> position;  // in the hierarchy, for equal orders
  };

  bool Stale() const;
  void Rebuild();
  void AddTree(const DrawingRoot& root);
  void AddTree(GameObject& object, int parent, const Canvas* canvas, int sortingOrder,
               bool insidePiece);
  void Resolve();
  int PointerHit(Vec2 point, bool pointerEvents);
  int ElementIndexAt(Vec2 screenPoint) const;
  int WidgetElement(int element) const;
  Selectable* InteractableAt(Vec2 screenPoint);
  void Dispatch();
  void RouteBack();
  void Press(Selectable* widget, Vec2 screenPoint);
  void Release(Selectable* under);
  void Follow(Slider& slider, Vec2 screenPoint) const;
  void SetHovered(Selectable* widget);
  void SetPressed(Selectable* widget);

  Runtime* runtime_ = nullptr;
  Connection hook_, late_hook_;
  EnabledList<Graphic> graphics_;
  EnabledList<Selectable> selectables_;
  EnabledList<Canvas> canvases_;
  bool dirty_ = true;
  std::uint64_t hierarchy_seen_ = 0;
  std::vector<UiElement> elements_;
  std::vector<Text*> world_texts_;
  std::vector<const Canvas*> roots_;  // root canvases when the order was built
  std::vector<int> root_orders_;      // their sorting orders then
  std::vector<DrawingRoot> lifted_;   // pieces met while building, drawn at kOverScreen
  std::uint64_t order_builds_ = 0;
  // What the last Layout() found of each element: bit 0 takes hits, bit 1 an interactable widget.
  std::vector<unsigned char> hit_states_;
  Vec2 laid_out_screen_{-1, -1};
  std::uint64_t layout_version_ = 0;
  // The pointer's last hit: where it was tested, against which layout, and the element met.
  Vec2 hit_point_{};
  std::uint64_t hit_version_ = 0;
  int hit_element_ = -1;
  bool hit_known_ = false;
  std::uint64_t hit_tests_ = 0;
  bool pointer_over_ui_ = false;
  Ref<Selectable> hovered_;
  Ref<Selectable> pressed_;
  Ref<Slider> dragged_;
  FocusNavigator focus_;
};

// A tap at a screen point as a player makes it: the pointer moves there and is held for one
// frame, then released for one.
void TapScreen(Runtime& runtime, Vec2 screenPoint);

}  // namespace engine
