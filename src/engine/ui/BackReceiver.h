// Something on the screen that Back (Escape) closes or steps out of. Back goes to the top-most one
// first (UiWorld): walking down the drawing order, the first receiver that uses it takes it, and
// a piece that covers the whole screen and takes the pointer (a modal dialogue, a full-screen
// advert, the fader while it shows) lets Back go no further than itself and the pieces it sits
// in. A component becomes one by deriving from this beside engine::Component.
#pragma once

namespace engine {

class BackReceiver {
 public:
  // True when Back was used (something closed or stepped back); false passes it on.
  virtual bool OnBack() = 0;

 protected:
  BackReceiver() = default;
  ~BackReceiver() = default;
  BackReceiver(const BackReceiver&) = default;
  BackReceiver& operator=(const BackReceiver&) = default;
};

}  // namespace engine
