// The reference backend with its demo project, quiet, on a free loopback port, serving the media
// folder given (one connection per request, so a test's transfers never wait on a kept one).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string_view>

#include "backend/Server.h"

namespace chainline_test {

inline std::unique_ptr<backend::Server> StartDemoBackend(const std::filesystem::path& database,
                                                         const std::filesystem::path& media) {
  backend::ServerOptions options;
  options.database = database;
  options.media = media;
  options.demo = true;
  options.keepAliveMaxCount = 1;
  options.log = [](std::string_view) {};
  auto server = std::make_unique<backend::Server>(std::move(options));
  auto started = server->Start();
  if (!started) {
    ADD_FAILURE() << "the demo backend did not start: " << started.message();
    return nullptr;
  }
  return server;
}

}  // namespace chainline_test
