/*
 * Builds a row of chips inside a sideways scroller and keeps their checked state tied to the
 * owner's value. The chips hold no choice of their own: a click passes the chip's value to the
 * owner, then the handler reads the owner's value back and sets the chips from it. If the owner
 * refuses the choice, the old chip is therefore shown chosen again.
 */
#include "widgets/choice_chip_row.h"

#include "widgets/app_choice_chip.h"
#include "widgets/transparent_scroll.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>

QScrollArea* makeChoiceChipRow(const QList<QPair<QString, QString>>& choices,
                               std::function<QString()> selected,
                               std::function<void(const QString&)> onChoose,
                               const QString& chipPrefix, const QString& scrollName) {
    auto* chips = new QWidget;
    auto* row = new QHBoxLayout(chips);
    row->setContentsMargins(4, 0, 4, 0);
    row->setSpacing(8);
    const QString current = selected();
    QList<QPointer<AppChoiceChip>> all;
    for (const auto& [value, label] : choices) {
        auto* chip = new AppChoiceChip(label, value == current);
        chip->setObjectName(chipPrefix + value);
        all.append(chip);
        row->addWidget(chip);
    }
    // Connected in a second loop because each handler captures the whole list, which is complete
    // only once the first loop has ended.
    for (int i = 0; i < all.size(); ++i) {
        const QString value = choices.at(i).first;
        QObject::connect(all.at(i), &QAbstractButton::clicked, chips,
                         [all, choices, selected, onChoose, value] {
                             // The choice may rebuild the row: work on copies.
                             const auto chipsNow = all;
                             const auto valuesNow = choices;
                             const auto selectedNow = selected;
                             onChoose(value);
                             // Read after onChoose(), so this is what the owner settled on, not
                             // necessarily the value of the clicked chip.
                             const QString now = selectedNow();
                             for (int j = 0; j < chipsNow.size(); ++j) {
                                 // The pointer is null for a chip that a rebuild has deleted
                                 // meanwhile.
                                 if (chipsNow.at(j)) {
                                     chipsNow.at(j)->setChecked(valuesNow.at(j).first == now);
                                 }
                             }
                         });
    }
    row->addStretch(1);
    auto* scroller = new QScrollArea;
    scroller->setObjectName(scrollName);
    scroller->setWidget(chips);
    scroller->setWidgetResizable(true);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Taken from the hint once, so it has to come after the chips are in the row.
    scroller->setFixedHeight(chips->sizeHint().height() + 12);
    makeSeeThrough(scroller);
    return scroller;
}
