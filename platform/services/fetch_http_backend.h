#pragma once
// FetchHttpBackend (web build only): runs each GET with the browser's fetch.
// The browser does the connecting, redirects and TLS; the answer arrives in
// a later animation frame, when the operation is completed on the main
// thread. The total timeout aborts the fetch (the browser has no separate
// connect timeout); a body larger than maxBytes is TooLarge. Destroying
// the backend cancels every request still running: its operations are
// completed as Canceled and later answers are dropped.

#ifdef __EMSCRIPTEN__

#include <map>
#include <memory>

#include "platform/services/http_get.h"

namespace engine {

class FetchHttpBackend : public HttpBackend {
 public:
  FetchHttpBackend() = default;
  ~FetchHttpBackend() override;
  FetchHttpBackend(const FetchHttpBackend&) = delete;

  void Start(std::shared_ptr<HttpOperation> operation) override;

  // Called from the page's script when a fetch has ended.
  static void Finished(int id, int status, int error, const char* body, int length);

 private:
  std::map<int, std::shared_ptr<HttpOperation>> _running;
};

}  // namespace engine

#endif
