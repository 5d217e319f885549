#pragma once
// Looking up the host of a remote port, bounded in time: the system's
// resolver cannot be interrupted, so it runs on a helper thread that is left
// to finish on its own when it takes too long.
#include <netdb.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace kinvora::link {

// getaddrinfo's shape, so that tests can stand in for the system's resolver.
using Resolver = std::function<int(const char* host, const char* port, const addrinfo* hints, addrinfo** found)>;

// The addresses of `host`:`port` for a stream socket. Throws
// Error(kInvalidPortNumber) naming the host and `device` when the name does
// not resolve, or when the lookup takes longer than `timeout`.
std::shared_ptr<addrinfo> lookUpHost(const std::string& host, const std::string& port, const std::string& device,
                                     std::chrono::milliseconds timeout, const Resolver& resolver = ::getaddrinfo);

}  // namespace kinvora::link
