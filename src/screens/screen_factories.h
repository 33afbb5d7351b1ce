// How screens plug into the main menu: a factory per screen key (the key is
// the name of the screen's class, see config/screen_keys.h). The main layout
// asks for a new screen each time one is opened or its business changes;
// a key without a factory opens a placeholder page instead. The dashboard's
// panels plug in the same way (PanelKeys).
//
//   factories.add<InvoiceScreen>(ScreenKeys::kInvoiceScreen);
//
// A screen is made inside the parent it is shown in: with the application's
// style sheet, every widget tree that gets a new parent has the style handed
// down to each of its widgets again.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

class ScreenFactories {
public:
    using Factory = std::function<QWidget*(QWidget* parent)>;

    // Registers `factory` under `key`, replacing one registered before.
    void add(const QString& key, Factory factory);
    // Registers `Screen(parent)` under `key`.
    template <typename Screen>
    void add(const QString& key) {
        add(key, [](QWidget* parent) -> QWidget* { return new Screen(parent); });
    }
    bool has(const QString& key) const;
    // Every registered key, in code-unit order.
    QStringList keys() const;

    // A new screen for `key`, a child of `parent`: the factory's, or the
    // placeholder page titled `title` when none is registered.
    QWidget* create(const QString& key, const QString& title, QWidget* parent) const;
    // The factory's view, or none when no factory is registered (the
    // dashboard's panels take no space until their factories are added).
    QWidget* createIfRegistered(const QString& key, QWidget* parent) const;

private:
    QHash<QString, Factory> m_factories;
};
