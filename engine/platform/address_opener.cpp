#include "engine/platform/address_opener.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "engine/core/console.h"

namespace eng {

AddressOpener::AddressOpener(Console& console) : console_(console) {
  const char* env = std::getenv("CITYHAUL_OPENER");
  program_ = env && env[0] ? env : "xdg-open";
}

bool AddressOpener::acceptable(std::string_view address) {
  size_t colon = address.find(':');
  if (colon == std::string_view::npos || colon + 1 >= address.size()) return false;
  std::string scheme;
  for (char c : address.substr(0, colon))
    scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return scheme == "http" || scheme == "https" || scheme == "market" || scheme == "mailto";
}

bool AddressOpener::open(std::string_view address) {
  if (address.empty()) {
    console_.log("open address: refused an empty address");
    return false;
  }
  if (!acceptable(address)) {
    console_.log("open address: refused \"" + std::string(address) +
                 "\" (only http, https, market and mailto addresses are opened)");
    return false;
  }
  std::string addr(address);
  // Built before forking: the child only calls what is safe between fork and exec.
  char* argv[] = {program_.data(), addr.data(), nullptr};
  // A pipe closed on exec tells the parent whether the program started, without waiting for it.
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    console_.log("open address: cannot start " + program_ + ": " + std::strerror(errno));
    return false;
  }
  // Double fork: the grandchild runs the opener and is adopted by init, so nothing is left for
  // this process to reap and no zombie remains; the child exits at once and is reaped here.
  pid_t child = fork();
  if (child < 0) {
    close(fds[0]);
    close(fds[1]);
    console_.log("open address: cannot start " + program_ + ": " + std::strerror(errno));
    return false;
  }
  if (child == 0) {
    close(fds[0]);
    setsid();
    pid_t grandchild = fork();
    if (grandchild != 0) _exit(grandchild < 0 ? 1 : 0);
    execvp(argv[0], argv);
    int err = errno;
    (void)!write(fds[1], &err, sizeof err);
    _exit(127);
  }
  close(fds[1]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  int err = 0;
  ssize_t n;
  while ((n = read(fds[0], &err, sizeof err)) < 0 && errno == EINTR) {
  }
  close(fds[0]);
  if (n == static_cast<ssize_t>(sizeof err)) {
    console_.log("open address: cannot start " + program_ + ": " + std::strerror(err));
    return false;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    console_.log("open address: cannot start " + program_);
    return false;
  }
  ++opened_;
  return true;
}

}  // namespace eng
