#pragma once
// What the libraries loaded on first use (SDL2, OpenAL Soft) share: each of their functions the
// game calls is defined by us and forwards through a pointer found once by name.
#include <type_traits>

namespace Thornvale::LateLibrary {

// Calls the library's own function; one the library lacks (or a library that could not be
// loaded) does nothing and answers zero. The callers check the call that starts their use of the
// library, so nothing past a failed start reaches here with a missing library.
template <class F, class... A>
auto Call(F f, A... args) {
  using R = std::invoke_result_t<F, A...>;
  if (f) return f(args...);
  if constexpr (!std::is_void_v<R>) return R{};
}

}  // namespace Thornvale::LateLibrary

// Turns a parenthesised argument list into its call's trailing arguments: `(a, b)` -> `, a, b`.
#define THORNVALE_LATE_COMMA_ARGS(...) __VA_OPT__(, ) __VA_ARGS__
