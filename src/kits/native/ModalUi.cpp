/*
 * Builds the overlays, boxes, labels and buttons of dialogues and notices in code, and defines how
 * the two small components on them behave. MakeOverlay gives a root, and the other makers hang
 * parts under a parent. A click goes from engine::Button through ModalButton to the function given
 * to MakeButton. ShowNotice needs nothing more from its caller: KeepClear looks for a place for
 * the box, and ModalNotice counts the time and destroys the root.
 */
#include "kits/native/ModalUi.h"

#include <utility>

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/KeepClear.h"
#include "engine/ui/RectTransform.h"
#include "kits/native/ModalButton.h"
#include "kits/native/ModalNotice.h"

namespace kits::native::modal {

namespace {

const engine::Color kDim{0, 0, 0, 0.6f};
const engine::Color kButton{0.15f, 0.45f, 0.9f, 1};
const engine::Color kWhite{1, 1, 1, 1};
// How far from the middle a notice may sit, in steps: the tallest canvas (a 4:3 window) is about
// 1250 units high.
constexpr float kNoticeReach = 600;
constexpr float kNoticeStep = 10;

engine::RectTransform& Place(engine::GameObject& o, engine::Vec2 size, engine::Vec2 offset) {
  auto& rect = o.AddComponent<engine::RectTransform>();
  rect.sizeDelta = size;
  rect.anchoredPosition = offset;
  return rect;
}

}  // namespace

// The root survives scene loads, so whoever makes it must see that it is destroyed. Only a
// blocking overlay gets the Dialogue role and the dimmed full-screen image, which is its first
// child, ahead of the parts added later.
engine::GameObject& MakeOverlay(engine::Runtime& runtime, std::string name, int sortingOrder,
                                bool blocking) {
  engine::GameObject& root = runtime.objects().CreateObject(std::move(name));
  runtime.objects().DontDestroyOnLoad(root);
  auto& canvas = root.AddComponent<engine::Canvas>();
  canvas.referenceResolution = {1920, 1080};
  canvas.matchWidthOrHeight = 0.5f;
  canvas.sortingOrder = sortingOrder;
  if (blocking) {
    root.AddComponent<engine::UiRole>().role = engine::UiRoleKind::Dialogue;
    engine::GameObject& dim = runtime.objects().CreateObject("Blocker", &root);
    auto& rect = Place(dim, {0, 0}, {0, 0});
    rect.anchorMin = {0, 0};
    rect.anchorMax = {1, 1};
    dim.AddComponent<engine::Image>().color = kDim;
  }
  return root;
}

engine::GameObject& MakeBox(engine::GameObject& parent, std::string name, engine::Vec2 size,
                            engine::Vec2 offset, engine::Color color) {
  engine::GameObject& box = parent.runtime().objects().CreateObject(std::move(name), &parent);
  Place(box, size, offset);
  box.AddComponent<engine::Image>().color = color;
  return box;
}

engine::Text& MakeLabel(engine::GameObject& parent, std::string name, std::string text,
                        int fontSize, engine::Vec2 size, engine::Vec2 offset) {
  engine::GameObject& o = parent.runtime().objects().CreateObject(std::move(name), &parent);
  Place(o, size, offset);
  auto& label = o.AddComponent<engine::Text>();
  label.text = std::move(text);
  label.fontSize = fontSize;
  label.color = kWhite;
  label.alignment = engine::TextAlignment::MiddleCenter;
  return label;
}

engine::Button& MakeButton(engine::GameObject& parent, std::string name, std::string label,
                           engine::Vec2 size, engine::Vec2 offset, std::function<void()> pressed) {
  engine::GameObject& o = MakeBox(parent, std::move(name), size, offset, kButton);
  auto& button = o.AddComponent<engine::Button>();
  // ModalButton::Awake looks for a Button on its own object, so the Button is added before it.
  o.AddComponent<ModalButton>(std::move(pressed));
  MakeLabel(o, "Label", std::move(label), 34, size, {0, 0});
  return button;
}

void ShowNotice(engine::Runtime& runtime, std::string text, double seconds) {
  engine::GameObject& root = MakeOverlay(runtime, "NativeNotice", kNoticeOrder, false);
  engine::GameObject& box =
      MakeBox(root, "Panel", {1200, 76}, {0, -380}, {0.1f, 0.1f, 0.12f, 0.9f});
  // A non-blocking root has no role of its own, so the visible box carries it.
  box.AddComponent<engine::UiRole>().role = engine::UiRoleKind::Dialogue;
  box.GetComponent<engine::Image>()->raycastTarget = false;  // the game goes on under it
  MakeLabel(box, "Text", std::move(text), 28, {1160, 70}, {0, 0});
  box.SetActive(false);  // until a place is found for it
  auto& place = root.AddComponent<engine::KeepClear>();
  // The loop below offers 121 heights, from -600 to 600 in steps of 10, and replaces the -380
  // given to MakeBox as the box's place.
  place.target = &box;
  // From low on the screen upwards: the first spot clear of buttons (and texts) takes it.
  for (float y = -kNoticeReach; y <= kNoticeReach; y += kNoticeStep)
    place.places.push_back({{0.5f, 0.5f}, {0, y}});
  root.AddComponent<ModalNotice>(seconds, box);
}

void ModalButton::Awake() {
  if (auto* button = gameObject().GetComponent<engine::Button>())
    button->onClick.Add<&ModalButton::Clicked>(this);
}

void ModalButton::Clicked() {
  // An empty function is allowed; the click then does nothing here.
  if (pressed_) pressed_();
}

void ModalNotice::LateUpdate() {
  engine::GameObject* box = box_.Get();
  // Each frame's step goes to exactly one counter: shown_ while the box is active, waited_
  // otherwise. A notice of 5 seconds that waits 2 for a place goes after 7 in all. Neither counter
  // is reset, so separate spells of hiding add up towards kLongestWait, even for a notice already
  // seen.
  const double step = runtime().time().UnscaledDeltaTime();
  (box && box->ActiveSelf() ? shown_ : waited_) += step;
  // Also ends when the box is gone, since the root would have nothing left to show. This component
  // sits on the root, so the whole overlay is destroyed and not just the box.
  if (!box || shown_ >= seconds_ || waited_ >= kLongestWait)
    runtime().objects().Destroy(&gameObject());
}

}  // namespace kits::native::modal
