/*
 * Turns a request into a shared operation that the caller polls through a handle while a backend
 * fills in the outcome. Get checks the address first, so a backend started from here sees only
 * accepted ones. Both paths return a valid handle, and failures arrive through its result.
 */
#include "platform/services/http_get.h"

#include <cassert>

#include "platform/core/log.h"
#include "platform/services/curl_http_backend.h"
#include "platform/services/fetch_http_backend.h"
#include "platform/services/web_address.h"

namespace engine {

const char* HttpErrorName(HttpError error) {
  switch (error) {
    case HttpError::None: return "None";
    case HttpError::RefusedAddress: return "RefusedAddress";
    case HttpError::ConnectionError: return "ConnectionError";
    case HttpError::Timeout: return "Timeout";
    case HttpError::TooLarge: return "TooLarge";
    case HttpError::ProtocolError: return "ProtocolError";
    case HttpError::Canceled: return "Canceled";
  }
  return "Unknown";
}

const HttpResult& HttpGetHandle::result() const {
  // IsDone() is false for an empty handle too, so this covers both cases. Its acquire load makes
  // the worker's finished result visible here.
  assert(IsDone() && "HttpGetHandle::result: wait until IsDone()");
  return _operation->result();
}

const HttpRequest& HttpGetHandle::request() const {
  assert(_operation && "HttpGetHandle::request: the handle is empty");
  return _operation->request;
}

#ifdef __EMSCRIPTEN__
Http::Http(World&) : _backend(std::make_unique<FetchHttpBackend>()) {}
#else
Http::Http(World&) : _backend(std::make_unique<CurlHttpBackend>()) {}
#endif

Http::~Http() = default;

Http& Http::Current() { return World::Current().GetService<Http>(); }

HttpGetHandle Http::Get(HttpRequest request) {
  auto operation = std::make_shared<HttpOperation>(std::move(request));
  std::string reason;
  if (!IsWebAddress(operation->request.url, &reason)) {
    std::string text = "Http.Get: refused '" + AddressForLog(operation->request.url) + "': " + reason;
    // Log before completing: the next line moves the text into the result.
    Debug::LogError(text);
    operation->Complete({HttpError::RefusedAddress, 0, {}, std::move(text)});
    return HttpGetHandle(std::move(operation));
  }
  // Pass a copy of the pointer, because the handle below needs its own share.
  _backend->Start(operation);
  return HttpGetHandle(std::move(operation));
}

}  // namespace engine
