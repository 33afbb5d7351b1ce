// A widget whose one child is built anew whenever one of the lists it
// watches changes: a row or a total that depends on another list than the
// one its page lists.
#pragma once

#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <utility>

#include "util/observable.h"

class InsuranceRebuild : public QWidget {
public:
    explicit InsuranceRebuild(std::function<QWidget*()> builder, QWidget* parent = nullptr)
        : QWidget(parent), m_builder(std::move(builder)) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        rebuild();
    }

    template <typename T>
    InsuranceRebuild* watch(const RxList<T>& list) {
        list.subscribe(this, [this] { rebuild(); });
        return this;
    }

    QWidget* built() const { return m_built; }

    void rebuild() {
        if (m_built) {
            // It may be the sender of what changed the list.
            m_built->hide();
            m_built->setParent(nullptr);
            m_built->deleteLater();
        }
        m_built = m_builder();
        if (m_built) {
            layout()->addWidget(m_built);
        }
    }

private:
    std::function<QWidget*()> m_builder;
    QPointer<QWidget> m_built;
};
