/*
 * Keeps a flat list of interface elements in drawing order and drives the pointer, the focus and
 * Back from it. Joins, leaves, hierarchy changes and changed root sorting orders make the list
 * stale; Layout() then rebuilds it and, rebuilt or not, works out the rectangles from parent to
 * child. Hit tests and Back walk the list from its end, so what is drawn last is met first.
 * Elements name their parents by index, so an index holds only until the next rebuild. Each input
 * step dispatches pointer events, then hover and focus, then Back.
 */
#include "engine/ui/UiWorld.h"

#include <algorithm>
#include <cstring>

#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/ui/BackReceiver.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBands.h"

namespace engine {

namespace {

template <class T>
T* EnabledComponent(const GameObject& object) {
  T* found = object.GetComponent<T>();
  return found && found->IsActiveAndEnabled() ? found : nullptr;
}

// The walk starts at the parent, so the canvas does not count itself. A disabled canvas above is
// ignored, which leaves the one below it a root.
bool UnderAnotherCanvas(const Canvas& canvas) {
  for (const GameObject* o = canvas.gameObject().Parent(); o; o = o->Parent())
    if (EnabledComponent<Canvas>(*o)) return true;
  return false;
}

// Where an object sits in the hierarchy: its scene, then the sibling index at every level.
std::vector<std::size_t> HierarchyPosition(const GameObject& object, Runtime& runtime) {
  // Filled from the leaf upwards and reversed at the end. The third child of the second root in
  // the first scene pushes 2, 1, 0 and comes out as {0, 1, 2}.
  std::vector<std::size_t> position;
  const GameObject* o = &object;
  for (; o->Parent(); o = o->Parent()) {
    const auto& siblings = o->Parent()->Children();
    position.push_back(
        static_cast<std::size_t>(std::find_if(siblings.begin(), siblings.end(),
                                              [&](const auto& s) { return s.get() == o; }) -
                                 siblings.begin()));
  }
  const auto& scenes = runtime.scenes().Loaded();
  for (std::size_t s = 0; s < scenes.size(); ++s) {
    const auto& roots = scenes[s]->Roots();
    auto it = std::find_if(roots.begin(), roots.end(), [&](const auto& r) { return r.get() == o; });
    if (it == roots.end()) continue;
    position.push_back(static_cast<std::size_t>(it - roots.begin()));
    position.push_back(s);
  }
  std::reverse(position.begin(), position.end());
  return position;
}

Rect Scaled(const Rect& r, float scale) {
  return {r.x * scale, r.y * scale, r.width * scale, r.height * scale};
}

}  // namespace

// A button or slider counts even when it is not interactable, so it still shields what lies under
// it; a graphic counts only while it blocks the pointer.
bool UiElement::TakesHits() const {
  auto blocks = [](const Graphic* g) { return g && g->BlocksPointer(); };
  return button || slider || blocks(image) || blocks(rawImage) || blocks(text);
}

// On a 1920 by 1080 screen, an element from x 0.5 with width 1919 ends at 1919.5, past the
// required 1919, and so still covers the width.
bool UiElement::CoversScreen(Vec2 screen) const {
  constexpr float kSlack = 1;  // rounding of the anchors
  return TakesHits() && rect.x <= kSlack && rect.y <= kSlack &&
         rect.x + rect.width >= screen.x - kSlack && rect.y + rect.height >= screen.y - kSlack;
}

UiWorld::~UiWorld() = default;

void UiWorld::OnInstanceCreated() {
  runtime_ = &OwnerRuntime();
  hierarchy_seen_ = runtime_->objects().HierarchyVersion();
  // Back shares the hook with Dispatch() and runs after it, so it meets the interface as this
  // frame's clicks left it.
  hook_ = runtime_->hooks().Add(FrameHooks::Phase::Input, [this] {
    Dispatch();
    if (runtime_->input().BackPressedThisFrame()) RouteBack();
  });
  // Asks for a fresh layout instead of reading elements_, which may have gone stale since the
  // input step.
  late_hook_ = runtime_->hooks().Add(FrameHooks::Phase::Late, [this] {
    const std::vector<UiElement>& laidOut = Layout();
    focus_.Refresh(laidOut, runtime_->screen().Size(), layout_version_, runtime_->input());
  });
}

// ---- membership ----

void UiWorld::Join(Graphic& g) {
  // Joining only marks the order dirty. The rebuild waits for the next Layout(), so a panel
  // enabling fifty graphics costs one rebuild.
  graphics_.Join(g);
  Changed();
}
void UiWorld::Leave(Graphic& g) {
  graphics_.Leave(g);
  Changed();
}
void UiWorld::Join(Selectable& s) {
  selectables_.Join(s);
  Changed();
}
void UiWorld::Leave(Selectable& s) {
  selectables_.Leave(s);
  Changed();
}
void UiWorld::Join(Canvas& c) {
  canvases_.Join(c);
  Changed();
}
void UiWorld::Leave(Canvas& c) {
  canvases_.Leave(c);
  Changed();
}

// ---- the drawing order ----

bool UiWorld::Stale() const {
  // Tested before the loop: a canvas that has left also set dirty_, so roots_ is read only while
  // its canvases are still members.
  if (dirty_ || hierarchy_seen_ != runtime_->objects().HierarchyVersion()) return true;
  for (std::size_t i = 0; i < roots_.size(); ++i)
    if (roots_[i]->sortingOrder != root_orders_[i]) return true;
  return false;
}

namespace {

// Half open: kSystemDialogues belongs to the band, kNotices is already above it.
bool InSystemBand(int order) {
  return order >= band::kSystemDialogues && order < band::kNotices;
}

// A piece opened over a screen: a dialogue, or a panel inside another piece.
bool OpensOverScreen(const UiRole* role, bool insidePiece) {
  return role &&
         (role->role == UiRoleKind::Dialogue || (role->role == UiRoleKind::Panel && insidePiece));
}

}  // namespace

// Moves the layout version even if no rectangle will differ, because cached element indices mean
// nothing in the new list.
void UiWorld::Rebuild() {
  ++order_builds_;
  ++layout_version_;
  dirty_ = false;
  hierarchy_seen_ = runtime_->objects().HierarchyVersion();
  roots_.clear();
  root_orders_.clear();
  std::vector<DrawingRoot> roots;
  bool systemDialogueShown = false;
  // Members are in the order they were enabled: the system dialogue opened first is shown.
  for (const Canvas* canvas : canvases_.Members()) {
    // A nested canvas is reached through the tree of the one above it; starting here too would add
    // its elements twice.
    if (canvas->Destroyed() || UnderAnotherCanvas(*canvas)) continue;
    // Recorded before the system band check, so a dialogue that is held back still makes the order
    // stale when its sorting order changes.
    roots_.push_back(canvas);
    root_orders_.push_back(canvas->sortingOrder);
    if (InSystemBand(canvas->sortingOrder)) {
      if (systemDialogueShown) continue;
      systemDialogueShown = true;
    }
    roots.push_back({&canvas->gameObject(), canvas, -1, canvas->sortingOrder, false,
                     HierarchyPosition(canvas->gameObject(), *runtime_)});
  }
  // Positions compare number by number and a prefix comes first, so at equal orders {0, 1} draws
  // before its child {0, 1, 2}.
  auto drawnBefore = [](const DrawingRoot& a, const DrawingRoot& b) {
    if (a.order != b.order) return a.order < b.order;
    return a.position < b.position;
  };
  std::sort(roots.begin(), roots.end(), drawnBefore);
  elements_.clear();
  lifted_.clear();
  // The bands under kOverScreen first: the pieces they lift join the canvases from there on.
  std::size_t next = 0;
  // Roots are sorted, so this stops at the first one at or above kOverScreen. These trees must be
  // added first, as a lifted piece needs its parent's index to exist already.
  for (; next < roots.size() && roots[next].order < band::kOverScreen; ++next) AddTree(roots[next]);
  // Nothing in this second group can be lifted again, since all its orders are at least
  // kOverScreen; lifted_ therefore gains nothing more.
  std::vector<DrawingRoot> rest(roots.begin() + static_cast<std::ptrdiff_t>(next), roots.end());
  rest.insert(rest.end(), lifted_.begin(), lifted_.end());
  std::stable_sort(rest.begin(), rest.end(), drawnBefore);
  for (const DrawingRoot& root : rest) AddTree(root);
  lifted_.clear();
  // Resolve() indexes this list alongside elements_, so the two must have the same length.
  hit_states_.assign(elements_.size(), 0);
  world_texts_.clear();
  for (Graphic* g : graphics_.Members())
    if (auto* text = dynamic_cast<Text*>(g);
        text && !text->gameObject().GetComponentInParent<Canvas>())
      world_texts_.push_back(text);
}

void UiWorld::AddTree(const DrawingRoot& root) {
  AddTree(*root.object, root.parent, root.canvas, root.order, root.insidePiece);
}

void UiWorld::AddTree(GameObject& object, int parent, const Canvas* canvas, int sortingOrder,
                      bool insidePiece) {
  // Leaves out the whole subtree, not just this object.
  if (!object.ActiveInHierarchy() || object.Destroyed()) return;
  // A nested canvas changes the units of what is below it, but the drawing order stays that of the
  // root.
  if (const Canvas* own = EnabledComponent<Canvas>(object)) canvas = own;
  const UiRole* role = EnabledComponent<UiRole>(object);
  // The piece is set aside with its subtree and gets no element yet. When Rebuild() comes back to
  // it, its order is kOverScreen, so this test fails and it is added.
  if (sortingOrder < band::kOverScreen && OpensOverScreen(role, insidePiece)) {
    lifted_.push_back({&object, canvas, parent, band::kOverScreen, insidePiece,
                       HierarchyPosition(object, *runtime_)});
    return;
  }
  UiElement e;
  e.object = &object;
  e.canvas = canvas;
  e.parent = parent;
  e.rectTransform = object.GetComponent<RectTransform>();
  e.sortingOrder = sortingOrder;
  e.image = EnabledComponent<Image>(object);
  e.rawImage = EnabledComponent<RawImage>(object);
  e.text = EnabledComponent<Text>(object);
  e.button = EnabledComponent<Button>(object);
  e.slider = EnabledComponent<Slider>(object);
  e.role = role;
  // Children get the index, not a reference, because adding them can reallocate elements_.
  const int index = static_cast<int>(elements_.size());
  elements_.push_back(e);
  // The role counts for descendants only: a panel directly on a canvas stays in place, while a
  // panel inside that panel is lifted.
  for (std::size_t i = 0; i < object.Children().size(); ++i)
    AddTree(*object.Children()[i], index, canvas, sortingOrder, insidePiece || role);
}

namespace {

// Elements in the drawing order are active and enabled (leaving it rebuilds the order), so a
// widget's own switch and its destruction are all that can change whether it takes the pointer.
unsigned char HitState(const UiElement& e) {
  // An interactable button gives 3, the same button switched off gives 1, and an image that does
  // not block gives 0.
  const Selectable* widget = e.button ? static_cast<const Selectable*>(e.button) : e.slider;
  return static_cast<unsigned char>(
      (e.TakesHits() ? 1 : 0) | (widget && widget->interactable && !widget->Destroyed() ? 2 : 0));
}

// Bit for bit: cheaper than comparing floats, and a rectangle that changed no bit meets the
// pointer exactly as before.
bool SameBits(const Rect& a, const Rect& b) {
  // Zero and negative zero count as different here, which costs no more than a needless new
  // version.
  return std::memcmp(&a, &b, sizeof(Rect)) == 0;
}

}  // namespace

void UiWorld::Resolve() {
  const Vec2 screen = runtime_->screen().Size();
  bool changed = screen.x != laid_out_screen_.x || screen.y != laid_out_screen_.y;
  laid_out_screen_ = screen;
  // One forward pass is enough, because a parent comes before its children in the list, lifted
  // pieces included.
  for (std::size_t i = 0; i < elements_.size(); ++i) {
    UiElement& e = elements_[i];
    const Rect was = e.rect;
    // Root canvases take this branch, so the parent index of -1 is never used below. Nested
    // canvases take it too and ignore the rectangle around them.
    if (&e.canvas->gameObject() == e.object) {
      // A canvas fills the screen, in its own units.
      const Vec2 size = e.canvas->SizeOn(screen);
      e.scale = e.canvas->ScaleFactor(screen);
      e.canvasRect = {0, 0, size.x, size.y};
    } else {
      const UiElement& around = elements_[static_cast<std::size_t>(e.parent)];
      e.scale = around.scale;
      e.canvasRect =
          e.rectTransform ? e.rectTransform->RectIn(around.canvasRect) : around.canvasRect;
    }
    // At a scale of 1.5, {100, 40, 200, 60} in canvas units becomes {150, 60, 300, 90} in pixels.
    e.rect = Scaled(e.canvasRect, e.scale);
    const unsigned char state = HitState(e);
    // An element whose state was 0 and still is may move freely without changing the version, so
    // animated decoration does not force new hit tests.
    changed |= state != hit_states_[i] || ((state | hit_states_[i]) != 0 && !SameBits(e.rect, was));
    hit_states_[i] = state;
  }
  if (changed) ++layout_version_;
}

const std::vector<UiElement>& UiWorld::Layout() {
  if (Stale()) Rebuild();
  Resolve();
  return elements_;
}

// ---- hits ----

int UiWorld::ElementIndexAt(Vec2 screenPoint) const {
  // The index is tested before it is decremented, so the unsigned counter stops after element 0
  // and an empty list gives -1.
  for (std::size_t i = elements_.size(); i-- > 0;)
    if (elements_[i].TakesHits() && elements_[i].rect.Contains(screenPoint))
      return static_cast<int>(i);
  return -1;
}

// Accepts the -1 of a missed hit test and returns it unchanged.
int UiWorld::WidgetElement(int element) const {
  for (int i = element; i >= 0; i = elements_[static_cast<std::size_t>(i)].parent) {
    const UiElement& e = elements_[static_cast<std::size_t>(i)];
    if (e.button || e.slider) return i;
  }
  return -1;
}

const UiElement* UiWorld::ElementAt(Vec2 screenPoint) {
  Layout();
  const int i = ElementIndexAt(screenPoint);
  return i < 0 ? nullptr : &elements_[static_cast<std::size_t>(i)];
}

Selectable* UiWorld::WidgetAt(Vec2 screenPoint) {
  Layout();
  const int i = WidgetElement(ElementIndexAt(screenPoint));
  if (i < 0) return nullptr;
  const UiElement& e = elements_[static_cast<std::size_t>(i)];
  return e.button ? static_cast<Selectable*>(e.button) : e.slider;
}

// ---- the pointer ----

void UiWorld::Follow(Slider& slider, Vec2 screenPoint) const {
  for (const UiElement& e : elements_)
    if (e.slider == &slider) {
      // With the slider at x 100 and 200 wide, a pointer at 250 gives 0.75 and one at 350 gives
      // 1.25, passed on unclamped. The width test avoids dividing by zero.
      if (e.rect.width > 0) slider.Drag((screenPoint.x - e.rect.x) / e.rect.width);
      return;
    }
}

void UiWorld::SetHovered(Selectable* widget) {
  if (Selectable* old = hovered_.Get(); old && old != widget) old->hovered_ = false;
  hovered_ = widget;
  if (widget) widget->hovered_ = true;
}

void UiWorld::SetPressed(Selectable* widget) {
  if (Selectable* old = pressed_.Get(); old && old != widget) old->pressed_ = false;
  pressed_ = widget;
  if (widget) widget->pressed_ = true;
}

// A widget that is switched off gives nullptr, not the next widget beneath it.
Selectable* UiWorld::InteractableAt(Vec2 screenPoint) {
  Selectable* widget = WidgetAt(screenPoint);
  return widget && widget->IsInteractable() ? widget : nullptr;
}

void UiWorld::Dispatch() {
  Input& input = runtime_->input();
  // Every press and release in the order it happened, each where it happened: a click may open
  // or close a panel, so the next event meets the interface as the click left it.
  for (const PointerEvent& event : input.PointerEvents()) {
    // Lays out anew for each event through WidgetAt(), so the second press of a frame can reach
    // what the first click uncovered.
    Selectable* under = InteractableAt(event.position);
    if (event.down)
      Press(under, event.position);
    else
      Release(under);
  }
  const Vec2 point = input.PointerPosition();
  // One layout for what the clicks left: the hover, the pointer's place and the keys' focus all
  // read it.
  Layout();
  const int hit = PointerHit(point, !input.PointerEvents().empty());
  Selectable* under = nullptr;
  if (const int widget = WidgetElement(hit); widget >= 0) {
    const UiElement& e = elements_[static_cast<std::size_t>(widget)];
    under = e.button ? static_cast<Selectable*>(e.button) : e.slider;
    if (!under->IsInteractable()) under = nullptr;
  }
  // Taken from the hit, not the widget, so a blocking background or a disabled button counts as
  // well.
  pointer_over_ui_ = hit >= 0;
  Slider* slider = dragged_.Get();
  const bool dragging = slider && input.PointerHeld();
  if (dragging) Follow(*slider, point);
  SetHovered(under);
  // The keys meet the interface as the clicks left it; a dragged slider may have moved it.
  const std::vector<UiElement>& keys = dragging ? Layout() : elements_;
  focus_.Step(keys, runtime_->screen().Size(), layout_version_, runtime_->input());
}

// A pointer resting over an interface that did not change meets what it met last frame.
int UiWorld::PointerHit(Vec2 point, bool pointerEvents) {
  // A matching version also proves that no rebuild has happened, so the stored index still names
  // the same element.
  if (hit_known_ && !pointerEvents && point.x == hit_point_.x && point.y == hit_point_.y &&
      hit_version_ == layout_version_)
    return hit_element_;
  ++hit_tests_;
  hit_element_ = ElementIndexAt(point);
  hit_point_ = point;
  hit_version_ = layout_version_;
  hit_known_ = true;
  return hit_element_;
}

// Pressing empty space passes nullptr, which clears the previous press and drag. A slider jumps to
// the pointer at once, before any dragging.
void UiWorld::Press(Selectable* widget, Vec2 screenPoint) {
  SetPressed(widget);
  dragged_ = dynamic_cast<Slider*>(widget);
  if (Slider* slider = dragged_.Get()) Follow(*slider, screenPoint);
}

// Pressed and dragged are cleared before the button is called, so its handler finds the pointer
// already released. Pressing one button and releasing over another clicks neither.
void UiWorld::Release(Selectable* under) {
  Button* button = dynamic_cast<Button*>(pressed_.Get());
  SetPressed(nullptr);
  dragged_ = nullptr;
  if (button && button == under) button->Press();
}

// ---- back ----

namespace {

// Stops at the first enabled receiver whose OnBack() returns true; one that returns false lets the
// search go on.
bool OfferBack(const GameObject& object) {
  for (const auto& component : object.Components())
    if (auto* receiver = dynamic_cast<BackReceiver*>(component.get());
        receiver && component->IsActiveAndEnabled() && receiver->OnBack())
      return true;
  return false;
}

}  // namespace

void UiWorld::RouteBack() {
  Layout();
  for (std::size_t i = elements_.size(); i-- > 0;) {
    const UiElement& e = elements_[i];
    // Asked before the cover test, so a piece that fills the screen can use Back itself before it
    // stops those under it.
    if (OfferBack(*e.object)) return;
    if (!e.CoversScreen(runtime_->screen().Size())) continue;
    // Nothing under a modal piece hears Back; the pieces it sits in may still use it.
    for (int p = e.parent; p >= 0; p = elements_[static_cast<std::size_t>(p)].parent)
      if (OfferBack(*elements_[static_cast<std::size_t>(p)].object)) return;
    return;
  }
}

// Runs two whole frames: the first dispatches the press, the second the release that completes the
// click.
void TapScreen(Runtime& runtime, Vec2 screenPoint) {
  runtime.input().SetPointerPosition(screenPoint);
  runtime.input().SetPointerHeld(true);
  runtime.Frame();
  runtime.input().SetPointerHeld(false);
  runtime.Frame();
}

}  // namespace engine
