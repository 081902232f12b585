#pragma once
// InAppReview: the store's in-app review service. Two asynchronous steps,
// each awaited by polling its operation on the main thread:
//   auto request = InAppReview::Current().RequestReviewFlow();   // a ticket
//   ... request->IsDone() ... request->error() / request->ticket()
//   auto launch = InAppReview::Current().LaunchReviewFlow(ticket);
// The service decides whether a review card is actually shown; a finished
// launch says nothing about that. The backend does the work: desktop has no
// store, so the default backend (NoStoreReviewBackend) fails every request
// at once with ReviewErrorCode::PlayStoreNotFound; tests install their own.

#include <memory>
#include <utility>

#include "platform/core/world.h"

namespace engine {

enum class ReviewErrorCode { NoError, PlayStoreNotFound, InvalidRequest, InternalError };
const char* ReviewErrorCodeName(ReviewErrorCode code);

// The ticket of one review flow, handed from the request to the launch.
struct ReviewTicket {
  int id = 0;
};

class ReviewOperation {
 public:
  bool IsDone() const { return _done; }
  ReviewErrorCode error() const { return _error; }
  // Only for a finished, successful request.
  std::shared_ptr<const ReviewTicket> ticket() const { return _ticket; }
  // Called once by the backend, on the main thread.
  void Complete(ReviewErrorCode error, std::shared_ptr<const ReviewTicket> ticket = nullptr) {
    _error = error;
    _ticket = std::move(ticket);
    _done = true;
  }

 private:
  bool _done = false;
  ReviewErrorCode _error = ReviewErrorCode::NoError;
  std::shared_ptr<const ReviewTicket> _ticket;
};

class ReviewBackend {
 public:
  virtual ~ReviewBackend() = default;
  virtual void RequestReviewFlow(std::shared_ptr<ReviewOperation> operation) = 0;
  virtual void LaunchReviewFlow(std::shared_ptr<const ReviewTicket> ticket, std::shared_ptr<ReviewOperation> operation) = 0;
};

class NoStoreReviewBackend : public ReviewBackend {
 public:
  void RequestReviewFlow(std::shared_ptr<ReviewOperation> operation) override {
    operation->Complete(ReviewErrorCode::PlayStoreNotFound);
  }
  void LaunchReviewFlow(std::shared_ptr<const ReviewTicket>, std::shared_ptr<ReviewOperation> operation) override {
    operation->Complete(ReviewErrorCode::PlayStoreNotFound);
  }
};

class InAppReview : public WorldService {
 public:
  explicit InAppReview(World&) : _backend(std::make_unique<NoStoreReviewBackend>()) {}
  static InAppReview& Current() { return World::Current().GetService<InAppReview>(); }

  std::shared_ptr<ReviewOperation> RequestReviewFlow() {
    auto operation = std::make_shared<ReviewOperation>();
    _backend->RequestReviewFlow(operation);
    return operation;
  }
  std::shared_ptr<ReviewOperation> LaunchReviewFlow(std::shared_ptr<const ReviewTicket> ticket) {
    auto operation = std::make_shared<ReviewOperation>();
    _backend->LaunchReviewFlow(std::move(ticket), operation);
    return operation;
  }

  template <class T, class... A>
  T& UseBackend(A&&... args) {
    auto backend = std::make_unique<T>(std::forward<A>(args)...);
    T& ref = *backend;
    _backend = std::move(backend);
    return ref;
  }

 private:
  std::unique_ptr<ReviewBackend> _backend;
};

inline const char* ReviewErrorCodeName(ReviewErrorCode code) {
  switch (code) {
    case ReviewErrorCode::NoError: return "NoError";
    case ReviewErrorCode::PlayStoreNotFound: return "PlayStoreNotFound";
    case ReviewErrorCode::InvalidRequest: return "InvalidRequest";
    case ReviewErrorCode::InternalError: return "InternalError";
  }
  return "InternalError";
}

}  // namespace engine
