// Observable state: Rx<T> holds one value, RxList<T> a list. Both notify their
// subscribers only when the content really changes. A subscription belongs to a
// receiver QObject and ends when the receiver is destroyed.
#pragma once

#include <QObject>

#include <concepts>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "util/rx_signal.h"

namespace rx_detail {

// std::vector declares == for every element type; it compares only when its
// elements do.
template <typename T>
struct Comparable : std::bool_constant<std::equality_comparable<T>> {};
template <typename T, typename A>
struct Comparable<std::vector<T, A>> : Comparable<T> {};

template <typename T>
bool same(const T& a, const T& b) {
    if constexpr (Comparable<T>::value) {
        return a == b;
    } else {
        return false;  // without equality every assignment counts as a change
    }
}

template <typename Value, typename F>
QMetaObject::Connection subscribe(RxSignal* signal, QObject* receiver, const Value& value,
                                  F&& onChange) {
    return QObject::connect(signal, &RxSignal::changed, receiver,
                            [&value, f = std::forward<F>(onChange)]() {
                                if constexpr (std::is_invocable_v<F, const Value&>) {
                                    f(value);
                                } else {
                                    f();
                                }
                            });
}

}  // namespace rx_detail

template <typename T>
class Rx {
public:
    Rx() = default;
    explicit Rx(T initial) : m_value(std::move(initial)) {}
    Rx(const Rx&) = delete;
    Rx& operator=(const Rx&) = delete;

    const T& get() const { return m_value; }
    const T& operator()() const { return m_value; }

    void set(T value) {
        if (rx_detail::same(m_value, value)) {
            return;
        }
        m_value = std::move(value);
        Q_EMIT m_signal->changed();
    }
    // Stores the value and notifies even when it compares equal: records
    // compared by id alone may still have changed.
    void replace(T value) {
        m_value = std::move(value);
        Q_EMIT m_signal->changed();
    }

    // Calls `onChange` (with the new value, or with nothing) on every change,
    // for as long as both this value and `receiver` live.
    template <typename F>
    QMetaObject::Connection subscribe(QObject* receiver, F&& onChange) const {
        return rx_detail::subscribe(m_signal.get(), receiver, m_value, std::forward<F>(onChange));
    }

private:
    T m_value{};
    std::unique_ptr<RxSignal> m_signal = std::make_unique<RxSignal>();
};

template <typename T>
class RxList {
public:
    RxList() = default;
    explicit RxList(std::vector<T> items) : m_items(std::move(items)) {}
    RxList(const RxList&) = delete;
    RxList& operator=(const RxList&) = delete;

    const std::vector<T>& items() const { return m_items; }
    const std::vector<T>& operator()() const { return m_items; }
    size_t size() const { return m_items.size(); }
    bool isEmpty() const { return m_items.empty(); }
    const T& at(size_t index) const { return m_items.at(index); }

    void set(std::vector<T> items) {
        if (rx_detail::same(m_items, items)) {
            return;
        }
        m_items = std::move(items);
        notify();
    }
    // Stores the items and notifies even when they compare equal: records
    // compared by id alone may still have changed.
    void replaceAll(std::vector<T> items) {
        m_items = std::move(items);
        notify();
    }
    void append(T item) {
        m_items.push_back(std::move(item));
        notify();
    }
    void prepend(T item) {
        m_items.insert(m_items.begin(), std::move(item));
        notify();
    }
    void replaceAt(size_t index, T item) {
        if (rx_detail::same(m_items.at(index), item)) {
            return;
        }
        m_items[index] = std::move(item);
        notify();
    }
    void removeAt(size_t index) {
        if (index >= m_items.size()) {
            throw std::out_of_range("RxList::removeAt");
        }
        m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(index));
        notify();
    }
    template <typename Predicate>
    size_t removeIf(Predicate&& predicate) {
        const size_t removed = std::erase_if(m_items, std::forward<Predicate>(predicate));
        if (removed > 0) {
            notify();
        }
        return removed;
    }
    void clear() {
        if (m_items.empty()) {
            return;
        }
        m_items.clear();
        notify();
    }

    template <typename F>
    QMetaObject::Connection subscribe(QObject* receiver, F&& onChange) const {
        return rx_detail::subscribe(m_signal.get(), receiver, m_items, std::forward<F>(onChange));
    }

private:
    void notify() { Q_EMIT m_signal->changed(); }

    std::vector<T> m_items;
    std::unique_ptr<RxSignal> m_signal = std::make_unique<RxSignal>();
};
