#include "engine/platform/address_opener.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/console.h"

namespace eng {

AddressOpener::AddressOpener(Console& console) : console_(console) {
  const char* env = std::getenv("CITYHAUL_OPENER");
  program_ = env && env[0] ? env : "xdg-open";
}

namespace {

// A form of `address` that is safe in a console line: printable ASCII as it is, every other byte
// as \xNN, cut after 120 bytes.
std::string printable(std::string_view address) {
  std::string out;
  for (size_t i = 0; i < address.size() && i < 120; ++i) {
    const auto c = static_cast<unsigned char>(address[i]);
    if (c >= 0x20 && c < 0x7f && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    }
  }
  if (address.size() > 120) out += "...";
  return out;
}

// The byte offset of the first byte that breaks UTF-8 (overlong forms, surrogates and code
// points past U+10FFFF included), or npos.
size_t invalidUtf8At(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    size_t len = 0;
    unsigned cp = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if (c >= 0xc2 && c <= 0xdf) {
      len = 2, cp = c & 0x1f;
    } else if (c >= 0xe0 && c <= 0xef) {
      len = 3, cp = c & 0x0f;
    } else if (c >= 0xf0 && c <= 0xf4) {
      len = 4, cp = c & 0x07;
    } else {
      return i;
    }
    if (i + len > s.size()) return i;
    for (size_t k = 1; k < len; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xc0) != 0x80) return i;
      cp = (cp << 6) | (cc & 0x3f);
    }
    if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10ffff)) ||
        (cp >= 0xd800 && cp <= 0xdfff))
      return i;
    i += len;
  }
  return std::string_view::npos;
}

std::string lower(std::string_view s) {
  std::string out;
  for (char c : s) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string percentDecoded(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
      out += static_cast<char>(std::stoi(std::string(s.substr(i + 1, 2)), nullptr, 16));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// A mailto address whose query asks the mail program to attach a file ("attach", "attachment",
// in any case and percent-encoding).
bool attachesAFile(std::string_view address) {
  if (lower(address.substr(0, 7)) != "mailto:") return false;
  const size_t q = address.find('?');
  if (q == std::string_view::npos) return false;
  std::string_view query = address.substr(q + 1);
  while (!query.empty()) {
    const size_t amp = query.find('&');
    std::string_view item = query.substr(0, amp);
    const std::string name = lower(percentDecoded(item.substr(0, item.find('='))));
    if (name == "attach" || name == "attachment") return true;
    if (amp == std::string_view::npos) break;
    query = query.substr(amp + 1);
  }
  return false;
}

}  // namespace

bool AddressOpener::acceptable(std::string_view address) {
  size_t colon = address.find(':');
  if (colon == std::string_view::npos || colon + 1 >= address.size()) return false;
  const std::string scheme = lower(address.substr(0, colon));
  return scheme == "http" || scheme == "https" || scheme == "market" || scheme == "mailto";
}

std::string AddressOpener::refusal(std::string_view address) {
  if (address.empty()) return "refused an empty address";
  if (address.size() > kMaxBytes)
    return "refused an address of " + std::to_string(address.size()) + " bytes (at most " +
           std::to_string(kMaxBytes) + "): \"" + printable(address) + "\"";
  if (const size_t nul = address.find('\0'); nul != std::string_view::npos)
    return "refused \"" + printable(address) + "\" (a NUL byte at byte " + std::to_string(nul) +
           ")";
  for (size_t i = 0; i < address.size(); ++i) {
    const auto c = static_cast<unsigned char>(address[i]);
    if (c < 0x20 || c == 0x7f) {
      char code[8];
      std::snprintf(code, sizeof code, "0x%02x", c);
      return "refused \"" + printable(address) + "\" (control character " + code + " at byte " +
             std::to_string(i) + ")";
    }
  }
  if (const size_t bad = invalidUtf8At(address); bad != std::string_view::npos)
    return "refused \"" + printable(address) + "\" (not valid UTF-8 at byte " +
           std::to_string(bad) + ")";
  if (!acceptable(address))
    return "refused \"" + std::string(address) +
           "\" (only http, https, market and mailto addresses are opened)";
  if (attachesAFile(address))
    return "refused \"" + std::string(address) + "\" (a mail address that attaches a file)";
  return "";
}

bool AddressOpener::open(std::string_view address) {
  if (const std::string why = refusal(address); !why.empty()) {
    console_.log("open address: " + why);
    return false;
  }
  std::string addr(address);
#ifdef __EMSCRIPTEN__
  // In the browser: a new tab. "noopener": the page shown there gets no handle on the game's.
  // The browser allows it shortly after a tap, which is when a button asks for it.
  const int tab = EM_ASM_INT(
      {
        if (typeof window == 'undefined' || !window.open) return 0;
        window.open(UTF8ToString($0), '_blank', 'noopener');
        return 1;
      },
      addr.c_str());
  if (!tab) {
    console_.log("open address: cannot open a browser tab here (no browser)");
    return false;
  }
  ++opened_;
  return true;
#else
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
#endif
}

}  // namespace eng
