// One web request and its outcome. Every request carries limits, so nothing waits forever and no
// reply can fill the memory: connect and total timeouts, a cap on the reply body and on redirects.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Result.h"
#include "engine/web/WebForm.h"

namespace engine::web {

enum class WebMethod { Get, Post };

struct WebLimits {
  double connectTimeoutSeconds = 10;
  double timeoutSeconds = 30;  // from the moment it is sent, time queued included
  std::size_t maxBodyBytes = 8 * 1024 * 1024;
  int maxRedirects = 5;
};

// Bytes that several transfers draw from together (a day's data plan, the room left on a disk):
// a body that would take it below zero ends its transfer as a DataProcessingError. Transfers
// run on the main thread, so nothing else touches `remaining` meanwhile.
struct ByteBudget {
  std::size_t remaining = 0;
  std::string name;  // for the error: "the <name> is used up"
};

// Looks at a download's complete body before it replaces its file; a failure keeps the old file.
using BodyCheck = std::function<Status(const std::filesystem::path& body)>;

struct WebRequest {
  WebMethod method = WebMethod::Get;
  std::string url;  // http or https only
  std::string body;
  std::string contentType;
  // Not empty: the reply body is streamed into this file instead of `text`, and the file
  // appears there only once the whole reply has arrived with success (WebClient sees to it).
  std::string bodyFile;
  WebLimits limits;
  // Every byte of the reply body counts against each of these.
  std::vector<std::shared_ptr<ByteBudget>> budgets;
  // Downloads only: run on the whole body before it is moved into place (WebClient sees to it).
  BodyCheck check;

  static WebRequest Get(std::string url);
  // A POST of the form, URL-encoded.
  static WebRequest Post(std::string url, const WebForm& form);
  // A GET whose body, at most maxBytes, goes to `file`.
  static WebRequest Download(std::string url, std::string file, std::size_t maxBytes);
};

// How a request ended. The three failures are kept apart, as callers report them differently.
enum class WebResult {
  Success,
  ConnectionError,      // no complete reply: refused, unresolved, timed out, cut off, bad scheme
  ProtocolError,        // a reply with an HTTP error status (400 and above)
  DataProcessingError,  // a reply the client would not take (larger than a cap, failed its check)
};

struct WebResponse {
  WebResult result = WebResult::ConnectionError;
  long status = 0;                // the HTTP status; 0 when no reply arrived
  std::string text;               // the reply body, kept for HTTP errors too
  std::string error;              // the platform's error text; empty on success
  std::size_t bytesReceived = 0;  // of the body, also when the transfer failed
  std::string budgetUsedUp;       // the name of the budget that stopped the body, if one did

  bool Succeeded() const { return result == WebResult::Success; }
  // The body, or the error text as a failure.
  Result<std::string> Text() const {
    if (Succeeded()) return text;
    return Fail(error);
  }
};

// "Success", "ConnectionError", "ProtocolError" or "DataProcessingError".
const char* WebResultName(WebResult result);

}  // namespace engine::web
