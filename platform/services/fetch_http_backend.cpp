/*
 * Runs requests through the browser's fetch and completes their operations when the script reports
 * back. Start files the operation in _running under a new id and gives the script that id, the
 * address and the limits. The script answers through quorvel_fetch_finished, which leads to
 * Finished, where the id finds the operation again. Because an id crosses over instead of a
 * pointer, an answer for a request that is gone simply finds nothing.
 */
#include "platform/services/fetch_http_backend.h"

#ifdef __EMSCRIPTEN__

#include <emscripten.h>

#include <string>

#include "platform/services/web_address.h"

namespace engine {

namespace {

// The backend alive now (one per world); answers for a gone one are dropped.
FetchHttpBackend* gBackend = nullptr;
// Shared by all backends and not reset with a new one, so a late answer meant for an earlier
// backend does not match a request of the current one.
int gNextId = 1;

// error: 0 none, 1 connection, 2 timeout, 3 too large.
EM_JS(void, quorvel_fetch_start, (int id, const char* url, int timeoutMs, int maxBytes), {
  const address = UTF8ToString(url);
  const controller = new AbortController();
  let timedOut = false;
  const timer = setTimeout(() => { timedOut = true; controller.abort(); }, timeoutMs);
  const done = (status, error, bytes) => {
    clearTimeout(timer);
    const n = bytes ? bytes.length : 0;
    const p = n ? _malloc(n) : 0;
    if (n) HEAPU8.set(bytes, p);
    _quorvel_fetch_finished(id, status, error, p, n);
    if (p) _free(p);
  };
  fetch(address, {signal: controller.signal, redirect: 'follow', credentials: 'omit'})
    .then(async (response) => {
      const length = Number(response.headers.get('Content-Length') || 0);
      if (length > maxBytes) { controller.abort(); done(response.status, 3, null); return; }
      const bytes = new Uint8Array(await response.arrayBuffer());
      if (bytes.length > maxBytes) { done(response.status, 3, null); return; }
      done(response.status, 0, bytes);
    })
    .catch(() => done(0, timedOut ? 2 : 1, null));
});

}  // namespace

FetchHttpBackend::~FetchHttpBackend() {
  // Another backend may have taken over in Start; its pointer must then stay.
  if (gBackend == this) gBackend = nullptr;
  for (auto& [id, operation] : _running) operation->Complete({HttpError::Canceled, 0, {}, "canceled"});
}

void FetchHttpBackend::Start(std::shared_ptr<HttpOperation> operation) {
  gBackend = this;
  const int id = gNextId++;
  const HttpRequest& request = operation->request;
  // Filed before the fetch begins, so the answer has an entry to find.
  _running.emplace(id, operation);
  // The timeout is in seconds and the script wants milliseconds: 2.5 becomes 2500.
  quorvel_fetch_start(id, request.url.c_str(), static_cast<int>(request.timeout * 1000.0f),
                      static_cast<int>(request.maxBytes));
}

void FetchHttpBackend::Finished(int id, int status, int error, const char* body, int length) {
  if (!gBackend) return;
  auto it = gBackend->_running.find(id);
  if (it == gBackend->_running.end()) return;
  // Taken out of the map before Complete runs, so the operation is finished once and the map may
  // change meanwhile without harm to the iterator.
  std::shared_ptr<HttpOperation> operation = std::move(it->second);
  gBackend->_running.erase(it);
  const std::string address = AddressForLog(operation->request.url);
  HttpResult result;
  result.statusCode = status;
  // A cancel request wins over whatever the fetch brought, even a full answer.
  if (operation->IsCancelRequested()) {
    result = {HttpError::Canceled, 0, {}, "canceled"};
  } else if (error == 1) {
    result.error = HttpError::ConnectionError;
    result.errorText = "cannot fetch " + address;
  } else if (error == 2) {
    result.error = HttpError::Timeout;
    result.errorText = "timed out fetching " + address;
  } else if (error == 3) {
    result.error = HttpError::TooLarge;
    result.errorText = "the answer from " + address + " is larger than " + std::to_string(operation->request.maxBytes) +
                       " bytes";
  } else {
    // The script passes a null body when there are no bytes, and frees its buffer once this call
    // returns, so the bytes are copied.
    result.body.assign(body ? body : "", static_cast<std::size_t>(length));
    // An error status such as 404 still keeps its status code and body in the result.
    if (status >= 400) {
      result.error = HttpError::ProtocolError;
      result.errorText = address + " answered " + std::to_string(status);
    }
  }
  operation->Complete(std::move(result));
}

}  // namespace engine

// The script calls this by its C name with a leading underscore. EMSCRIPTEN_KEEPALIVE keeps it in
// the build although no C++ code calls it.
extern "C" EMSCRIPTEN_KEEPALIVE void quorvel_fetch_finished(int id, int status, int error, const char* body,
                                                            int length) {
  engine::FetchHttpBackend::Finished(id, status, error, body, length);
}

#endif
