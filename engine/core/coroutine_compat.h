// <coroutine>, or the older library's <experimental/coroutine> under the std names the engine
// uses (the WebAssembly toolchain ships a standard library without the final header).
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
