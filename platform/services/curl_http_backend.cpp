#include "platform/services/curl_http_backend.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <string>
#include <system_error>

#include "platform/services/web_address.h"

namespace engine {

namespace {

struct Transfer {
  const HttpOperation* operation;
  std::string body;
  std::size_t cap;
  bool tooLarge = false;
};

std::size_t OnData(char* data, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const std::size_t bytes = size * count;
  if (transfer->body.size() + bytes > transfer->cap) {
    transfer->tooLarge = true;
    return 0;  // makes libcurl stop with CURLE_WRITE_ERROR
  }
  transfer->body.append(data, bytes);
  return bytes;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<Transfer*>(user)->operation->IsCancelRequested() ? 1 : 0;
}

long Milliseconds(float seconds) { return std::max(1L, static_cast<long>(seconds * 1000.0f)); }

std::string NoProxyList() {
  std::string list;
  for (const char* name : {"no_proxy", "NO_PROXY"})
    if (const char* value = std::getenv(name); value && *value) {
      list = value;
      break;
    }
  if (!list.empty()) list += ",";
  return list + "localhost,127.0.0.1,::1";
}

}  // namespace

CurlHttpBackend::CurlHttpBackend() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

CurlHttpBackend::~CurlHttpBackend() {
  for (Worker& worker : _workers) worker.operation->RequestCancel();
  for (Worker& worker : _workers) worker.thread.join();
}

void CurlHttpBackend::JoinFinished() {
  std::erase_if(_workers, [](Worker& worker) {
    if (!worker.operation->IsDone()) return false;
    worker.thread.join();  // it has completed its operation and is returning
    return true;
  });
}

void CurlHttpBackend::Start(std::shared_ptr<HttpOperation> operation) {
  JoinFinished();
  try {
    std::thread thread([operation] { operation->Complete(Perform(*operation)); });
    _workers.push_back({std::move(thread), std::move(operation)});
  } catch (const std::system_error& e) {
    operation->Complete({HttpError::ConnectionError, 0, {}, std::string("cannot start a worker thread: ") + e.what()});
  }
}

HttpResult CurlHttpBackend::Perform(const HttpOperation& operation) {
  const HttpRequest& request = operation.request;
  CURL* curl = curl_easy_init();
  if (!curl) return {HttpError::ConnectionError, 0, {}, "cannot create a libcurl handle"};

  Transfer transfer{&operation, {}, request.maxBytes};
  char errorBuffer[CURL_ERROR_SIZE] = {};
  const std::string noProxy = NoProxyList();
  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, RedirectProtocolsFor(request.url));
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, static_cast<long>(Http::kMaxRedirects));
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(request.connectTimeout));
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, Milliseconds(request.timeout));
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBytes));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnData);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
  curl_easy_setopt(curl, CURLOPT_NOPROXY, noProxy.c_str());
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "quorvel-game");

  const CURLcode code = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(curl);

  std::string detail = errorBuffer[0] ? errorBuffer : curl_easy_strerror(code);
  HttpResult result;
  result.statusCode = status;
  switch (code) {
    case CURLE_OK:
      if (status >= 400) {
        result.error = HttpError::ProtocolError;
        result.errorText = "HTTP error " + std::to_string(status) + " from " + AddressForLog(request.url);
      }
      result.body = std::move(transfer.body);
      return result;
    case CURLE_OPERATION_TIMEDOUT: result.error = HttpError::Timeout; break;
    case CURLE_FILESIZE_EXCEEDED: result.error = HttpError::TooLarge; break;
    case CURLE_WRITE_ERROR:
      result.error = transfer.tooLarge ? HttpError::TooLarge : HttpError::ConnectionError;
      break;
    case CURLE_ABORTED_BY_CALLBACK: result.error = HttpError::Canceled; break;
    case CURLE_UNSUPPORTED_PROTOCOL: result.error = HttpError::RefusedAddress; break;
    default: result.error = HttpError::ConnectionError; break;
  }
  if (result.error == HttpError::TooLarge)
    detail = "the answer is larger than " + std::to_string(request.maxBytes) + " bytes";
  result.errorText = detail + " (" + AddressForLog(request.url) + ")";
  return result;
}

}  // namespace engine
