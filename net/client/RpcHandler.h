#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "net/client/RpcArg.h"
#include "net/protocol/Value.h"

namespace net {

// A remote call handler with its parameter types kept: a call runs it only when the
// arguments match them in number and type; otherwise it says why not and runs nothing.
using RpcHandler = std::function<bool(const Array& args, std::string& whyNot)>;

std::string DescribeArgCountMismatch(size_t expected, size_t got);
std::string DescribeArgTypeMismatch(size_t index, const Value& got, const std::string& expected);

namespace detail {

template <class F>
struct CallableArgs : CallableArgs<decltype(&F::operator())> {};
template <class C, class R, class... A>
struct CallableArgs<R (C::*)(A...) const> {
    using Tuple = std::tuple<std::decay_t<A>...>;
};
template <class C, class R, class... A>
struct CallableArgs<R (C::*)(A...)> {
    using Tuple = std::tuple<std::decay_t<A>...>;
};
template <class R, class... A>
struct CallableArgs<R (*)(A...)> {
    using Tuple = std::tuple<std::decay_t<A>...>;
};

template <class T>
bool TakeArg(size_t index, const Value& value, T& out, std::string& whyNot) {
    if (RpcArg<T>::FromValue(value, out)) return true;
    whyNot = DescribeArgTypeMismatch(index, value, RpcArg<T>::TypeName());
    return false;
}

template <class Tuple, class F, size_t... I>
bool InvokeWithArgs(F& handler, const Array& args, std::string& whyNot, std::index_sequence<I...>) {
    if (args.size() != sizeof...(I)) {
        whyNot = DescribeArgCountMismatch(sizeof...(I), args.size());
        return false;
    }
    Tuple values;
    bool ok = true;
    ((ok = ok && TakeArg(I, args[I], std::get<I>(values), whyNot)), ...);
    if (!ok) return false;
    std::apply(handler, values);
    return true;
}

}  // namespace detail

template <class F>
RpcHandler MakeRpcHandler(F handler) {
    using Tuple = typename detail::CallableArgs<std::decay_t<F>>::Tuple;
    return [handler = std::move(handler)](const Array& args, std::string& whyNot) mutable {
        return detail::InvokeWithArgs<Tuple>(handler, args, whyNot,
                                             std::make_index_sequence<std::tuple_size_v<Tuple>>{});
    };
}

// The call's arguments as values, each by the type it was given in.
template <class... A>
Array MakeRpcArgs(A&&... args) {
    Array out;
    out.reserve(sizeof...(A));
    (out.push_back(RpcArg<std::decay_t<A>>::ToValue(args)), ...);
    return out;
}

}  // namespace net
