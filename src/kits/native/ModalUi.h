// The widgets the windowed native services draw with: an overlay above the game and its fader,
// panels, labels and buttons, all plain engine UI objects that the window layer draws.
#pragma once

#include <functional>
#include <string>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBands.h"
#include "engine/ui/UiRole.h"

namespace kits::native::modal {

// Canvas order of the overlays: alerts take turns with the other system dialogues (consent),
// notices come above them.
inline constexpr int kDialogOrder = engine::band::kSystemDialogues;
inline constexpr int kNoticeOrder = engine::band::kNotices;

// A canvas kept across scene loads. With `blocking`, a dimmed rectangle over the whole screen
// takes the pointer, so nothing under the overlay can be pressed; the overlay is then marked as
// a dialogue.
engine::GameObject& MakeOverlay(engine::Runtime& runtime, std::string name, int sortingOrder,
                                bool blocking);
// A rectangle of `size` canvas units centred at `offset` from its parent's centre.
engine::GameObject& MakeBox(engine::GameObject& parent, std::string name, engine::Vec2 size,
                            engine::Vec2 offset, engine::Color color);
engine::Text& MakeLabel(engine::GameObject& parent, std::string name, std::string text,
                        int fontSize, engine::Vec2 size, engine::Vec2 offset);
// A button whose label is its child "Label"; `pressed` runs on each click.
engine::Button& MakeButton(engine::GameObject& parent, std::string name, std::string label,
                           engine::Vec2 size, engine::Vec2 offset, std::function<void()> pressed);

// A line of text that goes after `seconds` of real time; it takes no pointer. It sits near the
// bottom of the screen, or higher where a button is there, and waits while no place is free of
// buttons. Its object is "NativeNotice", its box "NativeNotice/Panel".
void ShowNotice(engine::Runtime& runtime, std::string text, double seconds = 3);

}  // namespace kits::native::modal
