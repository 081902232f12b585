/*
 * Runs a small HTTP server on the loopback interface for tests, and provides ports where
 * connections are refused or get no answer. The constructor binds and listens, then starts a
 * thread whose Run loop accepts one connection at a time and hands it to Serve. Serve reads the
 * request head, records the path, looks up the prepared response and sends it. The mutex guards
 * the responses and recorded paths shared with the test's thread, while the stop flag is polled in
 * every wait loop so that Stop can join soon.
 */
#include "tests/support/local_http_server.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testing_support {

namespace {

// An unlisted status still gives a complete status line, for example "HTTP/1.1 418 Status".
const char* ReasonPhrase(int status) {
  switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
  }
}

// Sends all of `data`; false when the client went away.
bool SendAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    // MSG_NOSIGNAL turns a closed connection into an error return; otherwise SIGPIPE would end the
    // test process. A send may take only part of the data, hence the loop.
    ssize_t sent = send(fd, data, size, MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    data += sent;
    size -= static_cast<std::size_t>(sent);
  }
  return true;
}

// Returns a bound socket that is not yet listening and belongs to the caller, or -1 with `error`
// filled in.
int OpenLoopbackSocket(int* port, std::string* error) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    *error = std::string("socket: ") + std::strerror(errno);
    return -1;
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel choose a free port, which getsockname reads back after bind.
  address.sin_port = 0;
  socklen_t length = sizeof address;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    *error = std::string("bind: ") + std::strerror(errno);
    close(fd);
    return -1;
  }
  *port = ntohs(address.sin_port);
  return fd;
}

}  // namespace

// On failure `_error` is set and no thread starts. Listening begins before the constructor
// returns, so a client may connect at once and wait in the backlog.
LocalHttpServer::LocalHttpServer(std::chrono::milliseconds lifetime, int maxConnections) {
  int fd = OpenLoopbackSocket(&_port, &_error);
  if (fd < 0) return;
  if (listen(fd, 8) != 0) {
    _error = std::string("listen: ") + std::strerror(errno);
    close(fd);
    return;
  }
  // Set before the thread starts, because Run polls it.
  _listenFd = fd;
  auto deadline = std::chrono::steady_clock::now() + lifetime;
  _thread = std::thread([this, deadline, maxConnections] { Run(deadline, maxConnections); });
}

LocalHttpServer::~LocalHttpServer() { Stop(); }

// The thread is joined before the socket is closed, so it never polls a closed descriptor. A
// second call finds nothing left to do.
void LocalHttpServer::Stop() {
  _stop = true;
  if (_thread.joinable()) _thread.join();
  if (_listenFd >= 0) {
    close(_listenFd);
    _listenFd = -1;
  }
}

std::string LocalHttpServer::Url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(_port) + std::string(path);
}

void LocalHttpServer::SetResponse(std::string path, Response response) {
  std::lock_guard lock(_mutex);
  _responses[std::move(path)] = std::move(response);
}

std::vector<std::string> LocalHttpServer::requestedPaths() const {
  std::lock_guard lock(_mutex);
  return _paths;
}

// Counts requests whose head was read, including those answered with 400 or 404. A client that
// sent nothing is not counted here, though it uses up one of Run's connections.
int LocalHttpServer::requestCount() const {
  std::lock_guard lock(_mutex);
  return static_cast<int>(_paths.size());
}

