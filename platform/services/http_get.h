#pragma once
// One HTTP GET, run off the main thread and awaited by polling.
//
//   HttpGetHandle request = Http::Current().Get({"https://example.org/geo"});
//   co_await WaitUntil{[request] { return request.IsDone(); }};  // in a routine
//   if (request.result().ok()) Parse(request.result().body);
//
// A request has a connect timeout, a total timeout and a cap on the size of
// the answer's body; it follows up to kMaxRedirects redirects, to http and
// https addresses only, and never from https down to http. Addresses in
// error texts and log lines leave out user info and query
// (AddressForLog). An address that is not http or https is refused at
// once (the handle is done, with one error line). Network failures are not
// logged here: the result says what went wrong and the caller decides.
//
// The backend does the work: CurlHttpBackend (the default) runs each
// request on a worker thread of its own with libcurl; FakeHttpBackend
// answers with canned results for tests. Get, the handle and the result are
// for the main thread; only the backend's workers run elsewhere.

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>

#include "platform/core/world.h"

namespace engine {

struct HttpRequest {
  std::string url;
  float connectTimeout = 5.0f;         // seconds to establish the connection, default 5
  float timeout = 10.0f;               // seconds for the whole exchange, default 10
  std::size_t maxBytes = 1024 * 1024;  // largest body accepted, bytes, default 1 MiB
};

enum class HttpError {
  None,
  RefusedAddress,   // not an http or https address; nothing was sent
  ConnectionError,  // no connection, name not resolved, TLS failure, broken answer
  Timeout,          // the connect or the total timeout ran out
  TooLarge,         // the body is larger than maxBytes
  ProtocolError,    // the server answered with an HTTP error status (400 and up)
  Canceled,
};

const char* HttpErrorName(HttpError error);

struct HttpResult {
  HttpError error = HttpError::None;
  long statusCode = 0;    // HTTP status of the final answer; 0 when none came
  std::string body;       // the answer's body (also for ProtocolError); empty on other errors
  std::string errorText;  // what went wrong, for a log line; empty on success
  bool ok() const { return error == HttpError::None; }
};

// Shared between the handle and the backend's worker.
class HttpOperation {
 public:
  explicit HttpOperation(HttpRequest request) : request(std::move(request)) {}

  const HttpRequest request;

  bool IsDone() const { return _done.load(std::memory_order_acquire); }
  bool IsCancelRequested() const { return _cancel.load(std::memory_order_relaxed); }
  void RequestCancel() { _cancel.store(true, std::memory_order_relaxed); }
  // Called once by the backend, from any thread.
  void Complete(HttpResult result) {
    _result = std::move(result);
    _done.store(true, std::memory_order_release);
  }
  // Only once IsDone().
  const HttpResult& result() const { return _result; }

 private:
  std::atomic<bool> _done{false};
  std::atomic<bool> _cancel{false};
  HttpResult _result;
};

class HttpGetHandle {
 public:
  HttpGetHandle() = default;
  explicit HttpGetHandle(std::shared_ptr<HttpOperation> operation) : _operation(std::move(operation)) {}

  // False for a default-constructed handle.
  bool valid() const { return _operation != nullptr; }
  bool IsDone() const { return _operation && _operation->IsDone(); }
  // The outcome; only once IsDone().
  const HttpResult& result() const;
  const HttpRequest& request() const;
  // Asks the request to stop; it then completes soon with Canceled (or
  // with its outcome if that came first).
  void Cancel() const {
    if (_operation) _operation->RequestCancel();
  }

 private:
  std::shared_ptr<HttpOperation> _operation;
};

class HttpBackend {
 public:
  virtual ~HttpBackend() = default;
  // Starts a checked request; completes `operation` later (or at once).
  virtual void Start(std::shared_ptr<HttpOperation> operation) = 0;
};

class Http : public WorldService {
 public:
  static constexpr int kMaxRedirects = 3;

  explicit Http(World& world);
  ~Http() override;
  Http(const Http&) = delete;

  static Http& Current();

  HttpGetHandle Get(HttpRequest request);

  template <class T, class... A>
  T& UseBackend(A&&... args) {
    auto backend = std::make_unique<T>(std::forward<A>(args)...);
    T& ref = *backend;
    _backend = std::move(backend);
    return ref;
  }
  HttpBackend& backend() const { return *_backend; }

 private:
  std::unique_ptr<HttpBackend> _backend;
};

}  // namespace engine
