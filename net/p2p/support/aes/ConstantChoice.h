// A number known at run time handed to code that takes it as a template
// argument: chooseConstant<1, 2, 4>(n, call, otherwise) calls
// call(std::integral_constant<int, N>{}) for the listed N that equals n, or
// otherwise() when none does, and answers what that call answers. Kernels
// unrolled for a round count or a register count use it in place of a
// switch over each case.
#pragma once

#include <type_traits>

template <int... kValues, class Call, class Otherwise>
auto chooseConstant(int value, Call&& call, Otherwise&& otherwise) -> decltype(otherwise()) {
    using Result = decltype(otherwise());
    if constexpr (std::is_void_v<Result>) {
        const bool chosen = ((value == kValues ? (call(std::integral_constant<int, kValues>{}), true) : false) || ...);
        if (!chosen)
            otherwise();
    } else {
        Result result{};
        const bool chosen =
            ((value == kValues ? (result = call(std::integral_constant<int, kValues>{}), true) : false) || ...);
        return chosen ? result : otherwise();
    }
}