// Returns true after the full duration and false once stopped; the short sleeps keep a long
// response delay from holding up Stop.
bool LocalHttpServer::Wait(std::chrono::milliseconds duration) const {
  auto until = std::chrono::steady_clock::now() + duration;
  while (std::chrono::steady_clock::now() < until) {
    if (_stop) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return !_stop;
}

void LocalHttpServer::Run(std::chrono::steady_clock::time_point deadline, int maxConnections) {
  int served = 0;
  while (!_stop && served < maxConnections && std::chrono::steady_clock::now() < deadline) {
    pollfd p{_listenFd, POLLIN, 0};
    // The 20 ms timeout bounds how long an idle server takes to notice a stop or its deadline.
    int ready = poll(&p, 1, 20);
    if (ready <= 0) continue;
    int fd = accept4(_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    ++served;
    Serve(fd);
    close(fd);
  }
  // Stopped by itself: later connections are refused rather than left waiting.
  shutdown(_listenFd, SHUT_RDWR);
}

void LocalHttpServer::Serve(int fd) {
  // Without these two-second limits a silent client could block the thread, and with it the join
  // in Stop.
  timeval timeout{2, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);

  // The request head, up to 16 KiB.
  std::string head;
  char buffer[2048];
  // The whole head is searched each time because the blank line may be split between two reads.
  while (head.find("\r\n\r\n") == std::string::npos && head.size() < 16 * 1024) {
    ssize_t got = recv(fd, buffer, sizeof buffer, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return;
    head.append(buffer, static_cast<std::size_t>(got));
  }
  // "GET /path HTTP/1.1"
  std::string path;
  std::size_t firstSpace = head.find(' ');
  // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so the path is 2 characters from index 4.
  // Without two spaces the path stays empty.
  std::size_t secondSpace = firstSpace == std::string::npos ? firstSpace : head.find(' ', firstSpace + 1);
  bool isGet = head.compare(0, 4, "GET ") == 0;
  if (secondSpace != std::string::npos) path = head.substr(firstSpace + 1, secondSpace - firstSpace - 1);

  Response response;
  {
    // The response is copied under the lock, so the delay and sending below do not hold up the
    // test's thread. The path is recorded before any reply, so a client that has its answer can
    // already find it listed.
    std::lock_guard lock(_mutex);
    _paths.push_back(path);
    auto it = _responses.find(path);
    if (!isGet) response = Response::Text("only GET is served\n", 400);
    else if (it != _responses.end()) response = it->second;
    else response = Response::Text("no such path\n", 404);
  }
  if (response.delay.count() > 0 && !Wait(response.delay)) return;

  std::string header = "HTTP/1.1 " + std::to_string(response.status) + " " + ReasonPhrase(response.status) +
                       "\r\nContent-Type: " + response.contentType + "\r\nConnection: close\r\n";
  // Without the length, the client learns where the body ends from the closing connection.
  if (response.sendContentLength)
    header += "Content-Length: " + std::to_string(response.body.size() * response.repeat) + "\r\n";
  // The blank line follows directly, so extra headers must bring their own line endings.
  header += response.extraHeaders + "\r\n";
  if (!SendAll(fd, header.data(), header.size())) return;
  for (std::size_t i = 0; i < response.repeat && !_stop; ++i)
    if (!SendAll(fd, response.body.data(), response.body.size())) return;
  shutdown(fd, SHUT_WR);
}

// Returns 0 when no socket could be bound.
int UnusedLocalPort() {
  int port = 0;
  std::string error;
  int fd = OpenLoopbackSocket(&port, &error);
  if (fd >= 0) close(fd);  // bound but never listening: nothing accepts there
  return port;
}

UnansweredLocalPort::UnansweredLocalPort() {
  std::string error;
  _listenFd = OpenLoopbackSocket(&_port, &error);
  if (_listenFd < 0) return;
  // A backlog of 0 holds one finished connection; the filler takes it, and
  // requests after it are dropped by the kernel while nobody accepts.
  if (listen(_listenFd, 0) != 0) return;
  _fillerFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(_port));
  // The kernel completes this handshake by itself, so connect returns although nobody accepts.
  if (_fillerFd >= 0 && connect(_fillerFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(_fillerFd);
    _fillerFd = -1;
  }
}

// The listener stays open for the object's whole life; closing it earlier would turn the silence
// into a refusal.
UnansweredLocalPort::~UnansweredLocalPort() {
  if (_fillerFd >= 0) close(_fillerFd);
  if (_listenFd >= 0) close(_listenFd);
}

std::string UnansweredLocalPort::Url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(_port) + std::string(path);
}

}  // namespace testing_support
