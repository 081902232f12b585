#pragma once
// LocalHttpServer: a tiny HTTP/1.1 server for tests, on 127.0.0.1 at a port
// the system picks. It answers GET requests by path with canned responses
// (404 for unknown paths), one connection at a time, each answer closing
// its connection. A response can wait before it is sent or carry a body
// far larger than the client accepts.
//
// Bounded: it stops by itself after `lifetime` or `maxConnections`
// connections, each delay gives way as soon as it is stopping, and the
// destructor stops it. It listens on the loopback address only.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace testing_support {

class LocalHttpServer {
 public:
  struct Response {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    std::chrono::milliseconds delay{0};  // wait before answering
    std::size_t repeat = 1;              // the body is sent this many times (for oversized answers)
    bool sendContentLength = true;       // false: the body ends when the connection closes
    std::string extraHeaders;            // raw header lines, each ending in "\r\n" ("Location: /x\r\n")

    static Response Json(std::string body, int status = 200) { return Make(status, std::move(body), "application/json"); }
    static Response Text(std::string body, int status = 200) { return Make(status, std::move(body), "text/plain"); }
    // A redirect to `location`.
    static Response Redirect(std::string_view location, int status = 302) {
      return Make(status, {}, "text/plain").WithHeader("Location: " + std::string(location));
    }
    Response& Delayed(std::chrono::milliseconds wait) {
      delay = wait;
      return *this;
    }
    Response& Repeated(std::size_t times, bool announceLength = true) {
      repeat = times;
      sendContentLength = announceLength;
      return *this;
    }
    Response& WithHeader(std::string_view line) {
      extraHeaders += std::string(line) + "\r\n";
      return *this;
    }

   private:
    static Response Make(int status, std::string body, std::string contentType) {
      Response r;
      r.status = status;
      r.body = std::move(body);
      r.contentType = std::move(contentType);
      return r;
    }
  };

  explicit LocalHttpServer(std::chrono::milliseconds lifetime = std::chrono::seconds(30), int maxConnections = 200);
  ~LocalHttpServer();
  LocalHttpServer(const LocalHttpServer&) = delete;

  // False when the socket could not be opened (the reason is in error()).
  bool started() const { return _listenFd >= 0; }
  const std::string& error() const { return _error; }
  int port() const { return _port; }
  // "http://127.0.0.1:PORT" + path (path starts with '/').
  std::string Url(std::string_view path) const;

  void SetResponse(std::string path, Response response);
  // Paths of the requests received so far, in order.
  std::vector<std::string> requestedPaths() const;
  int requestCount() const;

  void Stop();

 private:
  void Run(std::chrono::steady_clock::time_point deadline, int maxConnections);
  void Serve(int fd);
  bool Wait(std::chrono::milliseconds duration) const;  // false when stopping

  int _listenFd = -1;
  int _port = 0;
  std::string _error;
  std::atomic<bool> _stop{false};
  mutable std::mutex _mutex;
  std::map<std::string, Response> _responses;
  std::vector<std::string> _paths;
  std::thread _thread;
};

// A loopback port with nothing listening on it (connections are refused).
int UnusedLocalPort();

// A loopback port whose connections are never set up: it listens with a
// full queue, so the kernel ignores new connection requests and a client
// waits until its connect timeout. Closed with the object.
class UnansweredLocalPort {
 public:
  UnansweredLocalPort();
  ~UnansweredLocalPort();
  UnansweredLocalPort(const UnansweredLocalPort&) = delete;

  bool started() const { return _listenFd >= 0 && _fillerFd >= 0; }
  int port() const { return _port; }
  std::string Url(std::string_view path) const;

 private:
  int _listenFd = -1;
  int _fillerFd = -1;
  int _port = 0;
};

}  // namespace testing_support
