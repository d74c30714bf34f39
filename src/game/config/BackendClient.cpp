#include "game/config/BackendClient.h"

#include "game/config/VarnSettings.h"

namespace TorvelInteractive::Varn::Settings {

std::string BackendClient::Address(std::string_view path) {
  std::string address = VarnSettings::GetBackendBaseAddress();
  // A base written with a trailing slash must not double it: some servers route "//x" nowhere.
  while (!address.empty() && address.back() == '/') address.pop_back();
  address += path;
  return address;
}

engine::web::WebForm BackendClient::Form(const protocol::FormFields& fields) {
  engine::web::WebForm form;
  for (const auto& [name, value] : fields) form.Add(name, value);
  return form;
}

engine::web::WebCall BackendClient::Post(std::string_view path,
                                         const protocol::FormFields& fields) {
  return engine::web::Post(Address(path), Form(fields));
}

engine::web::WebCall BackendClient::Probe() {
  return engine::web::Get(VarnSettings::GetConnectivityProbeAddress());
}

}  // namespace TorvelInteractive::Varn::Settings
