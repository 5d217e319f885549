/*
 * Resolves a host name on a detached thread so the caller waits no longer than the timeout. The
 * thread and the caller share a Lookup through a shared_ptr, so the thread can still write its
 * result after the caller has thrown and left. Every failure is thrown as the same not-found
 * error.
 */
#include "HostLookup.h"

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <system_error>
#include <thread>

#include "kinvora/Error.h"

namespace kinvora::link {

namespace {

// What the helper thread and the caller share; whichever leaves last frees it.
struct Lookup {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    int rc = 0;
    std::shared_ptr<addrinfo> found;
};

Error notFound(const std::string& host, const std::string& device, const std::string& why) {
    return Error(serial_error::kInvalidPortNumber, "",
                 "Host not found: cannot resolve \"" + host + "\" for " + device + " (" + why + ")");
}

}  // namespace

std::shared_ptr<addrinfo> lookUpHost(const std::string& host, const std::string& port, const std::string& device,
                                     std::chrono::milliseconds timeout, const Resolver& resolver) {
    auto lookup = std::make_shared<Lookup>();
    // Host and port are captured by value because the caller's strings may be gone before the
    // thread runs.
    const auto resolve = [lookup, host, port, resolver] {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        const int rc = resolver(host.c_str(), port.c_str(), &hints, &found);
        std::lock_guard lock(lookup->mutex);
        lookup->rc = rc;
        // The list gets freeaddrinfo as its deleter only on success, and it is freed when its last
        // holder drops it.
        if (rc == 0) lookup->found.reset(found, ::freeaddrinfo);
        lookup->finished = true;
        lookup->done.notify_all();
    };
    try {
        std::thread(resolve).detach();
    } catch (const std::system_error& e) {
        throw notFound(host, device, std::string("cannot start the lookup: ") + e.what());
    }

    std::unique_lock lock(lookup->mutex);
    // The predicate covers a thread that finished before the wait began. A 2500 ms timeout is
    // reported as "2.5 s".
    if (!lookup->done.wait_for(lock, timeout, [&] { return lookup->finished; })) {
        const auto seconds = std::chrono::duration<double>(timeout).count();
        char limit[32];
        std::snprintf(limit, sizeof limit, "%g", seconds);
        throw notFound(host, device, std::string("no answer from the name service within ") + limit + " s");
    }
    if (lookup->rc != 0) throw notFound(host, device, ::gai_strerror(lookup->rc));
    // A resolver may return success without any list.
    if (!lookup->found) throw notFound(host, device, "no address");
    return lookup->found;
}

}  // namespace kinvora::link
