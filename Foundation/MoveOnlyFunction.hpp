#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace quorvel {

// A callable wrapper like std::function that also holds move-only callables (Asio handlers,
// lambdas owning a unique_ptr or a OneShot). GCC 12 lacks std::move_only_function at C++20.
//
//     MoveOnlyFunction<void()> job = [data = std::make_unique<Data>()] { use(*data); };
//     job();
//
// Calling an empty wrapper throws std::bad_function_call.
template <class Signature>
class MoveOnlyFunction;

template <class R, class... Args>
class MoveOnlyFunction<R(Args...)> {
public:
    MoveOnlyFunction() = default;
    MoveOnlyFunction(std::nullptr_t) {}

    template <class F>
        requires(!std::same_as<std::remove_cvref_t<F>, MoveOnlyFunction> && std::is_invocable_r_v<R, std::decay_t<F>&, Args...>)
    MoveOnlyFunction(F&& callable) : callable_(std::make_unique<Model<std::decay_t<F>>>(std::forward<F>(callable)))
    {
    }

    MoveOnlyFunction(MoveOnlyFunction&&) noexcept = default;
    MoveOnlyFunction& operator=(MoveOnlyFunction&&) noexcept = default;

    R operator()(Args... args)
    {
        if (!callable_)
            throw std::bad_function_call();
        return callable_->call(std::forward<Args>(args)...);
    }

    explicit operator bool() const noexcept { return callable_ != nullptr; }

private:
    struct Concept {
        virtual ~Concept() = default;
        virtual R call(Args... args) = 0;
    };

    template <class F>
    struct Model final : Concept {
        template <class G>
        explicit Model(G&& callable) : callable(std::forward<G>(callable))
        {
        }
        R call(Args... args) override
        {
            if constexpr (std::is_void_v<R>)
                std::invoke(callable, std::forward<Args>(args)...);
            else
                return std::invoke(callable, std::forward<Args>(args)...);
        }
        F callable;
    };

    std::unique_ptr<Concept> callable_;
};

} // namespace quorvel
