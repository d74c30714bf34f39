/*
 * Records the share, copies it, shows the notice and then answers Done before returning;
 * cancelling or failing is never reported.
 */
#include "kits/native/WindowedShareSheet.h"

#include "engine/Clipboard.h"
#include "kits/native/ModalUi.h"

namespace kits::native {

void WindowedShareSheet::Share(ShareRequest request, Answer answer) {
  Record(request);
  engine::Clipboard::Instance().SetText(ShareTextWithLink(request));
  modal::ShowNotice(runtime_, kCopiedNotice);
  if (answer) answer(ShareResult::Done);
}

}  // namespace kits::native
