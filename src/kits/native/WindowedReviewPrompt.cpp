/*
 * Fills the thank-you notice with the application's product name, or with "this game" when that
 * name is empty.
 */
#include "kits/native/WindowedReviewPrompt.h"

#include <string>

#include "kits/native/ModalUi.h"

namespace kits::native {

void WindowedReviewPrompt::Show() {
  std::string product(runtime_.application().ProductName());
  if (product.empty()) product = "this game";
  modal::ShowNotice(runtime_, "Enjoying " + product + "? Thank you! Rate it in your store.");
}

}  // namespace kits::native
