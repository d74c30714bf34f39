/*
 * Builds requests by filling in only what differs from the defaults of WebRequest and WebLimits,
 * and turns results into names. The builders check nothing: a bad URL is accepted here and fails
 * once it is sent.
 */
#include "engine/web/WebRequest.h"

#include <utility>

namespace engine::web {

WebRequest WebRequest::Get(std::string url) {
  WebRequest request;
  request.url = std::move(url);
  return request;
}

WebRequest WebRequest::Post(std::string url, const WebForm& form) {
  WebRequest request;
  request.method = WebMethod::Post;
  request.url = std::move(url);
  request.body = form.Encode();
  request.contentType = "application/x-www-form-urlencoded";
  return request;
}

WebRequest WebRequest::Download(std::string url, std::string file, std::size_t maxBytes) {
  // Built on Get(), so the timeouts and the redirect cap keep their defaults; maxBytes replaces
  // the 8 MiB body cap.
  WebRequest request = Get(std::move(url));
  request.bodyFile = std::move(file);
  request.limits.maxBodyBytes = maxBytes;
  return request;
}

const char* WebResultName(WebResult result) {
  switch (result) {
    case WebResult::Success:
      return "Success";
    case WebResult::ConnectionError:
      return "ConnectionError";
    case WebResult::ProtocolError:
      return "ProtocolError";
    case WebResult::DataProcessingError:
      return "DataProcessingError";
  }
  // Reached only by a value outside the four enumerators, so that the caller still gets a string.
  return "ConnectionError";
}

}  // namespace engine::web
