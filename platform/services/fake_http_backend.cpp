/*
 * Answers HTTP requests from a list of canned results. Start records the request, then either
 * answers it at once or queues it until CompletePending; both ways end in Answer, which picks the
 * result and completes the operation.
 */
#include "platform/services/fake_http_backend.h"

namespace engine {

void FakeHttpBackend::SetResponse(std::string url, HttpResult result) {
  for (auto& [known, answer] : _responses)
    if (known == url) {
      answer = std::move(result);
      return;
    }
  _responses.emplace_back(std::move(url), std::move(result));
}

void FakeHttpBackend::Start(std::shared_ptr<HttpOperation> operation) {
  requests.push_back(operation->request);
  if (completeAtOnce)
    Answer(*operation);
  else
    _pending.push_back(std::move(operation));
}

int FakeHttpBackend::CompletePending() {
  // The queue is emptied before anything is answered, so a request queued during the loop waits
  // for the next call and does not disturb the iteration.
  auto pending = std::move(_pending);
  _pending.clear();
  for (auto& operation : pending) Answer(*operation);
  return static_cast<int>(pending.size());
}

void FakeHttpBackend::Answer(HttpOperation& operation) const {
  if (operation.IsCancelRequested()) {
    operation.Complete({HttpError::Canceled, 0, {}, "canceled (" + operation.request.url + ")"});
    return;
  }
  HttpResult result = _default;
  for (const auto& [url, answer] : _responses)
    if (url == operation.request.url) result = answer;
  // A body of exactly maxBytes passes; with a cap of 100, one of 101 bytes is replaced by the
  // error.
  if (result.body.size() > operation.request.maxBytes) {
    result = {HttpError::TooLarge, result.statusCode, {},
              "the answer is larger than " + std::to_string(operation.request.maxBytes) + " bytes (" +
                  operation.request.url + ")"};
  }
  operation.Complete(std::move(result));
}

}  // namespace engine
