#pragma once
// CurlHttpBackend: runs each GET with libcurl on a worker thread of its own
// (a game makes a handful of requests, so there is no pool). Workers whose
// request has completed are joined at the next Start; destroying the
// backend cancels every request still running and waits for its worker
// (cancellation is seen within a fraction of a second).
//
// Loopback addresses never go through a proxy; other proxy settings come
// from the usual environment variables.

#include <memory>
#include <thread>
#include <vector>

#include "platform/services/http_get.h"

namespace engine {

class CurlHttpBackend : public HttpBackend {
 public:
  CurlHttpBackend();
  ~CurlHttpBackend() override;
  CurlHttpBackend(const CurlHttpBackend&) = delete;

  void Start(std::shared_ptr<HttpOperation> operation) override;

  // Requests whose worker has not been joined yet.
  int workerCount() const { return static_cast<int>(_workers.size()); }

  // Runs `operation`'s request on the calling thread and returns its
  // outcome (what the workers do).
  static HttpResult Perform(const HttpOperation& operation);

 private:
  struct Worker {
    std::thread thread;
    std::shared_ptr<HttpOperation> operation;
  };
  void JoinFinished();

  std::vector<Worker> _workers;
};

}  // namespace engine
