// What the door server's check asks of the system: whether a path can be read, written or run by
// this process, whether an address is already held by a listener, and running the check as the
// service's user (the check run as root then sees what the service will see).
#pragma once

#include <functional>
#include <string>

namespace quill {

/// Whether this process may read `path` (a file, or a folder's list).
bool CanRead(const std::string& path);

/// Whether this process may make and change files in the folder `path`, or change the file.
bool CanWrite(const std::string& path);

/// Whether another socket already listens on host:port (the address cannot be bound for that
/// reason alone; any other failure is not reported here).
bool AddressInUse(const std::string& host, int port);

/// The user this process runs as, by name ("" when it has none).
std::string CurrentUserName();

/// Whether this process runs as root.
bool RunningAsRoot();

/// The name of the user who owns `path` ("" when it cannot be told).
std::string OwnerName(const std::string& path);

/// Root's home folder ("/root" when the system does not say).
std::string RootHome();

/// Runs `work` in a child process that runs as `user` (with that user's groups), sharing this
/// process's standard streams, and returns the status `work` returned. Needs root. -1 with
/// `error` set when the user does not exist or the child could not become that user.
int RunAsUser(const std::string& user, const std::function<int()>& work, std::string& error);

}  // namespace quill
