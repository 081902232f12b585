#pragma once
// FakeHttpBackend: answers requests with canned results and sends nothing,
// for tests. Like the real backend it applies the request's size cap (a
// canned body above maxBytes completes as TooLarge) and honours Cancel.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/services/http_get.h"

namespace engine {

class FakeHttpBackend : public HttpBackend {
 public:
  // The answer to requests of exactly `url`.
  void SetResponse(std::string url, HttpResult result);
  // The answer to any other address; by default a ConnectionError.
  void SetDefaultResponse(HttpResult result) { _default = std::move(result); }

  // True (default): a request completes inside Get. False: it waits for
  // CompletePending, as a real request waits for the network.
  bool completeAtOnce = true;
  // Completes every waiting request; returns how many.
  int CompletePending();
  int pendingCount() const { return static_cast<int>(_pending.size()); }

  // Every request started, oldest first.
  std::vector<HttpRequest> requests;

  void Start(std::shared_ptr<HttpOperation> operation) override;

 private:
  void Answer(HttpOperation& operation) const;

  std::vector<std::pair<std::string, HttpResult>> _responses;
  HttpResult _default{HttpError::ConnectionError, 0, {}, "no canned answer for this address"};
  std::vector<std::shared_ptr<HttpOperation>> _pending;
};

}  // namespace engine
