#pragma once

#include "widgets/application.h"

#include <cstddef>
#include <functional>
#include <QObject>
#include <tuple>
#include <type_traits>
#include <utility>

// Connects a signal to a command handler so that a failure of the handler is shown where
// it happens, in the "Error" box of the exception display, and never travels back into
// Qt's signal or event dispatch, which does not allow exceptions through it. Use it in
// place of QObject::connect, with the same arguments:
//     ConnectCommand(button, &QPushButton::clicked, this, &TForm::ButtonClick);
//     ConnectCommand(combo, &QComboBox::currentIndexChanged, this, [this] { Refresh(); });
// As with connect, a handler may take fewer arguments than the signal passes.

namespace command_connect_detail {

template <class F, class Tuple, std::size_t... I> constexpr bool AcceptsLeading(std::index_sequence<I...>)
{
    return std::is_invocable_v<F&, std::tuple_element_t<I, Tuple>...>;
}

// How many of the signal's leading arguments the handler takes.
template <class F, class Tuple, std::size_t N> constexpr std::size_t LeadingCount()
{
    if constexpr (AcceptsLeading<F, Tuple>(std::make_index_sequence<N>{}))
        return N;
    else if constexpr (N == 0)
        return static_cast<std::size_t>(-1);
    else
        return LeadingCount<F, Tuple, N - 1>();
}

template <class F, class Tuple, std::size_t... I>
void CallLeading(F& f, Tuple& args, std::index_sequence<I...>)
{
    std::invoke(f, std::get<I>(args)...);
}

// A member function bound to its object, callable the way std::invoke calls it.
template <class Object, class Method> struct BoundMethod
{
    Object* object;
    Method method;
    template <class... Args>
    auto operator()(Args&&... args) const
        -> decltype(std::invoke(method, object, std::forward<Args>(args)...))
    {
        return std::invoke(method, object, std::forward<Args>(args)...);
    }
};

template <class Handler> class CommandSlot
{
public:
    explicit CommandSlot(Handler handler) : m_handler(std::move(handler)) {}

    template <class... Args> void operator()(Args&&... args)
    {
        auto tuple = std::forward_as_tuple(std::forward<Args>(args)...);
        using Tuple = decltype(tuple);
        constexpr std::size_t count = LeadingCount<Handler, Tuple, sizeof...(Args)>();
        static_assert(count != static_cast<std::size_t>(-1),
                      "the handler cannot take the signal's arguments");
        try {
            CallLeading(m_handler, tuple, std::make_index_sequence<count>{});
        } catch (const std::exception& e) {
            ShowException(e);
        } catch (...) {
            ShowUnknownException();
        }
    }

private:
    Handler m_handler;
};

template <class Receiver, class Handler> auto MakeHandler(Receiver* receiver, Handler handler)
{
    if constexpr (std::is_member_function_pointer_v<Handler>)
        return BoundMethod<Receiver, Handler>{receiver, handler};
    else
        return handler;
}

} // namespace command_connect_detail

template <class Sender, class Signal, class Receiver, class Handler>
QMetaObject::Connection ConnectCommand(Sender* sender, Signal signal, Receiver* receiver, Handler handler,
                                       Qt::ConnectionType type = Qt::AutoConnection)
{
    using namespace command_connect_detail;
    using Callable = decltype(MakeHandler(receiver, std::move(handler)));
    return QObject::connect(sender, signal, receiver,
                            CommandSlot<Callable>(MakeHandler(receiver, std::move(handler))), type);
}
