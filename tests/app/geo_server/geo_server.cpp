// geo_server: a geolocation endpoint for the game's end-to-end consent
// checks, on 127.0.0.1 at a port the system picks.
//   geo_server PORT_FILE BODY [SECONDS]   answers GET /geo with BODY (JSON)
//                                         for SECONDS (default 60) or until
//                                         SIGTERM, then stops by itself
//   geo_server --unused-port              prints a loopback port nothing listens on
// The port is written to PORT_FILE once the server listens.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "tests/support/local_http_server.h"

namespace {
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }
}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--unused-port") {
    std::printf("%d\n", testing_support::UnusedLocalPort());
    return 0;
  }
  if (argc < 3) {
    std::fprintf(stderr, "usage: geo_server PORT_FILE BODY [SECONDS] | geo_server --unused-port\n");
    return 2;
  }
  const int seconds = argc > 3 ? std::atoi(argv[3]) : 60;
  if (seconds <= 0 || seconds > 600) return 2;
  std::signal(SIGTERM, OnSignal);
  std::signal(SIGINT, OnSignal);
  testing_support::LocalHttpServer server(std::chrono::seconds(seconds), 50);
  if (!server.started()) {
    std::fprintf(stderr, "geo_server: %s\n", server.error().c_str());
    return 1;
  }
  server.SetResponse("/geo", testing_support::LocalHttpServer::Response::Json(argv[2]));
  {
    const std::string tmp = std::string(argv[1]) + ".tmp";
    std::ofstream(tmp) << server.port() << "\n";
    std::rename(tmp.c_str(), argv[1]);
  }
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!g_stop && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  std::fprintf(stderr, "geo_server: %d request(s)\n", server.requestCount());
  server.Stop();
  return 0;
}
