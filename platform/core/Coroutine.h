#pragma once
// C++20 coroutines. libc++ 13 (the browser build's library) ships them only
// as <experimental/coroutine>; its names are brought into std there so the
// rest of the code is written against the standard ones.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
