// A desktop has no share sheet: the text and the link go to the clipboard, a notice says so, and
// the share counts as done.
#pragma once

#include "engine/Runtime.h"
#include "kits/native/ShareSheet.h"

namespace kits::native {

class WindowedShareSheet final : public ShareSheet {
 public:
  static constexpr const char* kCopiedNotice =
      "Copied to the clipboard: paste it anywhere to share.";

  explicit WindowedShareSheet(engine::Runtime& runtime) : runtime_(runtime) {}
  void Share(ShareRequest request, Answer answer) override;

 private:
  engine::Runtime& runtime_;
};

}  // namespace kits::native
