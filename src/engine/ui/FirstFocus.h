// Marks the button the keyboard's focus starts on when its screen or dialogue comes up: the safe
// answer of a question (one that cannot be undone, or one that would give consent), an advert's
// close. Without one the focus starts on the first button in drawing order.
#pragma once

#include "engine/Component.h"

namespace engine {

class FirstFocus final : public Component {};

}  // namespace engine
