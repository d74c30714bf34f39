// The device's share sheet for a text and a link; it answers whether the player shared. The
// windowed form puts both on the clipboard and says so; the scripted form (the default) answers
// as a test or autoplay tells it. Both record every request.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/EnumNames.h"
#include "engine/Services.h"

namespace kits::native {

enum class ShareResult { Done, Cancelled, Failed };

struct ShareRequest {
  std::string text;
  std::string link;  // may be empty
};

class ShareSheet : public engine::Service<ShareSheet> {
 public:
  // Called once, on the main thread, possibly frames later: a component captures a Ref to itself.
  using Answer = std::function<void(ShareResult)>;
  virtual ~ShareSheet() = default;

  virtual void Share(ShareRequest request, Answer answer) = 0;
  // A text alone, nobody waiting for the result.
  void ShareText(std::string text) { Share({std::move(text), {}}, nullptr); }

  const std::vector<ShareRequest>& Requests() const { return requests_; }

  static std::unique_ptr<ShareSheet> CreateDefault(engine::Runtime& runtime);

 protected:
  void Record(const ShareRequest& request) { requests_.push_back(request); }

 private:
  std::vector<ShareRequest> requests_;
};

class ScriptedShareSheet final : public ShareSheet {
 public:
  void Share(ShareRequest request, Answer answer) override;
  // What the player does with the next shares; done unless told otherwise.
  void SetResult(ShareResult result) { result_ = result; }
  // The texts of every request, in order.
  std::vector<std::string> Shared() const;

 private:
  ShareResult result_ = ShareResult::Done;
};

// The text, then the link on a line of its own: what a desktop puts on the clipboard.
std::string ShareTextWithLink(const ShareRequest& request);

}  // namespace kits::native

namespace engine {
template <>
struct EnumNames<kits::native::ShareResult> {
  using R = kits::native::ShareResult;
  static constexpr std::array<std::pair<std::string_view, R>, 3> members{{
      {"Done", R::Done},
      {"Cancelled", R::Cancelled},
      {"Failed", R::Failed},
  }};
};
}  // namespace engine
