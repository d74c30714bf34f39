/*
 * Answers shares without any device: each request is recorded, then the preset result goes back
 * before Share returns.
 */
#include "kits/native/ShareSheet.h"

namespace kits::native {

std::unique_ptr<ShareSheet> ShareSheet::CreateDefault(engine::Runtime&) {
  return std::make_unique<ScriptedShareSheet>();
}

void ScriptedShareSheet::Share(ShareRequest request, Answer answer) {
  Record(request);
  // ShareText passes a null answer, and calling an empty std::function would throw.
  if (answer) answer(result_);
}

std::vector<std::string> ScriptedShareSheet::Shared() const {
  std::vector<std::string> texts;
  for (const auto& r : Requests()) texts.push_back(r.text);
  return texts;
}

std::string ShareTextWithLink(const ShareRequest& request) {
  return request.link.empty() ? request.text : request.text + "\n" + request.link;
}

}  // namespace kits::native
