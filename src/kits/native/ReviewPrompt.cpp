/*
 * Looks up the prompt that the current runtime holds as its singleton.
 */
#include "kits/native/ReviewPrompt.h"

#include "engine/Runtime.h"

namespace kits::native {

ReviewPrompt& ReviewPrompt::Instance() {
  return engine::Runtime::Current().Singleton<ReviewPrompt>();
}

}  // namespace kits::native
