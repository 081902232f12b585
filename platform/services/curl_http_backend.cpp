/*
 * Performs HTTP GETs as blocking libcurl transfers and turns each outcome into an HttpResult.
 * Start gives the operation to a thread that runs Perform and completes the operation with its
 * result; thread and worker list share ownership of it. During a transfer libcurl calls OnData and
 * OnProgress, which reach the body, the size cap and the cancel flag through one Transfer on
 * Perform's stack. The libcurl functions come from a table filled once, whose load error becomes
 * the result of each request.
 */
#include "platform/services/curl_http_backend.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <string>
#include <system_error>
#include <type_traits>

#include "platform/services/web_address.h"

namespace engine {

namespace {

struct Transfer {
  const HttpOperation* operation;
  std::string body;
  std::size_t cap;
  // Tells a refusal by OnData from other write failures, which end in the same CURLE_WRITE_ERROR.
  bool tooLarge = false;
};

// Refuses a whole chunk that would pass the cap: with a cap of 100 and 90 bytes held, 10 more are
// taken, 11 end the transfer.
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

// A nonzero return makes libcurl stop with CURLE_ABORTED_BY_CALLBACK, which Perform reports as
// Canceled.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<Transfer*>(user)->operation->IsCancelRequested() ? 1 : 0;
}

// At least 1, since libcurl reads 0 as its default timeout: 0.0004 s truncates to 0 and becomes 1.
long Milliseconds(float seconds) { return std::max(1L, static_cast<long>(seconds * 1000.0f)); }

// CURLOPT_NOPROXY overrides the environment's list, so that list is carried over in front. The
// lower-case name wins, and an empty value counts as unset.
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

// libcurl, loaded at the first request rather than with the program: it
// and the two dozen libraries it pulls in (TLS, Kerberos, LDAP, ...) would
// cost every start their loading and relocation, before main.
struct CurlLibrary {
  decltype(&::curl_global_init) globalInit = nullptr;
  decltype(&::curl_easy_init) init = nullptr;
  decltype(&::curl_easy_setopt) setopt = nullptr;
  decltype(&::curl_easy_perform) perform = nullptr;
  decltype(&::curl_easy_getinfo) getinfo = nullptr;
  decltype(&::curl_easy_cleanup) cleanup = nullptr;
  decltype(&::curl_easy_strerror) strerror = nullptr;
  std::string error;  // why it could not be loaded; empty once loaded
};

// The library, loaded and initialised once by whichever thread asks first
// (it stays loaded for the rest of the run).
const CurlLibrary& Curl() {
  static CurlLibrary library;
  static std::once_flag once;
  std::call_once(once, [] {
    CurlLibrary& l = library;
    void* handle = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      // Reading dlerror clears it, so the one result is kept.
      const char* why = dlerror();
      l.error = std::string("cannot load libcurl.so.4 (") + (why ? why : "not found") + "; Debian's libcurl4 has it)";
      return;
    }
    // The field's own type gives the cast. Only the first missing name is recorded.
    auto find = [&](auto& function, const char* name) {
      function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(handle, name));
      if (!function && l.error.empty()) l.error = std::string("libcurl.so.4 has no function ") + name;
    };
    find(l.globalInit, "curl_global_init");
    find(l.init, "curl_easy_init");
    find(l.setopt, "curl_easy_setopt");
    find(l.perform, "curl_easy_perform");
    find(l.getinfo, "curl_easy_getinfo");
    find(l.cleanup, "curl_easy_cleanup");
    find(l.strerror, "curl_easy_strerror");
    // Runs only when every lookup succeeded, as globalInit could be null otherwise.
    if (l.error.empty() && l.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) l.error = "libcurl cannot start";
  });
  return library;
}

}  // namespace

CurlHttpBackend::CurlHttpBackend() = default;

CurlHttpBackend::~CurlHttpBackend() {
  // All are cancelled before the first join, so the workers wind down together instead of one
  // after another.
  for (Worker& worker : _workers) worker.operation->RequestCancel();
  for (Worker& worker : _workers) worker.thread.join();
}

void CurlHttpBackend::JoinFinished() {
  // The join must precede the erase: destroying a joinable std::thread terminates the program.
  std::erase_if(_workers, [](Worker& worker) {
    if (!worker.operation->IsDone()) return false;
    worker.thread.join();  // it has completed its operation and is returning
    return true;
  });
}

void CurlHttpBackend::Start(std::shared_ptr<HttpOperation> operation) {
  JoinFinished();
  try {
    // The lambda copies the pointer, so the operation is still held here for the list, or for the
    // catch if no thread could start.
    std::thread thread([operation] { operation->Complete(Perform(*operation)); });
    _workers.push_back({std::move(thread), std::move(operation)});
  } catch (const std::system_error& e) {
    operation->Complete({HttpError::ConnectionError, 0, {}, std::string("cannot start a worker thread: ") + e.what()});
  }
}

HttpResult CurlHttpBackend::Perform(const HttpOperation& operation) {
  const HttpRequest& request = operation.request;
  const CurlLibrary& lib = Curl();
  if (!lib.error.empty()) return {HttpError::ConnectionError, 0, {}, lib.error};
  CURL* curl = lib.init();
  if (!curl) return {HttpError::ConnectionError, 0, {}, "cannot create a libcurl handle"};

  Transfer transfer{&operation, {}, request.maxBytes};
  char errorBuffer[CURL_ERROR_SIZE] = {};
  const std::string noProxy = NoProxyList();
  lib.setopt(curl, CURLOPT_URL, request.url.c_str());
  lib.setopt(curl, CURLOPT_HTTPGET, 1L);
  lib.setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  lib.setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, RedirectProtocolsFor(request.url));
  lib.setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  lib.setopt(curl, CURLOPT_MAXREDIRS, static_cast<long>(Http::kMaxRedirects));
  // Keeps libcurl from using signals for timeouts, which is unsafe with several threads.
  lib.setopt(curl, CURLOPT_NOSIGNAL, 1L);
  lib.setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(request.connectTimeout));
  lib.setopt(curl, CURLOPT_TIMEOUT_MS, Milliseconds(request.timeout));
  // Stops an answer whose announced length is too large; OnData counts what actually arrives.
  lib.setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBytes));
  lib.setopt(curl, CURLOPT_WRITEFUNCTION, OnData);
  lib.setopt(curl, CURLOPT_WRITEDATA, &transfer);
  // Progress calls are off by default; without this OnProgress would not run and a cancel would go
  // unseen.
  lib.setopt(curl, CURLOPT_NOPROGRESS, 0L);
  lib.setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
  lib.setopt(curl, CURLOPT_XFERINFODATA, &transfer);
  lib.setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
  lib.setopt(curl, CURLOPT_NOPROXY, noProxy.c_str());
  lib.setopt(curl, CURLOPT_USERAGENT, "quorvel-game");

  const CURLcode code = lib.perform(curl);
  long status = 0;
  lib.getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  lib.cleanup(curl);

  std::string detail = errorBuffer[0] ? errorBuffer : lib.strerror(code);
  HttpResult result;
  result.statusCode = status;
  switch (code) {
    case CURLE_OK:
      // An HTTP error status is still CURLE_OK to libcurl, so it is caught here; the body is
      // returned along with the error.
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
  // Replaces libcurl's text, which after a refusal by OnData would speak only of a failed write.
  if (result.error == HttpError::TooLarge)
    detail = "the answer is larger than " + std::to_string(request.maxBytes) + " bytes";
  result.errorText = detail + " (" + AddressForLog(request.url) + ")";
  return result;
}

}  // namespace engine
